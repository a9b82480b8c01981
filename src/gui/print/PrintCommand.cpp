// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The print command: given what the window shows, runs one job on the default printer with the
// busy display, and tells the user in one sentence when nothing could be printed.
#include "gui/print/PrintCommand.h"

#include "AppIdentity.h"
#include "core/notebook/WindowPort.h"
#include "core/print/PrintToDefault.h"
#include "gui/print/QtPrinter.h"

#include <QCoreApplication>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>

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

void PrintShownTask(WindowPort &window, const ShownTask &shown, QWidget *statusBar)
{
    window.setPointer(BusyPointer::Hourglass);
    window.setStatusText(QCoreApplication::translate("PrintCommand", "Printing... Please wait."));
    // The job never returns to the event loop, so paint the message now.
    if (statusBar)
        statusBar->repaint();
    // The job does not return to the event loop until it is handed over; each page it starts
    // is told in panel 1, and the window is painted again then.
    const PrintOutcome outcome = printOnDefaultPrinter(shown, [&window, statusBar](int page) {
        window.setStatusText(
            QCoreApplication::translate("PrintCommand", "Printing page %1... Please wait.")
                .arg(page));
        if (statusBar)
            statusBar->window()->repaint();
    });
    if (outcome != PrintOutcome::Printed) {
        window.setPointer(BusyPointer::Default);
        window.showMessage(
            outcome == PrintOutcome::NoPrinter
                ? QCoreApplication::translate("PrintCommand",
                                              "There is no default printer. Set one up in the "
                                              "system's printer settings and try again.")
                : QCoreApplication::translate("PrintCommand",
                                              "The printer did not accept the task. Check the "
                                              "printer and try again."));
    }
    window.setStatusText(QCoreApplication::translate("PrintCommand", "Ready"));
    window.setPointer(BusyPointer::Default);
}
