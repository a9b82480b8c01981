// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Tests for choosing the tasks a notification tells about, its words, and the once-a-day record.
#include "core/notebook/Notebook.h"
#include "core/platform/Clock.h"
#include "core/reminders/DueNotices.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The day that init fixes the clock to, so alert offsets in fill count from here.
const QDate Today(2026, 12, 13);

// Groups written as "Name:T1@-8,T2,T3@0": task names, each with its alert in days from today
// (no "@": no alert).
void fill(Notebook &nb, const QStringList &groups, qint16 ignoreAlerts)
{
    // The notebook is sized for the groups before any per-group field is set. Groups and tasks are
    // indexed from 1.
    nb.sizeFor(qint16(groups.size()));
    nb.GroupCount = qint16(groups.size());
    nb.IgnoreAlerts = ignoreAlerts;
    for (int g = 1; g <= groups.size(); ++g) {
        // For example, "Home:a@-1,b" gives group Home, with task a alerting one day ago and task b
        // having NoAlertDate.
        const QStringList parts = groups.at(g - 1).split(u':');
        nb.GroupName(g) = parts.at(0);
        const QStringList tasks = parts.at(1).split(u',');
        nb.TaskCount(g) = qint16(tasks.size());
        nb.CurrentTask(g) = 1;
        for (int t = 1; t <= tasks.size(); ++t) {
            const QStringList nameAndDays = tasks.at(t - 1).split(u'@');
            nb.TaskName(g, t) = nameAndDays.at(0);
            nb.AlertDate(g, t)
                = nameAndDays.size() > 1 ? Today.addDays(nameAndDays.at(1).toInt()) : NoAlertDate;
        }
    }
}

// Renders each due task as group index / task index, name, and "overdue" or "today", for example
// "1/3 c today".
QStringList describe(const QList<DueTask> &due)
{
    QStringList out;
    for (const DueTask &task : due) {
        out << u"%1/%2 %3 %4"_s.arg(task.group)
                   .arg(task.task)
                   .arg(task.taskName, task.overdue ? u"overdue"_s : u"today"_s);
    }
    return out;
}

} // namespace

class TestDueNotices : public QObject
{
    Q_OBJECT

private slots:
    // Every test runs with the clock at 8:00 on Today. cleanup passes an invalid QDateTime to hand
    // the clock back.
    void init() { Clock::setNowForTesting(QDateTime(Today, QTime(8, 0))); }
    void cleanup() { Clock::setNowForTesting(QDateTime()); }

    void chosen_data();
    void chosen();
    void texts_data();
    void texts();
    void record();
    void recordFileNamedByPath();
};

void TestDueNotices::chosen_data()
{
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<qint16>("ignoreAlerts");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("nothing due") << QStringList { u"Home:a,b@1,c@2"_s } << qint16(0)
                                 << QStringList {};
    // Tasks without an alert or with a future one are left out. Due tasks come group by group, in
    // task order within each group.
    QTest::newRow("today and overdue in tab order")
        << QStringList { u"Home:a@-1,b@1,c@0"_s, u"Work:d,e@-30"_s } << qint16(0)
        << QStringList { u"1/1 a overdue"_s, u"1/3 c today"_s, u"2/2 e overdue"_s };
    // The grace period hides long overdue alerts from the lamps, so from notifications too.
    QTest::newRow("ignored overdue") << QStringList { u"Home:a@-1,b@-3,c@0"_s } << qint16(1)
                                     << QStringList { u"1/1 a overdue"_s, u"1/3 c today"_s };
    // With IgnoreAlerts 2, an alert ten days overdue is hidden, while one due today is still told.
    QTest::newRow("all overdue ignored")
        << QStringList { u"Home:a@-10,b@0"_s } << qint16(2) << QStringList { u"1/2 b today"_s };
}

void TestDueNotices::chosen()
{
    QFETCH(QStringList, groups);
    QFETCH(qint16, ignoreAlerts);
    QFETCH(QStringList, expected);
    Notebook nb;
    fill(nb, groups, ignoreAlerts);
    QCOMPARE(describe(dueTasks(nb)), expected);
}

