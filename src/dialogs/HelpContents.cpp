// The one way both help commands open the help, so that they behave the same.
#include "dialogs/HelpContents.h"

#include "help/HelpViewer.h"

#include <QMessageBox>
#include <QWidget>

#include <exception>

// An empty name never reaches the viewer: an information box captioned like the caller, or with no
// caption without one, reports it.
void OpenHelpContents(QWidget *caller, const QString &helpFileName)
{
    if (helpFileName.isEmpty()) {
        QMessageBox box(QMessageBox::Information, caller ? caller->windowTitle() : QString(),
                        QStringLiteral("Unable to display Help Contents. Help file not found."),
                        QMessageBox::Ok, caller);
        box.exec();
        return;
    }
    QString failure;
    // Only a std::exception from the viewer is caught; its message becomes the failure text.
    try {
        HelpViewer::openContents(helpFileName, caller);
    } catch (const std::exception &error) {
        failure = QString::fromLocal8Bit(error.what());
    }
    // Null, not empty: the text is set only in the handler, so the box shows only after a thrown
    // exception.
    if (!failure.isNull()) {
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Jottero"), failure, QMessageBox::Ok,
                        caller);
        box.exec();
    }
}
