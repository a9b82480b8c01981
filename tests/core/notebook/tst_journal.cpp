// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The journal's bytes without files: records survive a round trip, a torn or damaged tail ends
// the journal where the damage begins, records apply to the right file version only, and every
// check of a record refuses what does not fit.
#include "core/notebook/DataFile.h"
#include "core/notebook/Journal.h"
#include "core/notebook/Notebook.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// Device and modification time are fixed and size has a default, so the tests tell file versions
// apart by inode and size alone, except where recordsFitTheirFileVersion bumps the nanoseconds by
// hand.
SafeFile::Stamp stamp(quint64 inode, qint64 size = 2000000)
{
    SafeFile::Stamp s;
    s.exists = true;
    s.device = 2049;
    s.inode = inode;
    s.size = size;
    s.mtimeSec = 1700000000;
    s.mtimeNsec = 123456789;
    return s;
}

// Two groups of two tasks, each text holding a CRLF and three two-byte UTF-8 letters, so byte
// offsets and character offsets differ and a delta can land inside a character.
Notebook smallNotebook()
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
            // For group 1, task 1 this is "Text 1.1\r\nsecond line äöü": 8 + 2 + 12 + 6 = 28
            // bytes, the length applyChecksEveryRecord relies on.
            nb.setTaskText(g, t, QStringLiteral("Text %1.%2\r\nsecond line äöü").arg(g).arg(t));
        }
    }
    return nb;
}

// A notebook as the file gives it: texts held as the file's bytes.
Notebook readBack(const Notebook &nb)
{
    // Writing and reading back makes the texts the parsed file's bytes; a notebook that fails to
    // read aborts the whole test run through qFatal rather than failing one slot.
    Notebook out;
    QString error;
    if (!DataFile::read(DataFile::write(nb), out, &error))
        qFatal("%s", qPrintable(error));
    return out;
}

// One record of each kind plus the edge deltas: a whole text removed and 5000 bytes inserted into
// an empty one. The SavedAs sits at index 2, so replay from its stamp starts at index 3.
QList<Journal::Record> sampleRecords()
{
    QList<Journal::Record> records;
    records.append(Journal::delta(1, 2, "Hello world", "Hello, wide world"));
    Journal::Record shown;
    shown.kind = Journal::Kind::ShownTask;
    shown.group = 2;
    shown.task = 2;
    records.append(shown);
    Journal::Record saved;
    saved.kind = Journal::Kind::SavedAs;
    saved.stamp = stamp(77, 3000000);
    records.append(saved);
    records.append(Journal::delta(2, 1, "abc", ""));
    records.append(Journal::delta(2, 1, "", QByteArray(5000, 'x')));
    return records;
}

// The header for the file's stamp, then each record's encoding back to back with nothing between;
// tornTailAtEveryByte recomputes record ends the same way.
QByteArray journalOf(const SafeFile::Stamp &s, const QList<Journal::Record> &records)
{
    QByteArray bytes = Journal::header(s);
    for (const Journal::Record &r : records)
        bytes += Journal::record(r);
    return bytes;
}

} // namespace

// Every slot builds and parses journals in memory from stamp() and sampleRecords(); no file is
// opened.
class TestJournal : public QObject
{
    Q_OBJECT

private slots:
    void headerAndRecordsRoundTrip()
    {
        const QList<Journal::Record> records = sampleRecords();
        const QByteArray bytes = journalOf(stamp(42), records);
        const Journal::Parsed parsed = Journal::parse(bytes);
        QVERIFY(parsed.valid);
        QCOMPARE(parsed.stamp, stamp(42));
        QCOMPARE(parsed.records.size(), records.size());
        for (qsizetype i = 0; i < records.size(); ++i)
            QVERIFY2(parsed.records.at(i) == records.at(i), qPrintable(QString::number(i)));
        // used counts the bytes that parsed into the header and whole records, here all of them.
        QCOMPARE(parsed.used, bytes.size());
        // Written again, the same bytes.
        QCOMPARE(journalOf(parsed.stamp, parsed.records), bytes);
    }

