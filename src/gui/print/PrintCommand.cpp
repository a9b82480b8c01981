// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The print command: reads what the window shows, runs one job on the default printer with the
// busy display, and tells the user in one sentence when nothing could be printed.
#include "gui/print/PrintCommand.h"

#include "core/notebook/Notebook.h"
#include "core/print/PrintToDefault.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/mainwindow/StatusBar.h"
#include "gui/mainwindow/TabStrip.h"
#include "gui/print/QtPrinter.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPrinterInfo>

ShownTask shownTask(const MainWindow &window, const Notebook &nb)
{
    ShownTask shown;
    // The full captions, never a tab's shortened display.
    shown.groupCaption = window.upTab()->selectedCaption();
    shown.taskCaption = window.taskTab()->selectedCaption();
    shown.alertText = window.statusPanels()->panelText(3);
    shown.text = window.textBox()->toPlainText();
    shown.fontName = nb.TextFontName;
    shown.fontSize = float(nb.TextFontSize);
    shown.fontBold = nb.TextFontBold != 0;
    shown.fontItalic = nb.TextFontItalic != 0;
    return shown;
}

bool printOn(QPrinter &printer, const ShownTask &shown,
             const std::function<void(int page)> &pageStarted)
{
    printer.setDocName(QStringLiteral("Jottero"));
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

void PrintShownTask(MainWindow &window, const Notebook &nb)
{
    window.setPointer(BusyPointer::Hourglass);
    window.setStatusText(QStringLiteral("Printing... Please wait."));
    // The job never returns to the event loop, so paint the message now.
    window.statusPanels()->repaint();
    // The job does not return to the event loop until it is handed over; each page it starts
    // is told in panel 1, and the window is painted again then.
    const PrintOutcome outcome = printOnDefaultPrinter(shownTask(window, nb), [&window](int page) {
        window.setStatusText(
            QCoreApplication::translate("PrintCommand", "Printing page %1... Please wait.")
                .arg(page));
        window.repaint();
    });
    if (outcome != PrintOutcome::Printed) {
        window.setPointer(BusyPointer::Default);
        window.showMessage(outcome == PrintOutcome::NoPrinter
                               ? QStringLiteral("There is no default printer. Set one up in the "
                                                "system's printer settings and try again.")
                               : QStringLiteral("The printer did not accept the task. Check the "
                                                "printer and try again."));
    }
    window.setStatusText(QStringLiteral("Ready"));
    window.setPointer(BusyPointer::Default);
}
