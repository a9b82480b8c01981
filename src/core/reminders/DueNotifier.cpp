// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Due notices posted once a day, summarised when there are many.
#include "core/reminders/DueNotifier.h"

#include "core/platform/Clock.h"
#include "core/platform/DesktopNotifications.h"

#include <QPointer>

DueNotifier::DueNotifier(const Notebook &nb, DesktopNotifications &notifications,
                         NoticeRecord record, bool offerDone, QObject *parent)
    : QObject(parent)
    , m_nb(nb)
    , m_notifications(notifications)
    , m_record(std::move(record))
    , m_offerDone(offerDone)
{
    connect(&m_notifications, &DesktopNotifications::closed, this, [this](uint id) {
        if (m_posted.remove(id))
            emit closed(id);
    });
}

int DueNotifier::tellDue()
{
    const QDate today = Clock::today();
    const QSet<QString> told = m_record.toldOn(today);
    QList<DueTask> fresh;
    for (const DueTask &task : dueTasks(m_nb)) {
        if (!told.contains(task.key()) && !m_inFlight.contains(task.key()))
            fresh.append(task);
    }
    if (fresh.isEmpty())
        return 0;
    // A task counts as told once the server has taken its notice; without a server nothing
    // is recorded, so a server that comes later the same day still tells it.
    const QPointer<DueNotifier> self(this);
    const auto remember = [self, today](const QString &idKey, const QStringList &keys) {
        return [self, today, idKey, keys](uint id) {
            if (!self)
                return;
            for (const QString &key : keys)
                self->m_inFlight.remove(key);
            --self->m_waiting;
            self->m_posted.insert(id, idKey);
            self->m_record.add(today, keys);
            emit self->taken(id);
        };
    };
    if (fresh.size() > MostSingleNotices) {
        QStringList keys;
        for (const DueTask &task : fresh) {
            keys.append(task.key());
            m_inFlight.insert(task.key());
        }
        const NoticeText text = summaryFor(fresh);
        ++m_waiting;
        m_notifications.post(text.title, text.body, false, remember(QString(), keys));
        return 1;
    }
    for (const DueTask &task : fresh) {
        const NoticeText text = noticeFor(task);
        m_inFlight.insert(task.key());
        ++m_waiting;
        m_notifications.post(text.title, text.body, m_offerDone,
                             remember(task.key(), { task.key() }));
    }
    return int(fresh.size());
}
