// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Tests for adding, deleting, sorting and moving groups, including what reaches the data file.
#include "core/notebook/Notebook.h"
#include "core/notebook/NotebookStore.h"
#include "core/notebook/WindowPort.h"
#include "core/operations/FakeWindowPort.h"
#include "core/operations/GroupOperations.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Each group's contents follow from its name, so a group can be recognised wherever it ends up:
// different names give different task counts, selected tasks, alert dates and texts.
void seedGroup(Notebook &nb, int g, const QString &name)
{
    // Sums the UTF-16 code units of the name. For "A" the seed is 65, so with MaxTasks 5, as the
    // deletion rows assume, the group holds 1 + 65 % 5 = 1 task and CurrentTask is 1 + 13 % 1 = 1.
    int seed = 0;
    for (const QChar c : name)
        seed += c.unicode();
    // The count stays in 1..MaxTasks and the current task in 1..count, whatever the name.
    const qint16 count = qint16(1 + seed % MaxTasks);
    nb.GroupName(g) = name;
    nb.TaskCount(g) = count;
    nb.CurrentTask(g) = qint16(1 + (seed / MaxTasks) % count);
    for (int t = 1; t <= count; ++t) {
        nb.TaskName(g, t) = u"%1 task %2"_s.arg(name).arg(t);
        // About one task in three gets NoAlertDate and the rest a date that varies with seed and
        // task number, so both kinds go through the data file.
        nb.AlertDate(g, t)
            = (seed + t) % 3 == 0 ? NoAlertDate : QDate(2023, 1, 1).addDays(seed + t);
        nb.TaskText(g, t) = u"Text %2 of %1"_s.arg(name).arg(t);
    }
}

// Flattens one group into a single string: name, task count, current task, then per task its name,
// ISO alert date or "(no alert)" and quoted text, joined by " | ", so a failed QCOMPARE shows
// which part moved.
QString describe(const Notebook &nb, int g)
{
    QStringList parts { nb.GroupName(g), QString::number(nb.TaskCount(g)),
                        QString::number(nb.CurrentTask(g)) };
    for (int t = 1; t <= nb.TaskCount(g); ++t) {
        const QDate alert = nb.AlertDate(g, t);
        parts << nb.TaskName(g, t)
                + (alert == NoAlertDate ? u" (no alert)"_s : u" @"_s + alert.toString(Qt::ISODate))
                + u" \""_s + nb.TaskText(g, t) + u'"';
    }
    return parts.join(u" | "_s);
}

// Groups run from 1 to GroupCount; slot 0 is never described.
QStringList describeAll(const Notebook &nb)
{
    QStringList out;
    for (int g = 1; g <= nb.GroupCount; ++g)
        out << describe(nb, g);
    return out;
}

// Expected groups: a plain name is a seeded group, "+Name" a freshly added one.
QStringList expectedGroups(const QStringList &names)
{
    // Each expected group is built alone at index 1 of a throwaway notebook, so its description
    // does not depend on where it sits.
    QStringList out;
    for (const QString &name : names) {
        Notebook nb;
        nb.sizeFor(1);
        // A fresh group must match exactly: one selected task named "Task 1" with no alert and the
        // text a new Notebook leaves.
        if (name.startsWith(u'+')) {
            nb.GroupName(1) = name.mid(1);
            nb.TaskCount(1) = 1;
            nb.CurrentTask(1) = 1;
            nb.TaskName(1, 1) = u"Task 1"_s;
            nb.AlertDate(1, 1) = NoAlertDate;
        } else {
            seedGroup(nb, 1, name);
        }
        out << describe(nb, 1);
    }
    return out;
}

QStringList numberedNames(int count)
{
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names << u"G%1"_s.arg(i);
    return names;
}

} // namespace

// Runs each operation on a notebook already saved to a real data file, then checks the groups in
// memory, the selection and call order seen by the FakePort, and whether the file bytes changed.
class TestGroupOperations : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void addGroup_data();
    void addGroup();
    void addGroupAtLimit();
    void deleteGroup_data();
    void deleteGroup();
    void deleteOnlyGroupKeepsIt();
    void sortGroups_data();
    void sortGroups();
    void moveGroup_data();
    void moveGroup();

private:
    // Fills the notebook with seeded groups, writes it to the data file and selects a group.
    void setUpNotebook(const QStringList &names, int selected);

    FakePort &port() { return m_scene->port; }
    NotebookStore &store() { return m_scene->store; }
    Notebook &book() { return m_scene->nb; }

    // Rebuilt by init for every row, so each row gets its own temporary folder and data file;
    // cleanup removes it.
    std::unique_ptr<OperationScene> m_scene;
};

