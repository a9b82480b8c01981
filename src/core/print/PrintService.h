// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the program asks of the printing module: the module links Qt Print Support, which the
// program loads only when the user first prints, so starting never pays for it.
#pragma once

#include "core/print/ShownTask.h"

#include <QObject>

#include <functional>

enum class PrintOutcome { Printed, NoPrinter, Refused };

class PrintService
{
public:
    virtual ~PrintService() = default;
    // One job on the system's default printer, reached without a dialog. `pageStarted`, when
    // given, is told each page's number as the job starts it.
    virtual PrintOutcome printOnDefaultPrinter(const ShownTask &shown,
                                               const std::function<void(int page)> &pageStarted)
        = 0;
};

#define JOTTERO_PRINT_SERVICE_IID "jottero.PrintService/1"
Q_DECLARE_INTERFACE(PrintService, JOTTERO_PRINT_SERVICE_IID)
