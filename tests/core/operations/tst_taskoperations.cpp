// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Tests for adding, deleting and moving the tasks of a group.
#include "core/notebook/Notebook.h"
#include "core/notebook/NotebookStore.h"
#include "core/notebook/WindowPort.h"
#include "core/operations/FakeWindowPort.h"
#include "core/operations/GroupOperations.h"
#include "core/operations/TaskOperations.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The group whose tasks the tests work on; groups 1 and 3 are bystanders.
constexpr int Work = 2;

// A task's alert and text follow from its name, so a task can be recognised wherever it ends up.
void seedTask(Notebook &nb, int g, int t, const QString &name)
{
    // The seed is the sum of the name's UTF-16 code units. For example, "T1" gives 84 + 49 = 133.
    // Because 133 % 4 is 1, T1 gets an alert 133 days after 2024-05-01, which is 2024-09-11. "T4"
    // sums to 136, which divides by 4, so T4 gets no alert.
    int seed = 0;
    for (const QChar c : name)
        seed += c.unicode();
    nb.TaskName(g, t) = name;
    nb.AlertDate(g, t) = seed % 4 == 0 ? NoAlertDate : QDate(2024, 5, 1).addDays(seed);
    nb.TaskText(g, t) = u"Notes on %1"_s.arg(name);
}

// All three fields of one task go into a single string, so a failed list comparison shows which
// task and which field differ.
QString describeTask(const Notebook &nb, int g, int t)
{
    const QDate alert = nb.AlertDate(g, t);
    return nb.TaskName(g, t)
        + (alert == NoAlertDate ? u" (no alert)"_s : u" @"_s + alert.toString(Qt::ISODate))
        + u" \""_s + nb.TaskText(g, t) + u'"';
}

// Only positions 1 to TaskCount count, so data left in slots past the count never shows up in a
// comparison.
QStringList describeTasks(const Notebook &nb, int g)
{
    QStringList out;
    for (int t = 1; t <= nb.TaskCount(g); ++t)
        out << describeTask(nb, g, t);
    return out;
}

// The selected position and the count are part of the text, for example "Bystander 1 2/4: H1 ... |
// H4 ...". A change to the selection or the count of a bystander group therefore makes the
// snapshot comparison fail.
QString describeGroup(const Notebook &nb, int g)
{
    return nb.GroupName(g) + u" %1/%2: "_s.arg(nb.CurrentTask(g)).arg(nb.TaskCount(g))
        + describeTasks(nb, g).join(u" | "_s);
}

// Expected tasks: a plain name is a seeded task, "+Name" a fresh one without alert or text.
QStringList expectedTasks(const QStringList &names)
{
    // Each expected entry is built in slot (1,1) of a scratch notebook and printed by
    // describeTask. Expected and actual text therefore share one format, and the seeded alert and
    // text never have to be written out by hand.
    QStringList out;
    Notebook nb;
    // The scratch notebook is sized for one group, so slot (1,1) can be written to without group 1
    // ever being given a name or count.
    nb.sizeFor(1);
    for (const QString &name : names) {
        if (name.startsWith(u'+')) {
            nb.TaskName(1, 1) = name.mid(1);
            nb.AlertDate(1, 1) = NoAlertDate;
            // The slot is reused for every name, so a "+" entry has to clear the alert and text
            // left there by the previous seeded name.
            nb.TaskText(1, 1).clear();
        } else {
            seedTask(nb, 1, 1, name);
        }
        out << describeTask(nb, 1, 1);
    }
    return out;
}

// numberedTasks(3) gives T1, T2, T3, so the names match their starting positions.
QStringList numberedTasks(int count)
{
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names << u"T%1"_s.arg(i);
    return names;
}

} // namespace

class TestTaskOperations : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void addTask_data();
    void addTask();
    void addTaskToFullGroup();
    void addTaskAfterDelete_data();
    void addTaskAfterDelete();
    void deleteTask_data();
    void deleteTask();
    void moveTask_data();
    void moveTask();

