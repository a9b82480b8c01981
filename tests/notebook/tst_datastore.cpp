// Loading, saving and resetting Jottero.dat on disk, with the failure boxes answered as a user
// would.
#include "mainwindow/Main.h"
#include "notebook/DataFile.h"
#include "notebook/DataStore.h"
#include "notebook/DiskFaults.h"
#include "notebook/WindowPort.h"
#include "operations/GroupOperations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

// Built once before any test; loads that find no file are expected to create exactly these bytes.
const QByteArray DefaultFile = DataFile::defaultContents();

// Reads the data file by its relative name, so it is the copy in the current test's folder;
// "<missing>" makes a failed open show up plainly in a comparison instead of matching an empty
// file.
QByteArray readFile()
{
    QFile f(QString::fromLatin1(DataFileName));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Truncates first, so the given bytes replace whatever an earlier step left in the file.
void writeFile(const QByteArray &bytes)
{
    QFile f(QString::fromLatin1(DataFileName));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// A copy of what the box showed, taken before it is answered, because the box is gone once a
// button is clicked.
struct SeenBox
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    Qt::TextFormat format = Qt::AutoText;
};

// Waits for the next modal message box, records it, runs `before` and presses `answer`.
void answerNextBox(QMessageBox::StandardButton answer, SeenBox *seen,
                   std::function<void()> before = {})
{
    // Queued with a zero delay, so it runs only once the code under test is blocked in the box's
    // event loop; QTRY_VERIFY polls until the modal box appears, which is why callers queue the
    // answer before the call that opens it.
    QTimer::singleShot(0, qApp, [=] {
        QMessageBox *box = nullptr;
        QTRY_VERIFY((box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())));
        if (seen) {
            seen->title = box->windowTitle();
            seen->text = box->text();
            seen->icon = box->icon();
            seen->buttons = box->standardButtons();
            if (auto *def = box->defaultButton())
                seen->defaultButton = box->standardButton(def);
            seen->format = box->textFormat();
        }
        // Runs while the box is still open, so a test can change the disk (repair the file, remove
        // it, lift a size limit) and Retry then meets the new state.
        if (before)
            before();
        box->button(answer)->click();
    });
}

// Stands in for the main window: it always reports group 1 and task 1 as selected and records
// status texts, messages and the last pointer so tests can check their order and final state.
class FakePort final : public WindowPort
{
public:
    int selectedGroup() const override { return 1; }
    int selectedTask() const override { return 1; }
    void selectGroup(int) override { }
    void FillGroupTabs() override { }
    void FillTaskTabs() override { }
    void setStatusText(const QString &text) override { statusTexts << text; }
    void setPointer(BusyPointer p) override { pointer = p; }
    void showMessage(const QString &text) override { messages << text; }
    void RenameTab(int) override { }

    QStringList statusTexts;
    QStringList messages;
    BusyPointer pointer = BusyPointer::Default;
};

// Waits for the question about a file another program changed and presses the named button.
void answerChangedFile(const char *button, SeenBox *seen, std::function<void()> after = {})
{
    // Recognises the question by its object name and presses a button found by object name, since
    // its buttons are not matched through standard buttons here.
    QTimer::singleShot(0, qApp, [=] {
        QMessageBox *box = nullptr;
        QTRY_VERIFY((box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())));
        QCOMPARE(box->objectName(), QStringLiteral("ChangedFileQuestion"));
        if (seen) {
            seen->title = box->windowTitle();
            seen->text = box->text();
            seen->format = box->textFormat();
        }
        // Runs before the press; a test can use it to queue answers for the boxes that follow, so
        // nested boxes are answered in the order they open.
        if (after)
            after();
        auto *pressed = box->findChild<QPushButton *>(QString::fromLatin1(button));
        QVERIFY(pressed);
        pressed->click();
    });
}

