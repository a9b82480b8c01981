// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Widget tests of the in-place entry: names typed onto tabs, alert dates into the status bar.
#include "core/notebook/DataFile.h"
#include "core/notebook/Notebook.h"
#include "core/notebook/NotebookStore.h"
#include "core/operations/GroupOperations.h"
#include "core/platform/Clock.h"
#include "gui/mainwindow/InPlaceEntry.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/mainwindow/MainWindowDriver.h"
#include "gui/mainwindow/StatusBar.h"
#include "gui/mainwindow/TabStrip.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Every test starts with the clock pinned to 10:00 on 12 December 2026. The alert-date rows judge
// "past this year", "later this year" and "a year ago" against this day, so moving it changes most
// of their expected dates.
const QDateTime PinnedNow(QDate(2026, 12, 12), QTime(10, 0));
// The alert that "Task A" carries in TwoGroups. Tests that must leave alerts untouched compare
// Task A's stored date against it.
const QDate FirstAlert(2027, 1, 15);
// Text that panel 1 is expected to show while the typed alert text does not parse as a date.
const QString NotValidYet = QStringLiteral("Not a valid date yet...");

// Two groups: "Home" with two tasks (the first with an alert), "Work" with one.
const QByteArray TwoGroups = "2,\"MS Sans Serif\",10,#FALSE#,#FALSE#,0,0\r\n"
                             "2,\"Home\",1\r\n"
                             "\"Task A\",#2027-01-15#,\"first\"\r\n"
                             "\"Task B\",#1962-01-01#,\"\"\r\n"
                             "1,\"Work\",1\r\n"
                             "\"Task C\",#1962-01-01#,\"\"\r\n";

// A key with Ctrl held, carrying its control character as the X server delivers it.
void controlKey(QWidget *target, Qt::Key key)
{
    // A Ctrl+letter carries the control character whose code is the letter's place in the
    // alphabet. For example, Key_A gives U+0001, and Key_V gives 0x56 - 0x41 + 1 = 22, which is
    // U+0016.
    const QString text(QChar(char16_t(key - Qt::Key_A + 1)));
    // Press and release are sent synchronously rather than posted, so they reach the entry in
    // order with the keys QTest types around them.
    QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::ControlModifier, text);
    QApplication::sendEvent(target, &release);
}

// Types a script of keys into a widget: "<Enter>", "<Esc>", "<BS>" and "<Left>" are those keys,
// "<Ctrl+A>" and "<Ctrl+V>" those keys with their control characters, anything else is typed
// character by character.
void typeInto(QWidget *target, const QStringList &script)
{
    // Each item is matched whole against a token. A token inside longer text, such as "a<Esc>",
    // would be typed literally, one character at a time.
    for (const QString &item : script) {
        if (item == u"<Ctrl+A>")
            controlKey(target, Qt::Key_A);
        else if (item == u"<Ctrl+V>")
            controlKey(target, Qt::Key_V);
        else if (item == u"<Enter>")
            QTest::keyClick(target, Qt::Key_Return);
        else if (item == u"<Esc>")
            QTest::keyClick(target, Qt::Key_Escape);
        else if (item == u"<BS>")
            QTest::keyClick(target, Qt::Key_Backspace);
        else if (item == u"<Left>")
            QTest::keyClick(target, Qt::Key_Left);
        else
            QTest::keyClicks(target, item);
    }
}

// Overload so a test can pass a braced list of string literals. Each literal is converted from
// UTF-8 and the list goes to the QStringList version.
void typeInto(QWidget *target, std::initializer_list<const char *> script)
{
    QStringList items;
    for (const char *item : script)
        items.append(QString::fromUtf8(item));
    typeInto(target, items);
}

// Builds a QStringList from literals so a script can be stored in a data-table column, where an
// initializer_list cannot be kept.
QStringList script(std::initializer_list<const char *> items)
{
    QStringList list;
    for (const char *item : items)
        list.append(QString::fromUtf8(item));
    return list;
}

// When a test's own keys failed to end an entry, ends every running one so that the test
// reports instead of hanging; says whether any was running.
constexpr int RescueAfter = 2000;
// Returns true if at least one main window had an entry running. The caller stores the result in a
// "rescued" flag, which the test then requires to be false.
bool rescueEntry()
{
    bool running = false;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<MainWindow *>(top)) {
            // The || stops asking later windows once one has reported a running entry. The
            // stopEntry call below still reaches every window.
            running = running || window->entryRunning();
            // Called on every main window found, whether or not its entry was running.
            window->stopEntry();
        }
    }
    return running;
}

// When a step of a script runs: at once, once the entry has taken in everything typed so far,
// or once it has also taken in a tick of the blink timer (driven here, not waited for).
enum class After { Start, KeysTaken, BlinkTick };

// One delayed action for runSteps: `after` says what must hold before `run` is called.
struct Step
{
    After after;
    std::function<void()> run;
};

// The entries of the open main windows have taken in every key and tick.
bool entriesCaughtUp()
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<MainWindow *>(top)) {
            const auto *entry = window->findChild<InPlaceEntry *>();
            if (entry && !entry->caughtUp())
                return false;
        }
    }
    return true;
}

// Emits the timeout signal of each window's child timer named "Timer" directly. The blink handling
// is therefore queued at once instead of after the timer's interval. A window with no such child
// is skipped.
void tickBlinkTimers()
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<MainWindow *>(top)) {
            if (auto *timer = window->findChild<QTimer *>(QStringLiteral("Timer")))
                QMetaObject::invokeMethod(timer, "timeout");
        }
    }
}

// Runs the steps one after another from the event loop (so from inside a running entry's own
// loop), each when its condition holds.
void runSteps(QObject *guard, QList<Step> steps)
{
    // Ends the chain: each call handles one step and hands the rest to a new call.
    if (steps.isEmpty())
        return;
    // `steps` is this call's own copy. The remaining list is captured by value in the lambda, so
    // each later call sees only the steps still to run.
    const Step step = steps.takeFirst();
    // The poll timer is a child of `guard`. When the test's guard is destroyed, any pending timer
    // goes with it, together with the captured steps that refer to the test's locals.
    auto *poll = new QTimer(guard);
    // Shared by every copy of the lambda. For a BlinkTick step, the first ready timeout only fires
    // the blink timers and sets the flag. A later timeout, once the entry has also caught up with
    // that tick, runs the step.
    auto ticked = std::make_shared<bool>(false);
    QObject::connect(poll, &QTimer::timeout, poll, [guard, poll, step, steps, ticked] {
        // Start steps run on the first timeout, without waiting for the entries.
        if (step.after != After::Start && !entriesCaughtUp())
            return;
        if (step.after == After::BlinkTick && !*ticked) {
            *ticked = true;
            tickBlinkTimers();
            return;
        }
        // Stopped and scheduled for deletion before `run`, because `run` may start or end an
        // entry's loop; the timer must not fire again meanwhile.
        poll->stop();
        poll->deleteLater();
        step.run();
        // The next step starts polling only after this one has run, so steps never overlap.
        runSteps(guard, steps);
    });
    // Start fires on the first pass of the loop; the other kinds re-check every millisecond.
    poll->start(step.after == After::Start ? 0 : 1);
}

