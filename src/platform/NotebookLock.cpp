// The lock file says who holds a notebook; a Unix socket lets a later start reach it.
//
// The socket is a few system calls of our own rather than Qt Network's local sockets: that
// library brings Kerberos and proxy libraries with it, whose loading alone costs a noticeable
// part of the start-up, for one line asked and one answered.
#include "platform/NotebookLock.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QByteArray ShowRequest("show\n");
const QByteArray ShownAnswer("shown\n");

// A Unix socket's path must fit in sun_path (108 bytes with its terminating zero).
constexpr qsizetype MaxSocketPath = 100;

bool isWritableFolder(const QString &folder)
{
    const QFileInfo info(folder);
    return !folder.isEmpty() && info.isDir() && info.isWritable();
}

QString defaultLockFolder()
{
    // The runtime folder is private to the user and emptied at logout, so no stray lock
    // outlives the session; the temp folder is the fallback.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return isWritableFolder(runtime) ? runtime : QDir::tempPath();
}

QString canonicalDataPath(const QString &dataFile)
{
    const QFileInfo info(dataFile);
    if (info.exists())
        return info.canonicalFilePath();
    const QString folder = QDir(info.absolutePath()).canonicalPath();
    return (folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/') + info.fileName();
}

bool holderIsGone(const QLockFile &lock)
{
    qint64 pid = 0;
    QString host;
    QString application;
    if (!lock.getLockInfo(&pid, &host, &application) || pid <= 0)
        return false;
    if (!host.isEmpty() && host != QSysInfo::machineHostName())
        return false;
    return ::kill(pid_t(pid), 0) == -1 && errno == ESRCH;
}

bool socketAddress(const QString &path, sockaddr_un &address)
{
    const QByteArray name = QFile::encodeName(path);
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (name.isEmpty() || size_t(name.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    return true;
}

// A listening socket at `path` that only this user may reach, or -1.
int listenAt(const QString &path)
{
    sockaddr_un address;
    if (!socketAddress(path, address))
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    // The socket's own mode becomes the mode of the file that bind makes.
    if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0
        || ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
        || ::listen(fd, 8) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Waits for `events` on `fd` until the deadline; false when it passed first.
bool waitFor(int fd, short events, const QDeadlineTimer &deadline)
{
    for (;;) {
        pollfd one { fd, events, 0 };
        const qint64 left = deadline.remainingTime();
        const int n = ::poll(&one, 1, left < 0 ? -1 : int(qMin<qint64>(left, 60000)));
        if (n > 0)
            return true;
        if (n < 0 && errno != EINTR)
            return false;
        if (deadline.hasExpired())
            return false;
    }
}

// Sends `request` to the socket at `path` and reads the one line that answers it.
bool askOnce(const QString &path, const QByteArray &request, const QByteArray &answer,
             const QDeadlineTimer &deadline, bool *connected)
{
    *connected = false;
    sockaddr_un address;
    if (!socketAddress(path, address))
        return false;
    // Never blocking: a hung holder whose queue of connections is full must not hang us.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    const auto done = [fd](bool result) {
        ::close(fd);
        return result;
    };
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        if (errno != EINPROGRESS || !waitFor(fd, POLLOUT, deadline))
            return done(false);
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
            return done(false);
    }
    *connected = true;
    if (::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL)
        != ssize_t(request.size()))
        return done(false);
    QByteArray line;
    while (!line.endsWith('\n') && line.size() < 64) {
        if (!waitFor(fd, POLLIN, deadline))
            return done(false);
        char buffer[64];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return done(false);
        line.append(buffer, n);
    }
    return done(line == answer);
}

} // namespace