// Includes hidden and system entries, sorted by name, so temporary files left beside the data file
// also appear in comparisons.
QStringList filesHere()
{
    return QDir().entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

class TestDataStore : public QObject
{
    Q_OBJECT

private slots:
    // Test mode points QStandardPaths at test locations so no real user folders are touched.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Each test gets a new empty folder as its current directory, because the data file is opened
    // by relative name, and starts with an empty notebook and no window port.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        QVERIFY(QDir::setCurrent(m_dir->path()));
        notebook() = Notebook();
        setWindowPort(nullptr);
    }

    // Leaves the folder before it is deleted, then drops it.
    void cleanup()
    {
        setWindowPort(nullptr);
        QDir::setCurrent(QDir::tempPath());
        m_dir.reset();
    }

    void missingFileIsCreated()
    {
        // With no file, the load writes the default contents and marks the notebook as a first
        // run.
        QVERIFY(LoadData());
        QCOMPARE(readFile(), DefaultFile);
        QVERIFY(notebook().FirstRun);
        QCOMPARE(notebook().GroupName(1), QStringLiteral("Group 1"));
    }

    void existingFileIsNoFirstRun()
    {
        writeFile(DefaultFile);
        QVERIFY(LoadData());
        QCOMPARE(notebook().FirstRun, qint16(0));
    }

    void saveWritesThreeLines()
    {
        QVERIFY(LoadData());
        FakePort port;
        setWindowPort(&port);
        SaveData();
        // Three CRLF-ended lines: the header, one group line and one task line.
        QCOMPARE(readFile(),
                 QByteArrayLiteral("1,\"MS Sans Serif\",10,#FALSE#,#FALSE#,0,0\r\n"
                                   "1,\"Group 1\",1\r\n"
                                   "\"Task 1\",#1962-01-01#,\"\"\r\n"));
        // The busy text is shown while saving and "Ready" afterwards, with the pointer back to the
        // default.
        QCOMPARE(
            port.statusTexts,
            QStringList({ QStringLiteral("Saving data. Please wait"), QStringLiteral("Ready") }));
        QCOMPARE(port.pointer, BusyPointer::Default);
        // Nothing is left behind next to the file.
        QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden),
                 QStringList({ QStringLiteral("Jottero.dat") }));
    }

    void loadFailureBox_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray header("1,\"F\",10,#FALSE#,#FALSE#,0,0\r\n");
        const QByteArray task("\"T\",#1962-01-01#,\"\"\r\n");
        // One row has a group claiming six tasks, which the load refuses; the other ends in the
        // middle of a task line's date.
        QTest::newRow("six tasks") << header + "6,\"G\",1\r\n" + task.repeated(6);
        QTest::newRow("cut inside a task line") << header + "1,\"G\",1\r\n\"T\",#19";
    }

    void loadFailureBox()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(LoadData());
        // Changed before the failed load, so the comparison below proves memory was neither
        // replaced by the file nor reset to defaults.
        notebook().GroupName(1) = QStringLiteral("kept");
        const Notebook before = notebook();
        writeFile(bytes);

        SeenBox seen;
        answerNextBox(QMessageBox::Cancel, &seen);
        QVERIFY(!LoadData());
        QCOMPARE(seen.title, QStringLiteral("Jottero"));
        QVERIFY2(seen.text.startsWith(QStringLiteral("The program cannot run becouse ")),
                 qPrintable(seen.text));
        // The prefix is 31 characters long, so this requires a reason after it.
        QVERIFY(seen.text.size() > 31);
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(seen.buttons, QMessageBox::Retry | QMessageBox::Cancel);
        QCOMPARE(seen.defaultButton, QMessageBox::Retry);
        // A failed load while running leaves the notebook as it was.
        QCOMPARE(notebook(), before);
        QCOMPARE(readFile(), bytes);
    }

    void retryAfterTheFaultIsRemoved()
    {
        // A group line with no task lines; the helper writes a valid file before Retry is pressed,
        // and the retried load reads "Fixed".
        writeFile("1,\"F\",10,#FALSE#,#FALSE#,0,0\r\n6,\"G\",1\r\n");
        SeenBox seen;
        answerNextBox(QMessageBox::Retry, &seen, [] {
            writeFile(
                "1,\"F\",10,#FALSE#,#FALSE#,0,0\r\n1,\"Fixed\",1\r\n\"T\",#1962-01-01#,\"\"\r\n");
        });
        QVERIFY(LoadData());
        QVERIFY(seen.text.startsWith(QStringLiteral("The program cannot run becouse ")));
        QCOMPARE(notebook().GroupName(1), QStringLiteral("Fixed"));
    }

    void retryRecreatesAVanishedFile()
    {
        writeFile("garbage");
        // The file is removed while the box is open, so Retry finds no file and creates the
        // default one as on a first run.
        answerNextBox(QMessageBox::Retry, nullptr,
                      [] { QFile::remove(QString::fromLatin1(DataFileName)); });
        QVERIFY(LoadData());
        QCOMPARE(readFile(), DefaultFile);
        QVERIFY(notebook().FirstRun);
    }

    void unreadableFileFails()
    {
        // A folder with the data file's name cannot be read as a file, so the load fails.
        QVERIFY(QDir().mkdir(QString::fromLatin1(DataFileName)));
        SeenBox seen;
        answerNextBox(QMessageBox::Cancel, &seen);
        QVERIFY(!LoadData());
        QVERIFY(seen.text.startsWith(QStringLiteral("The program cannot run becouse ")));
    }

    void cancelAtStartUpOpensNoWindow()
    {
        writeFile("not a notebook");
        answerNextBox(QMessageBox::Cancel, nullptr);
        // After Cancel, Main returns 0 and every top-level widget stays hidden.
        QCOMPARE(Main(), 0);
        for (QWidget *w : QApplication::topLevelWidgets())
            QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
    }

    void failedSaveKeepsTheOldFile()
    {
        QVERIFY(LoadData());
        const QByteArray before = readFile();
        // 4000 characters cannot fit under the 1024-byte limit set below, so the save must fail
        // with the system's "File too large" text.
        notebook().TaskText(1, 1) = QString(4000, QLatin1Char('x'));
        FakePort port;
        setWindowPort(&port);

        SeenBox seen;
        answerNextBox(QMessageBox::Cancel, &seen);
        {
            // The limit holds only inside this block and is lifted when it ends.
            const FileSizeLimit limit(1024);
            SaveData();
        }
        QCOMPARE(seen.title, QStringLiteral("Jottero"));
        QVERIFY2(seen.text.startsWith(QStringLiteral("The program cannot save changes becouse ")),
                 qPrintable(seen.text));
        QCOMPARE(seen.text,
                 QStringLiteral("The program cannot save changes becouse File too large"));
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(seen.buttons, QMessageBox::Retry | QMessageBox::Cancel);
        QCOMPARE(seen.defaultButton, QMessageBox::Retry);
        QCOMPARE(port.statusTexts.last(), QStringLiteral("Ready"));
        QCOMPARE(port.pointer, BusyPointer::Default);
        QCOMPARE(readFile(), before);
        QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden),
                 QStringList({ QStringLiteral("Jottero.dat") }));
    }

    void retriedSaveSucceeds()
    {
        QVERIFY(LoadData());
        notebook().TaskText(1, 1) = QString(4000, QLatin1Char('y'));
        FakePort port;
        setWindowPort(&port);
        {
            // Held through a shared pointer so the copied lambda can drop the limit while the box
            // is open; Retry then writes without it.
            auto limit = std::make_shared<std::unique_ptr<FileSizeLimit>>(
                std::make_unique<FileSizeLimit>(1024));
            answerNextBox(QMessageBox::Retry, nullptr, [limit] { limit->reset(); });
            SaveData();
        }
        QCOMPARE(readFile(), DataFile::write(notebook()));
        QCOMPARE(port.statusTexts.last(), QStringLiteral("Ready"));
    }

    void failedReloadKeepsASpareSlot()
    {
        QVERIFY(LoadData());
        FakePort port;
        setWindowPort(&port);
        // Another program damages the file; Jottero's notebook is kept, but neither the other
        // version nor the notebook can be written: both failure boxes are cancelled, and the
        // notebook keeps the added group in memory.
        writeFile("damaged");
        // KeepNotebook is pressed; its callback queues Cancel for the first failure box, whose
        // callback queues Cancel for the second, while a zero-byte limit makes every write fail.
        answerChangedFile("KeepNotebook", nullptr, [] {
            answerNextBox(QMessageBox::Cancel, nullptr,
                          [] { answerNextBox(QMessageBox::Cancel, nullptr); });
        });
        {
            const FileSizeLimit limit(0);
            AddGroup();
        }
        QCOMPARE(notebook().GroupCount, qint16(2));
        QCOMPARE(notebook().GroupName(2), QStringLiteral("Group 2"));
        // The checks below expect the notebook's group storage to keep room beyond the groups in
        // use after the failed reload.
        QVERIFY(notebook().groupSlots() >= notebook().GroupCount + 2);
        QCOMPARE(readFile(), QByteArray("damaged"));
    }

    void folderRefusingNewFilesFailsTheSave()
    {
        QVERIFY(LoadData());
        const QByteArray before = readFile();
        notebook().TaskText(1, 1) = QString(20000, QLatin1Char('x'));
        SeenBox seen;
        {
            const RefusingFolder refusing(QDir::currentPath());
            // Skipped where the folder cannot be made to refuse new files; otherwise the save must
            // fail, the old file must stay and nothing must be left beside it.
            if (!refusing.active())
                QSKIP("This file system cannot make a folder refuse new files to this user");
            answerNextBox(QMessageBox::Cancel, &seen);
            SaveData();
        }
        QVERIFY2(seen.text.startsWith(QStringLiteral("The program cannot save changes becouse the "
                                                     "folder of Jottero.dat does not allow new "
                                                     "files (")),
                 qPrintable(seen.text));
        QCOMPARE(readFile(), before);
        QCOMPARE(filesHere(), QStringList({ QStringLiteral("Jottero.dat") }));
    }

    void fullDiskGivesTheSystemReason()
    {
        // Mounting needs privileges, so the test skips when the mount fails.
        const SmallDisk disk(QDir::current().filePath(QStringLiteral("small")), 64);
        if (!disk.mounted())
            QSKIP("Mounting a small file system needs root; failedSaveKeepsTheOldFile covers the "
                  "size limit instead");
        QVERIFY(QDir::setCurrent(QStringLiteral("small")));
        QVERIFY(LoadData());
        const QByteArray before = readFile();
        notebook().TaskText(1, 1) = QString(200 * 1024, QLatin1Char('x'));
        SeenBox seen;
        answerNextBox(QMessageBox::Cancel, &seen);
        SaveData();
        QCOMPARE(seen.text,
                 QStringLiteral("The program cannot save changes becouse No space left on device"));
        QCOMPARE(readFile(), before);
        QCOMPARE(filesHere(), QStringList({ QStringLiteral("Jottero.dat") }));
        // Leaves the mount before disk goes out of scope, so the test's working directory is no
        // longer inside it.
        QVERIFY(QDir::setCurrent(m_dir->path()));
    }

    void sizeLimitAtStartUpIsAFailedWriteNotAKill()
    {
        // A child starts as the program does, with no file and a size limit of zero bytes: the
        // default file cannot be written, the load box comes and is cancelled.
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // The child restores the default action for SIGXFSZ, which ends the process when a
            // write passes the limit; the parent then requires a normal exit, so the program must
            // turn such a write into a failure box.
            std::signal(SIGXFSZ, SIG_DFL);
            rlimit limit {};
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 0;
            setrlimit(RLIMIT_FSIZE, &limit);
            // Polls up to 500 times at 10 ms for the box; exit code 3 means the wrong reason, 4 no
            // box, 5 a nonzero result from Main; the parent requires 0.
            QTimer::singleShot(0, qApp, [] {
                for (int i = 0; i < 500; ++i) {
                    if (auto *box
                        = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                        const bool right = box->text().endsWith(QStringLiteral("File too large"));
                        box->button(QMessageBox::Cancel)->click();
                        if (!right)
                            ::_exit(3);
                        return;
                    }
                    QTest::qWait(10);
                }
                ::_exit(4);
            });
            ::_exit(Main() == 0 ? 0 : 5);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY2(!WIFSIGNALED(status),
                 qPrintable(QStringLiteral("killed by signal %1").arg(WTERMSIG(status))));
        QCOMPARE(WEXITSTATUS(status), 0);
        // The failed start must not leave a data file behind.
        QVERIFY(!QFileInfo::exists(QString::fromLatin1(DataFileName)));
    }

    void oddFileIsRefusedAtLoad_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("named pipe") << "fifo"
                                    << "Jottero.dat is a named pipe, not a regular file";
        QTest::newRow("symlink to a device")
            << "device"
            << "Jottero.dat is a character device, not a regular file";
    }

    void oddFileIsRefusedAtLoad()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        // A named pipe, or a link to /dev/null that makes the data file a character device.
        if (kind == QLatin1String("fifo"))
            QVERIFY(::mkfifo(DataFileName, 0600) == 0);
        else
            QVERIFY(QFile::link(QStringLiteral("/dev/null"), QString::fromLatin1(DataFileName)));
        SeenBox seen;
        answerNextBox(QMessageBox::Cancel, &seen);
        QVERIFY(!LoadData());
        QCOMPARE(seen.text, QStringLiteral("The program cannot run becouse ") + reason);

        // Nor is it replaced by a save.
        FakePort port;
        setWindowPort(&port);
        answerNextBox(QMessageBox::Cancel, &seen);
        SaveData();
        QCOMPARE(seen.text, QStringLiteral("The program cannot save changes becouse ") + reason);
        struct stat st;
        QVERIFY(::stat(DataFileName, &st) == 0);
        QVERIFY(kind == QLatin1String("fifo") ? S_ISFIFO(st.st_mode) : S_ISCHR(st.st_mode));
        // /dev/null is still a character device, so the refused save did not write over the link's
        // target.
        QVERIFY(::stat("/dev/null", &st) == 0 && S_ISCHR(st.st_mode));
    }

    void symlinkToARegularFileIsFollowed()
    {
        // The link points to a file that does not exist yet: the load creates the default there,
        // and the save keeps the link and writes through it.
        QVERIFY(QDir().mkdir(QStringLiteral("elsewhere")));
        QVERIFY(
            QFile::link(QStringLiteral("elsewhere/notes.dat"), QString::fromLatin1(DataFileName)));
        QVERIFY(LoadData());
        QCOMPARE(readFile(), DefaultFile);
        notebook().GroupName(1) = QStringLiteral("Followed");
        SaveData();
        QVERIFY(QFileInfo(QString::fromLatin1(DataFileName)).isSymLink());
        QFile target(QStringLiteral("elsewhere/notes.dat"));
        QVERIFY(target.open(QIODevice::ReadOnly));
        QCOMPARE(target.readAll(), DataFile::write(notebook()));
    }

    void fileChangedByAnotherProgram_data()
    {
        QTest::addColumn<QByteArray>("button");
        QTest::newRow("load the changed file") << QByteArray("LoadChangedFile");
        QTest::newRow("keep Jottero's notebook") << QByteArray("KeepNotebook");
    }

    void fileChangedByAnotherProgram()
    {
        QFETCH(QByteArray, button);
        QVERIFY(LoadData());
        FakePort port;
        setWindowPort(&port);
        notebook().TaskText(1, 1) = QStringLiteral("typed in Jottero");
        // Written by "another program" after the load, so the next save finds the file changed and
        // asks before writing.
        const QByteArray other
            = "1,\"Arial\",12,#FALSE#,#FALSE#,0,0\r\n1,\"Theirs\",1\r\n\"T\",#1962-01-01#,\"\"\r\n";
        writeFile(other);

        SeenBox seen;
        answerChangedFile(button.constData(), &seen);
        SaveData();
        QCOMPARE(seen.title, QStringLiteral("Jottero"));
        QCOMPARE(seen.format, Qt::PlainText);
        QVERIFY2(seen.text.contains(QStringLiteral("Jottero.dat.other")), qPrintable(seen.text));
        QCOMPARE(port.statusTexts.last(), QStringLiteral("Ready"));
        QCOMPARE(port.pointer, BusyPointer::Default);
        // LoadChangedFile takes their version into memory and leaves no extra file; KeepNotebook
        // writes the notebook and keeps their bytes in the .other file named in the question.
        if (button == "LoadChangedFile") {
            QCOMPARE(notebook().GroupName(1), QStringLiteral("Theirs"));
            QCOMPARE(readFile(), other);
            QCOMPARE(filesHere(), QStringList({ QStringLiteral("Jottero.dat") }));
        } else {
            QCOMPARE(notebook().TaskText(1, 1), QStringLiteral("typed in Jottero"));
            QCOMPARE(readFile(), DataFile::write(notebook()));
            QFile kept(QStringLiteral("Jottero.dat.other"));
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), other);
        }
        // Once settled, the next save asks nothing.
        SaveData();
        QCOMPARE(readFile(), DataFile::write(notebook()));
    }

    void anEarlierKeptVersionIsNotOverwritten()
    {
        QVERIFY(LoadData());
        // An existing .other file makes the kept version go to .other.2, leaving the earlier one
        // untouched.
        QFile earlier(QStringLiteral("Jottero.dat.other"));
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
        earlier.close();
        writeFile("theirs");
        SeenBox seen;
        answerChangedFile("KeepNotebook", &seen);
        SaveData();
        QVERIFY2(seen.text.contains(QStringLiteral("Jottero.dat.other.2")), qPrintable(seen.text));
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("earlier"));
        QFile second(QStringLiteral("Jottero.dat.other.2"));
        QVERIFY(second.open(QIODevice::ReadOnly));
        QCOMPARE(second.readAll(), QByteArray("theirs"));
    }

    void leftoversOfInterruptedSavesAreRemoved()
    {
        QVERIFY(LoadData());
        // The two names with a six-character suffix are expected to be removed by the save, while
        // .other and .bak stay.
        for (const char *name : { "Jottero.dat.Qx3Lp0", "Jottero.dat.aaaaaa", "Jottero.dat.other",
                                  "Jottero.dat.bak" }) {
            QFile f(QString::fromLatin1(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(DefaultFile);
        }
        SaveData();
        QCOMPARE(filesHere(),
                 QStringList({ QStringLiteral("Jottero.dat"), QStringLiteral("Jottero.dat.bak"),
                               QStringLiteral("Jottero.dat.other") }));
    }

    void loadBoxShowsFileTextLiterally_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("markup") << QByteArray("<img src=\"missing.png\">,\"F\",10\r\n")
                                << QStringLiteral("\"<img src=\"missing.png\">\"");
        // sizeof minus one keeps the embedded NUL inside the byte array and drops only the closing
        // terminator.
        static const char controls[] = "\"a\r\nb\0c\x01<b>\",\"F\",10\r\n";
        // CR, LF, NUL and 0x01 are expected as escape sequences, and markup as literal text, since
        // the box uses plain text.
        QTest::newRow("control characters")
            << QByteArray(controls, sizeof controls - 1) << QStringLiteral("a\\r\\nb\\0c\\x01<b>");
    }

    void loadBoxShowsFileTextLiterally()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        writeFile(bytes);
        SeenBox seen;
        answerNextBox(QMessageBox::Cancel, &seen);
        QVERIFY(!LoadData());
        QCOMPARE(seen.format, Qt::PlainText);
        QVERIFY2(seen.text.contains(shown), qPrintable(seen.text));
        // The message must carry no raw line break or NUL character.
        QVERIFY2(!seen.text.contains(QLatin1Char('\n')) && !seen.text.contains(QLatin1Char('\r'))
                     && !seen.text.contains(QChar(0)),
                 qPrintable(seen.text));
    }

    void resetKeepsFontAndPolicies()
    {
        // Two groups with a custom font and non-default header values; the reset keeps the header,
        // writes one default group and task as a single line, and clears the first-run mark.
        writeFile("2,\"Arial\",12,#TRUE#,#FALSE#,1,2\r\n"
                  "1,\"A\",1\r\n\"T\",#2027-01-01#,\"x\"\r\n"
                  "1,\"B\",1\r\n\"U\",#1962-01-01#,\"y\"\r\n");
        QVERIFY(LoadData());
        ResetNotebook();
        QCOMPARE(readFile(),
                 QByteArrayLiteral("1,\"Arial\",12,#TRUE#,#FALSE#,1,2,1,\"Group 1\",1,"
                                   "\"Task 1\",#1962-01-01#,\"\"\r\n"));
        QCOMPARE(notebook().GroupCount, qint16(1));
        QCOMPARE(notebook().TextFontName, QStringLiteral("Arial"));
        QCOMPARE(notebook().TaskName(1, 1), QStringLiteral("Task 1"));
        QCOMPARE(notebook().FirstRun, qint16(0));
    }

    void failedResetReportsAndReloads()
    {
        QVERIFY(LoadData());
        // A 3000-character font name cannot fit under the 512-byte limit below, so the reset
        // fails, reports one message through the port, leaves the old file and reloads it, which
        // brings back the default font name.
        notebook().TextFontName = QString(3000, QLatin1Char('F'));
        FakePort port;
        setWindowPort(&port);
        {
            const FileSizeLimit limit(512);
            ResetNotebook();
        }
        QCOMPARE(port.messages.size(), 1);
        QVERIFY(!port.messages.first().isEmpty());
        // The old file stays and is loaded again.
        QCOMPARE(readFile(), DefaultFile);
        QCOMPARE(notebook().TextFontName, QStringLiteral("MS Sans Serif"));
    }

private:
    // Held by pointer so init can make a new folder for each test and cleanup can delete it after
    // leaving it.
    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_MAIN(TestDataStore)
#include "tst_datastore.moc"