// What the data file on disk holds now.
bool readDataFile(const QString &path, Notebook &out)
{
    // Reads the saved file afresh so a test can compare what reached disk with the notebook in
    // memory. Returns false if the file cannot be opened or DataFile::read rejects it; the error
    // text is dropped.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QString error;
    return DataFile::read(file.readAll(), out, &error);
}

} // namespace

// Each slot drives the fixture's MainWindow. Renames and panel clicks block inside the entry's own
// event loop, so the keys for an entry are scheduled by timers or runSteps before the blocking
// call is made.
class TestInPlaceEntry : public QObject
{
    Q_OBJECT

private slots:
    // initTestCase runs once; init and cleanup run around every test slot, data rows included.
    void initTestCase();
    void init();
    void cleanup();

    void renameByKeys_data();
    void renameByKeys();
    void enterWithNothingTypedStillSaves();
    void entryEnders_data();
    void entryEnders();
    void twentyKeysAtOnceKeepOrder();
    void keysBeforeAStopAreKept();
    void inputMethodCharacters();
    void shortcutsDoNotTakeTypedLetters();
    void echoBlinksOnTab();
    void blinkTimerRunsOnlyDuringAnEntry();
    void renameCommandsNeedNoRunningEntry();

    void alertByKeys_data();
    void alertByKeys();
    void echoBlinksInPanel();
    void panelsWithoutKeyStartNothing_data();
    void panelsWithoutKeyStartNothing();
    void noNestedAlertEntry_data();
    void noNestedAlertEntry();

    void closeDuringEntry();
    void charactersAreCodePoints_data();
    void charactersAreCodePoints();
    void deferredDeletesRunDuringEntry();
    void windowDeletedDuringEntry();
    void quitEndsTheEntry();
    void deleteEntryGroupDuringEntry();
    void deleteEntryGroupBeforeAnother();

private:
    // Valid only between init and cleanup, while the fixture has a window open.
    MainWindow &window() { return *m_fixture.window(); }
    // The strip that has the keyboard focus, where typed keys go.
    static QWidget *typingTarget() { return QApplication::focusWidget(); }
    // Gives the widget focus and waits until it really has it. Focus can arrive only after events
    // are processed. QTRY_VERIFY fails the test if focus never comes.
    void focus(QWidget *widget);
    // Clicks a panel and, should that start an entry, ends it at once; says whether it did.
    bool panelClickStartsEntry(int panel);

    // Reopened from TwoGroups in init and closed in cleanup, so every test starts from the same
    // two-group notebook and data file.
    Driver::WindowFixture m_fixture;
};

// Test mode keeps standard paths away from the user's own directories. The US English locale fixes
// the M/D/YYYY format the date rows expect, as in "1/15/2027".
void TestInPlaceEntry::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Clock::setNowForTesting(PinnedNow);
}

// The clock is pinned again because alertByKeys moves it to a row's own day.
void TestInPlaceEntry::init()
{
    Clock::setNowForTesting(PinnedNow);
    QVERIFY(m_fixture.open(TwoGroups));
    QCOMPARE(m_fixture.notebook().GroupCount, 2);
    QVERIFY(!window().entryRunning());
}

// Closing first lets the window finish with the pinned clock still set; pinning again undoes any
// test's change.
void TestInPlaceEntry::cleanup()
{
    m_fixture.close();
    Clock::setNowForTesting(PinnedNow);
}

// Qt::OtherFocusReason is used so the move is not mistaken for a mouse or Tab focus change.
void TestInPlaceEntry::focus(QWidget *widget)
{
    widget->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(widget->hasFocus());
}

// The single-shot is queued before the click. If the click starts an entry, the entry's loop runs
// it while mouseClick is still blocked: `started` is true, and Escape ends the entry so the click
// returns. Otherwise the click returns first and the look runs later, inside qWaitFor.
bool TestInPlaceEntry::panelClickStartsEntry(int panel)
{
    QObject guard;
    bool looked = false;
    bool started = false;
    // Parented to the local guard, so a look still queued when the function returns is cancelled
    // rather than writing to dead locals.
    QTimer::singleShot(0, &guard, [&] {
        looked = true;
        started = window().entryRunning();
        if (started)
            QTest::keyClick(typingTarget(), Qt::Key_Escape);
    });
    QTest::mouseClick(window().statusPanels()->panelWidget(panel), Qt::LeftButton);
    Driver::runQueuedCommands(&window());
    // A click that starts no entry returns before the look has run.
    return QTest::qWaitFor([&] { return looked; }) && started;
}

// ---- Names

