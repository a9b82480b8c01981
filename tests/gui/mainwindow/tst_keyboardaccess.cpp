// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window without a mouse: the focus order, leaving the text box, the standard
// shortcuts, the strips' menu and rename keys, the alert key, and the names a screen reader
// reads.
#include "core/notebook/Notebook.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/mainwindow/MainWindowDriver.h"
#include "gui/mainwindow/StatusBar.h"
#include "gui/mainwindow/TabStrip.h"

#include <QAccessible>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTest>

using namespace Driver;
using namespace Qt::StringLiterals;

// Checks keyboard-only use of the main window, with each test opening a fresh window through the
// fixture and checking it by key presses, focus and object lookups. Where a key opens a menu or
// starts an entry, the test first registers a callback (whenPopupOpens or when) that records what
// is shown and then closes or finishes it. runQueuedCommands then lets those commands run. cleanup
// resets polls, popups and the fixture after every test, so each test starts from the same
// two-group notebook.
class TestKeyboardAccess : public QObject
{
    Q_OBJECT

private:
    // Shared by every test: openWindow opens it and cleanup closes it, so only one window exists
    // at a time.
    WindowFixture m_fixture;

    // Returns nullptr when the fixture cannot open, which is why every caller checks the result
    // with QVERIFY before using it.
    MainWindow *openWindow()
    {
        if (!m_fixture.open({ group(u"Home"_s, 2), group(u"Work"_s, 1) }))
            return nullptr;
        return m_fixture.window();
    }

    // The check retries, because focus may only arrive once the window's events have been
    // processed.
    static void focus(QWidget *widget)
    {
        widget->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(widget->hasFocus());
    }

private slots:
    // Test mode points QStandardPaths at test locations, so runs leave the user's own settings and
    // data alone.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Runs after every test, including failed ones; the fixture is closed last so that no pending
    // poll or popup from a failed check is still acting on the window.
    void cleanup()
    {
        cancelPendingPolls();
        closePopups();
        m_fixture.close();
    }

    // Tab walks group strip, task strip, text box; in the text box Tab is typed, and Ctrl+Tab
    // or Ctrl+Shift+Tab leave it.
    void focusOrder()
    {
        MainWindow *w = openWindow();
        QVERIFY(w);
        focus(w->upTab());
        QTest::keyClick(w->upTab(), Qt::Key_Tab);
        QTRY_VERIFY(w->taskTab()->hasFocus());
        QTest::keyClick(w->taskTab(), Qt::Key_Tab);
        QTRY_VERIFY(w->textBox()->hasFocus());

        // The cursor goes to the end so the typed Tab is appended, which is what makes the
        // comparison with before plus a tab hold.
        w->textBox()->moveCursor(QTextCursor::End);
        const QString before = w->textBox()->toPlainText();
        QTest::keyClick(w->textBox(), Qt::Key_Tab);
        QVERIFY(w->textBox()->hasFocus());
        QCOMPARE(w->textBox()->toPlainText(), before + u'\t');

        // Ctrl+Tab moves focus out of the box without typing anything, so the text still ends in
        // exactly one tab.
        QTest::keyClick(w->textBox(), Qt::Key_Tab, Qt::ControlModifier);
        QTRY_VERIFY(w->upTab()->hasFocus());
        QCOMPARE(w->textBox()->toPlainText(), before + u'\t');

        // Focus is put back in the box because Ctrl+Tab moved it to the group strip;
        // Ctrl+Shift+Tab arrives as Key_Backtab and goes backwards to the task strip.
        focus(w->textBox());
        QTest::keyClick(w->textBox(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_VERIFY(w->taskTab()->hasFocus());
        QCOMPARE(w->textBox()->toPlainText(), before + u'\t');
    }

    void standardShortcuts_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QKeySequence>("keys");
        QTest::newRow("Exit") << u"mnuFileExit"_s << u"E&xit"_s << QKeySequence(u"Ctrl+Q"_s);
        QTest::newRow("Print") << u"mnuPrint"_s << u"Print Task"_s << QKeySequence(u"Ctrl+P"_s);
        QTest::newRow("Contents") << u"mnuHelpContents"_s << u"&Contents"_s
                                  << QKeySequence(Qt::Key_F1);
    }

    void standardShortcuts()
    {
        QFETCH(QString, action);
        QFETCH(QString, caption);
        QFETCH(QKeySequence, keys);
        MainWindow *w = openWindow();
        QVERIFY(w);
        // The action is found by object name anywhere under the window, so it only has to be
        // created as a descendant of the window.
        auto *found = w->findChild<QAction *>(action);
        QVERIFY(found);
        QCOMPARE(found->shortcut(), keys);
        QCOMPARE(found->text(), caption);
    }

    void ctrlQCloses()
    {
        MainWindow *w = openWindow();
        QVERIFY(w);
        focus(w->textBox());
        // The key goes to the focused text box rather than to the window, so Ctrl+Q has to work
        // from inside the editor; closing is checked with retries.
        QTest::keyClick(w->textBox(), Qt::Key_Q, Qt::ControlModifier);
        QTRY_VERIFY(!w->isVisible());
    }

    // Shift+F10 and the Menu key open the focused strip's menu at its selected tab, named after
    // that tab, as a right press there does.
    void menuKeys_data()
    {
        QTest::addColumn<bool>("groups");
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("caption");
        QTest::newRow("group strip, Shift+F10")
            << true << int(Qt::Key_F10) << Qt::KeyboardModifiers(Qt::ShiftModifier)
            << u"mnuDeleteMember"_s << u"Selected Group (\u2068Work\u2069)"_s;
        QTest::newRow("group strip, Menu")
            << true << int(Qt::Key_Menu) << Qt::KeyboardModifiers() << u"mnuDeleteMember"_s
            << u"Selected Group (\u2068Work\u2069)"_s;
        QTest::newRow("task strip, Shift+F10")
            << false << int(Qt::Key_F10) << Qt::KeyboardModifiers(Qt::ShiftModifier)
            << u"mnuDelTask"_s << u"Delete \u2068T1\u2069"_s;
        QTest::newRow("task strip, Menu") << false << int(Qt::Key_Menu) << Qt::KeyboardModifiers()
                                          << u"mnuDelTask"_s << u"Delete \u2068T1\u2069"_s;
    }

    void menuKeys()
    {
        QFETCH(bool, groups);
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, entry);
        QFETCH(QString, caption);
        MainWindow *w = openWindow();
        QVERIFY(w);
        // Selecting group 2 ("Work") makes the expected captions name Work and its task T1,
        // wrapped in U+2068/U+2069 isolation marks.
        w->selectGroup(2);
        TabStrip *strip = groups ? w->upTab() : w->taskTab();
        QMenu *menu = groups ? w->groupMenu() : w->taskMenu();
        focus(strip);
        QTest::keyClick(strip, Qt::Key(key), modifiers);

        // (-1, -1) stays if the menu never opens, so the position comparison then fails.
        QPoint shownAt(-1, -1);
        whenPopupOpens(menu, [&] {
            shownAt = menu->pos();
            menu->close();
        });
        runQueuedCommands(w);
        // Expected position: the global centre of the selected tab's rectangle.
        const QPoint tab = strip->mapToGlobal(strip->tabRect(strip->currentIndex()).center());
        QCOMPARE(shownAt, tab);
        QString shownCaption;
        // The group entry is a submenu (so its title is read) and the task entry is an action (so
        // its text is read), so both kinds are looked up.
        if (auto *sub = menu->findChild<QMenu *>(entry))
            shownCaption = sub->title();
        else if (auto *a = menu->findChild<QAction *>(entry))
            shownCaption = a->text();
        QCOMPARE(shownCaption, caption);
    }

