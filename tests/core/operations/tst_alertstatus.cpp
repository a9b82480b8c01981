// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Tests for the alert codes of single tasks and of whole groups against a pinned today.
#include "core/notebook/Notebook.h"
#include "core/operations/AlertStatus.h"
#include "core/platform/Clock.h"

#include <QTest>

namespace {

// The day after a leap day, so the day arithmetic crosses a month end.
const QDate Today(2024, 3, 1);

} // namespace

// Each row builds a small notebook whose other slots carry decoy alert dates, so a TaskStatus or
// GroupStatus that reads the wrong task or group returns a different code than the row expects.
class TestAlertStatus : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void taskStatus_data();
    void taskStatus();
    void groupStatus_data();
    void groupStatus();

private:
    Notebook &book() { return m_nb; }

    Notebook m_nb;
};

// Pins the clock at 09:30 on Today before every row and starts from an empty notebook, so the day
// arithmetic never depends on when the suite runs.
void TestAlertStatus::init()
{
    Clock::setNowForTesting(QDateTime(Today, QTime(9, 30)));
    book() = Notebook();
}

// Passes a null date-time to Clock::setNowForTesting and empties the notebook again, so no row
// inherits another's clock or data.
void TestAlertStatus::cleanup()
{
    Clock::setNowForTesting(QDateTime());
    book() = Notebook();
}

void TestAlertStatus::taskStatus_data()
{
    QTest::addColumn<QDate>("alert");
    QTest::addColumn<qint16>("ignoreAlerts");
    QTest::addColumn<qint16>("expected");

    // One case per alert date; its four codes spread into five rows, with 5 and -1 both used for
    // an out-of-range IgnoreAlerts.
    struct Case
    {
        const char *name;
        QDate alert;
        // Expected code for IgnoreAlerts 0, 1, 2 and for values outside 0..2.
        qint16 when0, when1, when2, whenOther;
    };
    // Read across: 4 marks overdue, 2 due today, 1 tomorrow, 0 nothing. IgnoreAlerts 1 drops dates
    // three or more days back and 2 drops those eight or more back, while out-of-range values act
    // like 0. For example "3 days ago" stays 4 under 2 but gives 0 under 1.
    const Case cases[] = {
        { "no alert", NoAlertDate, 0, 0, 0, 0 },
        { "never set", ZeroDate, 4, 0, 0, 4 },
        { "10 years ago", Today.addYears(-10), 4, 0, 0, 4 },
        { "8 days ago", Today.addDays(-8), 4, 0, 0, 4 },
        { "7 days ago", Today.addDays(-7), 4, 0, 4, 4 },
        { "3 days ago", Today.addDays(-3), 4, 0, 4, 4 },
        { "2 days ago", Today.addDays(-2), 4, 4, 4, 4 },
        { "yesterday", Today.addDays(-1), 4, 4, 4, 4 },
        { "today", Today, 2, 2, 2, 2 },
        { "tomorrow", Today.addDays(1), 1, 1, 1, 1 },
        { "in 2 days", Today.addDays(2), 0, 0, 0, 0 },
        { "in a year", Today.addYears(1), 0, 0, 0, 0 },
    };
    for (const Case &c : cases) {
        const std::pair<qint16, qint16> policies[] = {
            { 0, c.when0 }, { 1, c.when1 }, { 2, c.when2 }, { 5, c.whenOther }, { -1, c.whenOther }
        };
        for (const auto &[ignore, expected] : policies)
            QTest::addRow("%s, ignore %d", c.name, int(ignore)) << c.alert << ignore << expected;
    }
}

void TestAlertStatus::taskStatus()
{
    QFETCH(QDate, alert);
    QFETCH(qint16, ignoreAlerts);
    QFETCH(qint16, expected);

    // Every other slot is due today, so reading the wrong slot shows up as code 2.
    Notebook &nb = book();
    nb.sizeFor(3);
    nb.GroupCount = 3;
    // The loops cover every group slot and task index 0 to MaxTasks, so even slots no real task
    // uses hold the decoy date.
    for (int g = 0; g < nb.groupSlots(); ++g) {
        nb.TaskCount(g) = MaxTasks;
        for (int t = 0; t <= MaxTasks; ++t)
            nb.AlertDate(g, t) = Today;
    }
    nb.AlertDate(2, 3) = alert;
    nb.IgnoreAlerts = ignoreAlerts;

    QCOMPARE(TaskStatus(book(), 2, 3), expected);
}

