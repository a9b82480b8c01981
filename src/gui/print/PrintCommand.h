// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// File > Print Task: prints the task the main window shows on the system's default printer.
#pragma once

#include "core/print/ShownTask.h"

class PrintModule;
class QWidget;
class WindowPort;

// The menu command: busy display on `window` (its status text painted at once on `statusBar`),
// the printing module loaded if it is not yet, the job, and a message box when it could not be
// printed.
void PrintShownTask(WindowPort &window, PrintModule &module, const ShownTask &shown,
                    QWidget *statusBar);
