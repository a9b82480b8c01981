// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's entry: load the notebook, then open the main window.
#pragma once

#include "core/platform/CommandLine.h"

// Runs the program inside an existing QApplication. Once its window has closed and everything is
// saved, it may end the process itself; otherwise it returns the exit code. `show` names a task
// to select, in this program or in one that has the notebook open already. `notebookFolder` is
// the absolute path of the folder whose notebook to open; the help file is looked for there
// first.
// The notebook's folder: the one the command line named, else the folder the program was started
// in. The only look at the process's current folder; everything else is handed the result.
QString notebookFolder(const QString &named);

int Main(const QString &notebookFolder, const CommandLine::TaskToShow &show = {});
