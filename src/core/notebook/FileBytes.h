// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a whole file into one buffer that the kernel is asked to back with huge pages, so a
// large notebook costs a few dozen page faults to read rather than one for every 4 KB.
#pragma once

#include <QByteArray>

namespace FileBytes {

// The bytes of the open file `fd` from `offset` to its end, also when the file grew or shrank
// since its size was asked. The file offset of `fd` is left alone. On failure returns false
// with errno set, and leaves `out` as it was.
bool readFrom(int fd, qint64 offset, QByteArray &out);

// Asks the kernel to back the whole pages inside [data, data + size) with huge pages. Only a
// hint: without it (or on a kernel that refuses it) the memory works as any other.
void adviseHugePages(char *data, qsizetype size);

} // namespace FileBytes
