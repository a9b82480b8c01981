// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// One program per notebook: the lock on the notebook's folder, the hand-over to the holder,
// and no lock left behind by a program that was killed.
#include "core/platform/NotebookLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <cstddef>
#include <cstring>
#include <future>
#include <iostream>
#include <memory>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// Run as `tst_notebooklock --hold FILE`, this program holds FILE's notebook and answers later
// starts until it is killed, as a running Jottero does.
constexpr char HoldOption[] = "--hold";

// Claims the notebook with a 100 ms wait and prints "owned" or "refused" on a line of its own,
// which is what the parent test reads. When the claim is owned, it runs the event loop so that the
// lock stays held and later starts get an answer, until the process is killed. Otherwise it
// returns 1.
int holdNotebook(const QString &dataFile)
{
    NotebookLock lock(dataFile);
    const NotebookLock::Claim claim = lock.claim(100ms);
    // std::endl flushes the line, so the parent sees it while this process is still running and
    // has not exited.
    std::cout << (claim == NotebookLock::Claim::Owned ? "owned" : "refused") << std::endl;
    return claim == NotebookLock::Claim::Owned ? QCoreApplication::exec() : 1;
}

// Builds a Linux abstract Unix socket address. The memset leaves sun_path[0] as the zero byte that
// marks the abstract namespace, and the name follows it with no terminator. The returned length
// counts only the header, that one byte and the name. For example, a 20-byte name gives
// offsetof(sun_path) + 21. The name must fit in sizeof sun_path minus one.
socklen_t abstractAddress(const QByteArray &name, sockaddr_un &address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name.constData(), size_t(name.size()));
    return socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(name.size()));
}

// Returns true only when the program finishes within 10 s, exits normally and exits with code 0. A
// program that can't start, crashes or times out counts as false, and the tests use that to skip
// what the machine doesn't permit.
bool runs(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

} // namespace

