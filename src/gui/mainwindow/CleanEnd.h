// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Ends the program as a close does when it is told to end by a signal or the session manager,
// without waiting for anyone: entries end, boxes and menus are dismissed, nothing is asked.
#pragma once

#include "core/platform/TerminationSignals.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

class MainWindow;

class CleanEnd final : public QObject
{
    Q_OBJECT

public:
    // However long the code under a dismissed box takes to return, the program has ended this
    // long after the request.
    static constexpr int LongestWaitMs = 3000;

    explicit CleanEnd(QObject *parent = nullptr);

    // The window whose close saves the notebook and stores the placement; until it is
    // attached, an end request only dismisses the boxes of start-up.
    void attach(MainWindow *mainWindow);

    // What SIGTERM, SIGINT and SIGHUP do: from now on nothing is asked; a running entry ends
    // keeping what was typed, open boxes and menus are dismissed, and once the code that
    // opened them has returned, the main window closes (saving as every close does).
    void requestEnd();

    // What the session manager's request to save does: the same, except that the window
    // stays open (the session manager decides whether the program ends) and questions are
    // asked again once the notebook is saved.
    void saveForSessionEnd();

    bool isActive() const { return m_signals.isActive(); }

private:
    enum class Goal { None, Save, Close };

    void pursue(Goal goal);
    void step();
    bool stackIsClean() const;

    TerminationSignals m_signals;
    QPointer<MainWindow> m_window;
    QTimer m_retry;
    QElapsedTimer m_since;
    Goal m_goal = Goal::None;
    bool m_syncing = false;
};
