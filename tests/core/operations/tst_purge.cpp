// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Tests for deleting tasks whose alert lies longer in the past than the DeleteTasks policy allows.
#include "core/notebook/Notebook.h"
#include "core/notebook/NotebookStore.h"
#include "core/notebook/WindowPort.h"
#include "core/operations/FakeWindowPort.h"
#include "core/operations/Purge.h"
#include "core/platform/Clock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Each text is made from its task's name, so after tasks move up, a check can still tell whether a
// text went with its task.
QString textOf(const QString &name)
{
    return u"Notes on "_s + name;
}

} // namespace

// Tests PurgeOverdueTasks alone, on a notebook filled and saved by setUpNotebook, without a
// history.
class TestPurge : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void singleAlert_data();
    void singleAlert();
    void groups_data();
    void groups();

private:
    // Groups written as "T1@-8,T2,T3@0": task names, each with its alert in days from today
    // (no "@": no alert). Every group has its last task selected. The notebook is also saved.
    void setUpNotebook(const QStringList &groups, const QDate &today, qint16 deleteTasks);
    // The same notation, read back from the notebook.
    QStringList describeGroups(const QDate &today) const;

    FakePort &port() { return m_scene->port; }
    NotebookStore &store() { return m_scene->store; }
    Notebook &book() { return m_scene->nb; }
    const Notebook &book() const { return m_scene->nb; }

    std::unique_ptr<OperationScene> m_scene;
};

void TestPurge::init()
{
    m_scene = std::make_unique<OperationScene>();
    QVERIFY(m_scene->isReady());
}

// The clock is freed before the scene is dropped so the next test starts with no fixed date.
void TestPurge::cleanup()
{
    Clock::setNowForTesting(QDateTime());
    m_scene.reset();
}

void TestPurge::setUpNotebook(const QStringList &groups, const QDate &today, qint16 deleteTasks)
{
    // Fixes the program's date to today, the day the alerts below are measured from.
    Clock::setNowForTesting(QDateTime(today, QTime(23, 59)));
    Notebook &nb = book();
    // Starts from an empty notebook, so nothing the scene held carries over.
    nb = Notebook();
    nb.TextFontName = u"Sans"_s;
    nb.TextFontSize = 10;
    nb.DeleteTasks = deleteTasks;
    nb.sizeFor(qint16(groups.size()));
    nb.GroupCount = qint16(groups.size());
    for (int g = 1; g <= groups.size(); ++g) {
        const QStringList tasks = groups.at(g - 1).split(u',');
        nb.GroupName(g) = u"Group %1"_s.arg(g);
        nb.TaskCount(g) = qint16(tasks.size());
        nb.CurrentTask(g) = qint16(tasks.size());
        for (int t = 1; t <= tasks.size(); ++t) {
            const QStringList parts = tasks.at(t - 1).split(u'@');
            nb.TaskName(g, t) = parts.at(0);
            // With today 2025-10-20, "T1@-8" gives an alert on 2025-10-12.
            nb.AlertDate(g, t)
                = parts.size() > 1 ? today.addDays(parts.at(1).toInt()) : NoAlertDate;
            nb.TaskText(g, t) = textOf(parts.at(0));
        }
    }
    // The data file must exist and hold this notebook; groups later checks that the purge leaves
    // it untouched.
    QVERIFY(store().SaveData(book(), port()));
    port().group = 1;
    // Cleared so the tests see only the calls the purge makes.
    port().calls.clear();
}

// Reverses the notation: daysTo is negative for an alert in the past, so 8 days ago prints as
// "@-8".
QStringList TestPurge::describeGroups(const QDate &today) const
{
    const Notebook &nb = book();
    QStringList out;
    for (int g = 1; g <= nb.GroupCount; ++g) {
        QStringList tasks;
        for (int t = 1; t <= nb.TaskCount(g); ++t) {
            const QDate alert = nb.AlertDate(g, t);
            tasks << nb.TaskName(g, t)
                    + (alert == NoAlertDate ? QString() : u"@%1"_s.arg(today.daysTo(alert)));
        }
        out << tasks.join(u',');
    }
    return out;
}

