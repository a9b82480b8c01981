// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// How the main window's controls look together: whole group names that scroll, a margin around
// the text, and heights that keep strips, text box and status bar from covering each other.
#include "core/layout/Layout.h"
#include "core/layout/Twips.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/mainwindow/StatusBar.h"
#include "gui/mainwindow/TabStrip.h"

#include <QPlainTextEdit>

void MainWindow::setUpLook()
{
    // Group tabs take their names' natural widths; what does not fit is reached by scrolling.
    UpTab->setElideMode(Qt::ElideNone);
    UpTab->setUsesScrollButtons(true);
    // The text keeps a little distance from the box's edges.
    Text->document()->setDocumentMargin(Twips::toPixelsX(90));
}

void MainWindow::fitControlHeights()
{
    // The design heights were made for shorter controls than the real ones. The positions stay
    // as designed; each strip ends where the text box begins, and the text box ends where the
    // status bar, at its real height, begins.
    const int textTop = Text->y();
    UpTab->resize(UpTab->width(),
                  qMax(0, qMin(Twips::toPixelsY(Design::UpTabHeight), textTop - UpTab->y())));
    TaskTab->resize(TaskTab->width(),
                    qMax(0, qMin(Twips::toPixelsY(Design::TaskTabHeight), textTop - TaskTab->y())));
    // Tabs and arrows stay within what the next control leaves in sight.
    UpTab->setTabHeightLimit(qMax(1, TaskTab->y() - UpTab->y()));
    TaskTab->setTabHeightLimit(qMax(1, TaskTab->height()));
    const int room = centralWidget()->height() - textTop;
    if (room > 0 && Text->height() > room)
        Text->resize(Text->width(), room);
}
