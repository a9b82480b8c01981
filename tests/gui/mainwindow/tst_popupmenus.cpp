// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Widget tests for the group and task pop-up menus of the main window, opened by right presses
// on the real tab strips and answered with the keyboard.
#include "core/notebook/DataFile.h"
#include "core/notebook/Notebook.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/mainwindow/MainWindowDriver.h"
#include "gui/mainwindow/TabStrip.h"

#include <QMenu>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTest>

using namespace Driver;
using namespace Qt::StringLiterals;

namespace {

// Strip picks which of the two tab strips, with its own pop-up menu, a data row presses on;
// stripOf and menuOf must pair the same way so a press is always checked against the menu of its
// own strip.
enum class Strip { Group, Task };

// Maps Strip::Group to the window's upTab strip and Strip::Task to its taskTab strip.
TabStrip *stripOf(MainWindow *w, Strip strip)
{
    return strip == Strip::Group ? w->upTab() : w->taskTab();
}

QMenu *menuOf(MainWindow *w, Strip strip)
{
    return strip == Strip::Group ? w->groupMenu() : w->taskMenu();
}

// A point on the tab at `position` that no other control covers: the lower part of the group
// strip lies under the task strip. Position 0 is a point right of all tabs.
QPointF pointOn(TabStrip *strip, int position)
{
    // Position 0 takes the last tab's rectangle and goes 20 pixels past its right edge, so a last
    // tab spanning x 100 to 159 gives x 179, a point on the strip but on no tab.
    if (position == 0) {
        const QRect last = strip->tabRect(strip->count() - 1);
        return QPointF(last.right() + 20, last.top() + 6);
    }
    // Positions are 1-based like selectedGroup and selectedTask, so position p reads tabRect(p -
    // 1): position 2 reads tab index 1. The y of top + 6 keeps the point in the upper band of the
    // tab, which the comment above gives as the part no other control covers.
    const QRect r = strip->tabRect(position - 1);
    return QPointF(r.center().x(), r.top() + 6);
}

// Looks in the group menu first, then the task menu, so a name present in both resolves to the
// group menu's entry. findChild searches recursively by default, so entries inside submenus, such
// as mnuDeleteMember under DeleteEntry, are found from the top menu.
QAction *action(MainWindow *w, const QString &name)
{
    for (QMenu *menu : { w->groupMenu(), w->taskMenu() }) {
        if (auto *found = menu->findChild<QAction *>(name))
            return found;
        // A submenu is reached through its own menu action.
        if (auto *sub = menu->findChild<QMenu *>(name))
            return sub->menuAction();
    }
    // Callers turn this null into a failure through QVERIFY(!chosen.contains(nullptr)) before any
    // menu opens.
    return nullptr;
}

QList<QAction *> actions(MainWindow *w, const QStringList &names)
{
    // The order of names is kept, so the list is the path from a top entry down through submenus;
    // an unknown name leaves a null slot rather than being dropped, so the caller's null check
    // still sees it.
    QList<QAction *> out;
    for (const QString &name : names)
        out << action(w, name);
    return out;
}

// A menu caption as the user reads it: "&&" shows an ampersand, a single "&" marks the
// shortcut letter and is not shown.
QString asRead(const QString &caption)
{
    QString out;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // An ampersand that has a following character is skipped and that character is kept as it
        // is. So "R&&D" reads "R&D", and "&Add" reads "Add". A lone trailing "&" has nothing after
        // it and is kept.
        if (caption.at(i) == u'&' && i + 1 < caption.size())
            ++i;
        out += caption.at(i);
    }
    return out;
}

// The entries of a menu as shown: captions, "-" for a separator, submenus in brackets.
QString shownLayout(const QMenu *menu)
{
    QStringList parts;
    // Walks the menu's actions in display order; the result is compared as one string, so any
    // change in order, captions or separators shows up in menuLayout.
    for (const QAction *a : menu->actions()) {
        if (a->isSeparator())
            parts << u"-"_s;
        else if (a->menu())
            parts << asRead(a->text()) + u" ["_s + shownLayout(a->menu()) + u"]"_s;
        else
            parts << asRead(a->text());
    }
    return parts.join(u", "_s);
}

