// One program per notebook: the lock, the hand-over to the holder, and taking over stale locks.
#include "platform/NotebookLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

// Tests the per-notebook lock: a fixed-length key derived from the data file's path, a lock file
// kept in its own folder, and a private local socket through which a later start asks the holder
// to come forward. They check the four claim outcomes (Owned, HandedOver, InUse and Unguarded),
// along with hung holders, stale locks and missing lock folders. QTest runs init before every
// test, so each test gets two fresh temporary folders. A holder answers a request only while this
// thread's event loop runs, which the QTRY macros provide and the plain QCOMPARE calls do not.
class TestNotebookLock : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Replacing the pointers deletes the previous test's folders, so no lock or socket carries
        // over from one test to the next.
        m_notebookDir = std::make_unique<QTemporaryDir>();
        m_lockDir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_notebookDir->isValid() && m_lockDir->isValid());
    }

    void keyFollowsTheFile_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("same");
        // The test makes "link" a symbolic link to folder a, so the first three rows all name the
        // same file.
        QTest::newRow("same path") << u"a/Jottero.dat"_s << u"a/Jottero.dat"_s << true;
        QTest::newRow("dot segments") << u"a/Jottero.dat"_s << u"a/./../a/Jottero.dat"_s << true;
        QTest::newRow("through a symbolic link")
            << u"a/Jottero.dat"_s << u"link/Jottero.dat"_s << true;
        QTest::newRow("other folder") << u"a/Jottero.dat"_s << u"b/Jottero.dat"_s << false;
        QTest::newRow("other file") << u"a/Jottero.dat"_s << u"a/Other.dat"_s << false;
    }

    void keyFollowsTheFile()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, same);
        const QDir base(m_notebookDir->path());
        QVERIFY(base.mkpath(u"a"_s) && base.mkpath(u"b"_s));
        // Neither Jottero.dat nor Other.dat is ever created; the key is worked out from paths
        // alone.
        QVERIFY(QFile::link(base.filePath(u"a"_s), base.filePath(u"link"_s)));
        const QString a = NotebookLock::notebookKey(base.filePath(first));
        const QString b = NotebookLock::notebookKey(base.filePath(second));
        // The key has the same length however long the path is, so it fits in a file name.
        QCOMPARE(a.size(), 32);
        QCOMPARE(a == b, same);
    }

    void lockLivesOutsideTheNotebookFolder()
    {
        {
            NotebookLock lock(dataFile(), m_lockDir->path());
            QCOMPARE(lock.claim(), NotebookLock::Claim::Owned);
            QVERIFY(QFileInfo::exists(lock.lockFilePath()));
            QCOMPARE(QFileInfo(lock.lockFilePath()).absolutePath(), m_lockDir->path());
            // Claiming leaves the notebook folder empty: nothing is written next to the data file.
            QCOMPARE(QDir(m_notebookDir->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                     QStringList());
        }
        // Released at the end: neither the lock nor the socket stays behind.
        QCOMPARE(QDir(m_lockDir->path())
                     .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System),
                 QStringList());
    }

    void secondStartHandsOverToTheFirst()
    {
        NotebookLock first(dataFile(), m_lockDir->path());
        QCOMPARE(first.claim(), NotebookLock::Claim::Owned);
        QSignalSpy shown(&first, &NotebookLock::activationRequested);

        // The second start blocks while it waits for the answer, as it does before any event
        // loop runs; the first answers from this thread's event loop.
        auto second = std::async(std::launch::async, [path = dataFile(), dir = m_lockDir->path()] {
            NotebookLock lock(path, dir);
            // The ten-second wait is far longer than the answer should take, so a slow test
            // machine still gets HandedOver.
            return lock.claim(10s);
        });
        // QTRY_VERIFY runs this thread's event loop between polls, and that is what lets the first
        // lock read the request and answer it. A blocking get() here would leave the request
        // unanswered.
        QTRY_VERIFY(second.wait_for(0s) == std::future_status::ready);
        QCOMPARE(second.get(), NotebookLock::Claim::HandedOver);
        // One hand-over raises exactly one activation request.
        QCOMPARE(shown.count(), 1);
    }

    // Only this user may reach the holder, and anything but the one request is not answered.
    void socketIsPrivateAndAnswersOnlyItsRequest()
    {
        NotebookLock first(dataFile(), m_lockDir->path());
        QCOMPARE(first.claim(), NotebookLock::Claim::Owned);
        QSignalSpy shown(&first, &NotebookLock::activationRequested);
        const QByteArray path = QFile::encodeName(first.serverName());
        struct stat st
        {
        };
        QCOMPARE(::stat(path.constData(), &st), 0);
        QVERIFY(S_ISSOCK(st.st_mode));
        // Only the permission bits are compared; for example, a mode of 0140600 masked with 0777
        // gives 0600.
        QCOMPARE(st.st_mode & 0777, mode_t(0600));

        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        // The empty braces zero sun_path, so copying the path without its terminator still leaves
        // it ended by a zero byte.
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        QCOMPARE(::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
        // "raise\n" is not the request the holder answers, so it must neither reply nor signal.
        QCOMPARE(::send(fd, "raise\n", 6, 0), ssize_t(6));
        // The holder reads it from its event loop, then hangs up without a word.
        char answer[16];
        ssize_t n = -1;
        // With MSG_DONTWAIT, recv returns -1 while nothing has arrived, so QTRY keeps polling and
        // running the event loop. A result of 0 means the holder closed the connection.
        QTRY_VERIFY((n = ::recv(fd, answer, sizeof answer, MSG_DONTWAIT)) >= 0);
        QCOMPARE(n, ssize_t(0));
        ::close(fd);
        QCOMPARE(shown.count(), 0);
    }

    // A hung holder whose queue of connections it never took is full: a later start still
    // gives up after its wait instead of hanging.
    void fullQueueOfAHungHolderDoesNotHangTheNextStart()
    {
        auto first = std::make_unique<NotebookLock>(dataFile(), m_lockDir->path());
        QCOMPARE(first->claim(), NotebookLock::Claim::Owned);
        const QByteArray path = QFile::encodeName(first->serverName());
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        std::vector<int> waiting;
        // Non-blocking connects succeed until the holder's listen queue refuses one; 4096 only
        // bounds the loop.
        for (int i = 0; i < 4096; ++i) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
            QVERIFY(fd >= 0);
            if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
                ::close(fd);
                break;
            }
            waiting.push_back(fd);
        }
        // Proves the queue really filled, rather than the loop running out.
        QVERIFY(waiting.size() < 4096);

        auto second = std::async(std::launch::async, [path = dataFile(), dir = m_lockDir->path()] {
            NotebookLock lock(path, dir);
            // Expected to end near 300 ms; the ten-second bound below only turns a hang into a
            // failure.
            return lock.claim(300ms);
        });
        const bool ended = second.wait_for(10s) == std::future_status::ready;
        // Either way the holder goes, so that a second start stuck in connecting comes loose.
        for (const int fd : waiting)
            ::close(fd);
        // Destroying the holder closes its socket and releases the lock.
        first.reset();
        QVERIFY(ended);
        QCOMPARE(second.get(), NotebookLock::Claim::InUse);
    }

    void holderThatDoesNotAnswerKeepsTheNotebook()
    {
        NotebookLock first(dataFile(), m_lockDir->path());
        QCOMPARE(first.claim(), NotebookLock::Claim::Owned);
        QSignalSpy shown(&first, &NotebookLock::activationRequested);

        // The first runs no event loop meanwhile, as a hung program would not.
        NotebookLock second(dataFile(), m_lockDir->path());
        // No event loop runs here, so the first lock never reads the request. After 100 ms the
        // second gives up and the first keeps its lock file.
        QCOMPARE(second.claim(100ms), NotebookLock::Claim::InUse);
        QVERIFY(QFileInfo::exists(first.lockFilePath()));
        QCOMPARE(shown.count(), 0);
    }

    void otherNotebookIsNotInUse()
    {
        NotebookLock first(dataFile(), m_lockDir->path());
        QCOMPARE(first.claim(), NotebookLock::Claim::Owned);
        QTemporaryDir otherFolder;
        // A different folder gives a different key, and so a different lock file in the same lock
        // folder.
        NotebookLock other(otherFolder.filePath(u"Jottero.dat"_s), m_lockDir->path());
        QCOMPARE(other.claim(), NotebookLock::Claim::Owned);
    }

    void releasedNotebookCanBeTakenAgain()
    {
        {
            NotebookLock first(dataFile(), m_lockDir->path());
            QCOMPARE(first.claim(), NotebookLock::Claim::Owned);
        }
        NotebookLock second(dataFile(), m_lockDir->path());
        QCOMPARE(second.claim(), NotebookLock::Claim::Owned);
    }

    void staleLockIsTakenOver()
    {
        // A lock in the right form whose program has ended, as a killed program leaves it.
        const QString lockPath = NotebookLock(dataFile(), m_lockDir->path()).lockFilePath();
        QByteArray contents;
        {
            // A real QLockFile writes the format that NotebookLock reads; its contents are kept,
            // and unlock removes the file.
            QLockFile model(lockPath);
            QVERIFY(model.tryLock());
            QFile file(lockPath);
            QVERIFY(file.open(QIODevice::ReadOnly));
            contents = file.readAll();
            model.unlock();
        }
        QProcess ended;
        // "true" exits at once, so its process id names a program that has ended.
        ended.start(u"true"_s, {});
        QVERIFY(ended.waitForStarted());
        const qint64 endedPid = ended.processId();
        QVERIFY(ended.waitForFinished());
        // The first line of the contents is the holder's process id; only that line is swapped,
        // for example "4711" becomes the ended id, and the rest is kept.
        contents.replace(0, contents.indexOf('\n'), QByteArray::number(endedPid));
        {
            QFile file(lockPath);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(contents), contents.size());
        }

        NotebookLock next(dataFile(), m_lockDir->path());
        QCOMPARE(next.claim(100ms), NotebookLock::Claim::Owned);
        QFile file(lockPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Taking over the stale lock rewrites it with this process's id.
        QCOMPARE(file.readLine().trimmed(), QByteArray::number(QCoreApplication::applicationPid()));
    }

    void noWritableLockFolderGoesOnUnguarded()
    {
        NotebookLock lock(dataFile(), m_lockDir->filePath(u"missing/folder"_s));
        // The lock folder does not exist, so claim reports Unguarded rather than InUse, and the
        // program goes on without a lock.
        QCOMPARE(lock.claim(100ms), NotebookLock::Claim::Unguarded);
    }

private:
    QString dataFile() const { return m_notebookDir->filePath(u"Jottero.dat"_s); }

    std::unique_ptr<QTemporaryDir> m_notebookDir;
    std::unique_ptr<QTemporaryDir> m_lockDir;
};

// This is a QCoreApplication without a GUI, yet it still has the event loop that the socket
// answers need.
QTEST_GUILESS_MAIN(TestNotebookLock)
#include "tst_notebooklock.moc"
