// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// File > Print Task: prints the task the main window shows on the system's default printer.
#pragma once

#include "core/print/ShownTask.h"

#include <functional>

class MainWindow;
class QPrinter;
class Notebook;

enum class PrintOutcome { Printed, NoPrinter, Refused };

// What the window shows of the selected task, with the notebook's text font.
ShownTask shownTask(const MainWindow &window, const Notebook &nb);

// One job on the given printer: false when it refused the job or a page. `pageStarted`, when
// given, is told each page's number as the job starts it.
bool printOn(QPrinter &printer, const ShownTask &shown,
             const std::function<void(int page)> &pageStarted = {});
// One job on the default printer, reached without a dialog.
PrintOutcome printOnDefaultPrinter(const ShownTask &shown,
                                   const std::function<void(int page)> &pageStarted = {});

// The menu command: busy display, the job, and a message box when it could not be printed.
void PrintShownTask(MainWindow &window, const Notebook &nb);