void TestPurge::singleAlert_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<qint16>("deleteTasks");
    QTest::addColumn<QDate>("alert");
    QTest::addColumn<bool>("kept");

    const QDate today(2024, 6, 15);
    auto row = [](const char *name, QDate today, qint16 policy, QDate alert, bool kept) {
        QTest::newRow(name) << today << policy << alert << kept;
    };

    // Policy 0 or a negative value keeps every task, however old its alert.
    row("off: ten years overdue", today, 0, today.addYears(-10), true);
    row("negative: ten years overdue", today, -1, today.addYears(-10), true);
    row("week: no alert", today, 1, NoAlertDate, true);
    row("month: no alert", today, 2, NoAlertDate, true);
    // Policy 1: an alert 7 days back stays and one 8 days back goes.
    row("week: 7 days ago", today, 1, today.addDays(-7), true);
    row("week: 8 days ago", today, 1, today.addDays(-8), false);
    row("week: a year ago", today, 1, today.addYears(-1), false);
    row("week: today", today, 1, today, true);
    row("week: tomorrow", today, 1, today.addDays(1), true);
    row("week: next year", today, 1, today.addYears(1), true);
    // Same week limit across a change of year: 27 December is 7 days before 3 January.
    row("week across new year: 7 days", QDate(2024, 1, 3), 1, QDate(2023, 12, 27), true);
    row("week across new year: 8 days", QDate(2024, 1, 3), 1, QDate(2023, 12, 26), false);
    row("month: 8 days ago", today, 2, today.addDays(-8), true);
    // Policy 2: an alert exactly one month back stays and one a day older goes.
    row("month: same day last month", today, 2, QDate(2024, 5, 15), true);
    row("month: a day more", today, 2, QDate(2024, 5, 14), false);
    // 31 January plus a month is the last day of February.
    row("month: 31 Jan on 28 Feb 2023", QDate(2023, 2, 28), 2, QDate(2023, 1, 31), true);
    // On 1 March the limit from 31 January, the end of February, has passed.
    row("month: 31 Jan on 1 Mar 2023", QDate(2023, 3, 1), 2, QDate(2023, 1, 31), false);
    // In a leap year the month from 31 January ends on 29 February.
    row("month: 31 Jan on 29 Feb 2024", QDate(2024, 2, 29), 2, QDate(2024, 1, 31), true);
    row("month: 31 Jan on 1 Mar 2024", QDate(2024, 3, 1), 2, QDate(2024, 1, 31), false);
    row("month: 31 Dec on 31 Jan", QDate(2024, 1, 31), 2, QDate(2023, 12, 31), true);
    row("month: 31 Dec on 1 Feb", QDate(2024, 2, 1), 2, QDate(2023, 12, 31), false);
    // The rows expect policy 5 to give the same results as policy 2.
    row("5 as month: 8 days ago", today, 5, today.addDays(-8), true);
    row("5 as month: 31 Jan on 28 Feb 2023", QDate(2023, 2, 28), 5, QDate(2023, 1, 31), true);
    row("5 as month: 31 Jan on 1 Mar 2023", QDate(2023, 3, 1), 5, QDate(2023, 1, 31), false);
}

void TestPurge::singleAlert()
{
    QFETCH(QDate, today);
    QFETCH(qint16, deleteTasks);
    QFETCH(QDate, alert);
    QFETCH(bool, kept);

    // The probe comes first, so its removal also shows as the other task moving up.
    setUpNotebook({ u"Probe,Other"_s }, today, deleteTasks);
    // Only the probe's alert changes; Other keeps no alert and so is never removed.
    book().AlertDate(1, 1) = alert;

    PurgeOverdueTasks(book(), port());

    const Notebook &nb = book();
    if (kept) {
        QCOMPARE(nb.TaskCount(1), qint16(2));
        QCOMPARE(nb.TaskName(1, 1), u"Probe"_s);
        QCOMPARE(nb.AlertDate(1, 1), alert);
        QCOMPARE(nb.TaskText(1, 1), textOf(u"Probe"_s));
    } else {
        QCOMPARE(nb.TaskCount(1), qint16(1));
        QCOMPARE(nb.TaskName(1, 1), u"Other"_s);
        QCOMPARE(nb.TaskText(1, 1), textOf(u"Other"_s));
    }
    // The tabs are rebuilt whether or not anything went.
    QCOMPARE(port().calls, QStringList { u"FillGroupTabs"_s });
}

void TestPurge::groups_data()
{
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<QStringList>("expected");

    // Each group here has three tasks, today is 2025-10-20 and the policy is one week.
    QTest::newRow("three overdue leave a new task")
        << QStringList { u"T1@-8,T2@-30,T3@-9"_s } << QStringList { u"New Task"_s };
    QTest::newRow("overdue around a task without alert")
        << QStringList { u"T1@-8,T2,T3@-20"_s } << QStringList { u"T2"_s };
    // T1, 7 days back, and the future and today alerts stay; T2 and T5, more than a week back, go.
    QTest::newRow("mixed five") << QStringList { u"T1@-7,T2@-8,T3@1,T4@0,T5@-365"_s }
                                << QStringList { u"T1@-7,T3@1,T4@0"_s };
    // Groups other than the selected one are purged too, and D loses its only task, which is
    // replaced by "New Task".
    QTest::newRow("every group, not only the selected one")
        << QStringList { u"A1@-1,A2"_s, u"B1@-8,B2@-1"_s, u"C1,C2@-100"_s, u"D1@-9"_s }
        << QStringList { u"A1@-1,A2"_s, u"B2@-1"_s, u"C1"_s, u"New Task"_s };
    QTest::newRow("nothing overdue")
        << QStringList { u"A1,A2@-7"_s, u"B1@3"_s } << QStringList { u"A1,A2@-7"_s, u"B1@3"_s };
}

void TestPurge::groups()
{
    QFETCH(QStringList, groups);
    QFETCH(QStringList, expected);

    const QDate today(2025, 10, 20);
    setUpNotebook(groups, today, 1);
    const QByteArray before = fileBytes(store().dataFile());

    PurgeOverdueTasks(book(), port());

    QCOMPARE(describeGroups(today), expected);
    const Notebook &nb = book();
    for (int g = 1; g <= nb.GroupCount; ++g) {
        // The last task was selected; the selection follows it down to the new last position.
        QCOMPARE(nb.CurrentTask(g), nb.TaskCount(g));
        for (int t = 1; t <= nb.TaskCount(g); ++t) {
            const QString name = nb.TaskName(g, t);
            // A "New Task" put in an emptied group has no text; every other task keeps the text of
            // its own name.
            QCOMPARE(nb.TaskText(g, t), name == u"New Task"_s ? QString() : textOf(name));
        }
    }
    QCOMPARE(port().calls, QStringList { u"FillGroupTabs"_s });
    // The selected group stays the first one.
    QCOMPARE(port().group, 1);
    // The file is byte for byte as before, so the purge writes nothing to disk.
    QCOMPARE(fileBytes(store().dataFile()), before);
}

QTEST_GUILESS_MAIN(TestPurge)
#include "tst_purge.moc"
