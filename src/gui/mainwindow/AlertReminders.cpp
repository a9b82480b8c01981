// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Lamps that follow the date and notifications of due tasks, with their Open and Done actions.
#include "gui/mainwindow/AlertReminders.h"

#include "core/notebook/Notebook.h"
#include "core/notebook/NotebookStore.h"
#include "core/operations/AlertStatus.h"
#include "core/operations/NotebookHistory.h"
#include "core/platform/Clock.h"
#include "core/platform/DayWatcher.h"
#include "core/platform/DesktopNotifications.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/mainwindow/TabStrip.h"

AlertReminders::AlertReminders(Notebook &nb, MainWindow &window,
                               DesktopNotifications &notifications, NoticeRecord record,
                               DayWatcher &day, QObject *parent)
    : QObject(parent)
    , m_nb(nb)
    , m_window(window)
    , m_notifications(notifications)
    , m_notifier(nb, notifications, std::move(record), true)
{
    connect(&day, &DayWatcher::dayChanged, this, [this] {
        refreshLamps();
        tellDue();
    });
    connect(&m_notifications, &DesktopNotifications::actionInvoked, this,
            [this](uint id, const QString &action) {
                // The action may start a save that asks; that box needs a clean stack.
                QMetaObject::invokeMethod(
                    this, [this, id, action] { onAction(id, action); }, Qt::QueuedConnection);
            });
}

void AlertReminders::refreshLamps()
{
    TabStrip *groups = m_window.upTab();
    for (int g = 1; g <= m_nb.GroupCount && g <= groups->count(); ++g)
        groups->setImage(g, GroupStatus(m_nb, g));
    const int g = m_window.selectedGroup();
    if (g < 1 || g > m_nb.GroupCount)
        return;
    TabStrip *tasks = m_window.taskTab();
    for (int t = 1; t <= m_nb.TaskCount(g) && t <= tasks->count(); ++t)
        tasks->setImage(t, TaskStatus(m_nb, g, t));
}

void AlertReminders::tellDue()
{
    m_notifier.tellDue();
}

std::pair<int, int> AlertReminders::find(const QString &key) const
{
    for (const DueTask &task : dueTasks(m_nb)) {
        if (task.key() == key)
            return { task.group, task.task };
    }
    // A task whose alert is gone is still found by its names.
    for (int g = 1; g <= m_nb.GroupCount; ++g) {
        for (int t = 1; t <= m_nb.TaskCount(g); ++t) {
            if (DueTask { g, t, m_nb.GroupName(g), m_nb.TaskName(g, t), false }.key() == key)
                return { g, t };
        }
    }
    return { 0, 0 };
}

void AlertReminders::onAction(uint id, const QString &action)
{
    if (!m_notifier.isPosted(id))
        return;
    const QString key = m_notifier.keyOf(id);
    if (action == QLatin1String("default"))
        open(key);
    else if (action == QLatin1String("done"))
        done(key);
}

void AlertReminders::open(const QString &key)
{
    if (m_window.isMinimized())
        m_window.showNormal();
    m_window.raise();
    m_window.activateWindow();
    const auto [g, t] = find(key);
    if (g < 1)
        return;
    m_window.stopEntry();
    m_window.selectGroup(g);
    m_window.taskTab()->select(t);
}

void AlertReminders::done(const QString &key)
{
    const auto [g, t] = find(key);
    if (g < 1 || m_nb.AlertDate(g, t) == NoAlertDate)
        return;
    m_window.stopEntry();
    // The same as ending an alert entry with nothing typed: the alert goes, at once on disk,
    // and Undo brings it back.
    m_window.history().setAlert(qint16(g), qint16(t), NoAlertDate);
    m_window.FillGroupTabs();
    m_window.store().SaveData(m_nb, m_window);
}
