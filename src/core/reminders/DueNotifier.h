// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Tells the desktop about the due tasks of a notebook not yet told today: shared by the running
// program and by the reminder run at login.
#pragma once

#include "core/reminders/DueNotices.h"

#include <QHash>
#include <QObject>
#include <QSet>

class DesktopNotifications;
class Notebook;

class DueNotifier final : public QObject
{
    Q_OBJECT

public:
    // `offerDone`: whether single notices carry the "done" action (not where the notebook is
    // only read).
    DueNotifier(const Notebook &nb, DesktopNotifications &notifications, NoticeRecord record,
                bool offerDone, QObject *parent = nullptr);

    // Posts a notice for each due task not yet told today, or one summary for more than a few,
    // and records each once the server has taken it. Returns how many notices were posted.
    int tellDue();

    // The task a posted notice names (empty for a summary or an unknown id).
    QString keyOf(uint id) const { return m_posted.value(id); }
    bool isPosted(uint id) const { return m_posted.contains(id); }
    // Notices posted and not yet closed.
    int openCount() const { return int(m_posted.size()); }
    // Notices posted and not yet taken by the server.
    int waitingCount() const { return int(m_waiting); }

signals:
    // The server took a notice.
    void taken(uint id);
    // A taken notice was closed (by the user, or it expired).
    void closed(uint id);

private:
    const Notebook &m_nb;
    DesktopNotifications &m_notifications;
    NoticeRecord m_record;
    bool m_offerDone;
    QHash<uint, QString> m_posted;
    // Keys posted and not yet taken by the server, so a second run meanwhile skips them.
    QSet<QString> m_inFlight;
    int m_waiting = 0;
};