void TestGroupOperations::init()
{
    m_scene = std::make_unique<OperationScene>();
    QVERIFY(m_scene->isReady());
}

void TestGroupOperations::cleanup()
{
    m_scene.reset();
}

void TestGroupOperations::setUpNotebook(const QStringList &names, int selected)
{
    Notebook &nb = book();
    nb = Notebook();
    // The font fields are saved along with the groups; the save makes the file the baseline that
    // later byte checks compare against.
    nb.TextFontName = u"Sans"_s;
    nb.TextFontSize = 10;
    nb.sizeFor(qint16(names.size()));
    nb.GroupCount = qint16(names.size());
    for (int g = 1; g <= names.size(); ++g)
        seedGroup(nb, g, names.at(g - 1));
    QVERIFY(store().SaveData(book(), port()));
    // The selection is set after saving and the call log cleared, so only the operation's own
    // calls are checked.
    port().group = selected;
    port().calls.clear();
}

void TestGroupOperations::addGroup_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("expectedSelected");

    const QStringList abc { u"A"_s, u"B"_s, u"C"_s };
    // The new group goes right after the selected one, is named after its new position, and takes
    // the selection. The 49-group rows bring the notebook exactly to 50.
    QTest::newRow("after the first")
        << abc << 1 << QStringList { u"A"_s, u"+Group 2"_s, u"B"_s, u"C"_s } << 2;
    QTest::newRow("after the middle")
        << abc << 2 << QStringList { u"A"_s, u"B"_s, u"+Group 3"_s, u"C"_s } << 3;
    QTest::newRow("after the last")
        << abc << 3 << QStringList { u"A"_s, u"B"_s, u"C"_s, u"+Group 4"_s } << 4;
    QTest::newRow("to a single group")
        << QStringList { u"Only"_s } << 1 << QStringList { u"Only"_s, u"+Group 2"_s } << 2;
    QTest::newRow("fiftieth group")
        << numberedNames(49) << 49 << numberedNames(49) + QStringList { u"+Group 50"_s } << 50;
    QTest::newRow("fiftieth group in the middle")
        << numberedNames(49) << 20
        << numberedNames(20) + QStringList { u"+Group 21"_s } + numberedNames(49).mid(20) << 21;
}

void TestGroupOperations::addGroup()
{
    QFETCH(QStringList, names);
    QFETCH(int, selected);
    QFETCH(QStringList, expected);
    QFETCH(int, expectedSelected);

    setUpNotebook(names, selected);
    const QByteArray before = fileBytes(store().dataFile());

    AddGroup(book(), store(), port(), qint16(port().group));

    QCOMPARE(describeAll(book()), expectedGroups(expected));
    QCOMPARE(port().group, expectedSelected);
    QVERIFY(port().messages.isEmpty());
    // The tabs are rebuilt, then the new tab is selected and opened for renaming.
    const qsizetype fill = port().calls.lastIndexOf(u"FillGroupTabs"_s);
    const qsizetype select = port().calls.indexOf(u"selectGroup %1"_s.arg(expectedSelected));
    const qsizetype rename = port().calls.indexOf(u"RenameTab 1"_s);
    QVERIFY(fill >= 0);
    QVERIFY(select > fill);
    QVERIFY(rename > select);

    // The new notebook is in the file, not only in memory.
    QVERIFY(fileBytes(store().dataFile()) != before);
    // Reloading into an emptied notebook shows the saved bytes hold the new group, not merely that
    // the file changed.
    book() = Notebook();
    QVERIFY(store().LoadData(book(), port()));
    QCOMPARE(describeAll(book()), expectedGroups(expected));
}

void TestGroupOperations::addGroupAtLimit()
{
    // A full notebook with group 7 selected: AddGroup must show the limit message and leave
    // notebook, file bytes, selection and tabs as they were.
    setUpNotebook(numberedNames(MaxGroups), 7);
    const QByteArray before = fileBytes(store().dataFile());
    const Notebook saved = book();

    AddGroup(book(), store(), port(), qint16(port().group));

    QCOMPARE(
        port().messages,
        QStringList {
            u"You have reached the limit for groups (50). The program wil not add a new group"_s });
    QVERIFY(book() == saved);
    QCOMPARE(fileBytes(store().dataFile()), before);
    QCOMPARE(port().group, 7);
    QVERIFY(!port().calls.contains(u"FillGroupTabs"_s));
    QVERIFY(!port().calls.contains(u"RenameTab 1"_s));
}

