// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A child process saving a large notebook over and over is killed at random instants; each time
// the data file must load and be the whole old or the whole new notebook, temporary files must
// not pile up, and the user's own files beside the notebook stay as they were.
#include "core/notebook/DataFile.h"
#include "core/notebook/Notebook.h"
#include "core/notebook/NotebookStore.h"
#include "core/notebook/SafeFile.h"
#include "core/operations/FakeWindowPort.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <iterator>
#include <thread>

namespace {

// Two large notebooks of the same shape that differ in every text.
Notebook largeNotebook(char fill)
{
    Notebook nb;
    nb.sizeFor(MaxGroups);
    nb.GroupCount = MaxGroups;
    nb.TextFontName = QStringLiteral("MS Sans Serif");
    nb.TextFontSize = 10;
    for (int g = 1; g <= MaxGroups; ++g) {
        nb.GroupName(g) = QStringLiteral("Group %1 %2").arg(g).arg(QLatin1Char(fill));
        nb.TaskCount(g) = MaxTasks;
        nb.CurrentTask(g) = 1;
        for (int t = 1; t <= MaxTasks; ++t) {
            nb.TaskName(g, t) = QStringLiteral("Task %1").arg(t);
            nb.AlertDate(g, t) = NoAlertDate;
            nb.TaskText(g, t) = QString(12000, QLatin1Char(fill)) + QStringLiteral("\r\nend");
        }
    }
    return nb;
}

// The child: saves the two notebooks in turn until it is killed.
int saveForever(const QString &folder)
{
    const Notebook first = largeNotebook('a');
    const Notebook second = largeNotebook('b');
    Notebook nb;
    FakePort port(nb);
    NotebookStore store(QDir(folder).filePath(QString::fromLatin1(DataFileName)));
    std::fputs("saving\n", stdout);
    std::fflush(stdout);
    for (bool odd = false;; odd = !odd) {
        nb = odd ? second : first;
        store.SaveData(nb, port, port);
    }
}

// The child of the next start: one save, which clears what earlier runs left.
int saveOnce(const QString &folder)
{
    Notebook nb = largeNotebook('a');
    FakePort port(nb);
    NotebookStore store(QDir(folder).filePath(QString::fromLatin1(DataFileName)));
    return store.SaveData(nb, port, port) ? 0 : 1;
}

int leftoversIn(const QDir &dir)
{
    int count = 0;
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden))
        count += SafeFile::isTemporaryName(name, QString::fromLatin1(DataFileName)) ? 1 : 0;
    return count;
}

// Copies people keep beside their notebook, named as people name them.
const char *const UserFiles[] = { "Jottero.dat.backup", "Jottero.dat.2024v1", "Jottero.dat.sync01",
                                  "Jottero.dat.ORIGIN", "Jottero.dat~.backup" };

void writeUserFiles(const QDir &dir)
{
    for (const char *name : UserFiles) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(QByteArray("the user's own ") + name) > 0);
    }
}

void checkUserFiles(const QDir &dir)
{
    for (const char *name : UserFiles) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        QVERIFY2(file.open(QIODevice::ReadOnly), name);
        QCOMPARE(file.readAll(), QByteArray("the user's own ") + name);
    }
}

} // namespace

class TestKillSave : public QObject
{
    Q_OBJECT

private slots:
    void killedSavesLoseNothing()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray first = DataFile::write(largeNotebook('a'));
        const QByteArray second = DataFile::write(largeNotebook('b'));
        const QString path = dir.filePath(QString::fromLatin1(DataFileName));
        writeUserFiles(QDir(dir.path()));

        int trials = 0;
        int losses = 0;
        int saved = 0;
        int previousLeftovers = 0;
        int mostLeftovers = 0;
        QElapsedTimer elapsed;
        elapsed.start();
        // Bounded by time so that the run stays about a minute on slow machines as well.
        while (elapsed.elapsed() < 45000 && trials < 400) {
            QProcess child;
            child.setProgram(QCoreApplication::applicationFilePath());
            child.setArguments({ QStringLiteral("--save-forever"), dir.path() });
            const SafeFile::Stamp before = SafeFile::stampOf(path);
            child.start();
            QVERIFY(child.waitForStarted());
            QVERIFY(child.waitForReadyRead(30000));
            // The instant of the kill is what is randomised here; nothing waits on a condition.
            const int micros = QRandomGenerator::global()->bounded(trials < 5 ? 20000 : 250000);
            std::this_thread::sleep_for(std::chrono::microseconds(micros));
            child.kill();
            QVERIFY(child.waitForFinished(30000));
            ++trials;

            // A killed child leaves at most the one write it was in; saves that complete clear
            // the older ones (the final save below checks that). Counted on every trial, also
            // when the child died before its first save made the file.
            const int leftovers = leftoversIn(QDir(dir.path()));
            QVERIFY2(leftovers <= previousLeftovers + 1,
                     qPrintable(QStringLiteral("%1 temporary files after %2")
                                    .arg(leftovers)
                                    .arg(previousLeftovers)));
            previousLeftovers = leftovers;
            mostLeftovers = qMax(mostLeftovers, leftovers);

            QFile file(path);
            if (!file.exists())
                continue; // killed before its first save ended
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            Notebook loaded;
            if (bytes != first && bytes != second) {
                ++losses;
                qWarning("trial %d: the file is neither notebook (%lld bytes)", trials,
                         qlonglong(bytes.size()));
            } else if (!DataFile::read(bytes, loaded, nullptr)) {
                ++losses;
            }
            if (SafeFile::stampOf(path) != before)
                ++saved;
            checkUserFiles(QDir(dir.path()));
        }
        qInfo("kill trials: %d, trials with a completed save: %d, losses: %d, most temporary files "
              "at once: %d",
              trials, saved, losses, mostLeftovers);
        QVERIFY(trials >= 20);
        QCOMPARE(losses, 0);
        // The next start's save removes whatever the killed writes left, and nothing else.
        QProcess next;
        next.start(QCoreApplication::applicationFilePath(),
                   { QStringLiteral("--save-once"), dir.path() });
        QVERIFY(next.waitForFinished(60000));
        QCOMPARE(next.exitCode(), 0);
        QCOMPARE(leftoversIn(QDir(dir.path())), 0);
        checkUserFiles(QDir(dir.path()));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(),
                 int(std::size(UserFiles)) + 2);
    }
};

int main(int argc, char *argv[])
{
    if (argc == 3 && qstrcmp(argv[1], "--save-forever") == 0) {
        QCoreApplication app(argc, argv);
        return saveForever(QString::fromLocal8Bit(argv[2]));
    }
    if (argc == 3 && qstrcmp(argv[1], "--save-once") == 0) {
        QCoreApplication app(argc, argv);
        return saveOnce(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    TestKillSave test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_killsave.moc"