void TestInPlaceEntry::renameByKeys_data()
{
    // kind 1 renames on the group strip (upTab) and kind 2 on the task strip. group and task are
    // 1-based tab positions selected before the rename. name is the stored name and shown the
    // tab's displayed text.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("task");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");

    // The last group and the last task are renamed, so a Left arrow has a tab it could move to.
    const QString keptGroup = QStringLiteral("Work");
    // The "letters then Escape" row shows that Escape, like Enter, stores what was typed.
    QTest::newRow("letters then Escape")
        << 1 << 2 << 1 << script({ "abc", "<Esc>" }) << u"abc"_s << u"abc"_s;
    QTest::newRow("letters then Enter")
        << 1 << 2 << 1 << script({ "Xyz", "<Enter>" }) << u"Xyz"_s << u"Xyz"_s;
    // Escape with nothing typed leaves the stored name as it was.
    QTest::newRow("Escape alone keeps the name")
        << 1 << 2 << 1 << script({ "<Esc>" }) << keptGroup << keptGroup;
    // Backspace and Left on empty text do nothing; the letters after them still form the whole
    // name.
    QTest::newRow("Backspace on empty text")
        << 1 << 2 << 1 << script({ "<BS>", "ab", "<Enter>" }) << u"ab"_s << u"ab"_s;
    QTest::newRow("Left on empty text")
        << 1 << 2 << 1 << script({ "<Left>", "ab", "<Enter>" }) << u"ab"_s << u"ab"_s;
    // Erasing keys alone never clear a name: with nothing typed, the old name stays.
    QTest::newRow("only erasing keeps the name")
        << 1 << 2 << 1 << script({ "<BS>", "<Left>", "<BS>", "<Enter>" }) << keptGroup << keptGroup;
    // Backspace drops the last character: "abc" minus "c" plus "d" gives "abd".
    QTest::newRow("Backspace after letters")
        << 1 << 2 << 1 << script({ "abc", "<BS>", "d", "<Enter>" }) << u"abd"_s << u"abd"_s;
    // Left erases like Backspace rather than moving a cursor: "abc", then Left, then "d" also
    // gives "abd". The selected tab must not move either.
    QTest::newRow("Left after letters")
        << 1 << 2 << 1 << script({ "abc", "<Left>", "d", "<Enter>" }) << u"abd"_s << u"abd"_s;
    // Typing then erasing back to empty text leaves the old name, as if nothing had been typed.
    QTest::newRow("erasing everything keeps the name")
        << 1 << 2 << 1 << script({ "ab", "<BS>", "<BS>", "<Enter>" }) << keptGroup << keptGroup;
    // Enter ends the entry, so "cd" goes to the strip as ordinary keys and never reaches the name.
    QTest::newRow("keys after Enter are not taken")
        << 1 << 2 << 1 << script({ "ab", "<Enter>", "cd" }) << u"ab"_s << u"ab"_s;
    // Blanks are kept as typed, including a trailing one.
    QTest::newRow("blanks and digits")
        << 1 << 2 << 1 << script({ "a 1 ", "<Enter>" }) << u"a 1 "_s << u"a 1 "_s;
    // The name is stored as "a&b", but the tab text doubles the ampersand, because a single & in a
    // Qt tab label marks a mnemonic.
    QTest::newRow("ampersand") << 1 << 2 << 1 << script({ "a&b", "<Enter>" }) << u"a&b"_s
                               << u"a&&b"_s;
    // Control characters never reach a name; a paste brings the clipboard's first line, without
    // its control characters (the clipboard holds "p<TAB>a<SOH>ste" and a second line).
    QTest::newRow("Ctrl+A is ignored")
        << 1 << 2 << 1 << script({ "a", "<Ctrl+A>", "b", "<Enter>" }) << u"ab"_s << u"ab"_s;
    // Trace: the clipboard's first line "p<TAB>a<SOH>ste" loses its tab and U+0001 to become
    // "paste". Appended to "x", that gives "xpaste". The trailing Ctrl+A adds nothing.
    QTest::newRow("Ctrl+V pastes the first line")
        << 1 << 2 << 1 << script({ "x", "<Ctrl+V>", "<Ctrl+A>", "<Enter>" }) << u"xpaste"_s
        << u"xpaste"_s;
    // Task rows select group 1 and its second task, "Task B", the last tab of that strip.
    QTest::newRow("task name") << 2 << 1 << 2 << script({ "T9", "<Esc>" }) << u"T9"_s << u"T9"_s;
    QTest::newRow("task Left after letters")
        << 2 << 1 << 2 << script({ "abc", "<Left>", "d", "<Enter>" }) << u"abd"_s << u"abd"_s;
    QTest::newRow("task Escape alone keeps the name")
        << 2 << 1 << 2 << script({ "<Esc>" }) << u"Task B"_s << u"Task B"_s;
}

// Selects the group and task, focuses the strip under test and puts a known two-line text on the
// clipboard. It queues the key script, then triggers the rename menu action. The script runs
// inside the entry's loop, so by the time the entry ends the name, the tab, the selection, the
// status text and the file on disk can all be checked.
void TestInPlaceEntry::renameByKeys()
{
    QFETCH(int, kind);
    QFETCH(int, group);
    QFETCH(int, task);
    QFETCH(QStringList, keys);
    QFETCH(QString, name);
    QFETCH(QString, shown);

    QObject guard;
    window().selectGroup(group);
    window().taskTab()->select(task);
    TabStrip *strip = kind == 1 ? window().upTab() : window().taskTab();
    focus(strip);
    QApplication::clipboard()->setText(u"p\ta\x01ste\nsecond line"_s);

    QString statusDuring;
    QWidget *target = nullptr;
    // Fires only once the entry's loop is running. The status read here is therefore the entry's
    // prompt, and the focus widget is where the entry takes keys.
    QTimer::singleShot(0, &guard, [&] {
        statusDuring = window().statusPanels()->panelText(1);
        target = typingTarget();
        typeInto(target, keys);
    });
    // The action is found by object name: "mnuRename" for groups and "mnuRenameTask" for tasks.
    auto *command = window().findChild<QAction *>(kind == 1 ? u"mnuRename"_s : u"mnuRenameTask"_s);
    QVERIFY(command);
    command->trigger();
    // Delivers any queued slot calls posted to the window, so nothing posted there is still
    // pending when the checks run.
    QCoreApplication::sendPostedEvents(&window(), QEvent::MetaCall);

    // The keys went to the strip whose tab is being renamed.
    QCOMPARE(target, strip);
    QCOMPARE(statusDuring, QStringLiteral("Enter new name"));
    QVERIFY(!window().entryRunning());
    // The renamed tab's 1-based position: the group's for kind 1, the task's for kind 2.
    const int position = kind == 1 ? group : task;
    // Both selections are unchanged, so neither Left nor Escape moved to a neighbouring tab.
    QCOMPARE(window().upTab()->selectedPosition(), group);
    QCOMPARE(window().taskTab()->selectedPosition(), task);
    const Notebook &nb = m_fixture.notebook();
    QCOMPARE(kind == 1 ? nb.GroupName(group) : nb.TaskName(group, task), name);
    // caption takes a 1-based position while tabText takes a 0-based index, hence position - 1.
    QCOMPARE(strip->caption(position), name);
    QCOMPARE(strip->tabText(position - 1), shown);
    QCOMPARE(window().statusPanels()->panelText(1), QStringLiteral("Ready"));

    // Reading the file back shows the rename was saved, not only applied in memory.
    Notebook onDisk;
    QVERIFY(readDataFile(m_fixture.dataFilePath(), onDisk));
    QCOMPARE(kind == 1 ? onDisk.GroupName(group) : onDisk.TaskName(group, task), name);
    // The other group is still "Home" on disk, so only the renamed slot changed.
    QCOMPARE(onDisk.GroupName(1), QStringLiteral("Home"));
}

// Deletes the data file before the entry starts. The later read succeeds only if Enter, with
// nothing typed, wrote the file again. The name stays "Home", and the file matches the notebook
// exactly.
void TestInPlaceEntry::enterWithNothingTypedStillSaves()
{
    QObject guard;
    focus(window().upTab());
    QVERIFY(QFile::remove(m_fixture.dataFilePath()));

    QTimer::singleShot(0, &guard, [&] { typeInto(typingTarget(), { "<Enter>" }); });
    // Blocks until the queued Enter ends the entry.
    window().RenameTab(TabKind::Group);

    QCOMPARE(m_fixture.notebook().GroupName(1), QStringLiteral("Home"));
    QCOMPARE(window().upTab()->caption(1), QStringLiteral("Home"));
    Notebook onDisk;
    QVERIFY(readDataFile(m_fixture.dataFilePath(), onDisk));
    QCOMPARE(onDisk, m_fixture.notebook());
}