void TestGroupOperations::deleteGroup_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("expectedSelected");

    const QStringList abc { u"A"_s, u"B"_s, u"C"_s };
    // A to E hold 1 to 5 tasks, so each group moving down brings a different number of tasks.
    const QStringList five { u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s };
    // The selection keeps its position unless the last group was deleted; then it falls to the new
    // last, as "last of three" goes from 3 to 2, which FakePort's FillGroupTabs clamp also yields.
    QTest::newRow("middle of three") << abc << 2 << QStringList { u"A"_s, u"C"_s } << 2;
    QTest::newRow("last of three") << abc << 3 << QStringList { u"A"_s, u"B"_s } << 2;
    QTest::newRow("first of three") << abc << 1 << QStringList { u"B"_s, u"C"_s } << 1;
    QTest::newRow("first of five") << five << 1 << five.mid(1) << 1;
    QTest::newRow("second of five")
        << five << 2 << QStringList { u"A"_s, u"C"_s, u"D"_s, u"E"_s } << 2;
    QTest::newRow("fourth of five, more tasks below")
        << QStringList { u"E"_s, u"D"_s, u"C"_s, u"B"_s, u"A"_s } << 4
        << QStringList { u"E"_s, u"D"_s, u"C"_s, u"A"_s } << 4;
    // Deleting the fiftieth group brings the selection down to 49.
    QTest::newRow("last of fifty") << numberedNames(50) << 50 << numberedNames(49) << 49;
}

void TestGroupOperations::deleteGroup()
{
    QFETCH(QStringList, names);
    QFETCH(int, selected);
    QFETCH(QStringList, expected);
    QFETCH(int, expectedSelected);

    setUpNotebook(names, selected);

    DeleteGroup(book(), store(), port(), qint16(port().group));

    QCOMPARE(describeAll(book()), expectedGroups(expected));
    QCOMPARE(port().group, expectedSelected);
    QVERIFY(port().calls.contains(u"FillGroupTabs"_s));

    book() = Notebook();
    QVERIFY(store().LoadData(book(), port()));
    QCOMPARE(describeAll(book()), expectedGroups(expected));
}

void TestGroupOperations::deleteOnlyGroupKeepsIt()
{
    setUpNotebook(QStringList { u"Only"_s }, 1);
    const QByteArray before = fileBytes(store().dataFile());

    DeleteGroup(book(), store(), port(), qint16(port().group));

    // A notebook with no group could not be loaded again.
    QCOMPARE(describeAll(book()), expectedGroups(QStringList { u"Only"_s }));
    // Equal file bytes show no save took place.
    QCOMPARE(fileBytes(store().dataFile()), before);
}

void TestGroupOperations::sortGroups_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("expected");

    // These rows pin the order the sort leaves names with equal upper case in: b came before B and
    // ends after it.
    QTest::newRow("equal upper case keeps exchange order")
        << QStringList { u"b"_s, u"B"_s, u"a"_s } << QStringList { u"a"_s, u"B"_s, u"b"_s };
    QTest::newRow("equal upper case after a swap")
        << QStringList { u"b"_s, u"A"_s, u"a"_s } << QStringList { u"A"_s, u"a"_s, u"b"_s };
    QTest::newRow("case ignored") << QStringList { u"Zeta"_s, u"alpha"_s, u"Beta"_s }
                                  << QStringList { u"alpha"_s, u"Beta"_s, u"Zeta"_s };
    QTest::newRow("space and digits first")
        << QStringList { u"Zed"_s, u"1st"_s, u"Apple"_s, u" lead"_s, u"9"_s }
        << QStringList { u" lead"_s, u"1st"_s, u"9"_s, u"Apple"_s, u"Zed"_s };
    QTest::newRow("prefix first") << QStringList { u"Abc"_s, u"Ab"_s, u"abd"_s }
                                  << QStringList { u"Ab"_s, u"Abc"_s, u"abd"_s };
    // Upper case, not case folding: the signs between Z and a sort after every letter.
    QTest::newRow("underscore after letters") << QStringList { u"_under"_s, u"zed"_s, u"Apple"_s }
                                              << QStringList { u"Apple"_s, u"zed"_s, u"_under"_s };
    // ß upper-cases to "SS", so "ßa" compares as "SSA", which sorts before "ST".
    QTest::newRow("sharp s as SS")
        << QStringList { u"St"_s, u"\u00dfa"_s } << QStringList { u"\u00dfa"_s, u"St"_s };
    // Code unit order, not the locale's: upper-case umlauts come after Z.
    QTest::newRow("letters past ASCII after Z") << QStringList { u"\u00e4pfel"_s, u"zebra"_s }
                                                << QStringList { u"zebra"_s, u"\u00e4pfel"_s };
    // A surrogate pair sorts by its first code unit, below the full-width letters.
    QTest::newRow("surrogate pairs by code unit")
        << QStringList { u"\uff21"_s, QString::fromUcs4(U"\U00010000") }
        << QStringList { QString::fromUcs4(U"\U00010000"), u"\uff21"_s };
    QTest::newRow("already sorted") << QStringList { u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s }
                                    << QStringList { u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s };
    QTest::newRow("reversed") << QStringList { u"E"_s, u"D"_s, u"C"_s, u"B"_s, u"A"_s }
                              << QStringList { u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s };
    QTest::newRow("single group") << QStringList { u"Only"_s } << QStringList { u"Only"_s };
}

