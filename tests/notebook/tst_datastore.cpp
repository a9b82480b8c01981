// Loading, saving and resetting Jottero.dat on disk, with the failure boxes answered as a user
// would.
#include "mainwindow/Main.h"
#include "notebook/DataFile.h"
#include "notebook/DataStore.h"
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

namespace {

const QByteArray DefaultFile = DataFile::defaultContents();

QByteArray readFile()
{
    QFile f(QString::fromLatin1(DataFileName));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QByteArray &bytes)
{
    QFile f(QString::fromLatin1(DataFileName));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

struct SeenBox
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// Waits for the next modal message box, records it, runs `before` and presses `answer`.
void answerNextBox(QMessageBox::StandardButton answer, SeenBox *seen,
                   std::function<void()> before = {})
{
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
        }
        if (before)
            before();
        box->button(answer)->click();
    });
}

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

// Makes every write beyond `bytes` fail with "File too large", as a full disk would, even
// for root.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_old); }

private:
    rlimit m_old {};
};

} // namespace

class TestDataStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        QVERIFY(QDir::setCurrent(m_dir->path()));
        notebook() = Notebook();
        setWindowPort(nullptr);
    }

    void cleanup()
    {
        setWindowPort(nullptr);
        QDir::setCurrent(QDir::tempPath());
        m_dir.reset();
    }

    void missingFileIsCreated()
    {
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
        QCOMPARE(readFile(),
                 QByteArrayLiteral("1,\"MS Sans Serif\",10,#FALSE#,#FALSE#,0,0\r\n"
                                   "1,\"Group 1\",1\r\n"
                                   "\"Task 1\",#1962-01-01#,\"\"\r\n"));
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
        QTest::newRow("six tasks") << header + "6,\"G\",1\r\n" + task.repeated(6);
        QTest::newRow("cut inside a task line") << header + "1,\"G\",1\r\n\"T\",#19";
    }

    void loadFailureBox()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(LoadData());
        notebook().GroupName(1) = QStringLiteral("kept");
        const Notebook before = notebook();
        writeFile(bytes);

        SeenBox seen;
        answerNextBox(QMessageBox::Cancel, &seen);
        QVERIFY(!LoadData());
        QCOMPARE(seen.title, QStringLiteral("Jottero"));
        QVERIFY2(seen.text.startsWith(QStringLiteral("The program cannot run becouse ")),
                 qPrintable(seen.text));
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
        answerNextBox(QMessageBox::Retry, nullptr,
                      [] { QFile::remove(QString::fromLatin1(DataFileName)); });
        QVERIFY(LoadData());
        QCOMPARE(readFile(), DefaultFile);
        QVERIFY(notebook().FirstRun);
    }

    void unreadableFileFails()
    {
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
        QCOMPARE(Main(), 0);
        for (QWidget *w : QApplication::topLevelWidgets())
            QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
    }

    void failedSaveKeepsTheOldFile()
    {
        QVERIFY(LoadData());
        const QByteArray before = readFile();
        notebook().TaskText(1, 1) = QString(4000, QLatin1Char('x'));
        FakePort port;
        setWindowPort(&port);

        SeenBox seen;
        answerNextBox(QMessageBox::Cancel, &seen);
        {
            const FileSizeLimit limit(1024);
            SaveData();
        }
        QCOMPARE(seen.title, QStringLiteral("Jottero"));
        QVERIFY2(seen.text.startsWith(QStringLiteral("The program cannot save changes becouse ")),
                 qPrintable(seen.text));
        QVERIFY(seen.text.size() > 40);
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
        // The save of the new group fails and the file on disk is damaged meanwhile: both
        // boxes are cancelled, and the notebook keeps the added group in memory.
        writeFile("damaged");
        answerNextBox(QMessageBox::Cancel, nullptr, [] {
            answerNextBox(QMessageBox::Cancel, nullptr);
        });
        {
            const FileSizeLimit limit(0);
            AddGroup();
        }
        QCOMPARE(notebook().GroupCount, qint16(2));
        QCOMPARE(notebook().GroupName(2), QStringLiteral("Group 2"));
        QVERIFY(notebook().groupSlots() >= notebook().GroupCount + 2);
        QCOMPARE(readFile(), QByteArray("damaged"));
    }

    void resetKeepsFontAndPolicies()
    {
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
    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_MAIN(TestDataStore)
#include "tst_datastore.moc"