// Each ender ends a running entry by mouse or focus rather than by key; kind picks which strip is
// being renamed.
void TestInPlaceEntry::entryEnders_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("ender");

    QTest::newRow("click on another task tab") << 1 << u"clickTask2"_s;
    QTest::newRow("press on the group strip") << 2 << u"pressGroupStrip"_s;
    QTest::newRow("focus into the text box") << 1 << u"focusText"_s;
    QTest::newRow("focus into the task strip") << 1 << u"focusTaskStrip"_s;
    QTest::newRow("focus into the group strip") << 2 << u"focusGroupStrip"_s;
}

// Types "Ab", waits until the entry has taken it, then applies the ender. The typed name must then
// be stored and saved just as an Enter would do. The rescue timer keeps a stuck entry from hanging
// the run.
void TestInPlaceEntry::entryEnders()
{
    QFETCH(int, kind);
    QFETCH(QString, ender);

    QObject guard;
    window().selectGroup(1);
    window().taskTab()->select(1);
    TabStrip *strip = kind == 1 ? window().upTab() : window().taskTab();
    focus(strip);

    runSteps(&guard,
             { { After::Start,
                 [&] {
                     typeInto(typingTarget(), { "Ab" });
                 } },
               { After::KeysTaken, [&] {
                    TabStrip *upTab = window().upTab();
                    TabStrip *taskTab = window().taskTab();
                    // tabRect takes a 0-based index, so 1 is the second task tab.
                    if (ender == u"clickTask2")
                        QTest::mouseClick(taskTab, Qt::LeftButton, {},
                                          taskTab->tabRect(1).center());
                    else if (ender == u"pressGroupStrip")
                        QTest::mouseClick(upTab, Qt::LeftButton, {}, upTab->tabRect(0).center());
                    else if (ender == u"focusText")
                        window().textBox()->setFocus(Qt::MouseFocusReason);
                    else if (ender == u"focusTaskStrip")
                        taskTab->setFocus(Qt::MouseFocusReason);
                    else if (ender == u"focusGroupStrip")
                        upTab->setFocus(Qt::MouseFocusReason);
                } } });
    bool rescued = false;
    // Fires only if the entry is still running after RescueAfter ms. It then ends the entry and
    // records that the test's own ender failed.
    QTimer::singleShot(RescueAfter, &guard, [&] { rescued = rescueEntry(); });
    window().RenameTab(TabKind(kind));

    QVERIFY(!rescued);
    const Notebook &nb = m_fixture.notebook();
    QCOMPARE(kind == 1 ? nb.GroupName(1) : nb.TaskName(1, 1), QStringLiteral("Ab"));
    QCOMPARE(strip->caption(1), QStringLiteral("Ab"));
    Notebook onDisk;
    QVERIFY(readDataFile(m_fixture.dataFilePath(), onDisk));
    QCOMPARE(kind == 1 ? onDisk.GroupName(1) : onDisk.TaskName(1, 1), QStringLiteral("Ab"));
}

// Posts every key, not sends it, so all forty-one events (twenty presses, twenty releases and the
// Return) are queued before the entry handles any. The stored name must keep the typed order.
void TestInPlaceEntry::twentyKeysAtOnceKeepOrder()
{
    QObject guard;
    focus(window().upTab());
    const QString typed = QStringLiteral("abcdefghijKLMNOPQRST");

    QTimer::singleShot(0, &guard, [&] {
        QWidget *target = typingTarget();
        // All of them are queued before the entry gets to look at any.
        for (const QChar c : typed) {
            // Derives the key code from the letter: for example, 'k' uppercased to 'K' gives Key_A
            // + 10, which is Key_K. Shift is set only for capitals, and the event text keeps the
            // real case.
            const int key = Qt::Key_A + (c.toUpper().unicode() - u'A');
            const Qt::KeyboardModifiers shift = c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
            QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, shift, c));
            QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, shift, c));
        }
        // Return is posted last and as a press only, with "\r" as its text.
        QCoreApplication::postEvent(
            target,
            new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")));
    });
    window().RenameTab(TabKind::Group);

    QCOMPARE(m_fixture.notebook().GroupName(1), typed);
    QCOMPARE(window().upTab()->caption(1), typed);
}

// The three presses all carry Key_A as their code, with texts "Q", "r" and "s", so the entry must
// go by event text. The mouse press posted after them ends the entry. The name "Qrs" shows that
// keys queued ahead of the stop are applied before the entry ends.
void TestInPlaceEntry::keysBeforeAStopAreKept()
{
    QObject guard;
    focus(window().upTab());
    // Three keys and a click on another task tab arrive within one pass of the entry's loop.
    QTimer::singleShot(0, &guard, [&] {
        QWidget *target = typingTarget();
        for (const QChar c : QStringLiteral("Qrs"))
            QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, {}, c));
        TabStrip *tasks = window().taskTab();
        const QPointF at = tasks->tabRect(1).center();
        QCoreApplication::postEvent(tasks,
                                    new QMouseEvent(QEvent::MouseButtonPress, at,
                                                    tasks->mapToGlobal(at), Qt::LeftButton,
                                                    Qt::LeftButton, Qt::NoModifier));
    });
    window().RenameTab(TabKind::Group);

    QCOMPARE(m_fixture.notebook().GroupName(1), QStringLiteral("Qrs"));
}

void TestInPlaceEntry::shortcutsDoNotTakeTypedLetters()
{
    // A window-wide single-letter shortcut, as a menu entry could have.
    QAction shortcut(QStringLiteral("Quick"), &window());
    // A bare Q shortcut on the window: during an entry a typed "q" or "Q" must go to the name, not
    // trigger it.
    shortcut.setShortcut(QKeySequence(Qt::Key_Q));
    window().addAction(&shortcut);
    int triggered = 0;
    connect(&shortcut, &QAction::triggered, this, [&] { ++triggered; });

    QObject guard;
    focus(window().upTab());
    QTimer::singleShot(0, &guard, [&] { typeInto(typingTarget(), { "qQ", "<Enter>" }); });
    window().RenameTab(TabKind::Group);

    QCOMPARE(m_fixture.notebook().GroupName(1), QStringLiteral("qQ"));
    QCOMPARE(triggered, 0);
    // Outside an entry the shortcut works as usual.
    QTest::keyClick(window().upTab(), Qt::Key_Q);
    QCOMPARE(triggered, 1);
}