// Ends the in-place entry that the chosen command starts: types `typed` into the group strip,
// then Enter. `*rescued` notes an entry that Enter did not end.
void answerEntry(MainWindow *w, const QString &typed, bool *answered, bool *rescued)
{
    // The typing waits until the window reports a running entry, because callers register this
    // before choosing the command that starts the entry.
    when([w] { return w->entryRunning(); },
         [w, typed, answered, rescued] {
             *answered = true;
             // Keys go to the group strip in both the group and the task tests, which also use
             // this helper.
             QTest::keyClicks(w->upTab(), typed);
             QTest::keyClick(w->upTab(), Qt::Key_Return);
             // After Enter, the entry is given 2000 ms; if it is still running then, *rescued is
             // set and groupCommands or taskCommands fails on QVERIFY(!rescued).
             stopEntryAfter(w, 2000, rescued);
         });
}

// The expected captions in the rows read these seeds as group A with tasks T1 to T3, B with U1 and
// U2, and C with V1.
const QList<GroupSeed> ThreeGroups { group(u"A"_s, 3, u"T"_s), group(u"B"_s, 2, u"U"_s),
                                     group(u"C"_s, 1, u"V"_s) };

} // namespace

// The test functions are data-driven. QTest calls cleanup after every test function and after
// every data row, so each row opens a new fixture of its own.
class TestPopupMenus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void rightPressSelectsAndNames_data();
    void rightPressSelectsAndNames();
    void menuLayout();
    void groupCommands_data();
    void groupCommands();
    void taskCommands_data();
    void taskCommands();
    void entriesEnabledByCounts_data();
    void entriesEnabledByCounts();
    void renameNeedsStoppedEntry();
    void groupStripPressEndsEntry_data();
    void groupStripPressEndsEntry();

private:
    // Opened at the start of each test function and closed in cleanup; window() and notebook()
    // belong to whatever notebook was opened last.
    WindowFixture m_fixture;
};

void TestPopupMenus::initTestCase()
{
    // Qt's test mode points QStandardPaths at test-specific locations, so the data file the window
    // writes stays out of the user's real folders.
    QStandardPaths::setTestModeEnabled(true);
}

void TestPopupMenus::cleanup()
{
    // Pending polls are cancelled before the window closes, so a callback left by a row that
    // failed early does not run against a closed or later window.
    cancelPendingPolls();
    closePopups();
    m_fixture.close();
}

void TestPopupMenus::rightPressSelectsAndNames_data()
{
    // The position column follows pointOn: 0 is beside the tabs, otherwise it is a 1-based tab.
    // The selected column is the expected 1-based position, and deleteCaption is the delete
    // entry's caption as asRead gives it.
    QTest::addColumn<QList<GroupSeed>>("groups");
    QTest::addColumn<Strip>("strip");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("deleteCaption");
    QTest::addColumn<QStringList>("tasksShown");
    QTest::addColumn<QString>("textShown");

    // The group name in the caption is wrapped in U+2068 and U+2069, the Unicode
    // first-strong-isolate and pop-directional-isolate marks.
    QTest::newRow("group tab B") << ThreeGroups << Strip::Group << 2 << 2
                                 << u"Selected Group (\u2068B\u2069)"_s
                                 << QStringList { u"U1"_s, u"U2"_s } << textOf(u"B"_s, u"U1"_s);
    QTest::newRow("group tab C") << ThreeGroups << Strip::Group << 3 << 3
                                 << u"Selected Group (\u2068C\u2069)"_s << QStringList { u"V1"_s }
                                 << textOf(u"C"_s, u"V1"_s);
    QTest::newRow("group selected tab")
        << ThreeGroups << Strip::Group << 1 << 1 << u"Selected Group (\u2068A\u2069)"_s
        << QStringList { u"T1"_s, u"T2"_s, u"T3"_s } << textOf(u"A"_s, u"T1"_s);
    // A press beside the tabs keeps the existing selection (1), yet it still opens the menu,
    // naming the already selected group A.
    QTest::newRow("beside the group tabs")
        << ThreeGroups << Strip::Group << 0 << 1 << u"Selected Group (\u2068A\u2069)"_s
        << QStringList { u"T1"_s, u"T2"_s, u"T3"_s } << textOf(u"A"_s, u"T1"_s);
    QTest::newRow("task tab T2") << ThreeGroups << Strip::Task << 2 << 2
                                 << u"Delete \u2068T2\u2069"_s
                                 << QStringList { u"T1"_s, u"T2"_s, u"T3"_s }
                                 << textOf(u"A"_s, u"T2"_s);
    QTest::newRow("task tab T3") << ThreeGroups << Strip::Task << 3 << 3
                                 << u"Delete \u2068T3\u2069"_s
                                 << QStringList { u"T1"_s, u"T2"_s, u"T3"_s }
                                 << textOf(u"A"_s, u"T3"_s);
    QTest::newRow("beside the task tabs")
        << ThreeGroups << Strip::Task << 0 << 1 << u"Delete \u2068T1\u2069"_s
        << QStringList { u"T1"_s, u"T2"_s, u"T3"_s } << textOf(u"A"_s, u"T1"_s);

    // The ampersand rows check that a literal "&" in a name reaches the caption as shown text and
    // is not taken as a shortcut marker.
    const GroupSeed ampersands { u"R&D"_s, { u"x"_s, u"Q&A"_s }, 1 };
    QTest::newRow("group tab with an ampersand")
        << QList<GroupSeed> { group(u"A"_s, 3), ampersands } << Strip::Group << 2 << 2
        << u"Selected Group (\u2068R&D\u2069)"_s << QStringList { u"x"_s, u"Q&A"_s }
        << textOf(u"R&D"_s, u"x"_s);
    // The ampersand group comes first here because the task strip shows the tasks of group 1,
    // which stays selected.
    QTest::newRow("task tab with an ampersand")
        << QList<GroupSeed> { ampersands, group(u"B"_s, 1) } << Strip::Task << 2 << 2
        << u"Delete \u2068Q&A\u2069"_s << QStringList { u"x"_s, u"Q&A"_s }
        << textOf(u"R&D"_s, u"Q&A"_s);
}

