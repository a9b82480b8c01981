// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Atomic, durable file replacement and non-blocking reads of regular files, on POSIX calls so
// that every failure carries the system's own reason.
#include "core/notebook/SafeFile.h"

#include "core/notebook/VisibleText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SafeFile {

namespace {

// When this run began: a temporary file last written before it cannot be a save in progress
// of this run.
const timespec RunStart = [] {
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now;
}();

constexpr char TempSuffix[] = ".tmp";
constexpr int TempRandomLength = 8;

// Creates a new temporary file beside `target`, named as no person would name a file and as
// isTemporaryName recognises: hidden, with our process id, random letters and ".tmp".
int createTemporary(const QByteArray &target, QByteArray *temp)
{
    const QByteArray folder = target.left(target.lastIndexOf('/') + 1);
    const QByteArray base = target.mid(target.lastIndexOf('/') + 1);
    static constexpr char Letters[]
        = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray random(TempRandomLength, '0');
        for (char &c : random)
            c = Letters[QRandomGenerator::system()->bounded(int(sizeof Letters - 1))];
        *temp = folder + '.' + base + '.' + QByteArray::number(qint64(::getpid())) + '.' + random
            + TempSuffix;
        const int fd = ::open(temp->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

QString systemReason(int error)
{
    return isolated(QString::fromLocal8Bit(std::strerror(error)));
}

QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QCoreApplication::translate("SafeFile", "a folder");
    if (S_ISFIFO(mode))
        return QCoreApplication::translate("SafeFile", "a named pipe");
    if (S_ISSOCK(mode))
        return QCoreApplication::translate("SafeFile", "a socket");
    if (S_ISCHR(mode))
        return QCoreApplication::translate("SafeFile", "a character device");
    if (S_ISBLK(mode))
        return QCoreApplication::translate("SafeFile", "a block device");
    return QCoreApplication::translate("SafeFile", "not an ordinary file");
}

QString notRegular(const QString &path, mode_t mode)
{
    return QCoreApplication::translate("SafeFile", "%1 is %2, not a regular file")
        .arg(QFileInfo(path).fileName(), kindOf(mode));
}

Stamp stampFrom(const struct stat &st)
{
    Stamp s;
    s.exists = true;
    s.size = st.st_size;
    s.mtimeSec = st.st_mtim.tv_sec;
    s.mtimeNsec = st.st_mtim.tv_nsec;
    s.inode = st.st_ino;
    s.device = st.st_dev;
    return s;
}

// The file a path finally names: symlinks are followed (even dangling ones, so that the write
// creates their target), so replacing the file keeps the link.
QByteArray resolveLinks(QByteArray path)
{
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st;
        if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        QByteArray target(st.st_size > 0 ? st.st_size + 1 : 4096, '\0');
        const ssize_t n = ::readlink(path.constData(), target.data(), size_t(target.size()));
        if (n <= 0 || n >= target.size())
            return path;
        target.truncate(n);
        if (target.startsWith('/')) {
            path = target;
        } else {
            const qsizetype slash = path.lastIndexOf('/');
            path = slash < 0 ? target : path.left(slash + 1) + target;
        }
    }
    return path;
}

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

bool writeAll(int fd, QByteArrayView bytes, int *error)
{
    const char *data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(qMin<qsizetype>(left, 1 << 30)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            *error = errno;
            return false;
        }
        if (n == 0) {
            // A regular file that takes nothing has no room left.
            *error = ENOSPC;
            return false;
        }
        data += n;
        left -= n;
    }
    return true;
}

// Asks the system to start writing bytes [from, from + size) of `fd` to the disk now, without
// waiting for it; only a hint, so its outcome does not matter (fsync still decides).
void startWriteBack(int fd, qint64 from, qint64 size)
{
#ifdef Q_OS_LINUX
    [[maybe_unused]] const int started
        = ::sync_file_range(fd, off64_t(from), off64_t(size), SYNC_FILE_RANGE_WRITE);
#else
    Q_UNUSED(fd);
    Q_UNUSED(from);
    Q_UNUSED(size);
#endif
}

// A full copy of `from` as the new file `to`, synced; only for file systems without hard links.
bool copyInto(const QByteArray &from, const QByteArray &to, int *error)
{
    const int in = ::open(from.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (in < 0) {
        *error = errno;
        return false;
    }
    const int out = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        *error = errno;
        ::close(in);
        return false;
    }
    struct stat st;
    if (::fstat(in, &st) == 0)
        ::fchmod(out, st.st_mode & 07777);
    bool ok = true;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *error = errno;
            ok = false;
        }
        if (n <= 0)
            break;
        if (!writeAll(out, QByteArrayView(buffer, n), error)) {
            ok = false;
            break;
        }
    }
    if (ok && ::fsync(out) != 0) {
        *error = errno;
        ok = false;
    }
    ::close(in);
    if (::close(out) != 0 && ok) {
        *error = errno;
        ok = false;
    }
    if (!ok)
        ::unlink(to.constData());
    return ok;
}

