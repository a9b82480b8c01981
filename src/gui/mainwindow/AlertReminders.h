// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps the lamps to the date and tells the desktop about due tasks while the program runs.
#pragma once

#include "core/reminders/DueNotifier.h"

#include <QObject>

class DayWatcher;
class DesktopNotifications;
class MainWindow;
class Notebook;

class AlertReminders final : public QObject
{
    Q_OBJECT

public:
    AlertReminders(Notebook &nb, MainWindow &window, DesktopNotifications &notifications,
                   NoticeRecord record, DayWatcher &day, QObject *parent = nullptr);

    // Posts a notification for each due task not yet told today (one summary for many), and
    // records them.
    void tellDue();
    // Recomputes the lamps of both strips from today's date.
    void refreshLamps();

private:
    void onAction(uint id, const QString &action);
    // Where the task named by `key` is now: {group, task}, or {0, 0}.
    std::pair<int, int> find(const QString &key) const;
    void open(const QString &key);
    void done(const QString &key);

    Notebook &m_nb;
    MainWindow &m_window;
    DesktopNotifications &m_notifications;
    DueNotifier m_notifier;
};
