// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Refusing a second window on the same notebook, and answering later starts.
#include "gui/mainwindow/SingleInstance.h"

#include "AppIdentity.h"

#include <QMessageBox>
#include <QWindow>

SingleInstance::SingleInstance(const QString &dataFile)
    : m_lock(dataFile)
{
    // m_window is a QPointer, so a window that is gone, or one not yet attached, reads as null and
    // the request is ignored.
    QObject::connect(&m_lock, &NotebookLock::activationRequested, &m_lock, [this] {
        if (m_window)
            bringToFront(m_window);
    });
}

bool SingleInstance::claim(std::chrono::milliseconds answerTimeout)
{
    // Owned and Unguarded both let this program go on. HandedOver ends it with 0, because the
    // running program answered. InUse falls through to the warning box and exit code 1.
    switch (m_lock.claim(answerTimeout)) {
    case NotebookLock::Claim::Owned:
    case NotebookLock::Claim::Unguarded:
        return true;
    case NotebookLock::Claim::HandedOver:
        m_exitCode = 0;
        return false;
    case NotebookLock::Claim::InUse:
        break;
    }
    QMessageBox box(QMessageBox::Warning, QString::fromLatin1(AppIdentity::Name),
                    QStringLiteral("The notebook in this folder is already open in another "
                                   "Jottero, which does not answer. Close that one, then start "
                                   "Jottero again."),
                    QMessageBox::Ok);
    // The object name lets the box be found by name.
    box.setObjectName(QStringLiteral("NotebookInUse"));
    // The text is shown as typed, never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
    m_exitCode = 1;
    return false;
}

void SingleInstance::attach(QWidget *window)
{
    m_window = window;
}

void bringToFront(QWidget *window)
{
    // show() alone would leave a minimized window minimized, so showNormal() restores it first.
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->raise();
    window->activateWindow();
    // Under X11 the window manager is asked through the window handle as well.
    if (QWindow *handle = window->windowHandle())
        handle->requestActivate();
}
