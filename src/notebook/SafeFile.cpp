// Atomic, durable file replacement and non-blocking reads of regular files, on POSIX calls so
// that every failure carries the system's own reason.
#include "notebook/SafeFile.h"

#include "notebook/VisibleText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SafeFile {

namespace {

// Turns the errno into the system's own message, decoded from the local 8-bit encoding and passed
// through isolated.
QString systemReason(int error)
{
    return isolated(QString::fromLocal8Bit(std::strerror(error)));
}

QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a named pipe");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    if (S_ISCHR(mode))
        return QStringLiteral("a character device");
    if (S_ISBLK(mode))
        return QStringLiteral("a block device");
    // This is the fallback for any kind the tests above do not name.
    return QStringLiteral("not an ordinary file");
}

QString notRegular(const QString &path, mode_t mode)
{
    return QStringLiteral("%1 is %2, not a regular file")
        .arg(QFileInfo(path).fileName(), kindOf(mode));
}

// Copies size, nanosecond modification time, inode and device from the stat result. It sets
// exists, which a default Stamp, as stampOf returns on failure, need not have.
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
    // The loop allows at most 40 hops, so a cycle of links ends with whatever path the 40th hop
    // reached.
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st;
        if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        // One byte more than lstat reports, so a target that grew in between shows up as n == size
        // and is rejected. A size of 0, which some file systems report, gets 4096 bytes.
        QByteArray target(st.st_size > 0 ? st.st_size + 1 : 4096, '\0');
        const ssize_t n = ::readlink(path.constData(), target.data(), size_t(target.size()));
        // If the link cannot be read or its target is too long, the path reached so far is
        // returned unchanged.
        if (n <= 0 || n >= target.size())
            return path;
        target.truncate(n);
        if (target.startsWith('/')) {
            path = target;
        } else {
            // A relative target is taken from the link's own folder. For example, link "dir/a.dat"
            // pointing to "b.dat" becomes "dir/b.dat", while a bare link "a.dat" pointing to
            // "sub/b" becomes "sub/b".
            const qsizetype slash = path.lastIndexOf('/');
            path = slash < 0 ? target : path.left(slash + 1) + target;
        }
    }
    return path;
}

// For example, "a.dat" gives ".", "/a.dat" gives "/", and "x/y/a.dat" gives "x/y".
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
        // Each call writes at most 1 GiB. A short write is normal, so the loop carries on from
        // where the last call stopped.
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

