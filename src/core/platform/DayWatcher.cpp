// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The date watcher: a timer to the next midnight, re-armed at each check.
#include "core/platform/DayWatcher.h"

#include "core/platform/Clock.h"

#include <QGuiApplication>

namespace {
// Just past midnight, so a timer that fires a little early still finds the new day.
constexpr qint64 PastMidnightMs = 200;
// A timer longer than this is checked again anyway; a clock set forward is seen within it.
constexpr qint64 LongestWaitMs = 15 * 60 * 1000;
} // namespace

DayWatcher::DayWatcher(QObject *parent)
    : QObject(parent)
    , m_day(Clock::today())
{
    m_midnight.setSingleShot(true);
    m_midnight.setTimerType(Qt::CoarseTimer);
    connect(&m_midnight, &QTimer::timeout, this, &DayWatcher::check);
    // Coming back to the window after a night's sleep is the usual way a resume shows.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) {
                    if (state == Qt::ApplicationActive)
                        check();
                });
    }
    arm();
}

qint64 DayWatcher::msToNextDay(const QDateTime &now)
{
    const QDateTime next = now.date().addDays(1).startOfDay();
    return qMax<qint64>(0, now.msecsTo(next)) + PastMidnightMs;
}

void DayWatcher::check()
{
    const QDate today = Clock::today();
    arm();
    if (today == m_day)
        return;
    m_day = today;
    emit dayChanged(today);
}

void DayWatcher::arm()
{
    m_midnight.start(int(qMin(msToNextDay(Clock::now()), LongestWaitMs)));
}
