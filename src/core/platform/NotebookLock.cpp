// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The notebook's folder is locked with flock; a socket in the abstract namespace, named after
// the folder's device and inode, lets a later start reach the holder.
//
// Both are bound to the folder itself, not to a path: a bind mount, a symbolic link or another
// runtime folder lead to the same lock and the same socket. The kernel drops both when the
// process ends, however it ends (also inside a PID namespace), so there is never a stale lock to
// take over. The data file itself is not locked, so it can always be read.
//
// The socket is a few system calls of our own rather than Qt Network's local sockets: that
// library brings Kerberos and proxy libraries with it, whose loading alone costs a noticeable
// part of the start-up, for one line asked and one answered.
#include "core/platform/NotebookLock.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QThread>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QByteArray ShowRequest("show\n");
const QByteArray ShownAnswer("shown\n");

// An abstract socket's address: a zero byte, then the name; no file is made for it.
socklen_t abstractAddress(const QByteArray &name, sockaddr_un &address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    const size_t length = qMin(size_t(name.size()), sizeof address.sun_path - 1);
    std::memcpy(address.sun_path + 1, name.constData(), length);
    return socklen_t(offsetof(sockaddr_un, sun_path) + 1 + length);
}

// Abstract sockets have no file mode: who is at the other end is asked of the kernel instead.
bool peerIsThisUser(int fd)
{
    ucred peer {};
    socklen_t length = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == ::getuid();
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

// Sends `request` to the socket `name` and reads the one line that answers it.
bool askOnce(const QByteArray &name, const QByteArray &request, const QByteArray &answer,
             const QDeadlineTimer &deadline, bool *connected)
{
    *connected = false;
    sockaddr_un address;
    const socklen_t length = abstractAddress(name, address);
    // Never blocking: a hung holder whose queue of connections is full must not hang us.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    const auto done = [fd](bool result) {
        ::close(fd);
        return result;
    };
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), length) != 0) {
        if ((errno != EINPROGRESS && errno != EAGAIN) || !waitFor(fd, POLLOUT, deadline))
            return done(false);
        int error = 0;
        socklen_t size = sizeof error;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0)
            return done(false);
    }
    *connected = true;
    // Another user's program squatting on the name is not the holder.
    if (!peerIsThisUser(fd))
        return done(false);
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

NotebookLock::NotebookLock(const QString &dataFile, QObject *parent)
    : QObject(parent)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(dataFile).absolutePath());
    // Close-on-exec: a program started from here must not keep the lock after we end.
    m_folderFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st
    {
    };
    if (m_folderFd < 0 || ::fstat(m_folderFd, &st) != 0)
        return;
    // The user is part of the name, so two users' programs never meet by name.
    m_serverName = "jottero-" + QByteArray::number(qulonglong(::getuid())) + '-'
        + QByteArray::number(qulonglong(st.st_dev), 16) + '-'
        + QByteArray::number(qulonglong(st.st_ino), 16);
}

NotebookLock::~NotebookLock()
{
    release();
}

void NotebookLock::release()
{
    if (m_server) {
        delete m_server;
        m_server = nullptr;
        ::close(m_serverFd);
        m_serverFd = -1;
    }
    if (m_folderFd >= 0) {
        ::close(m_folderFd);
        m_folderFd = -1;
    }
}

NotebookLock::Claim NotebookLock::claim(std::chrono::milliseconds answerTimeout)
{
    if (m_folderFd < 0)
        return Claim::Unguarded;
    if (::flock(m_folderFd, LOCK_EX | LOCK_NB) == 0) {
        listen();
        return Claim::Owned;
    }
    // A file system without locks (ENOLCK, or EBADF where flock becomes a write lock) cannot
    // guard the notebook; the program still opens it.
    if (errno != EWOULDBLOCK)
        return Claim::Unguarded;
    return askHolderToShow(answerTimeout) ? Claim::HandedOver : Claim::InUse;
}

void NotebookLock::listen()
{
    sockaddr_un address;
    const socklen_t length = abstractAddress(m_serverName, address);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return;
    // Taken by someone else (another user squatting on it): later starts then find no holder
    // to raise and say the notebook is in use, which is still true.
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), length) != 0
        || ::listen(fd, 8) != 0) {
        ::close(fd);
        return;
    }
    m_serverFd = fd;
    m_server = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_server, &QSocketNotifier::activated, this, &NotebookLock::answerConnection);
}

void NotebookLock::answerConnection()
{
    for (;;) {
        const int fd = ::accept4(m_serverFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            return;
        if (!peerIsThisUser(fd)) {
            ::close(fd);
            continue;
        }
        new Caller(fd, this);
    }
}

bool NotebookLock::askHolderToShow(std::chrono::milliseconds answerTimeout) const
{
    const QDeadlineTimer deadline(answerTimeout);
    for (;;) {
        bool connected = false;
        if (askOnce(m_serverName, ShowRequest, ShownAnswer, deadline, &connected))
            return true;
        // The holder may have taken the lock an instant ago and not be listening yet.
        if (connected || deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
}