// A full copy of `from` as the new file `to`, synced; only for file systems without hard links.
bool copyInto(const QByteArray &from, const QByteArray &to, int *error)
{
    // O_NONBLOCK lets open return at once even if the source has become a pipe or device.
    const int in = ::open(from.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (in < 0) {
        *error = errno;
        return false;
    }
    // O_EXCL fails rather than overwrite an existing file. The copy starts as owner-only and then
    // takes the source's permission bits, including setuid, setgid and sticky.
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
        // A read of 0 ends the copy. A read error records errno and also leaves the loop through
        // the n <= 0 test.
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
    // Syncing makes the copy durable before keepPrevious renames it into place. A close error is
    // reported only when nothing failed earlier, so the first error wins.
    if (ok && ::fsync(out) != 0) {
        *error = errno;
        ok = false;
    }
    ::close(in);
    if (::close(out) != 0 && ok) {
        *error = errno;
        ok = false;
    }
    // On any failure the partial copy is removed, so no half-written previous version remains.
    if (!ok)
        ::unlink(to.constData());
    return ok;
}

// Makes `previous` name the file `target` names now, replacing in one step whatever it named:
// a hard link under a temporary name, renamed over it.
bool keepPrevious(const QByteArray &target, const QByteArray &previous, int *error)
{
    // mkostemp reserves a unique name. It is then closed and removed because link() needs a name
    // that does not exist; only the name is reused.
    QByteArray temp = previous + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        *error = errno;
        return false;
    }
    ::close(fd);
    ::unlink(temp.constData());
    // The hard link makes the temporary name a second name for the target's inode, so the old
    // bytes are kept without copying. The listed errors mean links cannot be made here, so the
    // code falls back to a full copy; any other error fails.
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
    // rename swaps the previous version in as one step, so a reader sees either the old previous
    // version or the new one.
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

void removeLeftovers(const QByteArray &target)
{
    const QFileInfo info(QFile::decodeName(target));
    QDir folder = info.dir();
    const QString base = info.fileName();
    // The glob catches candidates of the mkostemp shape; isLeftoverName then narrows them to base
    // + "." + six letters or digits.
    const QStringList names = folder.entryList({ base + QStringLiteral(".??????") },
                                               QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (!isLeftoverName(name, base))
            continue;
        const QByteArray leftover = QFile::encodeName(folder.filePath(name));
        struct stat st;
        // lstat does not follow links, so only regular files are deleted and a symlink with a
        // matching name is left alone.
        if (::lstat(leftover.constData(), &st) == 0 && S_ISREG(st.st_mode))
            ::unlink(leftover.constData());
    }
}

mode_t modeForNewFile()
{
    // The umask can only be read by setting it, so it is set to 0 and put back at once. For
    // example, a umask of 022 gives 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

SaveOutcome writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    // Hands the whole array to the sink in one piece and passes no previous-version name, so no
    // previous version is kept.
    return writeFileAtomically(path, [&bytes](const Sink &sink) { return sink(bytes); });
}

SaveOutcome writeFileAtomically(const QString &path, const Producer &produce,
                                const QString &keepPreviousAs)
{
    SaveOutcome out;
    // Resolving links first means the rename replaces the file the link points to, and the link
    // itself survives.
    const QByteArray target = resolveLinks(QFile::encodeName(path));

    struct stat old;
    // Any stat failure counts as "no file yet", and the new file then gets the umask-based mode.
    const bool hadFile = ::stat(target.constData(), &old) == 0;
    if (hadFile && !S_ISREG(old.st_mode)) {
        out.error = notRegular(path, old.st_mode);
        return out;
    }

    // The temporary file sits beside the target, so the final rename stays within one file system.
    QByteArray temp = target + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        out.error = QStringLiteral("the folder of %1 does not allow new files (%2)")
                        .arg(QFileInfo(path).fileName(), systemReason(errno));
        return out;
    }

    int error = 0;
    bool ok = true;
    // The replacement takes over the old file's permission bits. The owner change is tried only
    // when the owner differs from this process, and its result is ignored.
    if (hadFile) {
        ::fchmod(fd, old.st_mode & 07777);
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
            // Keep the owner of the file being replaced where allowed; either way it stays whole.
            [[maybe_unused]] const int owned = ::fchown(fd, old.st_uid, old.st_gid);
        }
    } else {
        ::fchmod(fd, modeForNewFile());
    }
    // Each piece from the producer is written in full. A producer that returns false without a
    // write error is reported as EIO.
    ok = produce([fd, &error](QByteArrayView piece) { return writeAll(fd, piece, &error); });
    if (!ok && error == 0)
        error = EIO;
    // The data is synced before the rename, so the target name never points at unwritten data.
    // fstat on the descriptor records the written file itself.
    if (ok && ::fsync(fd) != 0) {
        error = errno;
        ok = false;
    }
    struct stat written;
    if (ok && ::fstat(fd, &written) != 0) {
        error = errno;
        ok = false;
    }
    // A close error counts only if everything before succeeded, so the reported reason is the
    // first failure.
    if (::close(fd) != 0 && ok) {
        error = errno;
        ok = false;
    }
    const QByteArray previous = QFile::encodeName(keepPreviousAs);
    // A previous version is kept only when a file existed and a name for it was given. It is made
    // before the rename, so it still names the old contents.
    const bool keeping = hadFile && !previous.isEmpty();
    QString keepFailure;
    if (ok && keeping && !keepPrevious(target, previous, &error)) {
        keepFailure = QStringLiteral("the previous version cannot be kept as %1 (%2)")
                          .arg(QFileInfo(keepPreviousAs).fileName(), systemReason(error));
        ok = false;
    }
    // The rename replaces the target in one step; readers see either the whole old file or the
    // whole new one.
    if (ok && ::rename(temp.constData(), target.constData()) != 0) {
        error = errno;
        ok = false;
    }
    // On failure the temporary file is removed and the target still holds its old contents. A
    // failure to keep the previous version takes priority in the message.
    if (!ok) {
        ::unlink(temp.constData());
        out.error = keepFailure.isEmpty() ? systemReason(error) : keepFailure;
        return out;
    }
    // The renames are only durable once the folders that record them are on disk.
    if (!syncFolder(folderOf(target), &error)
        || (keeping && folderOf(previous) != folderOf(target)
            && !syncFolder(folderOf(previous), &error))) {
        // By now the rename has already happened, so this error is reported even though the target
        // holds the new bytes.
        out.error = systemReason(error);
        return out;
    }
    // Leftovers are cleared only after a complete save: temporary names of the target, and of the
    // previous version when one was kept.
    removeLeftovers(target);
    if (keeping)
        removeLeftovers(previous);
    out.ok = true;
    // The rename keeps the inode and modification time, so this stamp matches what stampOf would
    // then see for the target.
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
    // The stat check rejects folders, pipes and devices without opening them. After opening, fstat
    // checks again, because the path may name something else by then.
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
    // The stat size is only a capacity hint. Reading goes on until end of file, so a file that
    // grows while being read is read whole.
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
    // The stamp comes from the fstat taken before reading, not from the bytes actually read.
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
    // AutoCloseHandle makes closing the QFile close the descriptor as well. If open fails, the
    // descriptor is closed here instead.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        *error = isolated(file.errorString());
        ::close(fd);
        return false;
    }
    *stamp = stampFrom(st);
    return true;
}

// Only stat is used: the path must exist and be a regular file; read permission is not tested.
// error may be null.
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

bool isLeftoverName(const QString &name, const QString &baseName)
{
    // The name must be exactly baseName, a dot and six ASCII letters or digits. For example, with
    // baseName "notes.dat", "notes.dat.a1B2c3" matches but "notes.dat.ab-123" and "notes.dat.abc"
    // do not.
    if (name.size() != baseName.size() + 7 || !name.startsWith(baseName)
        || name.at(baseName.size()) != QLatin1Char('.'))
        return false;
    for (qsizetype i = baseName.size() + 1; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')))
            return false;
    }
    return true;
}

} // namespace SafeFile