// Makes `previous` name the file `target` names now, replacing in one step whatever it named:
// a hard link under a temporary name, renamed over it.
bool keepPrevious(const QByteArray &target, const QByteArray &previous, int *error)
{
    QByteArray temp;
    const int fd = createTemporary(previous, &temp);
    if (fd < 0) {
        *error = errno;
        return false;
    }
    ::close(fd);
    ::unlink(temp.constData());
    if (::link(target.constData(), temp.constData()) != 0) {
        const int linkError = errno;
        const bool noLinksHere = linkError == EPERM || linkError == EXDEV || linkError == ENOTSUP
            || linkError == EOPNOTSUPP || linkError == EMLINK || linkError == ENOSYS;
        if (!noLinksHere) {
            *error = linkError;
            return false;
        }
        if (!copyInto(target, temp, error))
            return false;
    }
    if (::rename(temp.constData(), previous.constData()) != 0) {
        *error = errno;
        ::unlink(temp.constData());
        return false;
    }
    return true;
}

bool syncFolder(const QByteArray &folder, int *error)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        *error = errno;
        return false;
    }
    // Some file systems cannot sync a folder; their renames are as durable as they get.
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
    if (!ok)
        *error = errno;
    ::close(fd);
    return ok;
}

// Removes the temporary files that interrupted saves of earlier runs left beside `target`: only
// names of our own making, only regular files last written before this run began, and never
// one whose program still runs (its save may be in progress).
void removeLeftovers(const QByteArray &target)
{
    const QFileInfo info(QFile::decodeName(target));
    QDir folder = info.dir();
    const QString base = info.fileName();
    const QStringList names = folder.entryList(
        { QLatin1Char('.') + base + QStringLiteral(".*") + QLatin1String(TempSuffix) },
        QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        qint64 pid = 0;
        if (!isTemporaryName(name, base, &pid))
            continue;
        if (pid != ::getpid() && (::kill(pid_t(pid), 0) == 0 || errno == EPERM))
            continue;
        const QByteArray leftover = QFile::encodeName(folder.filePath(name));
        struct stat st;
        if (::lstat(leftover.constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        const bool older = st.st_mtim.tv_sec < RunStart.tv_sec
            || (st.st_mtim.tv_sec == RunStart.tv_sec && st.st_mtim.tv_nsec < RunStart.tv_nsec);
        if (older)
            ::unlink(leftover.constData());
    }
}

mode_t modeForNewFile()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

SaveOutcome writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    return writeFileAtomically(path, [&bytes](const Sink &sink) { return sink(bytes); });
}

SaveOutcome writeFileAtomically(const QString &path, const Producer &produce,
                                const QString &keepPreviousAs,
                                const std::function<bool()> &stillCurrent,
                                const std::function<void(const Stamp &)> &beforeRename)
{
    SaveOutcome out;
    const QByteArray target = resolveLinks(QFile::encodeName(path));

    struct stat old;
    const bool hadFile = ::stat(target.constData(), &old) == 0;
    if (hadFile && !S_ISREG(old.st_mode)) {
        out.error = notRegular(path, old.st_mode);
        return out;
    }

    QByteArray temp;
    const int fd = createTemporary(target, &temp);
    if (fd < 0) {
        const int reason = errno;
        const QString folder = QFile::decodeName(folderOf(target));
        if (reason == ENOENT || reason == ENOTDIR)
            out.error = QCoreApplication::translate("SafeFile", "the folder %1 is missing (%2)")
                            .arg(folder, systemReason(reason));
        else
            out.error = QCoreApplication::translate(
                            "SafeFile", "the folder of %1 does not allow new files (%2)")
                            .arg(QFileInfo(path).fileName(), systemReason(reason));
        return out;
    }

    int error = 0;
    bool ok = true;
    if (hadFile) {
        ::fchmod(fd, old.st_mode & 07777);
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
            // Keep the owner of the file being replaced where allowed; either way it stays whole.
            [[maybe_unused]] const int owned = ::fchown(fd, old.st_uid, old.st_gid);
        }
    } else {
        ::fchmod(fd, modeForNewFile());
    }
    // Each piece written is handed to the disk at once, without waiting for it: the disk then
    // works while the rest is made and written, and the sync at the end has less left to do.
    qint64 handedOn = 0;
    ok = produce([fd, &error, &handedOn](QByteArrayView piece) {
        if (!writeAll(fd, piece, &error))
            return false;
        startWriteBack(fd, handedOn, piece.size());
        handedOn += piece.size();
        return true;
    });
    if (!ok && error == 0)
        error = EIO;
    if (ok && ::fsync(fd) != 0) {
        error = errno;
        ok = false;
    }
    struct stat written;
    if (ok && ::fstat(fd, &written) != 0) {
        error = errno;
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        error = errno;
        ok = false;
    }
    if (ok && stillCurrent && !stillCurrent()) {
        ::unlink(temp.constData());
        out.overtaken = true;
        out.error
            = QCoreApplication::translate("SafeFile", "another program replaced %1 during the save")
                  .arg(QFileInfo(path).fileName());
        return out;
    }
    if (ok && beforeRename)
        beforeRename(stampFrom(written));
    const QByteArray previous = QFile::encodeName(keepPreviousAs);
    const bool keeping = hadFile && !previous.isEmpty();
    QString keepFailure;
    if (ok && keeping && !keepPrevious(target, previous, &error)) {
        keepFailure = QCoreApplication::translate("SafeFile",
                                                  "the previous version cannot be kept as %1 (%2)")
                          .arg(QFileInfo(keepPreviousAs).fileName(), systemReason(error));
        ok = false;
    }
    if (ok && ::rename(temp.constData(), target.constData()) != 0) {
        error = errno;
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.constData());
        out.error = keepFailure.isEmpty() ? systemReason(error) : keepFailure;
        return out;
    }
    // The renames are only durable once the folders that record them are on disk.
    if (!syncFolder(folderOf(target), &error)
        || (keeping && folderOf(previous) != folderOf(target)
            && !syncFolder(folderOf(previous), &error))) {
        out.error = systemReason(error);
        return out;
    }
    removeLeftovers(target);
    if (keeping)
        removeLeftovers(previous);
    out.ok = true;
    out.stamp = stampFrom(written);
    return out;
}