// é and ß arrive as input-method commit strings rather than key events. They must be appended like
// typed text and survive a save and reload.
void TestInPlaceEntry::inputMethodCharacters()
{
    QObject guard;
    focus(window().upTab());

    QTimer::singleShot(0, &guard, [&] {
        QWidget *target = typingTarget();
        typeInto(target, { "a" });
        for (const QString &commit : { QStringLiteral("\u00e9"), QStringLiteral("\u00df") }) {
            QInputMethodEvent event;
            event.setCommitString(commit);
            QCoreApplication::sendEvent(target, &event);
        }
        typeInto(target, { "<Enter>" });
    });
    window().RenameTab(TabKind::Group);

    QCOMPARE(m_fixture.notebook().GroupName(1), QStringLiteral("a\u00e9\u00df"));
    Notebook onDisk;
    QVERIFY(readDataFile(m_fixture.dataFilePath(), onDisk));
    QCOMPARE(onDisk.GroupName(1), QStringLiteral("a\u00e9\u00df"));
}

// During an entry the tab caption shows the typed text followed by a U+2588 block or a blank,
// alternating on each blink tick. Two BlinkTick steps each record one caption. The checks use
// contains, so either phase may come first. After Enter, the caption is the bare name.
void TestInPlaceEntry::echoBlinksOnTab()
{
    QObject guard;
    focus(window().upTab());

    // Two ticks of the blink timer show the cursor once and the blank once.
    QStringList seen;
    const auto look = [&] {
        seen.append(window().upTab()->caption(1));
    };
    runSteps(&guard,
             { { After::Start,
                 [&] {
                     typeInto(typingTarget(), { "Ab" });
                 } },
               { After::BlinkTick, look },
               { After::BlinkTick, [&] {
                    look();
                    typeInto(typingTarget(), { "<Enter>" });
                } } });
    window().RenameTab(TabKind::Group);

    QVERIFY2(seen.contains(QStringLiteral("Ab\u2588")), qPrintable(seen.join(u'|')));
    QVERIFY2(seen.contains(QStringLiteral("Ab ")), qPrintable(seen.join(u'|')));
    QCOMPARE(window().upTab()->caption(1), QStringLiteral("Ab"));
}

// During an entry the timer is expected to run with a 300 ms interval. After the entry it must
// stop, both for a rename and for an alert entry.
void TestInPlaceEntry::blinkTimerRunsOnlyDuringAnEntry()
{
    // Idle, nothing wakes the window; the timer only blinks an entry's cursor.
    auto *timer = window().findChild<QTimer *>(QStringLiteral("Timer"));
    QVERIFY(timer);
    QVERIFY(!timer->isActive());
    QObject guard;
    focus(window().upTab());
    bool activeDuring = false;
    // A Start step runs inside the entry's loop, where the timer must already be active.
    runSteps(&guard, { { After::Start, [&] {
                            activeDuring = timer->isActive() && timer->interval() == 300;
                            typeInto(typingTarget(), { "<Enter>" });
                        } } });
    window().RenameTab(TabKind::Group);
    QVERIFY(activeDuring);
    QVERIFY(!timer->isActive());

    // The same for an alert entry from panel 3.
    activeDuring = false;
    // Queued before the panel 3 click, so it runs inside the alert entry that click starts; Escape
    // then ends that entry.
    QTimer::singleShot(0, &guard, [&] {
        activeDuring = window().entryRunning() && timer->isActive();
        QTest::keyClick(typingTarget(), Qt::Key_Escape);
    });
    QTest::mouseClick(window().statusPanels()->panelWidget(3), Qt::LeftButton);
    Driver::runQueuedCommands(&window());
    QVERIFY(activeDuring);
    QVERIFY(!timer->isActive());
}

// While a rename entry runs, triggering both rename commands must return at once without starting
// a second entry. The status keeps the first entry's prompt. The first entry then takes "c" and
// Enter and stores "Abc". Task A's unchanged name shows the task rename never ran.
void TestInPlaceEntry::renameCommandsNeedNoRunningEntry()
{
    QObject guard;
    focus(window().upTab());

    QString statusAfterCommands;
    bool stillRunning = false;
    runSteps(&guard,
             { { After::Start,
                 [&] {
                     typeInto(typingTarget(), { "Ab" });
                     // A second entry would block here until its own Enter; none may start.
                     for (const char *name : { "mnuRename", "mnuRenameTask" })
                         window().findChild<QAction *>(QString::fromLatin1(name))->trigger();
                     statusAfterCommands = window().statusPanels()->panelText(1);
                     stillRunning = window().entryRunning();
                 } },
               { After::KeysTaken, [&] {
                    typeInto(typingTarget(), { "c", "<Enter>" });
                } } });
    bool rescued = false;
    QTimer::singleShot(RescueAfter, &guard, [&] { rescued = rescueEntry(); });
    window().RenameTab(TabKind::Group);

    QVERIFY(!rescued);
    QVERIFY(stillRunning);
    QCOMPARE(statusAfterCommands, QStringLiteral("Enter new name"));
    QCOMPARE(m_fixture.notebook().GroupName(1), QStringLiteral("Abc"));
    QCOMPARE(m_fixture.notebook().TaskName(1, 1), QStringLiteral("Task A"));
}

// ---- Alert dates

