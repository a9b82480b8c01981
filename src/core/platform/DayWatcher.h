// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Tells when the local date changes while the program runs: at midnight, after a resume or a
// clock change.
#pragma once

#include <QDate>
#include <QObject>
#include <QTimer>

class DayWatcher final : public QObject
{
    Q_OBJECT

public:
    explicit DayWatcher(QObject *parent = nullptr);

    QDate day() const { return m_day; }

    // Compares today with the day last seen and tells a change. Besides the timer set for
    // midnight, callers run it when a resume or a clock change may have moved the date: the
    // timer runs on the monotonic clock, which stands still while the machine sleeps.
    void check();

    // Milliseconds from `now` to just after the next local midnight.
    static qint64 msToNextDay(const QDateTime &now);

signals:
    void dayChanged(const QDate &today);

private:
    void arm();

    QDate m_day;
    QTimer m_midnight;
};
