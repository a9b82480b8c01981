// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The print command: given what the window shows, runs one job on the default printer with the
// busy display, and tells the user in one sentence when nothing could be printed.
#include "gui/print/PrintCommand.h"

#include "core/notebook/WindowPort.h"
#include "core/print/PrintService.h"
#include "gui/print/PrintModule.h"

#include <QCoreApplication>
#include <QWidget>

void PrintShownTask(WindowPort &window, PrintModule &module, const ShownTask &shown,
                    QWidget *statusBar)
{
    window.setPointer(BusyPointer::Hourglass);
    window.setStatusText(QCoreApplication::translate("PrintCommand", "Printing... Please wait."));
    // The job never returns to the event loop, so paint the message now.
    if (statusBar)
        statusBar->repaint();
    QString error;
    PrintService *printing = module.service(&error);
    if (!printing) {
        window.setPointer(BusyPointer::Default);
        window.showMessage(
            QCoreApplication::translate("PrintCommand",
                                        "Nothing was printed: Jottero could not load its "
                                        "printing module. Installing Jottero again should "
                                        "bring it back.\n\n%1")
                .arg(error));
        window.setStatusText(QCoreApplication::translate("PrintCommand", "Ready"));
        return;
    }
    // The job does not return to the event loop until it is handed over; each page it starts
    // is told in panel 1, and the window is painted again then.
    const PrintOutcome outcome
        = printing->printOnDefaultPrinter(shown, [&window, statusBar](int page) {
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