void TestDueNotices::texts_data()
{
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("body");

    QTest::newRow("one due today") << QStringList { u"Home:Taxes@0"_s } << u"Due today: Taxes"_s
                                   << u"Task \u201CTaxes\u201D in group \u201CHome\u201D"_s;
    QTest::newRow("one overdue") << QStringList { u"Car:Tyres@-2"_s } << u"Overdue: Tyres"_s
                                 << u"Task \u201CTyres\u201D in group \u201CCar\u201D"_s;
    // Servers may read bodies as markup; the user's text must arrive as it was typed.
    QTest::newRow("markup escaped")
        << QStringList { u"<i>A&B</i>:<b>bold</b>@0"_s } << u"Due today: &lt;b&gt;bold&lt;/b&gt;"_s
        << u"Task \u201C&lt;b&gt;bold&lt;/b&gt;\u201D in group \u201C&lt;i&gt;A&amp;B&lt;/i&gt;\u201D"_s;
    // More due tasks than MostSingleNotices get one summary instead. It names the first three in
    // order and counts the rest, so five tasks give "and 2 more".
    QTest::newRow("summary of five") << QStringList { u"Home:a@0,b@-1,c@0"_s, u"Work:d@0,e@-1"_s }
                                     << u"5 tasks are due"_s << u"a, b, c and 2 more"_s;
    // The fourth task, whose name is markup, is only counted, so no escaping shows in the body.
    QTest::newRow("summary of four") << QStringList { u"Home:a@0,b@-1,c@0,<&>@0"_s }
                                     << u"4 tasks are due"_s << u"a, b, c and 1 more"_s;
}

void TestDueNotices::texts()
{
    QFETCH(QStringList, groups);
    QFETCH(QString, title);
    QFETCH(QString, body);
    Notebook nb;
    fill(nb, groups, 0);
    const QList<DueTask> due = dueTasks(nb);
    QVERIFY(!due.isEmpty());
    // The same choice a caller makes: a summary above MostSingleNotices tasks, otherwise a notice
    // for the first task.
    const NoticeText text
        = due.size() > MostSingleNotices ? summaryFor(due) : noticeFor(due.first());
    QCOMPARE(text.title, title);
    QCOMPARE(text.body, body);
}

void TestDueNotices::record()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The state folder does not exist before the first notice.
    const QString file = dir.filePath(u"state/jottero/told.txt"_s);
    NoticeRecord record(file);
    QVERIFY(record.toldOn(Today).isEmpty());
    // An entry is a group name and a task name joined by a tab. add returns true when the record
    // was written.
    QVERIFY(record.add(Today, { u"Home\ta"_s, u"Work\tb"_s }));
    QVERIFY(record.add(Today, { u"Home\tc"_s }));

    // Another run on the same day reads what this one told.
    const NoticeRecord again(file);
    // A second record on the same file sees the entries of both adds.
    QCOMPARE(again.toldOn(Today), (QSet<QString> { u"Home\ta"_s, u"Work\tb"_s, u"Home\tc"_s }));
    // The next day starts afresh, and adding forgets the day before.
    QVERIFY(again.toldOn(Today.addDays(1)).isEmpty());
    // Adding for a new day replaces the old day's entries. The earlier `again` object sees this,
    // so toldOn reads the file at each call.
    NoticeRecord(file).add(Today.addDays(1), { u"Home\td"_s });
    QCOMPARE(again.toldOn(Today.addDays(1)), QSet<QString> { u"Home\td"_s });
    QVERIFY(again.toldOn(Today).isEmpty());

    // A damaged record counts as empty instead of failing.
    QFile damaged(file);
    QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Overwrites the file with bytes that are not a valid record.
    damaged.write("\xff\xfe garbage\n");
    damaged.close();
    QVERIFY(again.toldOn(Today.addDays(1)).isEmpty());
}

void TestDueNotices::recordFileNamedByPath()
{
    // The record file lies under the state folder. Its name differs between notebook paths and
    // stays the same for the same path.
    const QString a = NoticeRecord::fileFor(u"/state"_s, u"/home/u/notes/Jottero.dat"_s);
    const QString b = NoticeRecord::fileFor(u"/state"_s, u"/home/u/work/Jottero.dat"_s);
    QVERIFY(a.startsWith(u"/state/"_s));
    QVERIFY(a != b);
    QCOMPARE(a, NoticeRecord::fileFor(u"/state"_s, u"/home/u/notes/Jottero.dat"_s));
}

QTEST_GUILESS_MAIN(TestDueNotices)
#include "tst_duenotices.moc"