private:
    // Three groups; the middle one holds the given tasks, the others fixed bystanders.
    // The notebook is written to the data file so tests can see it is not rewritten.
    void setUpNotebook(const QStringList &tasks, int current);
    void verifyBystanders();

    // These accessors reach into m_scene, which exists only between init and cleanup.
    FakePort &port() { return m_scene->port; }
    NotebookStore &store() { return m_scene->store; }
    Notebook &book() { return m_scene->nb; }

    // A new scene is built for each test, so no notebook, file or recorded call carries over
    // between rows.
    std::unique_ptr<OperationScene> m_scene;
    // These hold the text of the bystander groups taken right after setup, and verifyBystanders
    // compares against them.
    QString m_first;
    QString m_third;
};

void TestTaskOperations::init()
{
    // The scene is built again before each test, and the test stops at once if it cannot be
    // prepared.
    m_scene = std::make_unique<OperationScene>();
    QVERIFY(m_scene->isReady());
}

void TestTaskOperations::cleanup()
{
    m_scene.reset();
}

void TestTaskOperations::setUpNotebook(const QStringList &tasks, int current)
{
    Notebook &nb = book();
    // Resetting to a default Notebook first makes sure no field from an earlier setup survives.
    nb = Notebook();
    nb.TextFontName = u"Sans"_s;
    nb.TextFontSize = 10;
    nb.sizeFor(3);
    // sizeFor makes room for three groups, but the count of groups is set on its own.
    // verifyBystanders later checks that it is still 3.
    nb.GroupCount = 3;

    // Group 1 gets H1 to H4 and group 3 gets S1 and S2, so each bystander has a different size and
    // different names.
    const QStringList others[] = { { u"H1"_s, u"H2"_s, u"H3"_s, u"H4"_s }, { u"S1"_s, u"S2"_s } };
    for (int i = 0; i < 2; ++i) {
        // i = 0 fills group 1 and i = 1 fills group 3, which skips the Work group in the middle.
        const int g = i == 0 ? 1 : 3;
        nb.GroupName(g) = u"Bystander %1"_s.arg(g);
        nb.TaskCount(g) = qint16(others[i].size());
        // Both bystanders have their second task selected, so any change to their selection shows
        // up in describeGroup.
        nb.CurrentTask(g) = 2;
        for (int t = 1; t <= others[i].size(); ++t)
            seedTask(nb, g, t, others[i].at(t - 1));
    }

    nb.GroupName(Work) = u"Work"_s;
    nb.TaskCount(Work) = qint16(tasks.size());
    nb.CurrentTask(Work) = qint16(current);
    for (int t = 1; t <= tasks.size(); ++t)
        seedTask(nb, Work, t, tasks.at(t - 1));

    // The notebook is saved before any operation runs, so the byte comparisons at the end of each
    // test show the operation did not rewrite the file.
    QVERIFY(store().SaveData(book(), port()));
    m_first = describeGroup(nb, 1);
    m_third = describeGroup(nb, 3);
    // AddTask and MoveTask receive port().group, so pointing it at Work sends them to the middle
    // group.
    port().group = Work;
    port().task = current;
    // The call log is cleared so that only calls made by the operation under test are compared.
    port().calls.clear();
}

void TestTaskOperations::verifyBystanders()
{
    QCOMPARE(describeGroup(book(), 1), m_first);
    QCOMPARE(describeGroup(book(), 3), m_third);
    QCOMPARE(book().GroupCount, qint16(3));
}

void TestTaskOperations::addTask_data()
{
    // The expected list is the full task order after the add. A "+" entry is the new task, named
    // after the position it takes.
    QTest::addColumn<QStringList>("tasks");
    QTest::addColumn<int>("current");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("after the first")
        << numberedTasks(3) << 1 << QStringList { u"T1"_s, u"+Task 2"_s, u"T2"_s, u"T3"_s };
    // With four tasks and the second selected, the new task goes in at position 3 as "Task 3", and
    // the old T3 and T4 move to positions 4 and 5.
    QTest::newRow("after the middle of four")
        << numberedTasks(4) << 2
        << QStringList { u"T1"_s, u"T2"_s, u"+Task 3"_s, u"T3"_s, u"T4"_s };
    QTest::newRow("after the last")
        << numberedTasks(2) << 2 << QStringList { u"T1"_s, u"T2"_s, u"+Task 3"_s };
    QTest::newRow("to a single task")
        << numberedTasks(1) << 1 << QStringList { u"T1"_s, u"+Task 2"_s };
    // Adding after the fourth and last task appends "Task 5" to the unchanged four.
    QTest::newRow("fifth task") << numberedTasks(4) << 4
                                << numberedTasks(4) + QStringList { u"+Task 5"_s };
}