void TestAlertStatus::groupStatus_data()
{
    // Six dates for task slots 0 to 5; the fill loop reads alerts.at(t) up to MaxTasks, so each
    // list needs MaxTasks + 1 entries.
    QTest::addColumn<QList<QDate>>("alerts"); // task slots 0..5
    QTest::addColumn<qint16>("taskCount");
    QTest::addColumn<qint16>("ignoreAlerts");
    QTest::addColumn<qint16>("expected");

    const QDate none = NoAlertDate;
    const QDate overdue = Today.addDays(-3);
    const QDate tomorrow = Today.addDays(1);
    const QDate later = Today.addDays(5);

    // Task codes merge as bits: 2 | 4 | 1 gives 7, and two overdue tasks still give 4, not 8.
    QTest::newRow("today, overdue and tomorrow")
        << QList<QDate> { none, Today, overdue, tomorrow, none, none } << qint16(3) << qint16(0)
        << qint16(7);
    QTest::newRow("overdue and no alert") << QList<QDate> { none, overdue, none, none, none, none }
                                          << qint16(2) << qint16(0) << qint16(4);
    QTest::newRow("no alerts") << QList<QDate> { none, none, none, none, none, none } << qint16(3)
                               << qint16(0) << qint16(0);
    QTest::newRow("two overdue combine, not add")
        << QList<QDate> { none, overdue, Today.addDays(-1), none, none, none } << qint16(2)
        << qint16(0) << qint16(4);
    QTest::newRow("two due today combine, not add")
        << QList<QDate> { none, Today, Today, none, none, none } << qint16(2) << qint16(0)
        << qint16(2);
    QTest::newRow("later alerts light nothing")
        << QList<QDate> { none, later, tomorrow, later, none, none } << qint16(3) << qint16(0)
        << qint16(1);
    // Under IgnoreAlerts 2 the task eight days overdue drops to 0, leaving only today's 2.
    QTest::newRow("ignored overdue with today")
        << QList<QDate> { none, Today.addDays(-8), Today, none, none, none } << qint16(2)
        << qint16(2) << qint16(2);
    QTest::newRow("all five tasks count") << QList<QDate> { none, none, none, none, none, overdue }
                                          << qint16(5) << qint16(0) << qint16(4);
    // With TaskCount 2 only slots 1 and 2 count, giving tomorrow's 1; the overdue and today dates
    // in slot 0 and slots 3 to 5 must be skipped.
    QTest::newRow("slots past the task count are not looked at")
        << QList<QDate> { overdue, tomorrow, none, overdue, Today, overdue } << qint16(2)
        << qint16(0) << qint16(1);
}

void TestAlertStatus::groupStatus()
{
    QFETCH(QList<QDate>, alerts);
    QFETCH(qint16, taskCount);
    QFETCH(qint16, ignoreAlerts);
    QFETCH(qint16, expected);

    // The neighbouring groups carry every alert kind, so looking at the wrong group shows up.
    Notebook &nb = book();
    nb.sizeFor(3);
    nb.GroupCount = 3;
    // Groups 1 and 3 each hold tasks due today, overdue and tomorrow, so any read outside group 2
    // adds bits the row does not expect.
    for (int g : { 1, 3 }) {
        nb.TaskCount(g) = 3;
        nb.AlertDate(g, 1) = Today;
        nb.AlertDate(g, 2) = Today.addDays(-1);
        nb.AlertDate(g, 3) = Today.addDays(1);
    }
    nb.TaskCount(2) = taskCount;
    // Slot 0 is written too, so the last row can show it is never read.
    for (int t = 0; t <= MaxTasks; ++t)
        nb.AlertDate(2, t) = alerts.at(t);
    nb.IgnoreAlerts = ignoreAlerts;

    QCOMPARE(GroupStatus(book(), 2), expected);
}

QTEST_GUILESS_MAIN(TestAlertStatus)
#include "tst_alertstatus.moc"