void TestInPlaceEntry::alertByKeys_data()
{
    // today is the date put on the clock. panel is the status panel clicked. shownBeforeEnter is
    // panel 1 after the keys are taken, stored is Task A's resulting alert, and panel3After is
    // panel 3's text at the end.
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("panel");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("shownBeforeEnter");
    QTest::addColumn<QDate>("stored");
    QTest::addColumn<QString>("panel3After");

    const QDate today = PinnedNow.date();
    const QString none = QStringLiteral("None");
    // Enter with nothing typed clears Task A's alert (it was 1/15/2027), and panel 3 then shows
    // "None".
    QTest::newRow("Enter at once")
        << today << 3 << script({}) << u"Enter alert date"_s << NoAlertDate << none;
    // "12" never parses, so panel 1 shows NotValidYet and the alert is cleared.
    QTest::newRow("two digits") << today << 3 << script({ "12" }) << NotValidYet << NoAlertDate
                                << none;
    // Panel 2 also starts an alert entry, with the same outcome as panel 3.
    QTest::newRow("a whole date in two characters")
        << today << 2 << script({ "12" }) << NotValidYet << NoAlertDate << none;
    // Today is 12 December 2026. March 5 has already passed this year, so the year becomes 2027:
    // 3/5/2027.
    QTest::newRow("day and month already past this year")
        << today << 3 << script({ "3/5" }) << u"3/5/2027"_s << QDate(2027, 3, 5) << u"3/5/2027"_s;
    // December 25 is still ahead in 2026, so that year is kept.
    QTest::newRow("day and month later this year")
        << today << 2 << script({ "12/25" }) << u"12/25/2026"_s << QDate(2026, 12, 25)
        << u"12/25/2026"_s;
    // Today's own date counts as not past and stays in 2026.
    QTest::newRow("today") << today << 3 << script({ "12/12" }) << u"12/12/2026"_s << today
                           << u"12/12/2026"_s;
    // Even with its year typed, 12/11/2026 is one day before today, so it is shown and stored as
    // 12/11/2027.
    QTest::newRow("yesterday with its year")
        << today << 3 << script({ "12/11/2026" }) << u"12/11/2027"_s << QDate(2027, 12, 11)
        << u"12/11/2027"_s;
    // After the "x", the text no longer parses. The stored date is still 3/5/2027, the last text
    // that did parse.
    QTest::newRow("valid date spoiled by a letter")
        << today << 3 << script({ "3/5/2027x" }) << NotValidYet << QDate(2027, 3, 5)
        << u"3/5/2027"_s;
    // Trace: Backspace drops "x" and Left drops "7" (Left erases like Backspace), then "8" gives
    // "3/5/2028".
    QTest::newRow("spoiled then mended")
        << today << 3 << script({ "3/5/2027x", "<BS>", "<Left>", "8" }) << u"3/5/2028"_s
        << QDate(2028, 3, 5) << u"3/5/2028"_s;
    // 1/2/2020 is shown moved forward one year, to 1/2/2021. That is still before today, so no
    // alert is stored and panel 3 shows "None".
    QTest::newRow("more than a year ago")
        << today << 3 << script({ "1/2/2020" }) << u"1/2/2021"_s << NoAlertDate << none;
    // Letters never parse, so the alert is cleared.
    QTest::newRow("letters only") << today << 3 << script({ "abc" }) << NotValidYet << NoAlertDate
                                  << none;
    // Today is 10 March 2028, so 2/29 has passed this year. Its next year, 2029, has no 29
    // February, and the date becomes 2/28/2029.
    QTest::newRow("29 February a year on")
        << QDate(2028, 3, 10) << 3 << script({ "2/29" }) << u"2/28/2029"_s << QDate(2029, 2, 28)
        << u"2/28/2029"_s;
}

// Focus starts in the text box. The clicked panel must move typing onto a strip, which is checked
// through the focus target's type. The clock is set to the row's day only after focusing. The
// click blocks until the scheduled Enter ends the entry.
void TestInPlaceEntry::alertByKeys()
{
    QFETCH(QDate, today);
    QFETCH(int, panel);
    QFETCH(QStringList, keys);
    QFETCH(QString, shownBeforeEnter);
    QFETCH(QDate, stored);
    QFETCH(QString, panel3After);

    QObject guard;
    window().selectGroup(1);
    window().taskTab()->select(1);
    StatusBar *panels = window().statusPanels();
    // Before any entry, panel 3 shows Task A's alert in the locale's M/D/YYYY form.
    QCOMPARE(panels->panelText(3), QStringLiteral("1/15/2027"));
    // Typing goes from the text box to a strip once the panel is clicked.
    focus(window().textBox());
    Clock::setNowForTesting(QDateTime(today, QTime(10, 0)));

    QString statusAtStart;
    QWidget *target = nullptr;
    QString statusBeforeEnter;
    runSteps(&guard,
             { { After::Start,
                 [&] {
                     statusAtStart = panels->panelText(1);
                     target = typingTarget();
                     typeInto(target, keys);
                 } },
               { After::KeysTaken, [&] {
                    statusBeforeEnter = panels->panelText(1);
                    typeInto(typingTarget(), { "<Enter>" });
                } } });
    QTest::mouseClick(panels->panelWidget(panel), Qt::LeftButton);
    Driver::runQueuedCommands(&window());

    QVERIFY(!window().entryRunning());
    QCOMPARE(statusAtStart, QStringLiteral("Enter alert date"));
    QVERIFY(qobject_cast<TabStrip *>(target));
    QCOMPARE(statusBeforeEnter, shownBeforeEnter);
    QCOMPARE(m_fixture.notebook().AlertDate(1, 1), stored);
    // Only the selected task's alert may change; Task B keeps no alert.
    QCOMPARE(m_fixture.notebook().AlertDate(1, 2), NoAlertDate);
    QCOMPARE(panels->panelText(3), panel3After);
    QCOMPARE(panels->panelText(1), QStringLiteral("Ready"));
    Notebook onDisk;
    QVERIFY(readDataFile(m_fixture.dataFilePath(), onDisk));
    QCOMPARE(onDisk.AlertDate(1, 1), stored);
}

// Works like the tab echo test, but the blinking echo is read from panel 3 instead of a tab
// caption.
void TestInPlaceEntry::echoBlinksInPanel()
{
    QObject guard;
    StatusBar *panels = window().statusPanels();

    // Two ticks of the blink timer show the cursor once and the blank once.
    QStringList seen;
    const auto look = [&] {
        seen.append(panels->panelText(3));
    };
    runSteps(&guard,
             { { After::Start,
                 [&] {
                     // There is no focus call first; the keys go wherever the panel 3 click moved
                     // the focus.
                     typeInto(typingTarget(), { "3/5" });
                 } },
               { After::BlinkTick, look },
               { After::BlinkTick, [&] {
                    look();
                    typeInto(typingTarget(), { "<Enter>" });
                } } });
    QTest::mouseClick(panels->panelWidget(3), Qt::LeftButton);
    Driver::runQueuedCommands(&window());

    QVERIFY2(seen.contains(QStringLiteral("3/5\u2588")), qPrintable(seen.join(u'|')));
    QVERIFY2(seen.contains(QStringLiteral("3/5 ")), qPrintable(seen.join(u'|')));
    // Once the entry ends, panel 3 shows the completed date, with 2027 chosen because March 5 has
    // passed.
    QCOMPARE(panels->panelText(3), QStringLiteral("3/5/2027"));
}

// Panels 1, 4 and 5 must start no entry, unlike panels 2 and 3.
void TestInPlaceEntry::panelsWithoutKeyStartNothing_data()
{
    QTest::addColumn<int>("panel");
    QTest::newRow("panel 1") << 1;
    QTest::newRow("panel 4") << 4;
    QTest::newRow("panel 5") << 5;
}

void TestInPlaceEntry::panelsWithoutKeyStartNothing()
{
    QFETCH(int, panel);
    StatusBar *panels = window().statusPanels();
    const QString statusBefore = panels->panelText(1);

    // Nothing may change either: not the status text, not panel 3, not Task A's alert.
    QVERIFY(!panelClickStartsEntry(panel));
    QCOMPARE(panels->panelText(1), statusBefore);
    QCOMPARE(panels->panelText(3), QStringLiteral("1/15/2027"));
    QCOMPARE(m_fixture.notebook().AlertDate(1, 1), FirstAlert);
}