void TestTaskOperations::addTask()
{
    QFETCH(QStringList, tasks);
    QFETCH(int, current);
    QFETCH(QStringList, expected);

    setUpNotebook(tasks, current);
    // The file's bytes are taken after setup and compared at the end, which shows that AddTask
    // does not save.
    const QByteArray before = fileBytes(store().dataFile());

    // The group comes from the port's selected tab, cast to the qint16 that AddTask takes.
    AddTask(book(), port(), qint16(port().group));

    QCOMPARE(describeTasks(book(), Work), expectedTasks(expected));
    // The new task becomes the selected one, one place after the old selection.
    QCOMPARE(book().CurrentTask(Work), qint16(current + 1));
    // Exactly one call is expected, which rebuilds the group tabs. No other port call may happen.
    QCOMPARE(port().calls, QStringList { u"FillGroupTabs"_s });
    QCOMPARE(port().group, Work);
    verifyBystanders();
    QCOMPARE(fileBytes(store().dataFile()), before);
}

void TestTaskOperations::addTaskToFullGroup()
{
    // The group is filled to MaxTasks, so there is no room for another task.
    setUpNotebook(numberedTasks(MaxTasks), 2);
    const Notebook saved = book();

    AddTask(book(), port(), qint16(port().group));

    // The whole notebook, bystanders included, must compare equal to the copy. A refused add
    // changes nothing at all.
    QVERIFY(book() == saved);
}

void TestTaskOperations::addTaskAfterDelete_data()
{
    QTest::addColumn<int>("deleted");
    QTest::addColumn<QStringList>("expected");

    // The deleted task's slot becomes the spare one the next add takes over.
    QTest::newRow("last deleted") << 3 << QStringList { u"T1"_s, u"T2"_s, u"+Task 3"_s };
    // "+Task 3" requires the new task to carry no alert and no text, so nothing from the deleted
    // task's slot may leak into it.
    QTest::newRow("middle deleted") << 2 << QStringList { u"T1"_s, u"T3"_s, u"+Task 3"_s };
    QTest::newRow("first deleted") << 1 << QStringList { u"T2"_s, u"T3"_s, u"+Task 3"_s };
}

void TestTaskOperations::addTaskAfterDelete()
{
    QFETCH(int, deleted);
    QFETCH(QStringList, expected);

    // All three tasks are present with the last one selected, so each row deletes relative to the
    // selection in a different way.
    setUpNotebook(numberedTasks(3), 3);

    DeleteTask(book(), Work, qint16(deleted));
    // Every row ends with the second task selected. Deleting the selected last task steps back
    // one, and deleting an earlier task shifts the selection down by one.
    QCOMPARE(book().CurrentTask(Work), qint16(2));
    AddTask(book(), port(), qint16(port().group));

    QCOMPARE(describeTasks(book(), Work), expectedTasks(expected));
    // The add then goes in after position 2 and selects position 3.
    QCOMPARE(book().CurrentTask(Work), qint16(3));
    verifyBystanders();
}

void TestTaskOperations::deleteTask_data()
{
    // expectedCurrent is the selection after the delete. It shifts down only when a task before it
    // is removed, or when the selected task was last.
    QTest::addColumn<QStringList>("tasks");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("position");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("expectedCurrent");

    QTest::newRow("selected middle")
        << numberedTasks(3) << 2 << 2 << QStringList { u"T1"_s, u"T3"_s } << 2;
    QTest::newRow("selected last")
        << numberedTasks(3) << 3 << 3 << QStringList { u"T1"_s, u"T2"_s } << 2;
    QTest::newRow("first while second selected")
        << numberedTasks(3) << 2 << 1 << QStringList { u"T2"_s, u"T3"_s } << 2;
    QTest::newRow("first of five while last selected")
        << numberedTasks(5) << 5 << 1 << numberedTasks(5).mid(1) << 4;
    // Deleting after the selection, here the fourth of five with the first selected, leaves the
    // selection at 1.
    QTest::newRow("fourth of five")
        << numberedTasks(5) << 1 << 4 << QStringList { u"T1"_s, u"T2"_s, u"T3"_s, u"T5"_s } << 1;
    // A group is never left empty. Deleting its only task leaves one fresh "New Task" with no
    // alert or text.
    QTest::newRow("only task") << numberedTasks(1) << 1 << 1 << QStringList { u"+New Task"_s } << 1;
}

