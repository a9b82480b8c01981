// Ends the program as a close does when it is told to end by a signal or the session manager.
#pragma once

#include "platform/TerminationSignals.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class MainWindow;

class CleanEnd final : public QObject
{
    Q_OBJECT

public:
    explicit CleanEnd(QObject *parent = nullptr);

    // The window whose close saves the notebook and stores the placement; until it is
    // attached, an end request only dismisses the boxes of start-up.
    void attach(MainWindow *mainWindow);

    // What SIGTERM, SIGINT and SIGHUP do: dismiss open boxes and menus, wait for the code
    // that opened them to return, then close the main window.
    void requestEnd();

    // What the session manager's end does: save the notebook and store the placement, and
    // leave the window open (the session manager decides whether the program ends).
    void saveForSessionEnd();

    bool isActive() const { return m_signals.isActive(); }

private:
    void step();

    TerminationSignals m_signals;
    QPointer<MainWindow> m_window;
    QTimer m_retry;
    bool m_ending = false;
};