ReadOutcome readRegularFile(const QString &path)
{
    ReadOutcome out;
    const QByteArray name = QFile::encodeName(path);
    struct stat before;
    if (::stat(name.constData(), &before) != 0) {
        out.error = systemReason(errno);
        return out;
    }
    if (!S_ISREG(before.st_mode)) {
        out.error = notRegular(path, before.st_mode);
        return out;
    }
    // Non-blocking, in case the file was swapped for a pipe since the check.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        out.error = systemReason(errno);
        return out;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        out.error = systemReason(errno);
        ::close(fd);
        return out;
    }
    if (!S_ISREG(st.st_mode)) {
        out.error = notRegular(path, st.st_mode);
        ::close(fd);
        return out;
    }
    QByteArray bytes;
    bytes.reserve(qsizetype(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            out.error = systemReason(errno);
            ::close(fd);
            return out;
        }
        if (n == 0)
            break;
        bytes.append(buffer, n);
    }
    ::close(fd);
    out.ok = true;
    out.bytes = std::move(bytes);
    out.stamp = stampFrom(st);
    return out;
}

bool openRegularFile(const QString &path, QFile &file, Stamp *stamp, QString *error)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat before;
    if (::stat(name.constData(), &before) != 0) {
        *error = systemReason(errno);
        return false;
    }
    if (!S_ISREG(before.st_mode)) {
        *error = notRegular(path, before.st_mode);
        return false;
    }
    // Non-blocking, in case the file was swapped for a pipe since the check.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        *error = systemReason(errno);
        return false;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        *error = systemReason(errno);
        ::close(fd);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        *error = notRegular(path, st.st_mode);
        ::close(fd);
        return false;
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        *error = isolated(file.errorString());
        ::close(fd);
        return false;
    }
    *stamp = stampFrom(st);
    return true;
}

bool checkReadableRegularFile(const QString &path, QString *error)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        if (error)
            *error = systemReason(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        if (error)
            *error = notRegular(path, st.st_mode);
        return false;
    }
    return true;
}

Stamp stampOf(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return Stamp();
    return stampFrom(st);
}

bool isTemporaryName(const QString &name, const QString &baseName, qint64 *pid)
{
    // "." base "." digits "." letters ".tmp"
    const QString head = QLatin1Char('.') + baseName + QLatin1Char('.');
    const QLatin1String tail(TempSuffix);
    if (!name.startsWith(head) || !name.endsWith(tail))
        return false;
    const QStringView middle
        = QStringView(name).mid(head.size(), name.size() - head.size() - tail.size());
    const qsizetype dot = middle.indexOf(QLatin1Char('.'));
    if (dot < 1 || dot > 10 || middle.size() - dot - 1 != TempRandomLength)
        return false;
    for (qsizetype i = 0; i < middle.size(); ++i) {
        const char16_t c = middle.at(i).unicode();
        const bool digit = c >= u'0' && c <= u'9';
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        if (i != dot && (i < dot ? !digit : !(digit || letter)))
            return false;
    }
    bool ok = false;
    const qint64 number = middle.left(dot).toLongLong(&ok);
    if (!ok || number <= 0)
        return false;
    if (pid)
        *pid = number;
    return true;
}

} // namespace SafeFile