void TestPopupMenus::rightPressSelectsAndNames()
{
    QFETCH(QList<GroupSeed>, groups);
    QFETCH(Strip, strip);
    QFETCH(int, position);
    QFETCH(int, selected);
    QFETCH(QString, deleteCaption);
    QFETCH(QStringList, tasksShown);
    QFETCH(QString, textShown);

    // open returns false on failure, and QVERIFY then ends the row before the window is used.
    QVERIFY(m_fixture.open(groups));
    MainWindow *w = m_fixture.window();
    TabStrip *tabs = stripOf(w, strip);
    QMenu *menu = menuOf(w, strip);
    // Every row starts with group 1 and task 1 selected, so rows expecting 1 show that the press
    // left the selection alone.
    QCOMPARE(w->selectedGroup(), 1);
    QCOMPARE(w->selectedTask(), 1);

    const QPointF at = pointOn(tabs, position);
    // These guards make sure the press point lies inside the strip and that the strip is the
    // topmost widget there, so the press reaches it and not the task strip that overlaps the group
    // strip.
    QVERIFY(at.x() < tabs->width());
    QCOMPARE(QApplication::widgetAt(tabs->mapToGlobal(at).toPoint()), tabs);

    bool opened = false;
    int selectedWhileShown = -1;
    QString shownCaption;
    QPoint menuPos;
    // The callback reads the selection and the caption while the menu is up, then presses Escape
    // so no command runs.
    whenPopupOpens(menu, [&] {
        opened = true;
        selectedWhileShown = tabs->selectedPosition();
        shownCaption = asRead(strip == Strip::Group ? action(w, u"mnuDeleteMember"_s)->text()
                                                    : action(w, u"mnuDelTask"_s)->text());
        menuPos = menu->pos();
        QTest::keyClick(menu, Qt::Key_Escape);
    });
    press(tabs, Qt::RightButton, at);
    release(tabs, Qt::RightButton, at);
    runQueuedCommands(w);

    QVERIFY(opened);
    QVERIFY(!menu->isVisible());
    QCOMPARE(selectedWhileShown, selected);
    QCOMPARE(shownCaption, deleteCaption);
    // The menu must appear at the pressed point, in global screen coordinates.
    QCOMPARE(menuPos, tabs->mapToGlobal(at).toPoint());
    QCOMPARE(tabs->selectedPosition(), selected);
    // The task strip lists the tasks of the selected group; after a task-strip press this is still
    // group A's list.
    QCOMPARE(captions(w->taskTab()), tasksShown);
    QCOMPARE(w->textBox()->toPlainText(), textShown);
    // Closing the menu changes nothing.
    QStringList names;
    // The notebook's group names must still equal the seed order, because Escape leaves the
    // notebook unchanged.
    for (const GroupSeed &g : groups)
        names << g.name;
    QCOMPARE(groupNames(m_fixture.notebook()), names);
}

