// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Where the help viewer finds a help file given by a bare name, and which name the program uses.
#pragma once

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace HelpLookup {

// The help file name this build was made with; empty when built without a help file.
QString builtInHelpFileName();

// The folders a bare name is looked up in, in order: the notebook's folder (when not empty), the
// installed data folder, the folder of the running executable.
QStringList searchFolders(const QString &notebookFolder);

struct Result
{
    QString path; // absolute path of the file found, empty when none
    QStringList looked; // every place tried, in order
    QStringList passedOver; // for each place tried, why it was not taken; empty when missing
};

// The names a bare help file name is looked up under for `locale`, best first: "Jottero.hlp"
// under a German locale gives "Jottero.de.hlp", then "Jottero.hlp". The plain name is the
// English help, so an English locale adds nothing.
QStringList namesFor(const QString &name, const QLocale &locale);

// Looks a name up: a name with a folder part is taken as it stands; a bare name is tried under
// each of its names for `locale` in each of the folders in turn. Only readable regular files
// count; nothing is opened.
Result find(const QString &name, const QStringList &folders, const QLocale &locale = QLocale::c());

// A help file is a few pages of text; anything far larger is not one.
constexpr qint64 MaxHelpFileSize = 1024 * 1024;

struct ReadOutcome
{
    bool ok = false;
    QString error; // why the file was refused, one line
    QByteArray bytes;
};

// Reads the help file at `path`: refused unless it is a regular file (checked before it is
// opened, and again on the opened file, which is opened without blocking) of at most `maxSize`
// bytes. A pipe, a device or a folder is never opened for reading.
ReadOutcome read(const QString &path, qint64 maxSize = MaxHelpFileSize);

} // namespace HelpLookup
