// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// File > Print Task: prints the task the main window shows on the system's default printer.
#pragma once

#include "core/print/ShownTask.h"

#include <functional>

class QPrinter;
class QWidget;
class WindowPort;

enum class PrintOutcome { Printed, NoPrinter, Refused };

// One job on the given printer: false when it refused the job or a page. `pageStarted`, when
// given, is told each page's number as the job starts it.
bool printOn(QPrinter &printer, const ShownTask &shown,
             const std::function<void(int page)> &pageStarted = {});
// One job on the default printer, reached without a dialog.
PrintOutcome printOnDefaultPrinter(const ShownTask &shown,
                                   const std::function<void(int page)> &pageStarted = {});

// The menu command: busy display on `window` (its status text painted at once on `statusBar`),
// the job, and a message box when it could not be printed.
void PrintShownTask(WindowPort &window, const ShownTask &shown, QWidget *statusBar);
