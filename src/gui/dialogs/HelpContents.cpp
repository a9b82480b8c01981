// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The one way both help commands open the help, so that they behave the same.
#include "gui/dialogs/HelpContents.h"

#include "AppIdentity.h"
#include "gui/help/HelpViewer.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QWidget>

#include <exception>

void OpenHelpContents(QWidget *caller, const QString &helpFileName, const QString &notebookFolder)
{
    if (helpFileName.isEmpty()) {
        QMessageBox box(
            QMessageBox::Information, caller ? caller->windowTitle() : QString(),
            QCoreApplication::translate("OpenHelpContents",
                                        "Unable to display Help Contents. Help file not found."),
            QMessageBox::Ok, caller);
        box.setTextFormat(Qt::PlainText);
        box.exec();
        return;
    }
    QString failure;
    try {
        HelpViewer::openContents(helpFileName, caller, notebookFolder);
    } catch (const std::exception &error) {
        failure = QString::fromLocal8Bit(error.what());
    }
    if (!failure.isNull()) {
        // The viewer's reason may name a file: never read it as markup.
        QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(AppIdentity::Name), failure,
                        QMessageBox::Ok, caller);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }
}
