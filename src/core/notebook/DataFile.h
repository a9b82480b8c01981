// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The byte format of the data file: pure functions between bytes and a notebook.
#pragma once

#include "core/notebook/Notebook.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <functional>

namespace DataFile {

// The file written when none exists: one group "Group 1" with one task "Task 1".
QByteArray defaultContents();

// The one-line file of a reset: one default group, keeping the font and both policies of `from`.
QByteArray resetContents(const Notebook &from);

// The whole notebook as the file holds it (UTF-8, CR LF line ends).
QByteArray write(const Notebook &nb);

// Takes the next piece of a file's bytes; false when it could not be written.
using Sink = std::function<bool(QByteArrayView)>;

// The same bytes as `write`, handed to `sink` in pieces of at most a megabyte, so that the whole
// file is never held in memory; texts unchanged since they were read are handed on straight from
// the buffer they were read into. Stops and returns false once the sink fails.
bool write(const Notebook &nb, const Sink &sink);

// Reads a whole file into `out`, replacing it only on success. On failure returns false and
// sets `error` to a one-line description of what is wrong. Each item is read as UTF-8 when its
// bytes are valid UTF-8 and as Windows-1252 otherwise, whatever the other items are. The task
// texts that are UTF-8 share the data of `bytes` until they are needed (so `bytes` must own its
// data, not be raw data).
bool read(const QByteArray &bytes, Notebook &out, QString *error);

// Reads the rest of `device` as `read` reads its bytes. A device that fails to read fails with
// its error string.
bool read(QIODevice &device, Notebook &out, QString *error);

// File bytes as text: UTF-8 when they are valid UTF-8, otherwise Windows-1252.
QString decode(const QByteArray &bytes);

} // namespace DataFile