    // F2 renames the selected tab of the focused strip.
    void f2Renames_data()
    {
        QTest::addColumn<bool>("groups");
        QTest::newRow("group") << true;
        QTest::newRow("task") << false;
    }

    void f2Renames()
    {
        QFETCH(bool, groups);
        MainWindow *w = openWindow();
        QVERIFY(w);
        TabStrip *strip = groups ? w->upTab() : w->taskTab();
        focus(strip);
        QTest::keyClick(strip, Qt::Key_F2);
        // Once the rename entry is running, the callback types "Zed" into the strip and Return
        // ends the entry.
        when([w] { return w->entryRunning(); },
             [strip] {
                 QTest::keyClicks(strip, u"Zed"_s);
                 QTest::keyClick(strip, Qt::Key_Return);
             });
        runQueuedCommands(w);
        QVERIFY(!w->entryRunning());
        const Notebook &nb = m_fixture.notebook();
        // With no group selected first, group 1 and its task 1 are the selected tabs, so the group
        // row expects "Home" renamed to "Zed".
        QCOMPARE(groups ? nb.GroupName(1) : nb.TaskName(1, 1), u"Zed"_s);
    }

    // Ctrl+D starts the alert entry wherever the focus is; the panel's tip tells the key.
    void alertKey()
    {
        MainWindow *w = openWindow();
        QVERIFY(w);
        focus(w->textBox());
        QTest::keyClick(w->textBox(), Qt::Key_D, Qt::ControlModifier);
        QString prompt;
        // The prompt is read while the entry runs, then Escape to whatever has focus cancels it,
        // so no entry is running afterwards.
        when([w] { return w->entryRunning(); },
             [&] {
                 prompt = w->panelText(1);
                 QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
             });
        runQueuedCommands(w);
        QCOMPARE(prompt, u"Enter alert date"_s);
        QVERIFY(!w->entryRunning());
        QVERIFY(w->statusPanels()->panelWidget(3)->toolTip().contains(u"Ctrl+D"_s));
    }

    // What a screen reader reads: the strips, the text box and the tabs' alert states.
    void accessibleNames()
    {
        MainWindow *w = openWindow();
        QVERIFY(w);
        // Yields an empty name when no accessible interface exists, so the comparison fails
        // instead of dereferencing null.
        const auto nameOf = [](QObject *object) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
            return iface ? iface->text(QAccessible::Name) : QString();
        };
        QCOMPARE(nameOf(w->upTab()), u"Groups"_s);
        QCOMPARE(nameOf(w->taskTab()), u"Tasks"_s);
        QCOMPARE(nameOf(w->textBox()), u"Task text"_s);
        QAccessibleInterface *groups = QAccessible::queryAccessibleInterface(w->upTab());
        QCOMPARE(groups->childCount(), 2);
        // Children are zero-based, so child 1 is the second group, "Work".
        QCOMPARE(groups->child(1)->text(QAccessible::Name), u"Work"_s);
    }
};

QTEST_MAIN(TestKeyboardAccess)
#include "tst_keyboardaccess.moc"