    void headerBytesAreFixed()
    {
        // The layout as a person reading the file finds it: name, version, stamp, checksum.
        const QByteArray h = Journal::header(stamp(42));
        QCOMPARE(h.size(), 64);
        QVERIFY(h.startsWith("JOTTERO-JOURNAL\n\x01\x00\x00\x00"));
        // Device 2049 is 0x0801, stored as 64 little-endian bits: 01 08 then six zeros; the
        // version before it, 1, takes the four bytes 16 to 19.
        QCOMPARE(h.mid(20, 8), QByteArray("\x01\x08\x00\x00\x00\x00\x00\x00", 8));
        // Inode 42 is 0x2a, the next eight bytes in the same order.
        QCOMPARE(h.mid(28, 8), QByteArray("\x2a\x00\x00\x00\x00\x00\x00\x00", 8));
    }

    // The expected rows match taking the common prefix first and then a common suffix from what is
    // left, so each change is one replacement of removed bytes by inserted ones at offset.
    void deltaKeepsCommonEnds_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<qint64>("removed");
        QTest::addColumn<QByteArray>("inserted");
        QTest::newRow("typed at the end")
            << QByteArray("abc") << QByteArray("abcd") << 3ll << 0ll << QByteArray("d");
        QTest::newRow("typed in the middle")
            << QByteArray("abcd") << QByteArray("abXcd") << 2ll << 0ll << QByteArray("X");
        QTest::newRow("erased") << QByteArray("abcd") << QByteArray("ad") << 1ll << 2ll
                                << QByteArray();
        QTest::newRow("replaced") << QByteArray("abcd") << QByteArray("aXYd") << 1ll << 2ll
                                  << QByteArray("XY");
        // The prefix is taken first: all four a's match and no suffix remains, so the new a lands
        // at offset 4, not 0.
        QTest::newRow("repeated letters")
            << QByteArray("aaaa") << QByteArray("aaaaa") << 4ll << 0ll << QByteArray("a");
        QTest::newRow("from nothing")
            << QByteArray() << QByteArray("new") << 0ll << 0ll << QByteArray("new");
        QTest::newRow("to nothing")
            << QByteArray("old") << QByteArray() << 0ll << 3ll << QByteArray();
        // Identical texts give an empty change placed at the end of the text, offset 4.
        QTest::newRow("same") << QByteArray("same") << QByteArray("same") << 4ll << 0ll
                              << QByteArray();
    }
    void deltaKeepsCommonEnds()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        const Journal::Record r = Journal::delta(1, 1, before, after);
        QTEST(r.offset, "offset");
        QTEST(r.removed, "removed");
        QTEST(r.inserted, "inserted");
        QCOMPARE(r.lengthAfter, qint64(after.size()));
        // Applied as a plain byte replacement the record must give `after`, whatever split the
        // delta chose.
        QByteArray applied = before;
        applied.replace(r.offset, r.removed, r.inserted);
        QCOMPARE(applied, after);
    }

    void tornTailAtEveryByte()
    {
        const QList<Journal::Record> records = sampleRecords();
        const QByteArray bytes = journalOf(stamp(42), records);
        // Where each record ends.
        QList<qsizetype> ends;
        qsizetype at = Journal::header(stamp(42)).size();
        for (const Journal::Record &r : records) {
            at += Journal::record(r).size();
            ends.append(at);
        }
        // Every length from an empty buffer to the whole journal is tried, as if writing stopped
        // at that byte.
        for (qsizetype cut = 0; cut <= bytes.size(); ++cut) {
            const Journal::Parsed parsed = Journal::parse(bytes.first(cut));
            // Fewer than the 64 header bytes is no journal at all.
            if (cut < 64) {
                QVERIFY2(!parsed.valid, qPrintable(QString::number(cut)));
                continue;
            }
            QVERIFY(parsed.valid);
            // whole counts the records ending at or before the cut; a cut one byte past the header
            // keeps none and used stays 64.
            qsizetype whole = 0;
            while (whole < ends.size() && ends.at(whole) <= cut)
                ++whole;
            QCOMPARE(parsed.records.size(), whole);
            QCOMPARE(parsed.used, whole == 0 ? 64 : ends.at(whole - 1));
            for (qsizetype i = 0; i < whole; ++i)
                QVERIFY(parsed.records.at(i) == records.at(i));
        }
    }

    void damagedByteEndsTheJournalThere()
    {
        const QList<Journal::Record> records = sampleRecords();
        const QByteArray bytes = journalOf(stamp(42), records);
        qsizetype start = 64;
        for (qsizetype i = 0; i < records.size(); ++i) {
            const qsizetype size = Journal::record(records.at(i)).size();
            // Every byte of record i flipped in turn: the records before it still count.
            for (qsizetype b = start; b < start + size; ++b) {
                QByteArray damaged = bytes;
                // XOR with 0x5A always changes the byte; the record's check must reject it and
                // everything after it, while used stays at the record's start.
                damaged[b] = char(damaged[b] ^ 0x5A);
                const Journal::Parsed parsed = Journal::parse(damaged);
                QVERIFY(parsed.valid);
                QCOMPARE(parsed.records.size(), i);
                QCOMPARE(parsed.used, start);
            }
            start += size;
        }
        // A damaged header: nothing counts.
        for (qsizetype b = 0; b < 64; ++b) {
            QByteArray damaged = bytes;
            damaged[b] = char(damaged[b] ^ 0x01);
            QVERIFY(!Journal::parse(damaged).valid);
        }
    }

    void recordsFitTheirFileVersion()
    {
        QList<Journal::Record> records = sampleRecords(); // a SavedAs for inode 77 at index 2
        const Journal::Parsed parsed = Journal::parse(journalOf(stamp(42), records));
        qsizetype first = -1;
        // The header's stamp matches, so every record applies, from index 0.
        QCOMPARE(Journal::fit(parsed, stamp(42), &first), Journal::From::Header);
        QCOMPARE(first, 0);
        // The SavedAs stamp matches, so only the records after it apply, from index 3.
        QCOMPARE(Journal::fit(parsed, stamp(77, 3000000), &first), Journal::From::SavedAs);
        QCOMPARE(first, 3);
        // An inode that appears nowhere fits nothing.
        QCOMPARE(Journal::fit(parsed, stamp(78), &first), Journal::From::None);
        // Only the time differs: another version all the same.
        SafeFile::Stamp touched = stamp(42);
        touched.mtimeNsec += 1;
        QCOMPARE(Journal::fit(parsed, touched, &first), Journal::From::None);
        // An empty buffer parses as invalid and fits no stamp.
        QCOMPARE(Journal::fit(Journal::parse(QByteArray()), stamp(42), &first),
                 Journal::From::None);
    }

    void applyReproducesTheSavedFile()
    {
        // Records made from a file's notebook to an edited one, applied to the file's notebook,
        // give the edited notebook's file byte for byte.
        const Notebook file = readBack(smallNotebook());
        Notebook edited = file;
        edited.TaskText(1, 2) = QStringLiteral("Text 1.2 changed\r\nsecond line äöü €");
        edited.TaskText(2, 1).prepend(QStringLiteral("» "));
        edited.CurrentTask(2) = 2;
        QVector<QByteArray> cache;
        QList<Journal::Record> records;
        QVERIFY(Journal::changes(file, edited, cache, &records));
        // One record for each of the two edited texts and one for group 2's new current task.
        QCOMPARE(records.size(), 3);
        // Replay starts from a separate read of the same file, so the result depends only on the
        // records.
        Notebook replayed = readBack(smallNotebook());
        QString error;
        QVERIFY2(Journal::apply(replayed, records, 0, &error), qPrintable(error));
        QCOMPARE(DataFile::write(replayed), DataFile::write(edited));
        // Further changes against the written state, with the cache of its bytes.
        Notebook again = edited;
        again.TaskText(1, 2).append(QStringLiteral("!"));
        QList<Journal::Record> more;
        // The cache filled by the first call is passed again with `edited` now the written state;
        // only the appended "!" differs, so one record results.
        QVERIFY(Journal::changes(edited, again, cache, &more));
        QCOMPARE(more.size(), 1);
        QCOMPARE(more.first().inserted, QByteArray("!"));
        QVERIFY(Journal::apply(replayed, more, 0, &error));
        QCOMPARE(DataFile::write(replayed), DataFile::write(again));
    }

    void changesRefuseAnythingButTexts_data()
    {
        QTest::addColumn<int>("what");
        QTest::newRow("group name") << 0;
        QTest::newRow("task name") << 1;
        QTest::newRow("alert") << 2;
        QTest::newRow("font") << 3;
        QTest::newRow("policy") << 4;
        QTest::newRow("task added") << 5;
        QTest::newRow("group count") << 6;
        QTest::newRow("bold") << 7;
    }
    void changesRefuseAnythingButTexts()
    {
        QFETCH(int, what);
        const Notebook file = readBack(smallNotebook());
        Notebook changed = file;
        // Every row also types into a text, a change that alone would be recorded, so the refusal
        // must come from the other field.
        changed.TaskText(1, 1).append(QStringLiteral("typed too"));
        switch (what) {
        case 0:
            changed.GroupName(1) = QStringLiteral("Renamed");
            break;
        case 1:
            changed.TaskName(2, 2) = QStringLiteral("Renamed");
            break;
        case 2:
            changed.AlertDate(1, 1) = QDate(2030, 1, 1);
            break;
        case 3:
            changed.TextFontName = QStringLiteral("Serif");
            break;
        case 4:
            changed.DeleteTasks = -1;
            break;
        case 5:
            changed.TaskCount(1) = 3;
            break;
        case 6:
            changed.GroupCount = 1;
            break;
        case 7:
            changed.TextFontBold = -1;
            break;
        }
        QVector<QByteArray> cache;
        QList<Journal::Record> records;
        QVERIFY(!Journal::changes(file, changed, cache, &records));
    }

    void applyChecksEveryRecord_data()
    {
        QTest::addColumn<Journal::Record>("bad");
        const auto delta
            = [](int g, int t, qint64 offset, qint64 removed, QByteArray inserted, qint64 after) {
                  Journal::Record r;
                  r.group = g;
                  r.task = t;
                  r.offset = offset;
                  r.removed = removed;
                  r.inserted = inserted;
                  r.lengthAfter = after;
                  return r;
              };
        // The texts are 28 bytes long ("Text 1.1\r\nsecond line äöü").
        QTest::newRow("no such group") << delta(3, 1, 0, 0, "x", 29);
        QTest::newRow("group 0") << delta(0, 1, 0, 0, "x", 29);
        QTest::newRow("no such task") << delta(1, 3, 0, 0, "x", 29);
        // Offset 29 is past the end of the 28-byte text.
        QTest::newRow("offset past the end") << delta(1, 1, 29, 0, "x", 29);
        // 20 + 9 = 29 bytes reach one past the end.
        QTest::newRow("removes past the end") << delta(1, 1, 20, 9, "", 20);
        QTest::newRow("negative offset") << delta(1, 1, -1, 0, "x", 29);
        // Inserting one byte into 28 gives 29, not 30.
        QTest::newRow("wrong length after") << delta(1, 1, 0, 0, "x", 30);
        // Byte 22 is the first of the two bytes of ä, so removing it alone leaves broken UTF-8
        // although the length 27 adds up.
        QTest::newRow("cuts a character") << delta(1, 1, 22, 1, "", 27);
        Journal::Record shown;
        shown.kind = Journal::Kind::ShownTask;
        shown.group = 1;
        shown.task = 4;
        // Group 1 has two tasks, so task 4 cannot be shown.
        QTest::newRow("shows a task that does not exist") << shown;
    }
    void applyChecksEveryRecord()
    {
        QFETCH(Journal::Record, bad);
        const Notebook file = readBack(smallNotebook());
        QCOMPARE(file.storedTaskText(1, 1).utf8().size(), 28);
        // A good record first: nothing of it may stay either.
        const QByteArray text = Journal::textBytes(file.storedTaskText(1, 1));
        // The valid delta comes first; apply must still leave the notebook as it was, keeping all
        // the records or none.
        const QList<Journal::Record> records { Journal::delta(1, 1, text, text + "more"), bad };
        Notebook nb = file;
        QString error;
        QVERIFY(!Journal::apply(nb, records, 0, &error));
        QVERIFY(!error.isEmpty());
        // Comparing the written bytes shows the valid delta left nothing behind.
        QCOMPARE(DataFile::write(nb), DataFile::write(file));
    }

    void randomEditsReplayExactly()
    {
        // Seeded: JOTTERO_SEED repeats a run.
        const quint32 seed = qEnvironmentVariableIsSet("JOTTERO_SEED")
            ? quint32(qEnvironmentVariableIntValue("JOTTERO_SEED"))
            : 20261213u;
        qInfo("seed %u", seed);
        QRandomGenerator random(seed);
        const QString letters = QStringLiteral("ab \r\nüé€\"😀");
        const Notebook file = readBack(smallNotebook());
        Notebook now = file;
        Notebook written = file;
        QVector<QByteArray> cache;
        QByteArray journal = Journal::header(stamp(5));
        // Each of 300 steps inserts or deletes at a random point of one text; about one step in
        // four turns the changes since the last flush into journal records.
        for (int step = 0; step < 300; ++step) {
            const int g = 1 + random.bounded(2);
            const int t = 1 + random.bounded(2);
            QString text = now.TaskText(g, t);
            const int at = random.bounded(int(text.size()) + 1);
            // bounded(4) removes 0 to 3 characters, clipped at the text's end, in about one step
            // in three.
            if (random.bounded(3) == 0 && !text.isEmpty()) {
                text.remove(at, qMin(random.bounded(4), int(text.size()) - at));
            } else {
                // One to three letters go in at the same point, each before the last; the emoji is
                // two UTF-16 units and letters.at picks only one half of it.
                for (int n = random.bounded(1, 4); n > 0; --n)
                    text.insert(at, letters.at(random.bounded(int(letters.size()))));
            }
            // Never a lone half of a surrogate pair, as the text box never holds one.
            if (!text.isEmpty() && (text.back().isHighSurrogate() || text.front().isLowSurrogate()))
                continue;
            bool broken = false;
            // Each high surrogate must be followed by a low one and each low one preceded by a
            // high one; with the ends checked above this rejects every lone half.
            for (qsizetype i = 0; i + 1 < text.size(); ++i)
                broken |= text[i].isHighSurrogate() != text[i + 1].isLowSurrogate();
            if (broken)
                continue;
            now.setTaskText(g, t, text);
            if (random.bounded(5) == 0)
                now.CurrentTask(g) = qint16(t);
            if (random.bounded(4) == 0) {
                QList<Journal::Record> records;
                QVERIFY(Journal::changes(written, now, cache, &records));
                for (const Journal::Record &r : records)
                    journal += Journal::record(r);
                // written tracks the state the journal so far reproduces, since the next changes
                // call compares against it.
                written = now;
            }
        }
        // Changes after the last flush are recorded too, so the journal ends at `now`.
        QList<Journal::Record> records;
        QVERIFY(Journal::changes(written, now, cache, &records));
        for (const Journal::Record &r : records)
            journal += Journal::record(r);
        const Journal::Parsed parsed = Journal::parse(journal);
        // The whole journal parses; none of it is taken for a torn tail.
        QCOMPARE(parsed.used, journal.size());
        Notebook replayed = readBack(smallNotebook());
        QString error;
        QVERIFY2(Journal::apply(replayed, parsed.records, 0, &error), qPrintable(error));
        QCOMPARE(DataFile::write(replayed), DataFile::write(now));
    }
};

// Runs the slots under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestJournal)
#include "tst_journal.moc"
