// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A task's printout on a real printer: the job is named after the program, and the default CUPS
// destination is asked for only when the user prints.
#include "modules/print/Printing.h"

#include "AppIdentity.h"
#include "core/print/PrintToDefault.h"
#include "modules/print/QtPrinter.h"

#include <QPrinter>
#include <QPrinterInfo>

bool printOn(QPrinter &printer, const ShownTask &shown,
             const std::function<void(int page)> &pageStarted)
{
    printer.setDocName(QString::fromLatin1(AppIdentity::Name));
    QtPrinter port(printer);
    if (!port.begin())
        return false;
    PrintToDefault job(port, shown);
    job.setPageStarted(pageStarted);
    job.PrintTask();
    return port.succeeded();
}

PrintOutcome printOnDefaultPrinter(const ShownTask &shown,
                                   const std::function<void(int page)> &pageStarted)
{
    // The print subsystem is first touched here, never at start-up.
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return PrintOutcome::NoPrinter;
    QPrinter printer(info, QPrinter::HighResolution);
    return printOn(printer, shown, pageStarted) ? PrintOutcome::Printed : PrintOutcome::Refused;
}
