// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The history of previous versions: what it keeps and prunes, that a person can restore a kept
// version with gunzip, and that a start with a wrong clock that purges tasks cannot wipe them.
#include "core/notebook/DataFile.h"
#include "core/notebook/Notebook.h"
#include "core/notebook/NotebookStore.h"
#include "core/notebook/VersionHistory.h"
#include "core/platform/Clock.h"
#include "gui/mainwindow/MainWindow.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

namespace {

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

const QDateTime Base(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);

} // namespace

class TestVersionHistory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void cleanup()
    {
        Clock::setNowForTesting(QDateTime());
        m_dir.reset();
    }

    void keepsAndPrunes_data()
    {
        QTest::addColumn<int>("versions");
        QTest::addColumn<int>("daysApart");
        QTest::addColumn<int>("kept");
        // Ten are always kept; besides them, whatever is younger than 30 days.
        QTest::newRow("a few") << 4 << 1 << 4;
        QTest::newRow("many within a month") << 25 << 1 << 25;
        QTest::newRow("many over months") << 25 << 7 << 10;
        QTest::newRow("weekly over the edge") << 16 << 3 << 11;
        QTest::newRow("monthly") << 14 << 40 << 10;
    }

    void keepsAndPrunes()
    {
        QFETCH(int, versions);
        QFETCH(int, daysApart);
        QFETCH(int, kept);
        VersionHistory history(m_dir->filePath(QStringLiteral("v")),
                               QStringLiteral("/n/Jottero.dat"));
        QList<QByteArray> all;
        for (int i = 0; i < versions; ++i) {
            all << QByteArray("version ") + QByteArray::number(i);
            QCOMPARE(history.keep(all.last(), Base.addDays(qint64(i) * daysApart)), QString());
        }
        const QStringList names = history.versions();
        QCOMPARE(names.size(), kept);
        // The newest are the ones kept, oldest first, each byte for byte.
        for (int i = 0; i < kept; ++i)
            QCOMPARE(history.read(names.at(i)), all.at(versions - kept + i));
    }

    void sameBytesAreKeptOnce()
    {
        VersionHistory history(m_dir->filePath(QStringLiteral("v")),
                               QStringLiteral("/n/Jottero.dat"));
        QCOMPARE(history.keep("one", Base), QString());
        QCOMPARE(history.keep("two", Base.addSecs(60)), QString());
        QCOMPARE(history.keep("one", Base.addSecs(120)), QString());
        QCOMPARE(history.versions().size(), 2);
        QCOMPARE(bytesOf(m_dir->filePath(QStringLiteral("v/notebook-path.txt"))),
                 QByteArray("/n/Jottero.dat\n"));
    }

    // What the help file tells a person to do brings the version back byte for byte.
    void gunzipRestoresAVersion()
    {
        QByteArray bytes(200000, '\0');
        QRandomGenerator random(29);
        for (char &c : bytes)
            c = char(random.bounded(256));
        VersionHistory history(m_dir->filePath(QStringLiteral("v")),
                               QStringLiteral("/n/Jottero.dat"));
        QCOMPARE(history.keep(bytes, Base), QString());
        const QString packed = m_dir->filePath(QStringLiteral("v/") + history.versions().at(0));
        QProcess gunzip;
        gunzip.start(QStringLiteral("gunzip"), { QStringLiteral("-c"), packed });
        if (!gunzip.waitForStarted())
            QSKIP("gunzip is not installed");
        QVERIFY(gunzip.waitForFinished(30000));
        QCOMPARE(gunzip.exitCode(), 0);
        QCOMPARE(gunzip.readAllStandardOutput(), bytes);
    }

    void folderIsKeyedByTheNotebooksPath()
    {
        const QString state = m_dir->filePath(QStringLiteral("state"));
        QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("a/notes"))));
        QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("b/notes"))));
        const QString a = VersionHistory::folderFor(
            state, m_dir->filePath(QStringLiteral("a/notes/Jottero.dat")));
        const QString b = VersionHistory::folderFor(
            state, m_dir->filePath(QStringLiteral("b/notes/Jottero.dat")));
        QVERIFY(a != b);
        QVERIFY(a.startsWith(state + QStringLiteral("/versions/notes-")));
        // The same notebook reached through a link is the same notebook.
        QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("a")),
                            m_dir->filePath(QStringLiteral("link"))));
        QCOMPARE(VersionHistory::folderFor(
                     state, m_dir->filePath(QStringLiteral("link/notes/Jottero.dat"))),
                 a);
    }

    void folderNamesKeepOnlyPlainCharacters_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << QStringLiteral("Notes-2024_v1.0");
        QTest::newRow("empty") << QString();
        QTest::newRow("spaces") << QStringLiteral("my notes here");
        QTest::newRow("accents") << QStringLiteral("Bücher und Äpfel");
        QTest::newRow("outside the BMP") << QStringLiteral("a\U0001F600b\U0001D11E");
        QTest::newRow("symbols") << QStringLiteral("x/y\\z:*?\"<>|~`!@#$%^&()[]{}+=,;'");
        QTest::newRow("controls") << QStringLiteral("a\tb\nc\x7f");
        QTest::newRow("hidden") << QStringLiteral(".config");
        QTest::newRow("CJK") << QStringLiteral("日本語のノート");
    }

    void folderNamesKeepOnlyPlainCharacters()
    {
        // The same as replacing each character outside the kept set through a regular expression.
        QFETCH(QString, name);
        QString expected = name;
        expected.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")),
                         QStringLiteral("_"));
        QCOMPARE(VersionHistory::safeFolderName(name), expected);
    }

    // One start with the clock 60 days ahead and the purge policy on deletes every task with an
    // alert; two normal starts after it each save the notebook once. The purged tasks are still
    // in one of the kept versions, and never in the notebook's folder besides Jottero.dat~.
    void aWrongClockCannotWipeTasks()
    {
        const QString folder = m_dir->filePath(QStringLiteral("notes"));
        QVERIFY(QDir().mkdir(folder));
        const QString dataFile = folder + QStringLiteral("/Jottero.dat");
        const QString versions
            = VersionHistory::folderFor(m_dir->filePath(QStringLiteral("state")), dataFile);
        const QDate today = QDate::currentDate();
        Notebook first;
        first.sizeFor(1);
        first.GroupCount = 1;
        first.TextFontName = QStringLiteral("MS Sans Serif");
        first.TextFontSize = 10;
        first.DeleteTasks = 1;
        first.GroupName(1) = QStringLiteral("Work");
        first.TaskCount(1) = 3;
        first.CurrentTask(1) = 1;
        const QStringList names = { QStringLiteral("Dentist"), QStringLiteral("Tax return"),
                                    QStringLiteral("No alert") };
        for (int t = 1; t <= 3; ++t) {
            first.TaskName(1, t) = names.at(t - 1);
            first.AlertDate(1, t) = t < 3 ? today.addDays(t) : NoAlertDate;
            first.TaskText(1, t) = names.at(t - 1) + QStringLiteral(" notes");
        }
        const QByteArray original = DataFile::write(first);
        QFile file(dataFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(original), original.size());
        file.close();

        const auto start = [&](const QDateTime &clock) {
            Clock::setNowForTesting(clock);
            NotebookStore store(dataFile, VersionHistory(versions, dataFile));
            Notebook nb;
            QUndoStack windowHistory;
            MainWindow window(nb, store, windowHistory);
            QVERIFY(store.LoadData(nb, window));
            window.Load();
            // Something changes in every run, so its close saves (a close with nothing changed
            // writes nothing).
            nb.contentChanged();
            window.close();
        };
        start(QDateTime(today.addDays(60), QTime(12, 0)));
        // The start itself saved the purge, keeping the notebook before it.
        QCOMPARE(bytesOf(folder + QStringLiteral("/Jottero.dat~")), original);
        QVERIFY(!bytesOf(dataFile).contains("Dentist"));
        start(QDateTime());
        start(QDateTime());
        QVERIFY(!bytesOf(dataFile).contains("Dentist"));
        QVERIFY(!bytesOf(folder + QStringLiteral("/Jottero.dat~")).contains("Dentist"));

        const VersionHistory history(versions, dataFile);
        bool found = false;
        for (const QString &name : history.versions())
            found = found || history.read(name) == original;
        QVERIFY2(found, qPrintable(history.versions().join(QLatin1Char(' '))));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 QStringList({ QStringLiteral("Jottero.dat"), QStringLiteral("Jottero.dat~") }));
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_MAIN(TestVersionHistory)
#include "tst_versionhistory.moc"
