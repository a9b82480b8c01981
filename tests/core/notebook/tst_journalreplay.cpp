// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The journal a killed run left, at the next start: applied whole when it names the file as it
// is, from the last save it tells of when that save's file is there, merged when another
// program changed the file and the merge base is still the version it names, and otherwise
// (or when a record does not fit) kept aside with a word to the user, never applied.
#include "core/notebook/DataFile.h"
#include "core/notebook/Journal.h"
#include "core/notebook/MergeBase.h"
#include "core/notebook/Notebook.h"
#include "core/notebook/NotebookStore.h"
#include "core/notebook/SafeFile.h"
#include "core/operations/FakeWindowPort.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

Notebook notebook(const QString &first, const QString &second)
{
    Notebook nb;
    nb.sizeFor(2);
    nb.GroupCount = 2;
    nb.TextFontName = QStringLiteral("Sans");
    nb.TextFontSize = 10;
    for (int g = 1; g <= 2; ++g) {
        nb.GroupName(g) = QStringLiteral("Group %1").arg(g);
        nb.TaskCount(g) = 2;
        nb.CurrentTask(g) = 1;
        for (int t = 1; t <= 2; ++t) {
            nb.TaskName(g, t) = QStringLiteral("Task %1").arg(t);
            nb.AlertDate(g, t) = NoAlertDate;
            nb.setTaskText(g, t, QStringLiteral("Text %1.%2").arg(g).arg(t));
        }
    }
    nb.setTaskText(1, 1, first);
    nb.setTaskText(2, 2, second);
    return nb;
}

QByteArray bytesOf(const Notebook &nb)
{
    return DataFile::write(nb);
}

QByteArray readData(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

Journal::Record shows(int g, int t)
{
    Journal::Record r;
    r.kind = Journal::Kind::ShownTask;
    r.group = g;
    r.task = t;
    return r;
}

Journal::Record savedAs(const SafeFile::Stamp &stamp)
{
    Journal::Record r;
    r.kind = Journal::Kind::SavedAs;
    r.stamp = stamp;
    return r;
}

} // namespace