void TestGroupOperations::sortGroups()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, expected);

    // The last group is selected, so the check that the selection becomes 1 cannot pass by chance.
    setUpNotebook(names, names.size());
    const QByteArray before = fileBytes(store().dataFile());

    SortGroups(book(), port());

    QCOMPARE(describeAll(book()), expectedGroups(expected));
    QCOMPARE(port().group, 1);
    const qsizetype select = port().calls.indexOf(u"selectGroup 1"_s);
    QVERIFY(select >= 0);
    QVERIFY(port().calls.lastIndexOf(u"FillGroupTabs"_s) > select);
    QVERIFY(port().calls.contains(u"status Sorting. Please Wait..."_s));
    // Sorting only reorders memory; the file keeps the bytes setUpNotebook saved.
    QCOMPARE(fileBytes(store().dataFile()), before);
}

void TestGroupOperations::moveGroup_data()
{
    QTest::addColumn<qint16>("from");
    QTest::addColumn<qint16>("to");
    QTest::addColumn<qint16>("placement");
    QTest::addColumn<QStringList>("expected");

    // The target given with an end or start placement is ignored.
    QTest::newRow("1 to 3") << qint16(1) << qint16(3) << MoveToPosition
                            << QStringList { u"B"_s, u"C"_s, u"A"_s, u"D"_s };
    // The moved group lands at the target position and the others close up around it, so D moved
    // to 2 gives A, D, B, C.
    QTest::newRow("4 to 2") << qint16(4) << qint16(2) << MoveToPosition
                            << QStringList { u"A"_s, u"D"_s, u"B"_s, u"C"_s };
    QTest::newRow("1 to 4") << qint16(1) << qint16(4) << MoveToPosition
                            << QStringList { u"B"_s, u"C"_s, u"D"_s, u"A"_s };
    QTest::newRow("2 to end") << qint16(2) << qint16(1) << MoveToEnd
                              << QStringList { u"A"_s, u"C"_s, u"D"_s, u"B"_s };
    QTest::newRow("3 to start") << qint16(3) << qint16(4) << MoveToStart
                                << QStringList { u"C"_s, u"A"_s, u"B"_s, u"D"_s };
    // Moving a group onto its own place, or the last group to the end, must leave the order
    // unchanged.
    QTest::newRow("2 to 2") << qint16(2) << qint16(2) << MoveToPosition
                            << QStringList { u"A"_s, u"B"_s, u"C"_s, u"D"_s };
    QTest::newRow("last to end") << qint16(4) << qint16(0) << MoveToEnd
                                 << QStringList { u"A"_s, u"B"_s, u"C"_s, u"D"_s };
}

void TestGroupOperations::moveGroup()
{
    QFETCH(qint16, from);
    QFETCH(qint16, to);
    QFETCH(qint16, placement);
    QFETCH(QStringList, expected);

    setUpNotebook({ u"A"_s, u"B"_s, u"C"_s, u"D"_s }, 3);
    const QByteArray before = fileBytes(store().dataFile());

    MoveGroup(book(), port(), from, to, placement);

    QCOMPARE(describeAll(book()), expectedGroups(expected));
    // The selected index stays 3 even in rows that move the group at position 3, so the selection
    // keeps its position rather than following the group.
    QCOMPARE(port().group, 3);
    // FillGroupTabs must be the only call: no selectGroup, status text or message.
    QCOMPARE(port().calls, QStringList { u"FillGroupTabs"_s });
    // MoveGroup is given no store, and the file keeps the bytes of the setup save.
    QCOMPARE(fileBytes(store().dataFile()), before);
}

QTEST_GUILESS_MAIN(TestGroupOperations)
#include "tst_groupoperations.moc"