void TestPopupMenus::menuLayout()
{
    QVERIFY(m_fixture.open(ThreeGroups));
    MainWindow *w = m_fixture.window();

    QString groupLayout;
    whenPopupOpens(w->groupMenu(), [&] {
        groupLayout = shownLayout(w->groupMenu());
        QTest::keyClick(w->groupMenu(), Qt::Key_Escape);
    });
    // Pressing group position 2 selects B, so the delete submenu names B.
    press(w->upTab(), Qt::RightButton, pointOn(w->upTab(), 2));
    release(w->upTab(), Qt::RightButton, pointOn(w->upTab(), 2));
    runQueuedCommands(w);
    QCOMPARE(groupLayout,
             u"Rename Group, -, Add Group, -, Sort Alphabetically, -, "
             "Delete [Selected Group (\u2068B\u2069), All Records [Confirmed]]"_s);

    QString taskLayout;
    whenPopupOpens(w->taskMenu(), [&] {
        taskLayout = shownLayout(w->taskMenu());
        QTest::keyClick(w->taskMenu(), Qt::Key_Escape);
    });
    // B is now the selected group, so task position 1 is U1, and the task delete entry names it.
    press(w->taskTab(), Qt::RightButton, pointOn(w->taskTab(), 1));
    release(w->taskTab(), Qt::RightButton, pointOn(w->taskTab(), 1));
    runQueuedCommands(w);
    QCOMPARE(taskLayout, u"Rename Task, -, Add Task, -, Delete \u2068U1\u2069 [Confirmed]"_s);
}

void TestPopupMenus::groupCommands_data()
{
    QTest::addColumn<QList<GroupSeed>>("groups");
    QTest::addColumn<int>("position");
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<bool>("entry");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("groupsAfter");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("tasksShown");
    QTest::addColumn<bool>("saved");

    // These are object-name paths from the top menu down to the entry: deleting one group takes
    // two steps, and deleting all takes three, through mnuAll to its confirm entry.
    const QStringList deleteThis { u"DeleteEntry"_s, u"mnuDeleteMember"_s };
    const QStringList deleteAll { u"DeleteEntry"_s, u"mnuAll"_s, u"mnuDeleteAll"_s };

    // The new group goes in right after the pressed group B, at position 3, and is selected. With
    // nothing typed, its default name "Group 3" carries that position number.
    QTest::newRow("add group after B")
        << ThreeGroups << 2 << QStringList { u"mnuAddMember"_s } << true << QString()
        << QStringList { u"A"_s, u"B"_s, u"Group 3"_s, u"C"_s } << 3 << QStringList { u"Task 1"_s }
        << true;
    QTest::newRow("add group after C, named")
        << ThreeGroups << 3 << QStringList { u"mnuAddMember"_s } << true << u"Dee"_s
        << QStringList { u"A"_s, u"B"_s, u"C"_s, u"Dee"_s } << 4 << QStringList { u"Task 1"_s }
        << true;
    QTest::newRow("rename B") << ThreeGroups << 2 << QStringList { u"mnuRename"_s } << true
                              << u"Zed"_s << QStringList { u"A"_s, u"Zed"_s, u"C"_s } << 2
                              << QStringList { u"U1"_s, u"U2"_s } << true;
    // After the sort, selection goes to position 1, so Alpha's tasks show even though bravo was
    // pressed. saved is false, so the stored file is not compared for this row.
    QTest::newRow("sort") << QList<GroupSeed> { group(u"charlie"_s, 1, u"c"_s),
                                                group(u"Alpha"_s, 2, u"a"_s),
                                                group(u"bravo"_s, 3, u"b"_s) }
                          << 3 << QStringList { u"mnuSort"_s } << false << QString()
                          << QStringList { u"Alpha"_s, u"bravo"_s, u"charlie"_s } << 1
                          << QStringList { u"a1"_s, u"a2"_s } << false;
    // After B is deleted, the selection lands on the group now at position 2, which is C.
    QTest::newRow("delete B") << ThreeGroups << 2 << deleteThis << false << QString()
                              << QStringList { u"A"_s, u"C"_s } << 2 << QStringList { u"V1"_s }
                              << true;
    // After the last group is deleted, the new last group B is selected.
    QTest::newRow("delete last group")
        << ThreeGroups << 3 << deleteThis << false << QString() << QStringList { u"A"_s, u"B"_s }
        << 2 << QStringList { u"U1"_s, u"U2"_s } << true;
    // Deleting all groups leaves one default group, "Group 1", holding "Task 1".
    QTest::newRow("delete all") << ThreeGroups << 2 << deleteAll << false << QString()
                                << QStringList { u"Group 1"_s } << 1 << QStringList { u"Task 1"_s }
                                << true;
}