void TestTaskOperations::deleteTask()
{
    QFETCH(QStringList, tasks);
    QFETCH(int, current);
    QFETCH(int, position);
    QFETCH(QStringList, expected);
    QFETCH(int, expectedCurrent);

    setUpNotebook(tasks, current);
    // The group to delete from is passed in; the selected tab plays no part.
    port().group = 1;
    // The port is pointed at bystander group 1, so a delete that used the selected tab would
    // damage that group, and verifyBystanders would catch it.
    const QByteArray before = fileBytes(store().dataFile());

    // DeleteTask is given no port, so it cannot make calls or rebuild tabs itself.
    DeleteTask(book(), Work, qint16(position));

    QCOMPARE(describeTasks(book(), Work), expectedTasks(expected));
    QCOMPARE(book().CurrentTask(Work), qint16(expectedCurrent));
    verifyBystanders();
    // Neither the tabs nor the file are touched.
    QVERIFY(port().calls.isEmpty());
    QCOMPARE(fileBytes(store().dataFile()), before);
}

void TestTaskOperations::moveTask_data()
{
    // These columns are qint16 so the fetched values can be passed to MoveTask without conversion.
    QTest::addColumn<qint16>("from");
    QTest::addColumn<qint16>("to");
    QTest::addColumn<qint16>("placement");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("expectedCurrent");

    // The target given with an end or start placement is ignored.
    QTest::newRow("1 to 3") << qint16(1) << qint16(3) << MoveToPosition
                            << QStringList { u"T2"_s, u"T3"_s, u"T1"_s, u"T4"_s } << 3;
    // Moving 4 to 2 takes T4 out and inserts it before the old second task, giving T1 T4 T2 T3.
    QTest::newRow("4 to 2") << qint16(4) << qint16(2) << MoveToPosition
                            << QStringList { u"T1"_s, u"T4"_s, u"T2"_s, u"T3"_s } << 2;
    // With the end placement, the target 1 is ignored and T2 goes last.
    QTest::newRow("2 to end") << qint16(2) << qint16(1) << MoveToEnd
                              << QStringList { u"T1"_s, u"T3"_s, u"T4"_s, u"T2"_s } << 4;
    QTest::newRow("3 to start") << qint16(3) << qint16(4) << MoveToStart
                                << QStringList { u"T3"_s, u"T1"_s, u"T2"_s, u"T4"_s } << 1;
    QTest::newRow("1 to 4") << qint16(1) << qint16(4) << MoveToPosition
                            << QStringList { u"T2"_s, u"T3"_s, u"T4"_s, u"T1"_s } << 4;
    // A move onto its own position leaves the order alone but still selects that task.
    QTest::newRow("2 to 2 still selects")
        << qint16(2) << qint16(2) << MoveToPosition << numberedTasks(4) << 2;
}

void TestTaskOperations::moveTask()
{
    QFETCH(qint16, from);
    QFETCH(qint16, to);
    QFETCH(qint16, placement);
    QFETCH(QStringList, expected);
    QFETCH(int, expectedCurrent);

    // A different task is selected beforehand, so the move visibly selects the moved one.
    setUpNotebook(numberedTasks(4), expectedCurrent == 4 ? 1 : 4);
    // The starting selection is 4, or 1 when the move should end on 4. For example, "3 to start"
    // starts on 4 and must end on 1.
    const QByteArray before = fileBytes(store().dataFile());

    // The placement is passed through as a qint16, like the positions.
    MoveTask(book(), port(), qint16(port().group), from, to, placement);

    QCOMPARE(describeTasks(book(), Work), expectedTasks(expected));
    QCOMPARE(book().CurrentTask(Work), qint16(expectedCurrent));
    // A move rebuilds only the task tabs, not the group tabs that AddTask refreshes.
    QCOMPARE(port().calls, QStringList { u"FillTaskTabs"_s });
    verifyBystanders();
    QCOMPARE(fileBytes(store().dataFile()), before);
}

QTEST_GUILESS_MAIN(TestTaskOperations)
#include "tst_taskoperations.moc"
