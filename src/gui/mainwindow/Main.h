// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's entry: load the notebook, then open the main window.
#pragma once

#include "core/platform/CommandLine.h"

// Runs the program inside an existing QApplication. Once its window has closed and everything is
// saved, it may end the process itself; otherwise it returns the exit code. `show` names a task
// to select, in this program or in one that has the notebook open already.
int Main(const CommandLine::TaskToShow &show = {});
