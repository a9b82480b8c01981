// The lock file says who holds a notebook; the local server lets a later start reach it.
#include "platform/NotebookLock.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>

#include <cerrno>
#include <csignal>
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

} // namespace

NotebookLock::NotebookLock(const QString &dataFile, const QString &lockFolder, QObject *parent)
    : QObject(parent)
    , m_key(notebookKey(dataFile))
    , m_folder(lockFolder.isEmpty() ? defaultLockFolder() : lockFolder)
{
}

NotebookLock::~NotebookLock()
{
    if (m_server)
        m_server->close();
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
    // A plain name lands in the temp folder, for a folder too deep for a socket's path.
    return path.toLocal8Bit().size() <= MaxSocketPath ? path : QStringLiteral("jottero-") + m_key;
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
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // We hold the lock, so a socket left by a program that was killed is ours to replace.
    QLocalServer::removeServer(serverName());
    connect(m_server, &QLocalServer::newConnection, this, &NotebookLock::answerConnection);
    m_server->listen(serverName());
}

void NotebookLock::answerConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine())
                return;
            const bool asked = socket->readLine() == ShowRequest;
            if (asked)
                socket->write(ShownAnswer);
            socket->disconnectFromServer();
            if (asked)
                emit activationRequested();
        });
    }
}

bool NotebookLock::askHolderToShow(std::chrono::milliseconds answerTimeout) const
{
    const QDeadlineTimer deadline(answerTimeout);
    for (;;) {
        QLocalSocket socket;
        socket.connectToServer(serverName());
        if (socket.waitForConnected(int(deadline.remainingTime()))) {
            socket.write(ShowRequest);
            if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
                return false;
            while (!socket.canReadLine()) {
                if (deadline.hasExpired()
                    || !socket.waitForReadyRead(int(deadline.remainingTime())))
                    return false;
            }
            return socket.readLine() == ShownAnswer;
        }
        // The holder may have taken the lock an instant ago and not be listening yet.
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
}
