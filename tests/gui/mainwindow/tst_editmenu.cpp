// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Tests for the Edit menu and the undo keys: where they act (notebook or text box), what their
// entries say, and when they are off.
#include "core/operations/NotebookHistory.h"
#include "gui/mainwindow/InPlaceEntry.h"
#include "gui/mainwindow/MainWindowDriver.h"

#include <QAction>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace Driver;

namespace {

// Three groups for every test. The tests expect group A's tasks as T1 and T2 and Car & Co's as C1
// to C3. The ampersand in "Car & Co" checks how a user's name is escaped in the undo entries.
const QList<GroupSeed> ThreeGroups
    = { group(u"A"_s, 2), group(u"Car & Co"_s, 3, u"C"_s), group(u"B"_s, 1, u"U"_s) };

// Tab positions are 1-based and tabRect is 0-based, so position 2 reads tabRect(1). The point is
// the tab's horizontal centre, 6 pixels below its top edge, so it lands inside that tab.
QPointF pointOn(TabStrip *strip, int position)
{
    const QRect r = strip->tabRect(position - 1);
    return QPointF(r.center().x(), r.top() + 6);
}

// Finds an action by object name anywhere under the window. It returns null when no child has that
// name, which is why menuAndKeys verifies both results before using them.
QAction *entry(MainWindow *w, const char *name)
{
    return w->findChild<QAction *>(QString::fromLatin1(name));
}

} // namespace

// Each slot opens its own window from ThreeGroups through m_fixture, and cleanup closes it, so no
// undo history carries from one test to the next.
class TestEditMenu : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Runs after every slot, including one that stopped at a failed check. Polls and popups are
    // cleared before the window they watch is closed.
    void cleanup();
    void menuAndKeys();
    void undoDeleteFromStripMenu();
    void textBoxKeepsItsUndo();
    void offDuringEntry();
    void undoDrag();

private:
    WindowFixture m_fixture;
};

void TestEditMenu::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestEditMenu::cleanup()
{
    cancelPendingPolls();
    closePopups();
    m_fixture.close();
}

// On a fresh window nothing has been done, so both entries start off and undo has no command name
// in its text.
void TestEditMenu::menuAndKeys()
{
    QVERIFY(m_fixture.open(ThreeGroups));
    MainWindow *w = m_fixture.window();
    QStringList menus;
    for (QAction *menu : w->menuBar()->actions())
        menus << menu->menu()->objectName();
    QCOMPARE(menus, (QStringList { u"mnuFile"_s, u"mnuEdit"_s, u"mnuHelp"_s }));

    QAction *undo = entry(w, "mnuUndo");
    QAction *redo = entry(w, "mnuRedo");
    QVERIFY(undo && redo);
    QCOMPARE(undo->text(), u"Undo"_s);
    QVERIFY(!undo->isEnabled());
    QVERIFY(!redo->isEnabled());
    QVERIFY(undo->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Z)));
    QVERIFY(redo->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)));
    QVERIFY(redo->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Y)));
}

