// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Tests for telling a change of the local date.
#include "core/platform/Clock.h"
#include "core/platform/DayWatcher.h"

#include <QSignalSpy>
#include <QTest>

class TestDayWatcher : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { Clock::setNowForTesting(QDateTime()); }
    void msToNextDay_data();
    void msToNextDay();
    void changeTold();
};

void TestDayWatcher::msToNextDay_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<qint64>("expected");
    const QDate day(2026, 12, 13);
    QTest::newRow("noon") << QDateTime(day, QTime(12, 0)) << qint64(12 * 3600 * 1000 + 200);
    QTest::newRow("a second before") << QDateTime(day, QTime(23, 59, 59)) << qint64(1000 + 200);
    QTest::newRow("at midnight") << QDateTime(day, QTime(0, 0)) << qint64(24 * 3600 * 1000 + 200);
    QTest::newRow("year end") << QDateTime(QDate(2026, 12, 31), QTime(23, 0))
                              << qint64(3600 * 1000 + 200);
}

void TestDayWatcher::msToNextDay()
{
    QFETCH(QDateTime, now);
    QFETCH(qint64, expected);
    QCOMPARE(DayWatcher::msToNextDay(now), expected);
}

void TestDayWatcher::changeTold()
{
    Clock::setNowForTesting(QDateTime(QDate(2026, 12, 13), QTime(23, 59, 35)));
    DayWatcher watcher;
    QSignalSpy changed(&watcher, &DayWatcher::dayChanged);
    watcher.check();
    QCOMPARE(changed.count(), 0);

    // A resume the next morning: the check finds the new day once, and only once.
    Clock::setNowForTesting(QDateTime(QDate(2026, 12, 14), QTime(7, 30)));
    watcher.check();
    watcher.check();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toDate(), QDate(2026, 12, 14));
    QCOMPARE(watcher.day(), QDate(2026, 12, 14));

    // A clock set back a day is a change as well.
    Clock::setNowForTesting(QDateTime(QDate(2026, 12, 13), QTime(7, 30)));
    watcher.check();
    QCOMPARE(changed.count(), 2);
}

QTEST_GUILESS_MAIN(TestDayWatcher)
#include "tst_daywatcher.moc"
