// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The journal of a large notebook: what was typed into its task texts since the data file was
// last written whole, appended in small records so that an autosave costs a few bytes instead
// of a rewrite of the file. It lives in the state folder, names the version of the data file its
// records apply to, and is replayed into that version at the next start. The data file stays
// the one source and format: the journal only ever bridges the time until the next full save.
#pragma once

#include "core/notebook/Notebook.h"
#include "core/notebook/SafeFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QVector>

namespace Journal {

// Notebooks whose file is larger than this are journalled; smaller ones are simply rewritten.
inline constexpr qint64 LargeNotebookBytes = 1048576;

enum class Kind : quint8 {
    // Bytes `offset` .. `offset + removed` of a task text (its UTF-8 bytes as the data file
    // holds them) replaced by `inserted`; the text is then `lengthAfter` bytes long.
    TextDelta = 1,
    // The group `group` shows its task `task`.
    ShownTask = 2,
    // A full save wrote the notebook, as the records before this one make it, to a new file
    // with `stamp` (taken before its rename, which keeps device, inode, size and time).
    SavedAs = 3,
};

struct Record
{
    Kind kind = Kind::TextDelta;
    int group = 0;
    int task = 0;
    qint64 offset = 0;
    qint64 removed = 0;
    qint64 lengthAfter = 0;
    QByteArray inserted;
    SafeFile::Stamp stamp;

    bool operator==(const Record &) const = default;
};

// The header: the format's name and version, and the stamp of the data file the records apply to.
QByteArray header(const SafeFile::Stamp &stamp);
// One record as it is appended: its length, a checksum, then its contents.
QByteArray record(const Record &record);

struct Parsed
{
    // False when the bytes do not start with a whole, valid header (an empty file, another
    // format or version).
    bool valid = false;
    SafeFile::Stamp stamp;
    QList<Record> records;
    // Bytes that belong to whole, valid records (with the header); the rest is a torn tail.
    qsizetype used = 0;
};
// Reads a journal; a record cut short or failing its checksum ends it (a write that a kill
// interrupted), and everything before it still counts.
Parsed parse(QByteArrayView bytes);

// The record that turns `before` into `after`: their common beginning and end are kept.
Record delta(int group, int task, QByteArrayView before, QByteArrayView after);

// A task text's bytes as the data file holds them, for the records' offsets.
QByteArray textBytes(const StoredText &text);

// Which records apply to the data file found with `file`: all of them when the header names it
// (From::Header), those after the last SavedAs naming it (From::SavedAs), or none when the
// file is another version (From::None). `first` is the index of the first record to apply.
enum class From { Header, SavedAs, None };
From fit(const Parsed &journal, const SafeFile::Stamp &file, qsizetype *first);

// Applies records[first..] to `nb` in order, each checked first (the task exists, the bytes
// removed lie within its text, the length after matches, the result is UTF-8). False, with
// `nb` unchanged and `error` saying which check failed, when any check fails.
bool apply(Notebook &nb, const QList<Record> &records, qsizetype first, QString *error);

// Records from `written` (the notebook as the data file and the journal hold it) to `now`, when
// the two differ only in task texts and in the task each group shows; false when anything else
// differs (a full save is needed). `bytes` caches, per task slot, the bytes of texts of
// `written` that are not kept as bytes; it is brought up to date for `now`.
bool changes(const Notebook &written, const Notebook &now, QVector<QByteArray> &bytes,
             QList<Record> *records);

// The journal's file for the notebook at `dataFile` under `stateHome`, named like its version
// history's folder.
QString fileFor(const QString &stateHome, const QString &dataFile);

// Starts the journal afresh for the data file found with `stamp` (written to a temporary name,
// synced and renamed over the old one). Returns an empty string or why it failed.
QString start(const QString &file, const SafeFile::Stamp &stamp);
// Appends `bytes` and syncs them. Returns an empty string or why it failed.
QString append(const QString &file, QByteArrayView bytes);
// Moves a journal that cannot be applied aside (beside it, with the time in its name), never
// deleting it; returns the new name, or an empty string when it could not be moved.
QString moveAside(const QString &file);

} // namespace Journal