// renaming chooses the outer entry: true for a group rename, false for an alert entry from panel
// 3. panel is the panel clicked while that entry runs.
void TestInPlaceEntry::noNestedAlertEntry_data()
{
    QTest::addColumn<bool>("renaming");
    QTest::addColumn<int>("panel");
    QTest::newRow("panel 2 during an alert entry") << false << 2;
    QTest::newRow("panel 3 during an alert entry") << false << 3;
    QTest::newRow("panel 2 during a rename") << true << 2;
    QTest::newRow("panel 3 during a rename") << true << 3;
}

void TestInPlaceEntry::noNestedAlertEntry()
{
    QFETCH(bool, renaming);
    QFETCH(int, panel);

    QObject guard;
    StatusBar *panels = window().statusPanels();
    focus(window().upTab());

    bool clickReturned = false;
    bool nestedStarted = false;
    QString statusAfterClick;
    bool rescued = false;
    QTimer::singleShot(RescueAfter, &guard, [&] { rescued = rescueEntry(); });
    // Runs inside the outer entry. It types "3/5", queues a check, then clicks the panel. If that
    // click started a nested entry, the check runs inside it while clickReturned is still false,
    // marks it and ends it. Otherwise the click returns first and the check later finds
    // clickReturned true.
    QTimer::singleShot(0, &guard, [&] {
        typeInto(typingTarget(), { "3/5" });
        // Runs inside the click only if the click started an entry of its own; ends it then.
        QTimer::singleShot(0, &guard, [&] {
            nestedStarted = !clickReturned;
            if (nestedStarted)
                window().stopEntry();
        });
        QTest::mouseClick(panels->panelWidget(panel), Qt::LeftButton);
        clickReturned = true;
        // After the outer entry has taken the keys, records its status and ends it with Enter.
        runSteps(&guard, { { After::KeysTaken, [&] {
                                statusAfterClick = panels->panelText(1);
                                typeInto(typingTarget(), { "<Enter>" });
                            } } });
    });
    if (renaming)
        window().RenameTab(TabKind::Group);
    else
        QTest::mouseClick(panels->panelWidget(3), Qt::LeftButton);
    Driver::runQueuedCommands(&window());

    QVERIFY(!nestedStarted);
    QVERIFY(!rescued);
    QVERIFY(!window().entryRunning());
    if (renaming) {
        // In a rename, "3/5" is only text: it becomes the group name, and the alert is untouched.
        QCOMPARE(statusAfterClick, QStringLiteral("Enter new name"));
        QCOMPARE(m_fixture.notebook().GroupName(1), QStringLiteral("3/5"));
        QCOMPARE(m_fixture.notebook().AlertDate(1, 1), FirstAlert);
    } else {
        // In the alert entry, panel 1 shows the parsed date, with 2027 because March 5 has passed.
        // That date is what gets stored.
        QCOMPARE(statusAfterClick, QStringLiteral("3/5/2027"));
        QCOMPARE(m_fixture.notebook().GroupName(1), QStringLiteral("Home"));
        QCOMPARE(m_fixture.notebook().AlertDate(1, 1), QDate(2027, 3, 5));
    }
}

// ---- Entries cut short

void TestInPlaceEntry::closeDuringEntry()
{
    QObject guard;
    focus(window().upTab());

    bool closedAtOnce = true;
    runSteps(&guard,
             { { After::Start,
                 [&] {
                     typeInto(typingTarget(), { "Xy" });
                 } },
               { After::KeysTaken, [&] {
                    window().close();
                    closedAtOnce = !window().isVisible();
                } } });
    window().RenameTab(TabKind::Group);

    QVERIFY(!closedAtOnce);
    // Waits while events run, since the close completes only after RenameTab has returned.
    QTRY_VERIFY(!window().isVisible());
    QCOMPARE(m_fixture.notebook().GroupName(1), QStringLiteral("Xy"));
    Notebook onDisk;
    QVERIFY(readDataFile(m_fixture.dataFilePath(), onDisk));
    QCOMPARE(onDisk.GroupName(1), QStringLiteral("Xy"));
    QCOMPARE(onDisk.GroupName(2), QStringLiteral("Work"));
}

// Deletes group 2, "Work", while its name is being typed. The entry must end without writing "Zz"
// anywhere: one group "Home" with its two tasks must remain, in memory, on the strips and on disk.
void TestInPlaceEntry::deleteEntryGroupDuringEntry()
{
    QObject guard;
    window().selectGroup(2);
    focus(window().upTab());

    // The Enter comes past a blink tick, so an echo onto the vanished tab would have had its
    // chance.
    bool enterSent = false;
    runSteps(&guard,
             { { After::Start,
                 [&] {
                     typeInto(typingTarget(), { "Zz" });
                 } },
               { After::KeysTaken,
                 [&] {
                     QCOMPARE(window().selectedGroup(), 2);
                     // Goes through the same operation, store and window a user deletion would
                     // use, so the window is updated as the group disappears.
                     DeleteGroup(m_fixture.notebook(), window().store(), window(),
                                 qint16(window().selectedGroup()));
                 } },
               { After::BlinkTick, [&] {
                    if (window().entryRunning())
                        typeInto(typingTarget(), { "<Enter>" });
                    enterSent = true;
                } } });
    window().RenameTab(TabKind::Group);
    // If the deletion already ended the entry, RenameTab returns before the BlinkTick step has
    // run. This waits for that step, so nothing is still pending when the checks start.
    QTRY_VERIFY(enterSent);

    QVERIFY(!window().entryRunning());
    const Notebook &nb = m_fixture.notebook();
    QCOMPARE(nb.GroupCount, 1);
    QCOMPARE(nb.GroupName(1), QStringLiteral("Home"));
    QCOMPARE(nb.TaskCount(1), 2);
    QCOMPARE(nb.TaskName(1, 1), QStringLiteral("Task A"));
    QCOMPARE(window().upTab()->count(), 1);
    QCOMPARE(window().upTab()->caption(1), QStringLiteral("Home"));
    QCOMPARE(window().taskTab()->count(), 2);
    Notebook onDisk;
    QVERIFY(readDataFile(m_fixture.dataFilePath(), onDisk));
    QCOMPARE(onDisk.GroupCount, 1);
    QCOMPARE(onDisk.GroupName(1), QStringLiteral("Home"));
    // Nothing typed landed in the spare slot where group 2 used to be.
    QCOMPARE(onDisk, nb);
}

