// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A task's printout on a real printer.
#pragma once

#include "core/print/PrintService.h"
#include "core/print/ShownTask.h"

#include <functional>

class QPrinter;

// One job on the given printer: false when it refused the job or a page. `pageStarted`, when
// given, is told each page's number as the job starts it.
bool printOn(QPrinter &printer, const ShownTask &shown,
             const std::function<void(int page)> &pageStarted = {});
// One job on the default printer, reached without a dialog.
PrintOutcome printOnDefaultPrinter(const ShownTask &shown,
                                   const std::function<void(int page)> &pageStarted = {});
