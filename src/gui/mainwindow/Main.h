// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's entry: load the notebook, then open the main window.
#pragma once

// Runs the program inside an existing QApplication. Once its window has closed and everything is
// saved, it may end the process itself; otherwise it returns the exit code.
int Main();
