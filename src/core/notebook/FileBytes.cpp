// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-file reads into memory advised for huge pages.
#include "core/notebook/FileBytes.h"

#include <cerrno>
#include <cstdint>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Below this a buffer spans no whole huge page, and the advice would only split the mapping.
constexpr qsizetype HugePage = 2 * 1024 * 1024;

// Reads into `into` at `offset` until it is full or the file ends; the bytes read, or -1.
qsizetype readAt(int fd, char *into, qsizetype size, qint64 offset)
{
    qsizetype done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, into + done, size_t(size - done), off_t(offset + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

// An array of `size` bytes, not yet written, whose data starts on a huge page boundary and whose
// room ends on one, all of it advised for huge pages: the file then fills whole huge pages
// only, as a read of it must fault in every one. (Placed by the array's own allocator, which
// leaves the room before the boundary untouched, so it costs address space only; the array
// frees and grows as any other.)
QByteArray hugePageArray(qsizetype size)
{
    if (size < HugePage)
        return QByteArray(size, Qt::Uninitialized);
    // Room for the closing zero the array keeps after its bytes, up to the next boundary.
    const qsizetype room = (size + 1 + HugePage - 1) / HugePage * HugePage;
    QArrayData *header = nullptr;
    void *data = QArrayData::allocate(&header, 1, HugePage, room, QArrayData::KeepSize);
    if (!data)
        return QByteArray(size, Qt::Uninitialized);
    FileBytes::adviseHugePages(static_cast<char *>(data), room);
    QByteArray bytes(QByteArray::DataPointer(static_cast<QTypedArrayData<char> *>(header),
                                             static_cast<char *>(data), size));
    bytes.data()[size] = '\0';
    return bytes;
}

} // namespace

namespace FileBytes {

void adviseHugePages(char *data, qsizetype size)
{
    if (size < HugePage)
        return;
    const auto page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    const auto begin = (std::uintptr_t(data) + page - 1) / page * page;
    const auto end = (std::uintptr_t(data) + std::uintptr_t(size)) / page * page;
    if (end > begin)
        ::madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
}

bool readFrom(int fd, qint64 offset, QByteArray &out)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return false;
    const qsizetype expected = qMax<qsizetype>(0, qsizetype(st.st_size) - qsizetype(offset));
    // One allocation of the size the file has, advised before its pages are first touched:
    // the read then faults in whole huge pages.
    QByteArray bytes = hugePageArray(expected);
    const qsizetype got = readAt(fd, bytes.data(), expected, offset);
    if (got < 0)
        return false;
    if (got < expected) {
        bytes.truncate(got);
    } else {
        // The file may have grown since it was measured: the rest in pieces, to its end.
        char piece[65536];
        for (;;) {
            const qsizetype more
                = readAt(fd, piece, qsizetype(sizeof piece), offset + bytes.size());
            if (more < 0)
                return false;
            if (more == 0)
                break;
            bytes.append(piece, more);
        }
    }
    out = std::move(bytes);
    return true;
}

} // namespace FileBytes
