// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Signals and the session manager's end reach the main window's close through the event loop.
#include "gui/mainwindow/CleanEnd.h"

#include "gui/mainwindow/MainWindow.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QThread>

#include <cstdlib>

#if QT_CONFIG(sessionmanager)
#include <QSessionManager>
#endif

namespace {

// Closes menus and modal boxes, the topmost first; a box answers as its Cancel or Escape
// would, so the code that opened it takes its ordinary way out.
void dismissModalWidgets()
{
    for (int guard = 0; guard < 32; ++guard) {
        if (QWidget *popup = QApplication::activePopupWidget()) {
            popup->close();
            continue;
        }
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        // Escape picks a message box's Cancel or No; a dialog without such a button is
        // rejected.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(modal, &escape);
        if (!modal->isVisible())
            continue;
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    }
}

} // namespace

CleanEnd::CleanEnd(QObject *parent)
    : QObject(parent)
{
    connect(&m_signals, &TerminationSignals::terminationRequested, this, &CleanEnd::requestEnd);
    // Polled only while a dismissed box's code has not returned yet.
    m_retry.setInterval(20);
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &CleanEnd::step);
#if QT_CONFIG(sessionmanager)
    connect(
        qApp, &QGuiApplication::commitDataRequest, this,
        [this](QSessionManager &) { saveForSessionEnd(); }, Qt::DirectConnection);
    connect(
        qApp, &QGuiApplication::saveStateRequest, this,
        [this](QSessionManager &) { saveForSessionEnd(); }, Qt::DirectConnection);
#endif
    // A session manager's "die", or any other quit, ends the main loop without a close: what
    // is open is saved on the way out all the same.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        if (m_window && m_window->isVisible()) {
            m_window->stopAsking();
            m_window->saveOnExit();
        }
    });
}

void CleanEnd::attach(MainWindow *mainWindow)
{
    m_window = mainWindow;
    if (m_goal != Goal::None) {
        m_window->stopAsking();
        m_retry.start(0);
    }
}

void CleanEnd::requestEnd()
{
    pursue(Goal::Close);
}

void CleanEnd::saveForSessionEnd()
{
    pursue(m_goal == Goal::Close ? Goal::Close : Goal::Save);
    // Idle, as it usually is, the notebook is on disk before the session manager is told so.
    if (m_goal == Goal::Save && m_window && stackIsClean())
        step();
}

void CleanEnd::pursue(Goal goal)
{
    if (m_goal == Goal::None)
        m_since.start();
    m_goal = goal;
    // What the user typed before the request is taken in first, even the keys still on their
    // way from the window system: the entry they went to keeps them.
    if (!m_syncing) {
        m_syncing = true;
        QGuiApplication::sync();
        m_syncing = false;
    }
    if (m_window) {
        m_window->stopAsking();
        m_window->stopEntry();
    }
    // Boxes open when the request came are dismissed now; boxes opened by the code they return
    // to are dismissed as they come.
    dismissModalWidgets();
    m_retry.start(0);
}

bool CleanEnd::stackIsClean() const
{
    return !m_window->entryRunning() && !QApplication::activeModalWidget()
        && !QApplication::activePopupWidget() && QThread::currentThread()->loopLevel() <= 1;
}

void CleanEnd::step()
{
    if (m_goal == Goal::None || !m_window)
        return;
    if (!stackIsClean()) {
        if (m_since.elapsed() < LongestWaitMs) {
            // A dismissed box's exec() or an ended entry that has not returned yet: close only
            // from the main loop, so no caller resumes on a closed window and changes the
            // notebook after it was saved.
            m_window->stopEntry();
            dismissModalWidgets();
            m_retry.start();
            return;
        }
        // Something keeps a loop of its own running past every dismissal: the notebook is
        // saved from here, and for an end the process goes without returning to that code.
        m_window->saveOnExit();
        if (m_goal == Goal::Close)
            std::_Exit(m_window->exitSaveFailed() ? EXIT_FAILURE : EXIT_SUCCESS);
        m_goal = Goal::None;
        m_window->resumeAsking();
        return;
    }
    const Goal goal = m_goal;
    m_goal = Goal::None;
    if (goal == Goal::Close) {
        m_window->close();
    } else {
        m_window->saveOnExit();
        m_window->resumeAsking();
    }
}
