// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// File mechanics that never damage the file they replace: atomic, durable writes; reads that
// refuse anything but a regular file; stamps that tell when another program changed a file.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>

namespace SafeFile {

// What identifies one version of a file on disk. Two stamps differ when another program
// replaced, rewrote or touched the file in between.
struct Stamp
{
    bool exists = false;
    qint64 size = 0;
    qint64 mtimeSec = 0;
    qint64 mtimeNsec = 0;
    quint64 inode = 0;
    quint64 device = 0;

    bool operator==(const Stamp &) const = default;
};

struct SaveOutcome
{
    bool ok = false;
    // The write was withdrawn because the caller's check before the rename said the target
    // changed; the target is as the other program left it.
    bool overtaken = false;
    QString error; // one line, for the failure box
    Stamp stamp; // the file as written, when ok
};

struct ReadOutcome
{
    bool ok = false;
    QString error;
    QByteArray bytes;
    Stamp stamp; // the file as read, when ok
};

// Replaces `path` (following a symlink to its target) by `bytes`: a temporary file beside the
// target, written whole, synced, renamed over the target, and the folder synced. The target is
// never written in place, so whatever happens it holds either the old or the new bytes. After
// a successful write, temporary files that interrupted writes of earlier runs left beside the
// target are removed (only names of our own making; see isTemporaryName).
SaveOutcome writeFileAtomically(const QString &path, const QByteArray &bytes);

// Takes the next piece of the bytes being written; false when it could not be written.
using Sink = std::function<bool(QByteArrayView)>;
// Hands all the bytes of the new file to the sink, in order; false once the sink failed.
using Producer = std::function<bool(const Sink &)>;

// As above, with the bytes made while they are written. When `keepPreviousAs` is not empty and
// the target exists, the target as it was is kept under that name (a hard link made and renamed
// over it, so never a copy) just before the new file replaces it; a failed write leaves both
// files as they were.
//
// `stillCurrent`, when given, runs once the new file is complete, just before the target is
// touched: false withdraws the write (the outcome is `overtaken`), so a target another program
// replaced meanwhile is not replaced unseen. `beforeRename`, when given, then learns the stamp
// of the new file (which its rename keeps) just before it replaces the target.
SaveOutcome writeFileAtomically(const QString &path, const Producer &produce,
                                const QString &keepPreviousAs = QString(),
                                const std::function<bool()> &stillCurrent = {},
                                const std::function<void(const Stamp &)> &beforeRename = {});

// Reads `path` whole, refusing (without blocking) anything but a regular file.
ReadOutcome readRegularFile(const QString &path);

// Opens `path` for reading into `file`, refusing (without blocking) anything but a regular
// file; `stamp` is the file as opened.
bool openRegularFile(const QString &path, QFile &file, Stamp *stamp, QString *error);

// Whether `path` names a regular file (a symlink is followed); when it does not, `error` says
// what it is. Never opens the file.
bool checkReadableRegularFile(const QString &path, QString *error);

// The stamp of `path` as it is now (a symlink is followed); `exists` is false when there is no
// file.
Stamp stampOf(const QString &path);

// Whether `name` has the form of the temporary files that saves of `baseName` make, which no
// person would choose: ".Jottero.dat.<process id>.<8 letters or digits>.tmp". `pid` receives
// the process id of the program that made it.
bool isTemporaryName(const QString &name, const QString &baseName, qint64 *pid = nullptr);

} // namespace SafeFile
