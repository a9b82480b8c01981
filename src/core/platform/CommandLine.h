// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The command line: what to show and which folder's notebook to open, settled before any window.
#pragma once

#include <QString>
#include <QStringList>

class QTextStream;

namespace CommandLine {

// apply() returns this when the program should go on and open its window.
constexpr int Proceed = -1;
// apply() returns this for --remind: tell the desktop about due tasks instead of opening.
constexpr int Remind = -2;

// The id shared by the desktop entry, the icon and the metadata, so the desktop matches the
// running window to its launcher.
QString applicationId();

// "Jottero 2.0".
QString versionText();

// The folder of the per-user notebook: $XDG_DATA_HOME/Jottero, where XDG_DATA_HOME falls back to
// ~/.local/share when unset or not absolute.
QString userNotebookFolder(const QString &xdgDataHome, const QString &home);

// The arguments without the program's name, decoded as the system encodes file names.
QStringList arguments(int argc, char *argv[]);

// --group NAME [--task NAME]: what to show once the notebook is open (empty: nothing).
struct TaskToShow
{
    QString group;
    QString task;
};

// Handles --help and --version, notes --group and --task in `show` (when given), and sets
// `notebookFolder` (when given) to the absolute path of the notebook's folder: FOLDER, or the
// per-user folder, created when missing; left empty when the command line names no folder, so
// the caller keeps the one it was started in. The process's current folder is never changed.
// Returns Proceed, or the exit code when the program should end: 0 after help or version, 2 for
// a bad command line or a folder that cannot be used. Touches no file and needs no application
// object until the command line is known to be good.
int apply(const QStringList &arguments, QTextStream &out, QTextStream &err,
          TaskToShow *show = nullptr, QString *notebookFolder = nullptr);

} // namespace CommandLine