// Deleting group 1 moves "Work" into position 1. The half-typed "Zz" must not be applied to it,
// and the file must match the notebook.
void TestInPlaceEntry::deleteEntryGroupBeforeAnother()
{
    // The group being renamed is deleted and the next one moves into its position: the typed
    // name must not land on that other group.
    QObject guard;
    window().selectGroup(1);
    focus(window().upTab());
    bool enterSent = false;
    runSteps(&guard,
             { { After::Start,
                 [&] {
                     typeInto(typingTarget(), { "Zz" });
                 } },
               { After::KeysTaken,
                 [&] {
                     DeleteGroup(m_fixture.notebook(), window().store(), window(),
                                 qint16(window().selectedGroup()));
                 } },
               { After::BlinkTick, [&] {
                    if (window().entryRunning())
                        typeInto(typingTarget(), { "<Enter>" });
                    enterSent = true;
                } } });
    window().RenameTab(TabKind::Group);
    QTRY_VERIFY(enterSent);

    QVERIFY(!window().entryRunning());
    QCOMPARE(m_fixture.notebook().GroupCount, 1);
    QCOMPARE(m_fixture.notebook().GroupName(1), QStringLiteral("Work"));
    QCOMPARE(window().upTab()->caption(1), QStringLiteral("Work"));
    Notebook onDisk;
    QVERIFY(readDataFile(m_fixture.dataFilePath(), onDisk));
    QCOMPARE(onDisk, m_fixture.notebook());
}

void TestInPlaceEntry::charactersAreCodePoints_data()
{
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<bool>("erase");
    QTest::addColumn<QString>("name");
    // U+1F600 is outside the Basic Multilingual Plane, so QString holds it as two UTF-16 units.
    // Backspace must remove both together.
    const QString grin = QString::fromUcs4(U"\U0001F600");
    QTest::newRow("emoji is one character")
        << QStringList { u"a"_s, grin } << false << u"a"_s + grin;
    QTest::newRow("Backspace removes the emoji whole")
        << QStringList { u"a"_s, grin } << true << u"a"_s;
    // Two characters above U+7FFF must be stored unchanged, and Backspace must remove one of them
    // whole.
    QTest::newRow("above U+7FFF") << QStringList { u"\u9000"_s, u"\uFF21"_s } << false
                                  << u"\u9000\uFF21"_s;
    QTest::newRow("Backspace after a character above U+7FFF")
        << QStringList { u"x"_s, u"\u9000"_s } << true << u"x"_s;
}

// Each string arrives as a single key event with Key_unknown and that text, so the entry must go
// by text alone. Backspace and Return follow as ordinary key clicks.
void TestInPlaceEntry::charactersAreCodePoints()
{
    QFETCH(QStringList, typed);
    QFETCH(bool, erase);
    QFETCH(QString, name);

    QObject guard;
    focus(window().upTab());
    QTimer::singleShot(0, &guard, [&] {
        for (const QString &text : typed) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
            QCoreApplication::sendEvent(typingTarget(), &key);
        }
        if (erase)
            QTest::keyClick(typingTarget(), Qt::Key_Backspace);
        QTest::keyClick(typingTarget(), Qt::Key_Return);
    });
    bool rescued = false;
    QTimer::singleShot(RescueAfter, &guard, [&] { rescued = rescueEntry(); });
    window().RenameTab(TabKind::Group);

    QVERIFY(!rescued);
    QCOMPARE(m_fixture.notebook().GroupName(1), name);
    Notebook onDisk;
    QVERIFY(readDataFile(m_fixture.dataFilePath(), onDisk));
    QCOMPARE(onDisk.GroupName(1), name);
}

// An object whose deleteLater is called inside the entry's loop must be deleted while the entry
// still runs. The poll checks every 5 ms. It presses Return once the QPointer has gone null, or
// after RescueAfter ms if the object is still alive, and then records which happened.
void TestInPlaceEntry::deferredDeletesRunDuringEntry()
{
    QObject guard;
    focus(window().upTab());
    QPointer<QObject> doomed = new QObject;
    bool deletedDuringEntry = false;
    QTimer::singleShot(0, &guard, [&] { doomed->deleteLater(); });
    // Ends the entry as soon as the object is gone, or after a while if it never goes.
    QTimer poll;
    QElapsedTimer clock;
    clock.start();
    connect(&poll, &QTimer::timeout, &guard, [&] {
        if (doomed && clock.elapsed() < RescueAfter)
            return;
        poll.stop();
        deletedDuringEntry = !doomed;
        QTest::keyClick(typingTarget(), Qt::Key_Return);
    });
    poll.start(5);
    window().RenameTab(TabKind::Group);

    QVERIFY(deletedDuringEntry);
    QVERIFY(!window().entryRunning());
}

// Builds a second MainWindow with its own notebook, undo stack and store on the same data file,
// then loads and shows it. A deleteLater queued before its rename runs inside that entry.
// RenameTab must return, with the window gone, and without the rescue.
void TestInPlaceEntry::windowDeletedDuringEntry()
{
    Notebook nb;
    NotebookStore store(m_fixture.dataFilePath());
    QUndoStack history;
    auto *other = new MainWindow(nb, store, history);
    QVERIFY(store.LoadData(nb, *other));
    other->Load();
    other->show();
    QVERIFY(QTest::qWaitForWindowExposed(other));
    const QPointer<MainWindow> watched(other);
    QObject guard;
    // Captures the raw pointer only for scheduling the deletion. The rescue below uses the
    // QPointer, because `other` may already be destroyed by then.
    QTimer::singleShot(0, &guard, [other] { other->deleteLater(); });
    bool rescued = false;
    // Sets rescued whenever it fires, not only when an entry was running, so reaching the timeout
    // at all fails the test.
    QTimer::singleShot(RescueAfter, &guard, [&] {
        rescued = true;
        if (watched)
            watched->stopEntry();
    });
    other->RenameTab(TabKind::Group);

    QVERIFY(!watched);
    QVERIFY(!rescued);
}

// The outer single-shot runs inside QCoreApplication::exec and starts a rename there. The inner
// ones type "Qu" and then call quit. quit must end the entry so RenameTab returns, and then exec
// returns. The rescue also calls quit, so a stuck entry cannot keep exec running.
void TestInPlaceEntry::quitEndsTheEntry()
{
    QObject guard;
    focus(window().upTab());
    bool returned = false;
    // quit() acts only while the application's own loop runs, as it does in the program.
    QTimer::singleShot(0, &guard, [&] {
        QTimer::singleShot(0, &guard, [&] {
            typeInto(typingTarget(), { "Qu" });
            QTimer::singleShot(0, &guard, [] { QCoreApplication::quit(); });
        });
        window().RenameTab(TabKind::Group);
        returned = true;
    });
    bool rescued = false;
    QTimer::singleShot(RescueAfter, &guard, [&] {
        rescued = rescueEntry();
        QCoreApplication::quit();
    });
    // Blocks until quit is called, either after the typed keys or by the rescue.
    QCoreApplication::exec();

    QVERIFY(returned);
    QVERIFY(!rescued);
    QVERIFY(!window().entryRunning());
    QCOMPARE(m_fixture.notebook().GroupName(1), QStringLiteral("Qu"));
}

// Creates the application object and runs each private slot as a test, with init and cleanup
// around every run.
QTEST_MAIN(TestInPlaceEntry)
#include "tst_inplaceentry.moc"