void TestPopupMenus::groupCommands()
{
    QFETCH(QList<GroupSeed>, groups);
    QFETCH(int, position);
    QFETCH(QStringList, path);
    QFETCH(bool, entry);
    QFETCH(QString, typed);
    QFETCH(QStringList, groupsAfter);
    QFETCH(int, selected);
    QFETCH(QStringList, tasksShown);
    QFETCH(bool, saved);

    QVERIFY(m_fixture.open(groups));
    MainWindow *w = m_fixture.window();
    // The path is resolved before any press, so a wrong object name fails the row before a popup
    // opens.
    const QList<QAction *> chosen = actions(w, path);
    QVERIFY(!chosen.contains(nullptr));

    bool reached = false;
    bool answered = false;
    bool rescued = false;
    // answerEntry is registered before chooseByKeys so that the wait is already in place when the
    // chosen command starts its entry.
    whenPopupOpens(w->groupMenu(), [&] {
        if (entry)
            answerEntry(w, typed, &answered, &rescued);
        reached = chooseByKeys(chosen);
    });
    press(w->upTab(), Qt::RightButton, pointOn(w->upTab(), position));
    release(w->upTab(), Qt::RightButton, pointOn(w->upTab(), position));
    runQueuedCommands(w);

    QVERIFY(reached);
    // Rows with entry set must start an entry and get it answered; the other rows must never start
    // one.
    QCOMPARE(answered, entry);
    QVERIFY(!rescued);
    QVERIFY(!w->entryRunning());
    QVERIFY(!QApplication::activePopupWidget());
    QCOMPARE(groupNames(m_fixture.notebook()), groupsAfter);
    QCOMPARE(captions(w->upTab()), groupsAfter);
    QCOMPARE(w->selectedGroup(), selected);
    QCOMPARE(captions(w->taskTab()), tasksShown);
    // The window's selected task must equal the notebook's stored current task for the newly
    // selected group.
    QCOMPARE(w->selectedTask(), m_fixture.notebook().CurrentTask(selected));

    // The data file is read back into a fresh Notebook to compare what was actually written, not
    // the in-memory notebook.
    QFile file(m_fixture.dataFilePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    Notebook stored;
    QVERIFY(DataFile::read(file.readAll(), stored, nullptr));
    QStringList storedNames;
    // Group indices run from 1 to GroupCount inclusive.
    for (int g = 1; g <= stored.GroupCount; ++g)
        storedNames << stored.GroupName(g);
    // Commands that reload the notebook save it first.
    if (saved)
        QCOMPARE(storedNames, groupsAfter);
}

void TestPopupMenus::taskCommands_data()
{
    QTest::addColumn<QList<GroupSeed>>("groups");
    QTest::addColumn<int>("position");
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<bool>("entry");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("tasksAfter");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("textShown");

    const QStringList addTask { u"mnuAddTask"_s };
    const QStringList deleteTask { u"mnuDelTask"_s, u"mnuDeleteTask"_s };
    const QStringList renameTask { u"mnuRenameTask"_s };

    // The new task goes in right after the pressed T1, at position 2, named "Task 2" after that
    // position; it is selected and its text is empty.
    QTest::newRow("add after T1") << ThreeGroups << 1 << addTask << false << QString()
                                  << QStringList { u"T1"_s, u"Task 2"_s, u"T2"_s, u"T3"_s } << 2
                                  << QString();
    QTest::newRow("add after T3") << ThreeGroups << 3 << addTask << false << QString()
                                  << QStringList { u"T1"_s, u"T2"_s, u"T3"_s, u"Task 4"_s } << 4
                                  << QString();
    // Deleting T2 selects the task that moves into position 2, T3, and its text is shown.
    QTest::newRow("delete T2") << ThreeGroups << 2 << deleteTask << false << QString()
                               << QStringList { u"T1"_s, u"T3"_s } << 2 << textOf(u"A"_s, u"T3"_s);
    QTest::newRow("delete T3") << ThreeGroups << 3 << deleteTask << false << QString()
                               << QStringList { u"T1"_s, u"T2"_s } << 2 << textOf(u"A"_s, u"T2"_s);
    // Deleting a group's only task leaves one task named "New Task", not "Task 1".
    QTest::newRow("delete the only task")
        << QList<GroupSeed> { group(u"A"_s, 1), group(u"B"_s, 2) } << 1 << deleteTask << false
        << QString() << QStringList { u"New Task"_s } << 1 << QString();
    QTest::newRow("rename T2") << ThreeGroups << 2 << renameTask << true << u"Zed"_s
                               << QStringList { u"T1"_s, u"Zed"_s, u"T3"_s } << 2
                               << textOf(u"A"_s, u"T2"_s);
    // Enter with nothing typed keeps the old name T2.
    QTest::newRow("rename T2, nothing typed")
        << ThreeGroups << 2 << renameTask << true << QString()
        << QStringList { u"T1"_s, u"T2"_s, u"T3"_s } << 2 << textOf(u"A"_s, u"T2"_s);
}

void TestPopupMenus::taskCommands()
{
    QFETCH(QList<GroupSeed>, groups);
    QFETCH(int, position);
    QFETCH(QStringList, path);
    QFETCH(bool, entry);
    QFETCH(QString, typed);
    QFETCH(QStringList, tasksAfter);
    QFETCH(int, selected);
    QFETCH(QString, textShown);

    QVERIFY(m_fixture.open(groups));
    MainWindow *w = m_fixture.window();
    const QList<QAction *> chosen = actions(w, path);
    QVERIFY(!chosen.contains(nullptr));
    // Task commands must leave the group list exactly as seeded.
    QStringList groupsBefore;
    for (const GroupSeed &g : groups)
        groupsBefore << g.name;

    bool reached = false;
    bool answered = false;
    bool rescued = false;
    whenPopupOpens(w->taskMenu(), [&] {
        if (entry)
            answerEntry(w, typed, &answered, &rescued);
        reached = chooseByKeys(chosen);
    });
    press(w->taskTab(), Qt::RightButton, pointOn(w->taskTab(), position));
    release(w->taskTab(), Qt::RightButton, pointOn(w->taskTab(), position));
    runQueuedCommands(w);

    QVERIFY(reached);
    QCOMPARE(answered, entry);
    QVERIFY(!rescued);
    QVERIFY(!w->entryRunning());
    QVERIFY(!QApplication::activePopupWidget());
    QCOMPARE(groupNames(m_fixture.notebook()), groupsBefore);
    QCOMPARE(w->selectedGroup(), 1);
    QCOMPARE(taskNames(m_fixture.notebook(), 1), tasksAfter);
    QCOMPARE(captions(w->taskTab()), tasksAfter);
    QCOMPARE(w->selectedTask(), selected);
    // The notebook's current task for group 1 must follow the strip's selection.
    QCOMPARE(m_fixture.notebook().CurrentTask(1), selected);
    QCOMPARE(w->textBox()->toPlainText(), textShown);
}

void TestPopupMenus::entriesEnabledByCounts_data()
{
    QTest::addColumn<QList<GroupSeed>>("groups");
    QTest::addColumn<int>("groupPosition");
    QTest::addColumn<bool>("deleteGroupEnabled");
    QTest::addColumn<bool>("addTaskEnabled");

    // Going by these rows, deleting a group needs at least two groups, and adding a task is
    // enabled with one or four tasks but disabled with five.
    QTest::newRow("one group, one task")
        << QList<GroupSeed> { group(u"A"_s, 1) } << 1 << false << true;
    QTest::newRow("one group, five tasks")
        << QList<GroupSeed> { group(u"A"_s, 5) } << 1 << false << false;
    QTest::newRow("two groups, four tasks")
        << QList<GroupSeed> { group(u"A"_s, 4), group(u"B"_s, 5) } << 1 << true << true;
    QTest::newRow("two groups, five tasks in the second")
        << QList<GroupSeed> { group(u"A"_s, 4), group(u"B"_s, 5) } << 2 << true << false;
    QTest::newRow("two groups, four tasks in the second")
        << QList<GroupSeed> { group(u"A"_s, 5), group(u"B"_s, 4) } << 2 << true << true;
}

void TestPopupMenus::entriesEnabledByCounts()
{
    QFETCH(QList<GroupSeed>, groups);
    QFETCH(int, groupPosition);
    QFETCH(bool, deleteGroupEnabled);
    QFETCH(bool, addTaskEnabled);

    QVERIFY(m_fixture.open(groups));
    MainWindow *w = m_fixture.window();

    // The right press on the group tab selects it before the menu opens.
    bool groupShown = false;
    // These start at the opposite of the expected value, so a callback that never ran cannot pass
    // the compare below by chance.
    bool deleteEnabled = !deleteGroupEnabled;
    QString deleteCaption;
    whenPopupOpens(w->groupMenu(), [&] {
        groupShown = true;
        deleteEnabled = action(w, u"mnuDeleteMember"_s)->isEnabled();
        deleteCaption = action(w, u"mnuDeleteMember"_s)->text();
        QTest::keyClick(w->groupMenu(), Qt::Key_Escape);
    });
    press(w->upTab(), Qt::RightButton, pointOn(w->upTab(), groupPosition));
    release(w->upTab(), Qt::RightButton, pointOn(w->upTab(), groupPosition));
    runQueuedCommands(w);
    QVERIFY(groupShown);
    QCOMPARE(w->selectedGroup(), groupPosition);
    // The caption names the group at groupPosition, which is a 1-based index into the seeds.
    QCOMPARE(asRead(deleteCaption),
             u"Selected Group (\u2068%1\u2069)"_s.arg(groups.at(groupPosition - 1).name));
    QCOMPARE(deleteEnabled, deleteGroupEnabled);

    bool taskShown = false;
    bool addEnabled = !addTaskEnabled;
    bool added = false;
    whenPopupOpens(w->taskMenu(), [&] {
        taskShown = true;
        QAction *add = action(w, u"mnuAddTask"_s);
        addEnabled = add->isEnabled();
        // A disabled entry cannot be chosen; the walk then gives up and closes the menu.
        added = chooseByKeys({ add });
    });
    // The task strip now shows the tasks of the group pressed above, so position 1 is that group's
    // first task.
    press(w->taskTab(), Qt::RightButton, pointOn(w->taskTab(), 1));
    release(w->taskTab(), Qt::RightButton, pointOn(w->taskTab(), 1));
    runQueuedCommands(w);
    QVERIFY(taskShown);
    QCOMPARE(addEnabled, addTaskEnabled);
    // Adding is reported as reached only when the entry was enabled.
    QCOMPARE(added, addTaskEnabled);
    // The group's task count grows by exactly one when adding was possible, and stays as it is
    // otherwise.
    const int tasksBefore = int(groups.at(groupPosition - 1).tasks.size());
    QCOMPARE(int(m_fixture.notebook().TaskCount(groupPosition)),
             tasksBefore + (addTaskEnabled ? 1 : 0));
}

void TestPopupMenus::renameNeedsStoppedEntry()
{
    // While a rename of T1 runs, a right press on the selected task tab opens the task menu
    // without ending the entry; Rename Task then starts no second entry, and the running one
    // takes the name typed afterwards.
    QVERIFY(m_fixture.open(ThreeGroups));
    MainWindow *w = m_fixture.window();
    // The task strip gets focus first, and QTRY_VERIFY waits for the focus change to take effect.
    w->taskTab()->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(w->taskTab()->hasFocus());

    bool chosen = false;
    bool runningAfterMenu = false;
    bool stoppedAfterMenu = true;
    bool done = false;
    bool rescued = false;
    // The nested steps run only once the rename started below is running, so the menu opens while
    // that rename is still running.
    when([w] { return w->entryRunning(); },
         [&] {
             whenPopupOpens(w->taskMenu(),
                            [&] { chosen = chooseByKeys({ action(w, u"mnuRenameTask"_s) }); });
             press(w->taskTab(), Qt::RightButton, pointOn(w->taskTab(), 1));
             release(w->taskTab(), Qt::RightButton, pointOn(w->taskTab(), 1));
             runQueuedCommands(w);
             // Both flags are read right after the menu command, before typing, to show that the
             // menu neither ended the running entry nor started a second one.
             runningAfterMenu = w->entryRunning();
             stoppedAfterMenu = w->entryStopped();
             QTest::keyClicks(w->taskTab(), u"Zed"_s);
             QTest::keyClick(w->taskTab(), Qt::Key_Return);
             done = true;
         });
    // Stops whatever entry still runs if the rename above never returns.
    when([&] { return done; }, [] {}, 4000, [&] { rescued = true; });
    // The callbacks registered above act during this call, and the checks below run only after it
    // returns.
    w->RenameTab(TabKind::Task);

    QVERIFY(!rescued);
    QVERIFY(chosen);
    QVERIFY(done);
    QVERIFY(runningAfterMenu);
    QVERIFY(!stoppedAfterMenu);
    QVERIFY(!w->entryRunning());
    // Only T1 gets the typed name, which shows that a single entry took the typing.
    QCOMPARE(taskNames(m_fixture.notebook(), 1), (QStringList { u"Zed"_s, u"T2"_s, u"T3"_s }));
    QCOMPARE(w->selectedTask(), 1);
}

void TestPopupMenus::groupStripPressEndsEntry_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<int>("position");

    // All four rows press the group strip while a task rename runs; only the right-button row
    // expects the group menu.
    QTest::newRow("left on the selected group") << Qt::LeftButton << 1;
    QTest::newRow("left beside the groups") << Qt::LeftButton << 0;
    QTest::newRow("middle on another group") << Qt::MiddleButton << 2;
    QTest::newRow("right on the selected group") << Qt::RightButton << 1;
}