void TestEditMenu::undoDeleteFromStripMenu()
{
    QVERIFY(m_fixture.open(ThreeGroups));
    MainWindow *w = m_fixture.window();
    // The path is walked in order: first the Delete submenu's own action, then the entry inside
    // that submenu.
    const QList<QAction *> path = { w->groupMenu()->findChild<QMenu *>(u"Delete"_s)->menuAction(),
                                    w->groupMenu()->findChild<QAction *>(u"mnuDeleteMember"_s) };
    bool reached = false;
    // The handler is registered before the right-click so it is waiting when the group menu pops
    // up. reached records whether chooseByKeys got through the whole path.
    whenPopupOpens(w->groupMenu(), [&] { reached = chooseByKeys(path); });
    // Tab 2 is "Car & Co", so the delete removes the middle group.
    press(w->upTab(), Qt::RightButton, pointOn(w->upTab(), 2));
    release(w->upTab(), Qt::RightButton, pointOn(w->upTab(), 2));
    // The chosen delete has to run before the notebook is checked.
    runQueuedCommands(w);
    QVERIFY(reached);
    QCOMPARE(groupNames(m_fixture.notebook()), (QStringList { u"A"_s, u"B"_s }));

    // The user's name shows as typed, its ampersand not taken for an accelerator.
    QAction *undo = entry(w, "mnuUndo");
    QVERIFY(undo->isEnabled());
    // The ampersand is doubled so the menu shows it literally instead of treating it as a shortcut
    // marker.
    QCOMPARE(undo->text(), u"Undo Delete Group \"Car && Co\""_s);

    // Ctrl+Z is sent to the group strip, so the window must be active and the strip focused first,
    // or the key would not reach the window's undo.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->upTab()->setFocus();
    QTRY_VERIFY(w->upTab()->hasFocus());
    QTest::keyClick(w->upTab(), Qt::Key_Z, Qt::ControlModifier);
    runQueuedCommands(w);
    QCOMPARE(groupNames(m_fixture.notebook()), (QStringList { u"A"_s, u"Car & Co"_s, u"B"_s }));
    QCOMPARE(captions(w->upTab()), groupNames(m_fixture.notebook()));
    // Undo puts the group back at position 2, selects it, and shows its first task's text.
    QCOMPARE(w->selectedGroup(), 2);
    QCOMPARE(captions(w->taskTab()), (QStringList { u"C1"_s, u"C2"_s, u"C3"_s }));
    QCOMPARE(w->textBox()->toPlainText(), textOf(u"Car & Co"_s, u"C1"_s));
    // The delete was the only step on the stack, so one undo leaves nothing to undo.
    QVERIFY(!undo->isEnabled());
    QCOMPARE(entry(w, "mnuRedo")->text(), u"Redo Delete Group \"Car && Co\""_s);

    // Ctrl+Y makes it again, as Ctrl+Shift+Z does.
    QTest::keyClick(w->upTab(), Qt::Key_Y, Qt::ControlModifier);
    runQueuedCommands(w);
    QCOMPARE(groupNames(m_fixture.notebook()), (QStringList { u"A"_s, u"B"_s }));
    // The group is restored once more so that the following Ctrl+Shift+Z has a step to redo.
    QTest::keyClick(w->upTab(), Qt::Key_Z, Qt::ControlModifier);
    runQueuedCommands(w);
    QTest::keyClick(w->upTab(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    runQueuedCommands(w);
    QCOMPARE(groupNames(m_fixture.notebook()), (QStringList { u"A"_s, u"B"_s }));
}

void TestEditMenu::textBoxKeepsItsUndo()
{
    QVERIFY(m_fixture.open(ThreeGroups));
    MainWindow *w = m_fixture.window();
    QUndoStack &stack = w->history().stack();
    // Group 3 is "B". The stack moves from index 0 to 1 with this single step.
    w->history().deleteGroup(3);
    QCOMPARE(stack.index(), 1);

    QPlainTextEdit *box = w->textBox();
    const QString shown = box->toPlainText();
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    box->moveCursor(QTextCursor::End);
    QTest::keyClicks(box, u"xyz"_s);
    QCOMPARE(box->toPlainText(), shown + u"xyz"_s);

    // While the box has focus, Ctrl+Z undoes only the typing. The notebook stack stays at index 1
    // and B stays deleted.
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    runQueuedCommands(w);
    QCOMPARE(box->toPlainText(), shown);
    QCOMPARE(stack.index(), 1);
    QCOMPARE(groupNames(m_fixture.notebook()), (QStringList { u"A"_s, u"Car & Co"_s }));

    QTest::keyClick(box, Qt::Key_Y, Qt::ControlModifier);
    runQueuedCommands(w);
    QCOMPARE(box->toPlainText(), shown + u"xyz"_s);
    QCOMPARE(stack.index(), 1);
    // Undo then redo with both keys returns the text to its typed state, still without touching
    // the stack.
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    runQueuedCommands(w);
    QCOMPARE(box->toPlainText(), shown + u"xyz"_s);
    QCOMPARE(stack.index(), 1);
    QCOMPARE(groupNames(m_fixture.notebook()), (QStringList { u"A"_s, u"Car & Co"_s }));

    // Elsewhere the key takes back the delete; the text typed before it stays stored.
    w->upTab()->setFocus();
    QTRY_VERIFY(w->upTab()->hasFocus());
    QTest::keyClick(w->upTab(), Qt::Key_Z, Qt::ControlModifier);
    runQueuedCommands(w);
    QCOMPARE(stack.index(), 0);
    QCOMPARE(groupNames(m_fixture.notebook()), (QStringList { u"A"_s, u"Car & Co"_s, u"B"_s }));
    // Undoing the delete keeps the typing: the notebook holds the typed text for group 1, task 1.
    QCOMPARE(m_fixture.notebook().TaskText(1, 1), shown + u"xyz"_s);
}

void TestEditMenu::offDuringEntry()
{
    QVERIFY(m_fixture.open(ThreeGroups));
    MainWindow *w = m_fixture.window();
    // One notebook step, so undo is on before the rename starts.
    w->history().sortGroups();
    QAction *undo = entry(w, "mnuUndo");
    QVERIFY(undo->isEnabled());

    bool offWhileTyping = false;
    bool rescued = false;
    w->upTab()->setFocus();
    // Both watchers are set up before RenameTab is called, and the checks after that call expect
    // the entry to be over. rescued stays false only if Escape ended the entry before the 5000 ms
    // stop.
    when([w] { return w->entryRunning(); },
         [&] {
             offWhileTyping = !undo->isEnabled();
             QTest::keyClick(w->upTab(), Qt::Key_Escape);
         });
    stopEntryAfter(w, 5000, &rescued);
    w->RenameTab(TabKind::Group);
    QVERIFY(!rescued);
    QVERIFY(offWhileTyping);
    QVERIFY(undo->isEnabled());
    // A cancelled rename adds no step: the stack is still at the sort's index 1.
    QCOMPARE(w->history().stack().index(), 1);
}

void TestEditMenu::undoDrag()
{
    QVERIFY(m_fixture.open(ThreeGroups));
    MainWindow *w = m_fixture.window();
    TabStrip *tasks = w->taskTab();
    const QPointF from = pointOn(tasks, 1);
    const QPointF to = pointOn(tasks, 2);
    // The pointer moves in 8 even steps from task 1 to task 2. For example, step 4 is halfway, and
    // step 8 equals `to`.
    press(tasks, Qt::LeftButton, from);
    for (int step = 1; step <= 8; ++step)
        moveHolding(tasks, Qt::LeftButton, from + (to - from) * step / 8);
    release(tasks, Qt::LeftButton, to);
    QCOMPARE(taskNames(m_fixture.notebook(), 1), (QStringList { u"T2"_s, u"T1"_s }));
    QCOMPARE(entry(w, "mnuUndo")->text(), u"Undo Move Task \"T1\""_s);

    QTest::keyClick(tasks, Qt::Key_Z, Qt::ControlModifier);
    runQueuedCommands(w);
    QCOMPARE(taskNames(m_fixture.notebook(), 1), (QStringList { u"T1"_s, u"T2"_s }));
    QCOMPARE(captions(tasks), (QStringList { u"T1"_s, u"T2"_s }));
    // The task dragged is selected again where it was, its text with it.
    QCOMPARE(w->selectedTask(), 1);
    QCOMPARE(w->textBox()->toPlainText(), textOf(u"A"_s, u"T1"_s));
}

QTEST_MAIN(TestEditMenu)
#include "tst_editmenu.moc"
