// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Loading, saving and resetting Jottero.dat on disk, with the failure questions answered as a
// user would.
#include "core/notebook/DataFile.h"
#include "core/notebook/DiskFaults.h"
#include "core/notebook/NotebookStore.h"
#include "core/operations/FakeWindowPort.h"
#include "core/operations/GroupOperations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Built once, when the test starts, from DataFile::defaultContents(). These are the bytes a load
// writes when it finds no file, and the bytes a failed reset must leave on disk.
const QByteArray DefaultFile = DataFile::defaultContents();

// A file that cannot be opened yields the marker "<missing>" rather than an empty array. So a
// missing file never compares equal to an expected file that is empty.
QByteArray readFile(const QString &folder)
{
    QFile f(QDir(folder).filePath(QString::fromLatin1(DataFileName)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Truncate drops the tail of a longer earlier file. A QVERIFY or QCOMPARE that fails here records
// the failure but returns only from this helper, so the calling test goes on.
void writeFile(const QString &folder, const QByteArray &bytes)
{
    QFile f(QDir(folder).filePath(QString::fromLatin1(DataFileName)));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Like readFile, but for any path rather than the data file of a folder.
QByteArray bytesOf(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Another program's save: its own temporary file renamed over the data file, with a notebook
// whose first task holds `text`. Returns the bytes it wrote.
QByteArray replaceFromOutside(const QString &folder, const QString &text)
{
    Notebook other;
    other.sizeFor(1);
    other.GroupCount = 1;
    other.TextFontName = QStringLiteral("MS Sans Serif");
    other.TextFontSize = 10;
    other.GroupName(1) = QStringLiteral("Synced");
    other.TaskCount(1) = 1;
    other.CurrentTask(1) = 1;
    other.TaskName(1, 1) = QStringLiteral("Task 1");
    other.AlertDate(1, 1) = NoAlertDate;
    other.TaskText(1, 1) = text;
    // The other program's bytes come from the same writer, so when it keeps a notebook, a test can
    // compare the kept file with them exactly.
    const QByteArray bytes = DataFile::write(other);
    // The temporary file sits in the same folder as the data file, because rename() fails with
    // EXDEV across file systems.
    const QString tempPath = QDir(folder).filePath(QStringLiteral("sync-tool.tmp"));
    QFile temp(tempPath);
    // An empty result means the outside save did not happen. aVersionLandingDuringASaveIsKept
    // tests for it, and any comparison with real bytes then fails.
    if (!temp.open(QIODevice::WriteOnly) || temp.write(bytes) != bytes.size())
        return QByteArray();
    temp.close();
    const QString dataPath = QDir(folder).filePath(QString::fromLatin1(DataFileName));
    // writeFile rewrites the existing file in place. rename() instead puts a different file under
    // the data file's name, as another program's save would.
    if (::rename(QFile::encodeName(tempPath).constData(), QFile::encodeName(dataPath).constData())
        != 0)
        return QByteArray();
    return bytes;
}

// Hidden and system entries are listed too, so dot-named temporary files left by a save show up.
// The list is ordered by name.
QStringList filesHere(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

// Each test function, and each data row, runs against a fresh OperationScene. Files, queued
// answers and recorded questions therefore never carry from one test to the next.
class TestDataStore : public QObject
{
    Q_OBJECT

private slots:
    // Test mode points Qt's standard locations at test folders, away from the user's real ones.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        // Building a scene may fail; every test here needs its folder, port and store, so
        // isReady() is checked first.
        m_scene = std::make_unique<OperationScene>();
        QVERIFY(m_scene->isReady());
    }

    void cleanup() { m_scene.reset(); }

    // A load that finds no file writes the default contents, marks the notebook as a first run and
    // gives it the default group.
    void missingFileIsCreated()
    {
        QVERIFY(store().LoadData(book(), port()));
        QCOMPARE(readFile(scenePath()), DefaultFile);
        QVERIFY(book().FirstRun);
        QCOMPARE(book().GroupName(1), QStringLiteral("Group 1"));
    }

    // The file holds exactly the default contents, yet FirstRun stays false. It follows the file
    // being present, not what the file holds.
    void existingFileIsNoFirstRun()
    {
        writeFile(scenePath(), DefaultFile);
        QVERIFY(store().LoadData(book(), port()));
        QVERIFY(!book().FirstRun);
    }

    void saveWritesThreeLines()
    {
        QVERIFY(store().LoadData(book(), port()));
        QVERIFY(store().SaveData(book(), port()));
        // The first field of the header is the group count, and the first field of the group line
        // is that group's task count. Each line ends in CRLF, and every text is quoted.
        QCOMPARE(readFile(scenePath()),
                 QByteArrayLiteral("1,\"MS Sans Serif\",10,#FALSE#,#FALSE#,0,0\r\n"
                                   "1,\"Group 1\",1\r\n"
                                   "\"Task 1\",#1962-01-01#,\"\"\r\n"));
        // The port records the status texts in order: the busy text while saving, then "Ready".
        QCOMPARE(
            port().statusTexts,
            QStringList({ QStringLiteral("Saving data. Please wait"), QStringLiteral("Ready") }));
        QCOMPARE(port().pointer, BusyPointer::Default);
        // Nothing is left behind next to the file but the version the run started from.
        QCOMPARE(QDir(scenePath()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 QStringList({ QStringLiteral("Jottero.dat"), QStringLiteral("Jottero.dat~") }));
    }

    // The "six tasks" row has six task lines behind a group line announcing six, and it is still
    // refused. The other row ends in the middle of a task's date.
    void loadFailureIsAsked_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray header("1,\"F\",10,#FALSE#,#FALSE#,0,0\r\n");
        const QByteArray task("\"T\",#1962-01-01#,\"\"\r\n");
        QTest::newRow("six tasks") << header + "6,\"G\",1\r\n" + task.repeated(6);
        QTest::newRow("cut inside a task line") << header + "1,\"G\",1\r\n\"T\",#19";
    }

    void loadFailureIsAsked()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(store().LoadData(book(), port()));
        // The name in memory now differs from the file. A failed load that overwrote the notebook
        // with the file's contents would show up in the comparison below.
        book().GroupName(1) = QStringLiteral("kept");
        const Notebook before = book();
        writeFile(scenePath(), bytes);

        QVERIFY(!store().LoadData(book(), port()));
        QCOMPARE(port().questions.size(), 1);
        const QString question = port().questions.first();
        QVERIFY2(question.startsWith(QStringLiteral("The program cannot run becouse ")),
                 qPrintable(question));
        // The prefix "The program cannot run becouse " is 31 characters, so this requires some
        // reason after it.
        QVERIFY(question.size() > 31);
        // A failed load while running leaves the notebook as it was.
        QCOMPARE(book(), before);
        // A failed load does not write to the file.
        QCOMPARE(readFile(scenePath()), bytes);
    }

    void retryAfterTheFaultIsRemoved()
    {
        writeFile(scenePath(), "1,\"F\",10,#FALSE#,#FALSE#,0,0\r\n6,\"G\",1\r\n");
        // The queued answer says yes, and its action rewrites the file before the load is tried
        // again. The retry reads the fixed file, so only one question is asked.
        port().answers.push_back({ true, [this] {
                                      writeFile(
                                          scenePath(),
                                          "1,\"F\",10,#FALSE#,#FALSE#,0,0\r\n1,\"Fixed\",1\r\n"
                                          "\"T\",#1962-01-01#,\"\"\r\n");
                                  } });
        QVERIFY(store().LoadData(book(), port()));
        QCOMPARE(port().questions.size(), 1);
        QVERIFY(
            port().questions.first().startsWith(QStringLiteral("The program cannot run becouse ")));
        QCOMPARE(book().GroupName(1), QStringLiteral("Fixed"));
    }

    void retryRecreatesAVanishedFile()
    {
        writeFile(scenePath(), "garbage");
        // The action deletes the file, so the retry finds none. It creates the default file and
        // treats the run as a first one.
        port().answers.push_back({ true, [this] {
                                      QFile::remove(here(QString::fromLatin1(DataFileName)));
                                  } });
        QVERIFY(store().LoadData(book(), port()));
        QCOMPARE(readFile(scenePath()), DefaultFile);
        QVERIFY(book().FirstRun);
    }

    void unreadableFileFails()
    {
        // here() gives an absolute path, which QDir::mkdir accepts as it stands. A folder now
        // takes the data file's name.
        QVERIFY(QDir(scenePath()).mkdir(here(QString::fromLatin1(DataFileName))));
        QVERIFY(!store().LoadData(book(), port()));
        // The question carries only the reason; a folder gives no text to quote.
        QCOMPARE(port().questions,
                 QStringList({ QStringLiteral("The program cannot run becouse Jottero.dat is a "
                                              "folder, not a regular file") }));
    }

    void failedSaveKeepsTheOldFile()
    {
        QVERIFY(store().LoadData(book(), port()));
        const QByteArray before = readFile(scenePath());
        // 4000 characters of text make the file larger than the 1024-byte limit set below.
        book().TaskText(1, 1) = QString(4000, QLatin1Char('x'));

        bool saved = true;
        {
            // The limit lasts only for this block. The checks after it run with no limit.
            const FileSizeLimit limit(1024);
            saved = store().SaveData(book(), port()).ok();
        }
        QVERIFY(!saved);
        QCOMPARE(port().questions.size(), 1);
        const QString question = port().questions.first();
        QVERIFY2(question.startsWith(QStringLiteral("The program cannot save changes becouse ")),
                 qPrintable(question));
        // The system's reason is wrapped in U+2068 and U+2069, the Unicode first-strong-isolate
        // and pop-isolate marks, so its direction cannot spill into the sentence around it.
        QCOMPARE(
            question,
            QStringLiteral("The program cannot save changes becouse \u2068File too large\u2069"));
        QCOMPARE(port().statusTexts.last(), QStringLiteral("Ready"));
        QCOMPARE(port().pointer, BusyPointer::Default);
        QCOMPARE(readFile(scenePath()), before);
        // After the failure no temporary file is left, and nothing else is beside the data file.
        QCOMPARE(QDir(scenePath()).entryList(QDir::Files | QDir::Hidden),
                 QStringList({ QStringLiteral("Jottero.dat") }));
    }

    void retriedSaveSucceeds()
    {
        QVERIFY(store().LoadData(book(), port()));
        book().TaskText(1, 1) = QString(4000, QLatin1Char('y'));
        // The limit sits behind a shared pointer so that the queued action, which outlives this
        // statement, can destroy it by resetting the inner pointer. The retried save then runs
        // unlimited and succeeds after one question.
        auto limit = std::make_shared<std::unique_ptr<FileSizeLimit>>(
            std::make_unique<FileSizeLimit>(1024));
        port().answers.push_back({ true, [limit] {
                                      limit->reset();
                                  } });
        QVERIFY(store().SaveData(book(), port()));
        QCOMPARE(port().questions.size(), 1);
        QCOMPARE(readFile(scenePath()), DataFile::write(book()));
        QCOMPARE(port().statusTexts.last(), QStringLiteral("Ready"));
    }

    void failedSaveOfANewGroupKeepsTheEdits()
    {
        QVERIFY(store().LoadData(book(), port()));
        port().group = 1;
        book().TaskText(1, 1) = QStringLiteral("typed, not saved yet");
        // The save of the new group fails and is cancelled: the file on disk is not read back
        // over the notebook, which keeps the new group and the unsaved text.
        {
            // A limit of 0 bytes makes any save fail. AddGroup saves the new group inside this
            // block.
            const FileSizeLimit limit(0);
            AddGroup(book(), store(), port(), 1);
        }
        QCOMPARE(port().questions.size(), 1);
        QCOMPARE(book().GroupCount, qint16(2));
        QCOMPARE(book().GroupName(2), QStringLiteral("Group 2"));
        QCOMPARE(book().TaskText(1, 1), QStringLiteral("typed, not saved yet"));
        // A slot past the last group is kept free after the failure, as after a successful add.
        QVERIFY(book().groupSlots() >= book().GroupCount + 2);
        // The file still holds the defaults the load wrote, so the new group never reached the
        // disk.
        QCOMPARE(readFile(scenePath()), DefaultFile);
        QVERIFY(port().calls.contains(QStringLiteral("RenameTab 1")));
    }

    void failedReloadKeepsASpareSlot()
    {
        QVERIFY(store().LoadData(book(), port()));
        port().group = 1;
        // The reload after saving the new group finds a damaged file and is cancelled: the
        // notebook keeps the added group in memory, with a spare slot past it.
        port().onStatus = [this](const QString &text) {
            if (text == QStringLiteral("Loading data. Please wait..."))
                writeFile(scenePath(), "damaged");
        };
        AddGroup(book(), store(), port(), 1);
        QCOMPARE(book().GroupCount, qint16(2));
        QCOMPARE(book().GroupName(2), QStringLiteral("Group 2"));
        QVERIFY(book().groupSlots() >= book().GroupCount + 2);
        QCOMPARE(port().questions.size(), 1);
        // The damaged file is left as the hook wrote it: the cancelled reload does not overwrite
        // it.
        QCOMPARE(readFile(scenePath()), QByteArray("damaged"));
    }

    void folderRefusingNewFilesFailsTheSave()
    {
        QVERIFY(store().LoadData(book(), port()));
        const QByteArray before = readFile(scenePath());
        book().TaskText(1, 1) = QString(20000, QLatin1Char('x'));
        {
            // RefusingFolder lasts only for this block. Where the file system will not refuse new
            // files to this user, the test is skipped rather than failed.
            const RefusingFolder refusing(scenePath());
            if (!refusing.active())
                QSKIP("This file system cannot make a folder refuse new files to this user");
            QVERIFY(!store().SaveData(book(), port()));
        }
        QCOMPARE(port().questions.size(), 1);
        // The reason names the folder and then gives the system's own reason in parentheses. Only
        // the start is fixed, because the system text varies.
        QVERIFY2(port().questions.first().startsWith(
                     QStringLiteral("The program cannot save changes becouse the folder of "
                                    "Jottero.dat does not allow new files (")),
                 qPrintable(port().questions.first()));
        QCOMPARE(readFile(scenePath()), before);
        QCOMPARE(filesHere(scenePath()), QStringList({ QStringLiteral("Jottero.dat") }));
    }

    void fullDiskGivesTheSystemReason()
    {
        const QString smallPath = QDir(scenePath()).filePath(QStringLiteral("small"));
        // The store under test is built on a separate file system, which only mounts when the test
        // runs as root.
        const SmallDisk disk(smallPath, 64);
        if (!disk.mounted())
            QSKIP("Mounting a small file system needs root; failedSaveKeepsTheOldFile covers the "
                  "size limit instead");
        // A second store pointed into the small file system. setQuestions sends its questions to
        // the same fake port, so they are recorded there.
        NotebookStore small(QDir(smallPath).filePath(QStringLiteral("Jottero.dat")));
        small.setQuestions(&port());
        QVERIFY(small.LoadData(book(), port()));
        const QByteArray before = readFile(smallPath);
        // 200 KiB of text, written so that the save fills the small file system.
        book().TaskText(1, 1) = QString(200 * 1024, QLatin1Char('x'));
        QVERIFY(!small.SaveData(book(), port()));
        QCOMPARE(port().questions,
                 QStringList({ QStringLiteral("The program cannot save changes becouse "
                                              "\u2068No space left on device\u2069") }));
        QCOMPARE(readFile(smallPath), before);
        QCOMPARE(filesHere(smallPath), QStringList({ QStringLiteral("Jottero.dat") }));
    }

    void oddFileIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        // Both rows make the data file's path something that is not a regular file: a FIFO, or a
        // symbolic link to /dev/null, a character device.
        QTest::newRow("named pipe") << "fifo"
                                    << "Jottero.dat is a named pipe, not a regular file";
        QTest::newRow("symlink to a device")
            << "device"
            << "Jottero.dat is a character device, not a regular file";
    }

    void oddFileIsRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        if (kind == QLatin1String("fifo"))
            QVERIFY(::mkfifo(nativeDataPath().constData(), 0600) == 0);
        else
            QVERIFY(
                QFile::link(QStringLiteral("/dev/null"), here(QString::fromLatin1(DataFileName))));
        // Loading the notebook from it fails.
        QVERIFY(!store().LoadData(book(), port()));
        // Nor is it replaced by a save.
        QVERIFY(!store().SaveData(book(), port()));
        QCOMPARE(
            port().questions,
            QStringList({ QStringLiteral("The program cannot run becouse ") + reason,
                          QStringLiteral("The program cannot save changes becouse ") + reason }));
        // stat follows the link. The path must still be the FIFO or reach the device, and
        // /dev/null must still be a character device, so the save wrote through neither.
        struct stat st;
        QVERIFY(::stat(nativeDataPath().constData(), &st) == 0);
        QVERIFY(kind == QLatin1String("fifo") ? S_ISFIFO(st.st_mode) : S_ISCHR(st.st_mode));
        QVERIFY(::stat("/dev/null", &st) == 0 && S_ISCHR(st.st_mode));
    }

    void symlinkToARegularFileIsFollowed()
    {
        QVERIFY(QDir(scenePath()).mkdir(QStringLiteral("elsewhere")));
        // The link target is relative, so it resolves in the link's own folder. It does not exist
        // yet, so the load creates the default file through the link.
        QVERIFY(QFile::link(QStringLiteral("elsewhere/notes.dat"),
                            here(QString::fromLatin1(DataFileName))));
        QVERIFY(store().LoadData(book(), port()));
        QCOMPARE(readFile(scenePath()), DefaultFile);
        book().GroupName(1) = QStringLiteral("Followed");
        QVERIFY(store().SaveData(book(), port()));
        // After the save the link is still a link, and the notebook's bytes are in its target.
        QVERIFY(QFileInfo(here(QString::fromLatin1(DataFileName))).isSymLink());
        QFile target(here(QStringLiteral("elsewhere/notes.dat")));
        QVERIFY(target.open(QIODevice::ReadOnly));
        QCOMPARE(target.readAll(), DataFile::write(book()));
    }

    void fileChangedByAnotherProgram_data()
    {
        QTest::addColumn<bool>("load");
        QTest::newRow("load the changed file") << true;
        QTest::newRow("keep Jottero's notebook") << false;
    }

    void fileChangedByAnotherProgram()
    {
        QFETCH(bool, load);
        QVERIFY(store().LoadData(book(), port()));
        book().TaskText(1, 1) = QStringLiteral("typed in Jottero");
        // A valid file from another program, whose first group name tells it apart from Jottero's
        // notebook.
        const QByteArray other
            = "1,\"Arial\",12,#FALSE#,#FALSE#,0,0\r\n1,\"Theirs\",1\r\n\"T\",#1962-01-01#,\"\"\r\n";
        writeFile(scenePath(), other);

        // The bool decides whether to load the other version. The empty second element means no
        // action runs with the answer.
        port().changedFileAnswers.push_back({ load, {} });
        QVERIFY(store().SaveData(book(), port()));
        // The changed-file question names the data file and the name the other version would be
        // kept under.
        QCOMPARE(port().changedFileQuestions,
                 QStringList({ QStringLiteral("Jottero.dat Jottero.dat.other") }));
        QCOMPARE(port().statusTexts.last(), QStringLiteral("Ready"));
        QCOMPARE(port().pointer, BusyPointer::Default);
        if (load) {
            QCOMPARE(book().GroupName(1), QStringLiteral("Theirs"));
            QCOMPARE(readFile(scenePath()), other);
            QCOMPARE(filesHere(scenePath()), QStringList({ QStringLiteral("Jottero.dat") }));
            // A load refills the group tabs and leaves no kept copy beside the file.
            QVERIFY(port().calls.contains(QStringLiteral("FillGroupTabs")));
        } else {
            QCOMPARE(book().TaskText(1, 1), QStringLiteral("typed in Jottero"));
            QCOMPARE(readFile(scenePath()), DataFile::write(book()));
            QFile kept(here(QStringLiteral("Jottero.dat.other")));
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), other);
        }
        // Once settled, the next save asks nothing.
        QVERIFY(store().SaveData(book(), port()));
        // Once the change is settled, the next save asks nothing: the count is still the one
        // question from before.
        QCOMPARE(port().changedFileQuestions.size(), 1);
        QCOMPARE(readFile(scenePath()), DataFile::write(book()));
    }

    void anEarlierKeptVersionIsNotOverwritten()
    {
        QVERIFY(store().LoadData(book(), port()));
        QFile earlier(here(QStringLiteral("Jottero.dat.other")));
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
        earlier.close();
        // The other version is not valid data, but keeping it aside needs no parsing. No answer is
        // queued, and the save still succeeds.
        writeFile(scenePath(), "theirs");
        QVERIFY(store().SaveData(book(), port()));
        // ".other" is taken, so the next free name gets the suffix ".2".
        QCOMPARE(port().changedFileQuestions,
                 QStringList({ QStringLiteral("Jottero.dat Jottero.dat.other.2") }));
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("earlier"));
        QFile second(here(QStringLiteral("Jottero.dat.other.2")));
        QVERIFY(second.open(QIODevice::ReadOnly));
        QCOMPARE(second.readAll(), QByteArray("theirs"));
    }

    void changedFileIsKeptBeforeAReset()
    {
        QVERIFY(store().LoadData(book(), port()));
        writeFile(scenePath(), "theirs");
        // The reset keeps the changed file aside before writing, and shows no message.
        store().ResetNotebook(book(), port());
        QFile kept(here(QStringLiteral("Jottero.dat.other")));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("theirs"));
        QCOMPARE(book().GroupCount, qint16(1));
        QVERIFY(port().messages.isEmpty());
    }

    // Nobody to ask (a signal's or session's end): the other program's version is kept beside
    // the notebook under a free name, never over an earlier kept one, and the notebook saved.
    void unattendedAnswersKeepTheOtherVersionAndSave()
    {
        QVERIFY(store().LoadData(book(), port()));
        QVERIFY(store().SaveData(book(), port()));
        const QByteArray earlier("an earlier kept version");
        QFile older(here(QStringLiteral("Jottero.dat.other")));
        QVERIFY(older.open(QIODevice::WriteOnly));
        QCOMPARE(older.write(earlier), earlier.size());
        older.close();
        const QByteArray theirs = replaceFromOutside(scenePath(), QStringLiteral("theirs"));
        book().TaskText(1, 1) = QStringLiteral("ours");
        // UnattendedAnswers stands in for the person. The port still receives the status texts,
        // but neither question list may grow.
        UnattendedAnswers unattended;
        QVERIFY(store().SaveData(book(), port(), unattended));
        QCOMPARE(readFile(scenePath()), DataFile::write(book()));
        QCOMPARE(bytesOf(here(QStringLiteral("Jottero.dat.other"))), earlier);
        QCOMPARE(bytesOf(here(QStringLiteral("Jottero.dat.other.2"))), theirs);
        QVERIFY(port().changedFileQuestions.isEmpty());
        QVERIFY(port().questions.isEmpty());
    }

    void unattendedAnswersNeverRetry()
    {
        QVERIFY(store().LoadData(book(), port()));
        QVERIFY(QFile::remove(here(QString::fromLatin1(DataFileName))));
        QVERIFY(QDir(scenePath()).mkdir(here(QString::fromLatin1(DataFileName))));
        UnattendedAnswers unattended;
        // The result converts to false, and reason() holds the bare reason without the question's
        // opening words.
        const StoreResult result = store().SaveData(book(), port(), unattended);
        QVERIFY(!result);
        QCOMPARE(result.reason(), QStringLiteral("Jottero.dat is a folder, not a regular file"));
        QVERIFY(port().questions.isEmpty());
    }

    void aVersionLandingDuringASaveIsKept_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("person keeps the notebook") << QStringLiteral("keep");
        QTest::newRow("person loads the other version") << QStringLiteral("load");
        QTest::newRow("nobody asked") << QStringLiteral("unattended");
    }

    // Another program renames its version over the file while our save is under way, after our
    // new file was written and before it replaces the old one: neither version is lost.
    void aVersionLandingDuringASaveIsKept()
    {
        QFETCH(QString, answer);
        QVERIFY(store().LoadData(book(), port()));
        QVERIFY(store().SaveData(book(), port()));
        book().TaskText(1, 1) = QStringLiteral("ours, typed before the save");
        QByteArray theirs;
        // The hook runs after the new file is written and before it replaces the old one. The
        // isEmpty guard makes the outside save happen only on the hook's first call.
        store().setBeforeReplaceForTesting([this, &theirs] {
            if (theirs.isEmpty())
                theirs
                    = replaceFromOutside(scenePath(), QStringLiteral("theirs, synced meanwhile"));
        });
        if (answer == QLatin1String("load"))
            port().changedFileAnswers.push_back({ true, {} });
        UnattendedAnswers unattended;
        // The cast is needed because the two branches have different class types. With one branch
        // a StoreQuestions reference, the FakePort in the other converts to it.
        StoreQuestions &answers = answer == QLatin1String("unattended")
            ? static_cast<StoreQuestions &>(unattended)
            : port();
        QVERIFY(store().SaveData(book(), port(), answers));
        QVERIFY(!theirs.isEmpty());
        if (answer == QLatin1String("load")) {
            QCOMPARE(readFile(scenePath()), theirs);
            QCOMPARE(book().TaskText(1, 1), QStringLiteral("theirs, synced meanwhile"));
            // Loading takes their version as the notebook, so nothing is kept aside.
            QVERIFY(!QFileInfo::exists(here(QStringLiteral("Jottero.dat.other"))));
        } else {
            QCOMPARE(readFile(scenePath()), DataFile::write(book()));
            QCOMPARE(book().TaskText(1, 1), QStringLiteral("ours, typed before the save"));
            QCOMPARE(bytesOf(here(QStringLiteral("Jottero.dat.other"))), theirs);
        }
        // Unattended answers ask no changed-file question; a person is asked once.
        QCOMPARE(port().changedFileQuestions.size(), answer == QLatin1String("unattended") ? 0 : 1);
        QVERIFY(port().questions.isEmpty());
    }

    // The folder is removed while the program runs and made again: the save while it is missing
    // says so, the next one writes the new folder's file.
    void savesFollowTheFolderByItsPath()
    {
        const QString folder = QDir(scenePath()).filePath(QStringLiteral("notes"));
        QVERIFY(QDir(scenePath()).mkdir(folder));
        // The store is given the file's path as a string, and it finds the folder again after it
        // is made anew.
        NotebookStore notes(folder + QStringLiteral("/Jottero.dat"));
        notes.setQuestions(&port());
        QVERIFY(notes.LoadData(book(), port()));
        QVERIFY(notes.SaveData(book(), port()));

        QVERIFY(QDir(folder).removeRecursively());
        book().TaskText(1, 1) = QStringLiteral("typed while the folder was gone");
        const StoreResult missing = notes.SaveData(book(), port());
        QVERIFY(!missing);
        QCOMPARE(missing.reason(),
                 // The system's reason is isolated, as every reason quoted in a sentence is.
                 QStringLiteral("the folder %1 is missing (\u2068No such file or directory\u2069)")
                     .arg(folder));
        QCOMPARE(port().questions.size(), 1);

        // The folder is made again under the same path.
        QVERIFY(QDir(scenePath()).mkdir(folder));
        book().TaskText(1, 1) = QStringLiteral("typed once it was back");
        QVERIFY(notes.SaveData(book(), port()));
        QCOMPARE(bytesOf(folder + QStringLiteral("/Jottero.dat")), DataFile::write(book()));
    }

    void onlyOwnLeftoversOfInterruptedSavesAreRemoved()
    {
        QVERIFY(store().LoadData(book(), port()));
        // Process 0x7fffffff never runs, and the files date from before this run.
        const QString own = QStringLiteral(".Jottero.dat.2147483647.Qx3Lp0aa.tmp");
        const QStringList users
            = { QStringLiteral("Jottero.dat.aaaaaa"), QStringLiteral("Jottero.dat.other"),
                QStringLiteral("Jottero.dat.bak"), QStringLiteral("Jottero.dat.backup"),
                QStringLiteral("Jottero.dat~.backup") };
        for (const QString &name : users + QStringList { own }) {
            QFile f(here(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(name.toUtf8());
            f.close();
            // times[0] is the access time and times[1] the modification time. UTIME_OMIT leaves
            // the access time alone, and the modification time is set one hour before now.
            const timespec times[2] = { { 0, UTIME_OMIT }, { ::time(nullptr) - 3600, 0 } };
            QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(here(name)).constData(), times, 0)
                    == 0);
        }
        // The save removes only `own`. The five files named like the user's own are kept, each
        // with its name as its content, beside Jottero.dat and Jottero.dat~.
        QVERIFY(store().SaveData(book(), port()));
        QStringList expected = users;
        expected << QStringLiteral("Jottero.dat") << QStringLiteral("Jottero.dat~");
        expected.sort();
        QCOMPARE(filesHere(scenePath()), expected);
        for (const QString &name : users) {
            QFile f(here(name));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), name.toUtf8());
        }
    }

    void questionsShowFileTextOnOneLine_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        // Markup in the first field is shown quoted, with isolation marks inside the quotes, so it
        // is never read as markup.
        QTest::newRow("markup") << QByteArray("<img src=\"missing.png\">,\"F\",10\r\n")
                                << QStringLiteral("\"\u2068<img src=\"missing.png\">\u2069\"");
        // The array holds a NUL in the middle. sizeof counts every byte plus the terminator, so
        // subtracting 1 keeps the embedded NUL and the bytes after it. QByteArray(const char *)
        // alone would stop at the first NUL.
        static const char controls[] = "\"a\r\nb\0c\x01<b>\",\"F\",10\r\n";
        QTest::newRow("control characters")
            << QByteArray(controls, sizeof controls - 1) << QStringLiteral("a\\r\\nb\\0c\\x01<b>");
    }

    void questionsShowFileTextOnOneLine()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        writeFile(scenePath(), bytes);
        QVERIFY(!store().LoadData(book(), port()));
        QCOMPARE(port().questions.size(), 1);
        const QString text = port().questions.first();
        QVERIFY2(text.contains(shown), qPrintable(text));
        // Escaping keeps the question on one line, with no carriage return, line feed or NUL.
        QVERIFY2(!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'))
                     && !text.contains(QChar(0)),
                 qPrintable(text));
    }

    void resetKeepsFontAndPolicies()
    {
        // Two groups, with the header's flags and last two numbers set away from the defaults.
        writeFile(scenePath(),
                  "2,\"Arial\",12,#TRUE#,#FALSE#,1,2\r\n"
                  "1,\"A\",1\r\n\"T\",#2027-01-01#,\"x\"\r\n"
                  "1,\"B\",1\r\n\"U\",#1962-01-01#,\"y\"\r\n");
        QVERIFY(store().LoadData(book(), port()));
        store().ResetNotebook(book(), port());
        // The reset keeps the header's font and last four fields and puts in one default group.
        // Unlike a save, it writes every field on a single line ended by one CRLF.
        QCOMPARE(readFile(scenePath()),
                 QByteArrayLiteral("1,\"Arial\",12,#TRUE#,#FALSE#,1,2,1,\"Group 1\",1,"
                                   "\"Task 1\",#1962-01-01#,\"\"\r\n"));
        QCOMPARE(book().GroupCount, qint16(1));
        QCOMPARE(book().TextFontName, QStringLiteral("Arial"));
        QCOMPARE(book().TaskName(1, 1), QStringLiteral("Task 1"));
        // A reset is not a first run.
        QVERIFY(!book().FirstRun);
    }

    void failedResetReportsAndReloads()
    {
        QVERIFY(store().LoadData(book(), port()));
        // A 3000-character font name makes the reset's file larger than the 512-byte limit.
        book().TextFontName = QString(3000, QLatin1Char('F'));
        {
            const FileSizeLimit limit(512);
            store().ResetNotebook(book(), port());
        }
        QCOMPARE(port().messages.size(), 1);
        QVERIFY(!port().messages.first().isEmpty());
        // The old file stays and is loaded again.
        QCOMPARE(readFile(scenePath()), DefaultFile);
        QCOMPARE(book().TextFontName, QStringLiteral("MS Sans Serif"));
    }

private:
    Notebook &book() { return m_scene->nb; }
    FakePort &port() { return m_scene->port; }
    NotebookStore &store() { return m_scene->store; }
    // The scene's folder, and a file in it.
    QString scenePath() const { return m_scene->folder(); }
    QString here(const QString &name) const { return QDir(scenePath()).filePath(name); }
    // The data path encoded for the POSIX calls mkfifo and stat.
    QByteArray nativeDataPath() const
    {
        return QFile::encodeName(here(QString::fromLatin1(DataFileName)));
    }

    // Made in init and destroyed in cleanup, so it exists only while a test function runs.
    std::unique_ptr<OperationScene> m_scene;
};

QTEST_GUILESS_MAIN(TestDataStore)
#include "tst_datastore.moc"