// One later start that connected: its request is read as it arrives, without blocking.
class NotebookLock::Caller final : public QObject
{
public:
    Caller(int fd, NotebookLock *lock)
        : QObject(lock)
        , m_fd(fd)
        , m_notifier(fd, QSocketNotifier::Read, this)
    {
        connect(&m_notifier, &QSocketNotifier::activated, this, [this, lock] {
            char buffer[64];
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (n < 0 && (errno == EAGAIN || errno == EINTR))
                return;
            if (n > 0)
                m_line.append(buffer, n);
            if (n > 0 && !m_line.contains('\n') && m_line.size() < 64)
                return;
            const bool asked = m_line == ShowRequest;
            if (asked)
                ::send(m_fd, ShownAnswer.constData(), size_t(ShownAnswer.size()), MSG_NOSIGNAL);
            m_notifier.setEnabled(false);
            deleteLater();
            if (asked)
                emit lock->activationRequested();
        });
    }
    ~Caller() override
    {
        m_notifier.setEnabled(false);
        ::close(m_fd);
    }

private:
    int m_fd;
    QSocketNotifier m_notifier;
    QByteArray m_line;
};

NotebookLock::NotebookLock(const QString &dataFile, const QString &lockFolder, QObject *parent)
    : QObject(parent)
    , m_key(notebookKey(dataFile))
    , m_folder(lockFolder.isEmpty() ? defaultLockFolder() : lockFolder)
{
}

NotebookLock::~NotebookLock()
{
    if (m_server) {
        delete m_server;
        ::close(m_serverFd);
        QFile::remove(m_serverPath);
    }
    if (m_lock)
        m_lock->unlock();
}

QString NotebookLock::notebookKey(const QString &dataFile)
{
    // The user id is part of the key, so two users' programs never meet in a shared folder.
    const QByteArray who
        = QByteArray::number(qulonglong(::getuid())) + '\n' + canonicalDataPath(dataFile).toUtf8();
    return QString::fromLatin1(
        QCryptographicHash::hash(who, QCryptographicHash::Sha256).toHex().left(32));
}

QString NotebookLock::lockFilePath() const
{
    return m_folder + QStringLiteral("/jottero-") + m_key + QStringLiteral(".lock");
}

QString NotebookLock::serverName() const
{
    const QString path = m_folder + QStringLiteral("/jottero-") + m_key + QStringLiteral(".socket");
    // The temp folder, for a folder too deep for a socket's path.
    return QFile::encodeName(path).size() <= MaxSocketPath
        ? path
        : QDir::tempPath() + QStringLiteral("/jottero-") + m_key;
}

NotebookLock::Claim NotebookLock::claim(std::chrono::milliseconds answerTimeout)
{
    if (takeLock()) {
        listen();
        return Claim::Owned;
    }
    if (m_lock->error() != QLockFile::LockFailedError)
        return Claim::Unguarded;
    return askHolderToShow(answerTimeout) ? Claim::HandedOver : Claim::InUse;
}

bool NotebookLock::takeLock()
{
    m_lock = std::make_unique<QLockFile>(lockFilePath());
    // A living holder keeps its notebook however long it runs: only a lock whose program is
    // gone is stale, never one that is merely old.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        return true;
    if (m_lock->error() == QLockFile::LockFailedError && holderIsGone(*m_lock)
        && m_lock->removeStaleLockFile())
        return m_lock->tryLock(0);
    return false;
}

void NotebookLock::listen()
{
    // We hold the lock, so a socket left by a program that was killed is ours to replace.
    const QString path = serverName();
    QFile::remove(path);
    const int fd = listenAt(path);
    if (fd < 0)
        return;
    m_serverFd = fd;
    m_serverPath = path;
    m_server = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_server, &QSocketNotifier::activated, this, &NotebookLock::answerConnection);
}

void NotebookLock::answerConnection()
{
    for (;;) {
        const int fd = ::accept4(m_serverFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            return;
        new Caller(fd, this);
    }
}

bool NotebookLock::askHolderToShow(std::chrono::milliseconds answerTimeout) const
{
    const QDeadlineTimer deadline(answerTimeout);
    for (;;) {
        bool connected = false;
        if (askOnce(serverName(), ShowRequest, ShownAnswer, deadline, &connected))
            return true;
        // The holder may have taken the lock an instant ago and not be listening yet.
        if (connected || deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
}