void TestPopupMenus::groupStripPressEndsEntry()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(int, position);

    QVERIFY(m_fixture.open(ThreeGroups));
    MainWindow *w = m_fixture.window();
    // The group strip holds the focus already, so the press moves no focus: ending the entry
    // is the press's own doing.
    w->upTab()->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(w->upTab()->hasFocus());
    // The click selects T2 on the task strip, so the rename below applies to T2.
    QTest::mouseClick(w->taskTab(), Qt::LeftButton, {}, pointOn(w->taskTab(), 2).toPoint());
    QCOMPARE(w->selectedTask(), 2);
    // The click on the task strip can move focus, so focus is put back on the group strip, and the
    // press then moves none.
    w->upTab()->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(w->upTab()->hasFocus());

    bool typed = false;
    bool pressed = false;
    bool menuShown = false;
    bool rescued = false;
    when([w] { return w->entryRunning(); },
         [&] {
             typed = true;
             QTest::keyClicks(w->upTab(), u"Zed"_s);
             // The user sees the echo of the typed name before pressing.
             when([w] { return w->taskTab()->caption(2).startsWith(u"Zed"_s); },
                  [&] {
                      pressed = true;
                      // Only a right press opens the group menu; Escape closes it without running
                      // a command.
                      if (button == Qt::RightButton) {
                          whenPopupOpens(w->groupMenu(), [&] {
                              menuShown = true;
                              QTest::keyClick(w->groupMenu(), Qt::Key_Escape);
                          });
                      }
                      press(w->upTab(), button, pointOn(w->upTab(), position));
                      release(w->upTab(), button, pointOn(w->upTab(), position));
                      runQueuedCommands(w);
                      // If the press did not end the entry within 2000 ms, rescued is set and the
                      // row fails.
                      stopEntryAfter(w, 2000, &rescued);
                  });
         });
    w->RenameTab(TabKind::Task);

    QVERIFY(!rescued);
    QVERIFY(typed);
    QVERIFY(pressed);
    QCOMPARE(menuShown, button == Qt::RightButton);
    QVERIFY(!w->entryRunning());
    // The typed name is kept in both the notebook and the strip, so the press ends the entry by
    // accepting the typing, not by dropping it.
    QCOMPARE(taskNames(m_fixture.notebook(), 1), (QStringList { u"T1"_s, u"Zed"_s, u"T3"_s }));
    QCOMPARE(captions(w->taskTab()), (QStringList { u"T1"_s, u"Zed"_s, u"T3"_s }));
    // Group 1 stays selected even for the middle press on group 2.
    QCOMPARE(w->selectedGroup(), 1);
}

// QTEST_MAIN creates the application object and runs the private slots in the order they are
// declared, calling cleanup after each.
QTEST_MAIN(TestPopupMenus)
#include "tst_popupmenus.moc"
