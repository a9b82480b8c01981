// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A child process types into a large notebook's task through the window, as a person types,
// while its autosaves go to the journal and, now and then, to the whole file; it is killed at
// random instants. Each time the next start (load and replay) must give a file that loads, in
// which every other task is as it was and the typed text is one the child reached, holding all
// it typed more than 2 s before the kill; temporary files must not pile up, and the user's own
// files beside the notebook stay as they were.
#include "core/notebook/DataFile.h"
#include "core/notebook/Journal.h"
#include "core/notebook/MergeBase.h"
#include "core/notebook/Notebook.h"
#include "core/notebook/NotebookStore.h"
#include "core/notebook/SafeFile.h"
#include "core/operations/FakeWindowPort.h"
#include "gui/mainwindow/AutoSave.h"
#include "gui/mainwindow/MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <chrono>
#include <cstdio>
#include <iterator>

namespace {

// Shortened from NotebookStore::FullSaveMs so that a trial of a few seconds sees full saves
// as well as journal appends; the autosave's own intervals are the real ones.
constexpr int FullSaveMs = 4000;
// The longest a trial types before its kill.
constexpr int LongestTrialMs = 5000;
// What was typed this long before the kill must be on disk.
constexpr double OnDiskWithinMs = 2000;

double monotonicMs()
{
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The notebook at the start: 8 groups of 5 tasks, 1.6 MB in all; group 1's first task, the
// one typed into, holds 120 kB of lines.
Notebook largeNotebook()
{
    Notebook nb;
    nb.sizeFor(8);
    nb.GroupCount = 8;
    nb.TextFontName = QStringLiteral("MS Sans Serif");
    nb.TextFontSize = 10;
    const QString line = QStringLiteral("A line of the notebook, with some words in it: ä ö ü €.");
    for (int g = 1; g <= 8; ++g) {
        nb.GroupName(g) = QStringLiteral("Group %1").arg(g);
        nb.TaskCount(g) = MaxTasks;
        nb.CurrentTask(g) = 1;
        for (int t = 1; t <= MaxTasks; ++t) {
            nb.TaskName(g, t) = QStringLiteral("Task %1").arg(t);
            nb.AlertDate(g, t) = NoAlertDate;
            QStringList lines;
            for (int n = 0; n < (g == 1 && t == 1 ? 2000 : 700); ++n)
                lines << QStringLiteral("%1.%2.%3 ").arg(g).arg(t).arg(n) + line;
            nb.TaskText(g, t) = lines.join(QStringLiteral("\r\n"));
        }
    }
    return nb;
}

// One trial's keys, made from its seed alike in both processes: what is typed, and the wait
// before it (mostly quick, sometimes a pause longer than the autosave's).
struct Key
{
    QString text; // "\b" for Backspace, "\n" for Return
    int waitMs;
};

QList<Key> keysFor(quint32 seed)
{
    QRandomGenerator random(seed);
    QList<Key> keys;
    const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyz  é");
    double total = 0;
    while (total < LongestTrialMs + 1000) {
        Key key;
        const int kind = random.bounded(100);
        key.text = kind < 8 ? QStringLiteral("\b")
            : kind < 12     ? QStringLiteral("\n")
                            : QString(letters.at(random.bounded(int(letters.size()))));
        key.waitMs = random.bounded(100) < 12 ? random.bounded(500, 2500) : random.bounded(20, 160);
        total += key.waitMs;
        keys.append(key);
    }
    return keys;
}

// The task's stored text after `key`, typed at its end.
void typeInto(QString &text, const Key &key)
{
    if (key.text == QLatin1String("\b")) {
        if (text.endsWith(QLatin1String("\r\n")))
            text.chop(2);
        else if (!text.isEmpty())
            text.chop(1);
    } else if (key.text == QLatin1String("\n")) {
        text += QLatin1String("\r\n");
    } else {
        text += key.text;
    }
}

void setUpStore(NotebookStore &store, const QString &state)
{
    store.setMergeBase(MergeBase(MergeBase::fileFor(state, store.dataFile())));
    store.setJournal(Journal::fileFor(state, store.dataFile()));
}

// The child: the window over the notebook, typing the trial's keys into the first task until
// it is killed. Each key is announced before it is typed and reported once it is.
int typeUntilKilled(const QString &folder, const QString &state, quint32 seed)
{
    Notebook nb;
    NotebookStore store(QDir(folder).filePath(QString::fromLatin1(DataFileName)));
    setUpStore(store, state);
    store.setFullSaveIntervalForTesting(FullSaveMs);
    QUndoStack history;
    MainWindow window(nb, store, history);
    if (!store.LoadData(nb, window))
        return 2;
    window.Load();
    window.show();
    QPlainTextEdit *box = window.textBox();
    box->setFocus();
    box->moveCursor(QTextCursor::End);
    QApplication::processEvents();
    std::printf("ready %.3f\n", monotonicMs());
    std::fflush(stdout);
    const QList<Key> keys = keysFor(seed);
    for (qsizetype i = 0; i < keys.size(); ++i) {
        QElapsedTimer waited;
        waited.start();
        // The event loop runs meanwhile: the autosave's timers fire in it.
        while (waited.elapsed() < keys.at(i).waitMs)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        std::printf("announce %lld %.3f\n", qlonglong(i + 1), monotonicMs());
        std::fflush(stdout);
        const QString &text = keys.at(i).text;
        if (text == QLatin1String("\b"))
            QTest::keyClick(box, Qt::Key_Backspace);
        else if (text == QLatin1String("\n"))
            QTest::keyClick(box, Qt::Key_Return);
        else
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, text, Qt::NoModifier);
        std::printf("typed %lld %.3f\n", qlonglong(i + 1), monotonicMs());
        std::fflush(stdout);
    }
    // Never reached in a trial: the kill comes first.
    return 3;
}

int temporaryFilesIn(const QString &folder, const QString &baseName)
{
    int count = 0;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        count += SafeFile::isTemporaryName(name, baseName) ? 1 : 0;
    return count;
}

const char *const UserFiles[] = { "Jottero.dat.backup", "Jottero.dat.mine", "notes.txt",
                                  ".Jottero.dat.keep", "Jottero.dat~.old" };

} // namespace