class TestJournalReplay : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QTemporaryDir> m_state;

    QString dataPath() const { return m_dir->filePath(QString::fromLatin1(DataFileName)); }
    QString journalPath() const { return m_state->filePath(QStringLiteral("journal/n.journal")); }
    QString basePath() const { return m_state->filePath(QStringLiteral("merge-base/n.dat")); }

    SafeFile::Stamp writeData(const QByteArray &bytes)
    {
        const SafeFile::SaveOutcome saved = SafeFile::writeFileAtomically(dataPath(), bytes);
        if (!saved.ok)
            qFatal("%s", qPrintable(saved.error));
        return saved.stamp;
    }

    void writeJournal(const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(journalPath()).path());
        QFile file(journalPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }

    QStringList asideNames() const
    {
        return QDir(QFileInfo(journalPath()).path())
            .entryList({ QStringLiteral("*.unapplied-*") }, QDir::Files);
    }

    // The start path: a store with its merge base and journal, loading once.
    struct Start
    {
        Notebook nb;
        FakePort port { nb };
        std::unique_ptr<NotebookStore> store;
    };
    std::unique_ptr<Start> start()
    {
        auto s = std::make_unique<Start>();
        s->store = std::make_unique<NotebookStore>(dataPath());
        s->store->setMergeBase(MergeBase(basePath()));
        s->store->setJournal(journalPath());
        if (!s->store->LoadData(s->nb, s->port, s->port))
            return nullptr;
        return s;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_state = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid() && m_state->isValid());
    }

    void noJournalChangesNothing()
    {
        const QByteArray file = bytesOf(notebook(QStringLiteral("one"), QStringLiteral("two")));
        const SafeFile::Stamp stamp = writeData(file);
        const auto s = start();
        QVERIFY(s);
        QCOMPARE(SafeFile::stampOf(dataPath()), stamp);
        QVERIFY(s->port.messages.isEmpty());
        QVERIFY(!QFileInfo::exists(journalPath()));
        // A journal of only its header: nothing to apply, nothing written.
        writeJournal(Journal::header(stamp));
        const auto again = start();
        QVERIFY(again);
        QCOMPARE(SafeFile::stampOf(dataPath()), stamp);
        QVERIFY(again->port.messages.isEmpty());
    }

    // (a) The header names the file as it is: every record, in order; a torn tail is dropped.
    void headerNamesTheFile()
    {
        const QByteArray file = bytesOf(notebook(QStringLiteral("one"), QStringLiteral("two")));
        const SafeFile::Stamp stamp = writeData(file);
        QByteArray journal = Journal::header(stamp);
        journal += Journal::record(Journal::delta(1, 1, "one", "one more"));
        journal += Journal::record(shows(2, 2));
        journal += Journal::record(Journal::delta(1, 1, "one more", "one more ä"));
        const QByteArray torn = Journal::record(Journal::delta(2, 2, "two", "lost"));
        journal += torn.first(torn.size() - 1);
        writeJournal(journal);

        const auto s = start();
        QVERIFY(s);
        Notebook expected = notebook(QStringLiteral("one more ä"), QStringLiteral("two"));
        expected.CurrentTask(2) = 2;
        // Saved whole at once, the file it replaced kept as the previous version.
        QCOMPARE(readData(dataPath()), bytesOf(expected));
        QCOMPARE(bytesOf(s->nb), bytesOf(expected));
        QCOMPARE(readData(s->store->previousFile()), file);
        QVERIFY(s->port.messages.isEmpty());
        // A small notebook keeps no journal once its file holds everything.
        QVERIFY(!QFileInfo::exists(journalPath()));
        QVERIFY(asideNames().isEmpty());
    }

    // (b) The file is the one a save the journal tells of wrote: only the records after it.
    void savedAsNamesTheFile()
    {
        const Notebook before = notebook(QStringLiteral("one"), QStringLiteral("two"));
        const SafeFile::Stamp old = writeData(bytesOf(before));
        const QByteArray saved = bytesOf(notebook(QStringLiteral("one!"), QStringLiteral("two")));
        const SafeFile::Stamp stamp = writeData(saved);
        QByteArray journal = Journal::header(old);
        journal += Journal::record(Journal::delta(1, 1, "one", "one!"));
        journal += Journal::record(savedAs(stamp));
        journal += Journal::record(Journal::delta(2, 2, "two", "two?"));
        writeJournal(journal);

        const auto s = start();
        QVERIFY(s);
        const QByteArray expected
            = bytesOf(notebook(QStringLiteral("one!"), QStringLiteral("two?")));
        QCOMPARE(readData(dataPath()), expected);
        QVERIFY(s->port.messages.isEmpty());

        // Killed just after that save's rename: nothing after its marker, nothing to apply.
        const SafeFile::Stamp now = SafeFile::stampOf(dataPath());
        QByteArray done = Journal::header(old);
        done += Journal::record(Journal::delta(1, 1, "one", "one!"));
        done += Journal::record(savedAs(now));
        writeJournal(done);
        const auto again = start();
        QVERIFY(again);
        QCOMPARE(SafeFile::stampOf(dataPath()), now);
        QCOMPARE(readData(dataPath()), expected);
        QVERIFY(again->port.messages.isEmpty());
    }

    // (c) Another program changed the file; the merge base is still the version the journal
    // names: the typed text and the other program's change are both kept.
    void otherVersionIsMerged()
    {
        const Notebook v0 = notebook(QStringLiteral("one"), QStringLiteral("two"));
        const SafeFile::Stamp old = writeData(bytesOf(v0));
        QVERIFY(MergeBase::storeFile(basePath(), v0, dataPath(), old).isEmpty());
        QVERIFY(MergeBase(basePath()).isLinkTo(old));
        // Another machine's version: a changed second text.
        writeData(bytesOf(notebook(QStringLiteral("one"), QStringLiteral("two from there"))));
        QByteArray journal = Journal::header(old);
        journal += Journal::record(Journal::delta(1, 1, "one", "one typed here"));
        writeJournal(journal);

        const auto s = start();
        QVERIFY(s);
        const QByteArray expected
            = bytesOf(notebook(QStringLiteral("one typed here"), QStringLiteral("two from there")));
        QCOMPARE(readData(dataPath()), expected);
        QCOMPARE(bytesOf(s->nb), expected);
        QVERIFY(s->port.messages.isEmpty());
        QVERIFY(asideNames().isEmpty());
    }

    // (d) Another version with no base to merge from, or a record that does not fit: never
    // applied; kept aside, and the user told where.
    void unusableJournalIsKeptAside_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("another version, no base") << 0;
        QTest::newRow("base replaced since") << 1;
        QTest::newRow("offset past the text") << 2;
        QTest::newRow("task does not exist") << 3;
        QTest::newRow("not a journal") << 4;
    }
    void unusableJournalIsKeptAside()
    {
        QFETCH(int, how);
        const Notebook v0 = notebook(QStringLiteral("one"), QStringLiteral("two"));
        SafeFile::Stamp stamp = writeData(bytesOf(v0));
        QByteArray journal;
        if (how <= 1) {
            if (how == 1) {
                QVERIFY(MergeBase::storeFile(basePath(), v0, dataPath(), stamp).isEmpty());
                // A base of its own bytes since, no longer the version the journal names.
                QVERIFY(MergeBase::storeFile(basePath(), v0).isEmpty());
            }
            const SafeFile::Stamp old = stamp;
            stamp = writeData(bytesOf(notebook(QStringLiteral("one"), QStringLiteral("2"))));
            journal = Journal::header(old) + Journal::record(Journal::delta(1, 1, "one", "won"));
        } else if (how == 2) {
            // "one" is three bytes long.
            Journal::Record r = Journal::delta(1, 1, "one", "one+");
            r.offset = 5;
            journal = Journal::header(stamp) + Journal::record(r);
        } else if (how == 3) {
            journal = Journal::header(stamp) + Journal::record(Journal::delta(2, 3, "", "x"));
        } else {
            journal = "not a journal at all";
        }
        writeJournal(journal);
        const QByteArray file = readData(dataPath());

        const auto s = start();
        QVERIFY(s);
        // Neither the notebook nor its file took anything of it.
        QCOMPARE(SafeFile::stampOf(dataPath()), stamp);
        QCOMPARE(readData(dataPath()), file);
        QCOMPARE(bytesOf(s->nb), file);
        // Kept under the state folder with its bytes, and the message says where.
        QVERIFY(!QFileInfo::exists(journalPath()));
        const QStringList aside = asideNames();
        QCOMPARE(aside.size(), 1);
        const QString kept = QDir(QFileInfo(journalPath()).path()).filePath(aside.first());
        QCOMPARE(readData(kept), journal);
        QCOMPARE(s->port.messages.size(), 1);
        QVERIFY2(s->port.messages.first().contains(kept), qPrintable(s->port.messages.first()));
        // The next start finds no journal and says nothing.
        const auto again = start();
        QVERIFY(again);
        QVERIFY(again->port.messages.isEmpty());
        QCOMPARE(asideNames().size(), 1);
    }

    // Through the store's own writing: an autosave of text alone appends to the journal, a
    // start then replays it; a load of another program's version starts the journal afresh,
    // so that its records never meet a version they do not apply to.
    void storeJournalsThenReloadsAnotherVersion()
    {
        const QString big = QString(1100000, QLatin1Char('x'));
        writeData(bytesOf(notebook(QStringLiteral("one"), big)));
        auto s = start();
        QVERIFY(s);
        QVERIFY(s->store->SaveData(s->nb, s->port, s->port));
        const SafeFile::Stamp full = SafeFile::stampOf(dataPath());
        QCOMPARE(Journal::parse(readData(journalPath())).stamp, full);
        QVERIFY(s->store->journalOpen());
        s->nb.TaskText(1, 1) = QStringLiteral("one typed");
        s->nb.contentChanged();
        QVERIFY(s->store->startBackgroundSave(s->nb, s->port, {}, true));
        const auto outcome = s->store->finishBackgroundSave();
        QVERIFY(outcome && outcome->ok && outcome->journaled);
        QCOMPARE(SafeFile::stampOf(dataPath()), full);
        QVERIFY(s->store->journalPending());
        QVERIFY(!s->store->holds(s->nb));
        QCOMPARE(Journal::parse(readData(journalPath())).records.size(), 1);

        // A kill here: the next start replays the typed text and saves it whole.
        const QByteArray expected = bytesOf(notebook(QStringLiteral("one typed"), big));
        {
            const auto next = start();
            QVERIFY(next);
            QCOMPARE(bytesOf(next->nb), expected);
            QCOMPARE(readData(dataPath()), expected);
            QVERIFY(next->port.messages.isEmpty());
        }

        // Another program's version loaded (as the question before a save offers): the
        // journal is started afresh for it, and a later start applies nothing.
        s = start();
        QVERIFY(s);
        QVERIFY(s->store->SaveData(s->nb, s->port, s->port));
        s->nb.TaskText(1, 1) = QStringLiteral("dropped");
        s->nb.contentChanged();
        QVERIFY(s->store->startBackgroundSave(s->nb, s->port, {}, true));
        QVERIFY(s->store->finishBackgroundSave()->journaled);
        const QByteArray theirs = bytesOf(notebook(QStringLiteral("theirs"), big));
        const SafeFile::Stamp other = writeData(theirs);
        QVERIFY(s->store->LoadData(s->nb, s->port, s->port));
        const Journal::Parsed parsed = Journal::parse(readData(journalPath()));
        QCOMPARE(parsed.stamp, other);
        QVERIFY(parsed.records.isEmpty());
        QVERIFY(!s->store->journalPending());
        s.reset();
        const auto next = start();
        QVERIFY(next);
        QCOMPARE(readData(dataPath()), theirs);
        QVERIFY(next->port.messages.isEmpty());
        QVERIFY(asideNames().isEmpty());
    }

    // A load after the start (an add of a group reloads) never replays: its journal belongs to
    // this run.
    void onlyTheFirstLoadReplays()
    {
        const QByteArray file = bytesOf(notebook(QStringLiteral("one"), QStringLiteral("two")));
        const SafeFile::Stamp stamp = writeData(file);
        const auto s = start();
        QVERIFY(s);
        writeJournal(Journal::header(stamp)
                     + Journal::record(Journal::delta(1, 1, "one", "one more")));
        QVERIFY(s->store->LoadData(s->nb, s->port, s->port));
        QCOMPARE(bytesOf(s->nb), file);
        QCOMPARE(readData(dataPath()), file);
    }
};

QTEST_GUILESS_MAIN(TestJournalReplay)
#include "tst_journalreplay.moc"
