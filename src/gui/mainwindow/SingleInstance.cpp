// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Refusing a second window on the same notebook, and answering later starts.
#include "gui/mainwindow/SingleInstance.h"

#include "AppIdentity.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QWindow>

SingleInstance::SingleInstance(const QString &dataFile)
    : m_lock(dataFile)
{
    QObject::connect(&m_lock, &NotebookLock::activationRequested, &m_lock,
                     [this](const NotebookLock::Selection &selection) {
                         if (!m_window)
                             return;
                         bringToFront(m_window);
                         if (m_select && !selection.group.isEmpty())
                             m_select(selection);
                     });
}

bool SingleInstance::claim(std::chrono::milliseconds answerTimeout,
                           const NotebookLock::Selection &selection)
{
    switch (m_lock.claim(answerTimeout, selection)) {
    case NotebookLock::Claim::Owned:
    case NotebookLock::Claim::Unguarded:
        return true;
    case NotebookLock::Claim::HandedOver:
        m_exitCode = 0;
        return false;
    case NotebookLock::Claim::InUse:
        break;
    }
    QMessageBox box(
        QMessageBox::Warning, QString::fromLatin1(AppIdentity::Name),
        QCoreApplication::translate("SingleInstance",
                                    "The notebook in this folder is already open in another "
                                    "Jottero, which does not answer. Close that one, then start "
                                    "Jottero again."),
        QMessageBox::Ok);
    box.setObjectName(QStringLiteral("NotebookInUse"));
    box.setTextFormat(Qt::PlainText);
    box.exec();
    m_exitCode = 1;
    return false;
}

void SingleInstance::attach(QWidget *window,
                            std::function<void(const NotebookLock::Selection &)> select)
{
    m_window = window;
    m_select = std::move(select);
}

void bringToFront(QWidget *window)
{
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