class TestKillJournal : public QObject
{
    Q_OBJECT

private slots:
    void killedTypingLosesNothingOlderThanTwoSeconds()
    {
        const quint32 seed = qEnvironmentVariableIsSet("JOTTERO_SEED")
            ? quint32(qEnvironmentVariableIntValue("JOTTERO_SEED"))
            : 4711u;
        const int trials = qEnvironmentVariableIsSet("JOTTERO_KILL_TRIALS")
            ? qEnvironmentVariableIntValue("JOTTERO_KILL_TRIALS")
            : 100;
        qInfo("seed %u (JOTTERO_SEED repeats it), %d trials", seed, trials);
        QRandomGenerator random(seed);
        QTemporaryDir dir;
        QTemporaryDir stateDir;
        QVERIFY(dir.isValid() && stateDir.isValid());
        const QString state = stateDir.filePath(QStringLiteral("jottero"));
        const QString dataFile = dir.filePath(QString::fromLatin1(DataFileName));
        for (const char *name : UserFiles) {
            QFile file(dir.filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray("the user's own ") + name);
        }
        Notebook current = largeNotebook();
        QVERIFY(SafeFile::writeFileAtomically(dataFile, DataFile::write(current)).ok);
        QVERIFY(QFileInfo(dataFile).size() > Journal::LargeNotebookBytes);
        const QString journalFolder = QFileInfo(Journal::fileFor(state, dataFile)).path();
        const QString journalName = QFileInfo(Journal::fileFor(state, dataFile)).fileName();

        int replayed = 0;
        int needed = 0;
        int rewritten = 0;
        int typedKeys = 0;
        int mostBehind = 0;
        int previousTemporary = 0;
        double oldestMissingMs = 0;
        for (int trial = 1; trial <= trials; ++trial) {
            const quint32 trialSeed = random.generate();
            const QList<Key> keys = keysFor(trialSeed);
            const SafeFile::Stamp before = SafeFile::stampOf(dataFile);
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(
                QCoreApplication::applicationFilePath(),
                { QStringLiteral("--type"), dir.path(), state, QString::number(trialSeed) });
            QVERIFY(child.waitForStarted());
            // The child's reports, as they come: the time each key was announced and typed.
            QList<double> announced { 0 };
            QList<double> typed { 0 };
            double ready = -1;
            QByteArray pending;
            const auto readReports = [&] {
                pending += child.readAllStandardOutput();
                qsizetype end;
                while ((end = pending.indexOf('\n')) >= 0) {
                    const QList<QByteArray> words = pending.left(end).split(' ');
                    pending.remove(0, end + 1);
                    if (words.value(0) == "ready") {
                        ready = words.value(1).toDouble();
                        announced[0] = typed[0] = ready;
                    } else if (words.value(0) == "announce") {
                        announced.append(words.value(2).toDouble());
                    } else if (words.value(0) == "typed") {
                        typed.append(words.value(2).toDouble());
                    }
                }
            };
            while (ready < 0) {
                QVERIFY2(child.state() == QProcess::Running || child.bytesAvailable() > 0,
                         "the child ended before typing");
                child.waitForReadyRead(100);
                readReports();
            }
            const double killAt = ready + random.bounded(LongestTrialMs);
            while (monotonicMs() < killAt) {
                child.waitForReadyRead(qMax(1, qMin(50, int(killAt - monotonicMs()))));
                readReports();
            }
            const double killed = monotonicMs();
            QVERIFY2(child.state() == QProcess::Running, "the child ended before its kill");
            child.kill();
            QVERIFY(child.waitForFinished(30000));
            readReports();
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);

            // The next start: load and replay, as the program starts.
            const QByteArray onDisk = [&] {
                QFile f(dataFile);
                return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            }();
            if (SafeFile::stampOf(dataFile) != before)
                ++rewritten;
            Notebook nb;
            FakePort port(nb);
            {
                NotebookStore store(dataFile);
                setUpStore(store, state);
                QVERIFY(store.LoadData(nb, port, port));
            }
            QVERIFY2(port.messages.isEmpty(), qPrintable(port.messages.join(QLatin1Char('\n'))));
            QVERIFY(QDir(journalFolder)
                        .entryList({ QStringLiteral("*.unapplied-*") }, QDir::Files)
                        .isEmpty());
            Notebook fromFile;
            QString error;
            {
                QFile f(dataFile);
                QVERIFY(f.open(QIODevice::ReadOnly));
                QVERIFY2(DataFile::read(f.readAll(), fromFile, &error), qPrintable(error));
            }
            const QByteArray recovered = DataFile::write(fromFile);
            QCOMPARE(recovered, DataFile::write(nb));
            if (recovered != onDisk)
                ++replayed;

            // Which state of the typing the file holds: one reached, none older than the last
            // state typed 2 s before the kill.
            QString text = current.TaskText(1, 1);
            QStringList states { text };
            for (qsizetype i = 0; i + 1 < announced.size(); ++i) {
                typeInto(text, keys.at(i));
                states << text;
            }
            qsizetype oldest = 0;
            for (qsizetype i = 0; i < typed.size(); ++i) {
                if (typed.at(i) <= killed - OnDiskWithinMs)
                    oldest = i;
            }
            const QString got = fromFile.TaskText(1, 1);
            qsizetype found = -1;
            for (qsizetype i = states.size() - 1; i >= 0; --i) {
                if (states.at(i) == got) {
                    found = i;
                    break;
                }
            }
            QVERIFY2(found >= 0,
                     qPrintable(QStringLiteral("trial %1 (seed %2): the text is no state reached")
                                    .arg(trial)
                                    .arg(trialSeed)));
            QVERIFY2(found >= oldest,
                     qPrintable(QStringLiteral("trial %1 (seed %2): state %3 on disk, but state "
                                               "%4 was typed %5 ms before the kill")
                                    .arg(trial)
                                    .arg(trialSeed)
                                    .arg(found)
                                    .arg(oldest)
                                    .arg(killed - typed.at(oldest))));
            mostBehind = qMax(mostBehind, int(states.size() - 1 - found));
            // Whether the file alone, without its journal, would have lost what the kill may
            // not lose.
            Notebook unreplayed;
            QVERIFY(DataFile::read(onDisk, unreplayed, &error));
            const qsizetype inFile = states.lastIndexOf(unreplayed.TaskText(1, 1));
            if (inFile < oldest)
                ++needed;
            // How long before the kill the first state missing from the file was typed.
            if (found + 1 < typed.size())
                oldestMissingMs = qMax(oldestMissingMs, killed - typed.at(found + 1));
            // Every other task, and everything else, as it was: the whole file compared.
            Notebook expected = current;
            expected.setTaskText(1, 1, got);
            QCOMPARE(recovered, DataFile::write(expected));
            typedKeys += int(announced.size() - 1);
            current = expected;

            // A kill leaves at most the one write it was in; completed writes clear older ones.
            const int temporary = temporaryFilesIn(dir.path(), QString::fromLatin1(DataFileName))
                + temporaryFilesIn(journalFolder, journalName);
            QVERIFY2(temporary <= previousTemporary + 1,
                     qPrintable(QStringLiteral("%1 temporary files after %2")
                                    .arg(temporary)
                                    .arg(previousTemporary)));
            previousTemporary = temporary;
            for (const char *name : UserFiles) {
                QFile file(dir.filePath(QString::fromLatin1(name)));
                QVERIFY(file.open(QIODevice::ReadOnly));
                QCOMPARE(file.readAll(), QByteArray("the user's own ") + name);
            }
        }
        qInfo("trials %d, keys typed %d, replays that added text %d (of them needed to keep "
              "everything older than 2 s: %d), trials with a full save %d, most states behind "
              "the kill %d, oldest missing state typed %.0f ms before it",
              trials, typedKeys, replayed, needed, rewritten, mostBehind, oldestMissingMs);
        // The kills fell on journal appends and on full saves alike.
        QVERIFY(replayed >= trials / 10);
        QVERIFY(needed >= trials / 20);
        QVERIFY(rewritten >= trials / 10);
        // A last start that saves clears whatever the killed writes left, and nothing else.
        {
            Notebook nb;
            FakePort port(nb);
            NotebookStore store(dataFile);
            setUpStore(store, state);
            QVERIFY(store.LoadData(nb, port, port));
            nb.contentChanged();
            QVERIFY(store.SaveData(nb, port, port));
        }
        QCOMPARE(temporaryFilesIn(dir.path(), QString::fromLatin1(DataFileName)), 0);
        QCOMPARE(temporaryFilesIn(journalFolder, journalName), 0);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(),
                 int(std::size(UserFiles)) + 2);
    }
};

int main(int argc, char *argv[])
{
    if (argc == 5 && qstrcmp(argv[1], "--type") == 0) {
        QApplication app(argc, argv);
        return typeUntilKilled(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                               quint32(QByteArray(argv[4]).toUInt()));
    }
    QApplication app(argc, argv);
    // A hundred trials of a few seconds each take longer than QtTest's usual limit per test
    // function; CTest's own limit still applies.
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", "1150000");
    TestKillJournal test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_killjournal.moc"