class TestNotebookLock : public QObject
{
    Q_OBJECT

private slots:
    // Gives each test function, and each data row, a fresh folder, so one test's notebook never
    // shares a folder with another's.
    void init()
    {
        m_notebookDir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_notebookDir->isValid());
    }

    // Runs after every test, whether it passed or failed. It undoes a bind mount and kills and
    // reaps a holder process, so neither outlives the test that made it.
    void cleanup()
    {
        // Set only after a successful mount, so only what this test mounted is unmounted.
        if (!m_mounted.isEmpty())
            runs(u"umount"_s, { m_mounted });
        m_mounted.clear();
        if (m_holder) {
            m_holder->kill();
            m_holder->waitForFinished();
            m_holder.reset();
        }
    }

    // Two paths name the same lock exactly when they lead to the same folder. This holds for dot
    // segments and for a symbolic link to "a", but not for the sibling folder "b".
    void nameFollowsTheFolder_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("same");
        QTest::newRow("same path") << u"a/Jottero.dat"_s << u"a/Jottero.dat"_s << true;
        QTest::newRow("dot segments") << u"a/Jottero.dat"_s << u"a/./../a/Jottero.dat"_s << true;
        QTest::newRow("through a symbolic link")
            << u"a/Jottero.dat"_s << u"link/Jottero.dat"_s << true;
        QTest::newRow("other folder") << u"a/Jottero.dat"_s << u"b/Jottero.dat"_s << false;
    }

    void nameFollowsTheFolder()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, same);
        const QDir base(m_notebookDir->path());
        QVERIFY(base.mkpath(u"a"_s) && base.mkpath(u"b"_s));
        QVERIFY(QFile::link(base.filePath(u"a"_s), base.filePath(u"link"_s)));
        // Only the names are compared. No claim is made here.
        const QByteArray a = NotebookLock(base.filePath(first)).serverName();
        const QByteArray b = NotebookLock(base.filePath(second)).serverName();
        QVERIFY(a.startsWith("jottero-"));
        QCOMPARE(a == b, same);
    }

    // A claim adds no entry to the notebook's folder, not even a hidden or system one, so a killed
    // program leaves no file behind there.
    void lockLeavesNoFile()
    {
        NotebookLock lock(dataFile());
        QCOMPARE(lock.claim(), NotebookLock::Claim::Owned);
        QCOMPARE(
            QDir(m_notebookDir->path())
                .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden | QDir::System),
            QStringList());
    }

    void secondStartHandsOverToTheFirst()
    {
        NotebookLock first(dataFile());
        QCOMPARE(first.claim(), NotebookLock::Claim::Owned);
        QSignalSpy shown(&first, &NotebookLock::activationRequested);

        // The second start blocks while it waits for the answer, as it does before any event
        // loop runs; the first answers from this thread's event loop.
        auto second = std::async(std::launch::async, [path = dataFile()] {
            NotebookLock lock(path);
            return lock.claim(10s);
        });
        QTRY_VERIFY(second.wait_for(0s) == std::future_status::ready);
        // HandedOver means the holder took the request. The spy shows that the holder emitted
        // activationRequested exactly once for it.
        QCOMPARE(second.get(), NotebookLock::Claim::HandedOver);
        QCOMPARE(shown.count(), 1);
    }

    // The same folder mounted a second time is the same notebook.
    void secondStartThroughABindMountHandsOver()
    {
        const QDir base(m_notebookDir->path());
        QVERIFY(base.mkpath(u"notes"_s) && base.mkpath(u"mirror"_s));
        if (!runs(u"mount"_s,
                  { u"--bind"_s, base.filePath(u"notes"_s), base.filePath(u"mirror"_s) }))
            QSKIP("mount --bind is not permitted here");
        // Recorded only after the mount succeeded, so that cleanup unmounts it even if a check
        // below fails.
        m_mounted = base.filePath(u"mirror"_s);

        NotebookLock first(base.filePath(u"notes/Jottero.dat"_s));
        QCOMPARE(first.claim(), NotebookLock::Claim::Owned);
        QSignalSpy shown(&first, &NotebookLock::activationRequested);
        auto second
            = std::async(std::launch::async, [path = base.filePath(u"mirror/Jottero.dat"_s)] {
                  NotebookLock lock(path);
                  return lock.claim(10s);
              });
        QTRY_VERIFY(second.wait_for(0s) == std::future_status::ready);
        QCOMPARE(second.get(), NotebookLock::Claim::HandedOver);
        QCOMPARE(shown.count(), 1);
    }

    // Only the one request is answered; anything else is hung up on without a word.
    void socketAnswersOnlyItsRequest()
    {
        NotebookLock first(dataFile());
        QCOMPARE(first.claim(), NotebookLock::Claim::Owned);
        QSignalSpy shown(&first, &NotebookLock::activationRequested);

        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        sockaddr_un address;
        // Connects straight to the holder's server name, outside NotebookLock, to send a message
        // that is not its request.
        const socklen_t length = abstractAddress(first.serverName(), address);
        QCOMPARE(::connect(fd, reinterpret_cast<const sockaddr *>(&address), length), 0);
        QCOMPARE(::send(fd, "raise\n", 6, 0), ssize_t(6));
        char answer[16];
        ssize_t n = -1;
        // MSG_DONTWAIT makes recv return -1 while nothing has arrived, so QTRY_VERIFY keeps
        // polling and running the event loop until the holder acts. A result of 0 means the holder
        // closed the connection without sending any bytes.
        QTRY_VERIFY((n = ::recv(fd, answer, sizeof answer, MSG_DONTWAIT)) >= 0);
        QCOMPARE(n, ssize_t(0));
        ::close(fd);
        QCOMPARE(shown.count(), 0);
    }

    // A hung holder whose queue of connections it never took is full: a later start still
    // gives up after its wait instead of hanging.
    void fullQueueOfAHungHolderDoesNotHangTheNextStart()
    {
        // Kept in a unique_ptr so the holder can be destroyed before the result is checked, which
        // frees a second start that is still connecting.
        auto first = std::make_unique<NotebookLock>(dataFile());
        QCOMPARE(first->claim(), NotebookLock::Claim::Owned);
        sockaddr_un address;
        const socklen_t length = abstractAddress(first->serverName(), address);
        std::vector<int> waiting;
        // Non-blocking connects succeed until the listen queue is full, because the holder runs no
        // event loop here and never accepts. The first failing connect ends the loop. The check
        // below makes sure the queue really filled before the 4096 tries ran out.
        for (int i = 0; i < 4096; ++i) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
            QVERIFY(fd >= 0);
            if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), length) != 0) {
                ::close(fd);
                break;
            }
            waiting.push_back(fd);
        }
        QVERIFY(waiting.size() < 4096);

        auto second = std::async(std::launch::async, [path = dataFile()] {
            NotebookLock lock(path);
            return lock.claim(300ms);
        });
        // The outcome is only recorded here. The file descriptors and the holder are freed before
        // QVERIFY, which returns from the test on failure.
        const bool ended = second.wait_for(10s) == std::future_status::ready;
        // Either way the holder goes, so that a second start stuck in connecting comes loose.
        for (const int fd : waiting)
            ::close(fd);
        first.reset();
        QVERIFY(ended);
        // InUse: the second start gave up after its 300 ms wait rather than staying stuck on the
        // full queue.
        QCOMPARE(second.get(), NotebookLock::Claim::InUse);
    }

    void holderThatDoesNotAnswerKeepsTheNotebook()
    {
        NotebookLock first(dataFile());
        QCOMPARE(first.claim(), NotebookLock::Claim::Owned);
        QSignalSpy shown(&first, &NotebookLock::activationRequested);

        // The first runs no event loop meanwhile, as a hung program would not.
        NotebookLock second(dataFile());
        // The holder is on this thread and nothing runs the event loop during this claim, so the
        // request goes unanswered. After 100 ms the notebook counts as in use.
        QCOMPARE(second.claim(100ms), NotebookLock::Claim::InUse);
        QCOMPARE(shown.count(), 0);
    }

    // A notebook in another folder has its own lock, so both claims are owned.
    void otherNotebookIsNotInUse()
    {
        NotebookLock first(dataFile());
        QCOMPARE(first.claim(), NotebookLock::Claim::Owned);
        QTemporaryDir otherFolder;
        NotebookLock other(otherFolder.filePath(u"Jottero.dat"_s));
        QCOMPARE(other.claim(), NotebookLock::Claim::Owned);
    }

    // release() frees the notebook while the object still exists. Destroying the released first
    // object afterwards must not disturb the notebook either, which the third claim checks.
    void releasedNotebookCanBeTakenAgain()
    {
        auto first = std::make_unique<NotebookLock>(dataFile());
        QCOMPARE(first->claim(), NotebookLock::Claim::Owned);
        first->release();
        NotebookLock second(dataFile());
        QCOMPARE(second.claim(100ms), NotebookLock::Claim::Owned);
        second.release();
        first.reset();
        NotebookLock third(dataFile());
        QCOMPARE(third.claim(100ms), NotebookLock::Claim::Owned);
    }

    // A plain holder, and one started through unshare in a new PID namespace. --kill-child ends
    // the namespace's processes when unshare itself dies.
    void killedHolderLeavesNoLock_data()
    {
        QTest::addColumn<QStringList>("wrapper");
        QTest::newRow("plain") << QStringList();
        // The holder's process id means nothing outside its namespace.
        QTest::newRow("in a PID namespace") << QStringList { u"unshare"_s, u"--pid"_s, u"--fork"_s,
                                                             u"--kill-child"_s, u"--mount-proc"_s };
    }

    void killedHolderLeavesNoLock()
    {
        QFETCH(QStringList, wrapper);
        // Runs the wrapper around "true" first and skips the row when the machine refuses it.
        if (!wrapper.isEmpty()
            && !runs(wrapper.first(), wrapper.mid(1) + QStringList { u"true"_s }))
            QSKIP("unshare is not permitted here");

        // The command is the wrapper, if any, then this same binary with --hold and the data file.
        // takeFirst() splits off the program, which for the plain row is this binary.
        QStringList command = wrapper;
        command << QCoreApplication::applicationFilePath() << QString::fromLatin1(HoldOption)
                << dataFile();
        m_holder = std::make_unique<QProcess>();
        m_holder->start(command.takeFirst(), command);
        QVERIFY(m_holder->waitForStarted());
        QByteArray said;
        // QTRY re-evaluates the expression on each poll, so said gathers output until a full line
        // arrives, for up to 10 s.
        QTRY_VERIFY_WITH_TIMEOUT((said += m_holder->readAllStandardOutput()).contains('\n'), 10000);
        QCOMPARE(said, QByteArray("owned\n"));

        // Held by the other process, which answers from its event loop.
        NotebookLock second(dataFile());
        // The handover proves that the other process holds the notebook and answers from its event
        // loop.
        QCOMPARE(second.claim(10s), NotebookLock::Claim::HandedOver);

        // Killed outright (its namespace's first process dies with the wrapper, and with it the
        // namespace), it leaves nothing to take over.
        m_holder->kill();
        QVERIFY(m_holder->waitForFinished());
        m_holder.reset();
        NotebookLock third(dataFile());
        // Repeats the claim until it is owned or QTRY's timeout passes, so a lock that is still
        // being freed just after the holder ends does not fail the test.
        QTRY_COMPARE(third.claim(100ms), NotebookLock::Claim::Owned);
    }

    // When no lock can be made in a folder that doesn't exist, the claim reports Unguarded rather
    // than refusing.
    void missingFolderGoesOnUnguarded()
    {
        NotebookLock lock(m_notebookDir->filePath(u"missing/folder/Jottero.dat"_s));
        QCOMPARE(lock.claim(100ms), NotebookLock::Claim::Unguarded);
    }

private:
    // The notebook file inside the current test's temporary folder.
    QString dataFile() const { return m_notebookDir->filePath(u"Jottero.dat"_s); }

    // Replaced in init() for each test, which also removes the previous folder.
    std::unique_ptr<QTemporaryDir> m_notebookDir;
    // Set only while a test runs a --hold process. cleanup() kills it.
    std::unique_ptr<QProcess> m_holder;
    // The mount point to undo, or empty when nothing was mounted.
    QString m_mounted;
};

// The one binary serves two roles. With exactly "--hold FILE" it becomes a holder process, and
// otherwise it runs the tests. The application object comes first because both roles need an event
// loop.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], HoldOption) == 0)
        return holdNotebook(QString::fromLocal8Bit(argv[2]));
    TestNotebookLock test;
    // A custom main has to set the source path itself, since QTEST_MAIN is not used here.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_notebooklock.moc"
