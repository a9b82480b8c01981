// Signals and the session manager's end reach the main window's close through the event loop.
#include "mainwindow/CleanEnd.h"

#include "mainwindow/MainWindow.h"
#include "mainwindow/Placement.h"
#include "notebook/NotebookStore.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QThread>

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
}

void CleanEnd::attach(MainWindow *mainWindow)
{
    m_window = mainWindow;
    if (m_ending)
        m_retry.start(0);
}

void CleanEnd::requestEnd()
{
    m_ending = true;
    // Boxes open when the request came are dismissed; a box the close itself opens (a failed
    // save's Retry/Cancel) stays, unless another request comes.
    dismissModalWidgets();
    m_retry.start(0);
}

void CleanEnd::step()
{
    if (!m_ending || !m_window)
        return;
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget()
        || QThread::currentThread()->loopLevel() > 1) {
        // A box opened by the code after a dismissed one, or a dismissed box's exec() that
        // has not returned: close only from the main loop, so no caller resumes on a closed
        // window and changes the notebook after it was saved.
        dismissModalWidgets();
        m_retry.start();
        return;
    }
    m_ending = false;
    // During an in-place entry the window ends the entry first and closes after it.
    m_window->close();
}

void CleanEnd::saveForSessionEnd()
{
    if (!m_window)
        return;
    m_window->store().SaveData(m_window->shownNotebook(), *m_window);
    if (!m_window->isMinimized())
        writePlacement(placementFromPixels(m_window->frameGeometry()));
}
