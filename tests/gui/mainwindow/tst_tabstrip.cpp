// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The tab strip on its own: key codes, when Click fires, captions and selection read back from
// the tab bar, typing captured during an entry, mouse positions in twips, keyboard commands and
// what a screen reader is told.
#include "core/layout/Twips.h"
#include "gui/mainwindow/TabStrip.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

// Each private slot is a test that Qt Test runs in order of declaration. A slot ending in _data
// adds rows, and the test of the same name fetches each row's columns with QFETCH. initTestCase
// runs once before every test.
class TestTabStrip : public QObject
{
    Q_OBJECT

private:
    // A shown window holding one strip with the given captions, nothing selected.
    struct Fixture
    {
        // The window is declared before the strip, so it exists when the strip is created with it
        // as parent. As the strip's parent, the window also deletes the strip when the fixture
        // goes.
        QWidget window;
        TabStrip *strip = new TabStrip(&window);

        explicit Fixture(const QStringList &captions = {})
        {
            window.resize(400, 80);
            // The strip fills the top 40 pixels of the 400-pixel-wide window. Tests that press at
            // random points take their bounds from this size.
            strip->setGeometry(0, 0, 400, 40);
            strip->Clear();
            // Positions are 1-based: caption p - 1 of the list goes to position p, so a list of
            // three fills positions 1, 2 and 3. An empty list leaves the strip with no tabs.
            for (int p = 1; p <= captions.size(); ++p) {
                strip->Add();
                strip->setCaption(p, captions.at(p - 1));
            }
            // The window is only shown here. Tests that depend on real geometry, focus or hovering
            // wait for exposure or activation themselves.
            window.show();
        }
    };

    // SkipEmptyParts makes words("") an empty list and words("a,,b") the list a, b. The
    // empty-clipboard row relies on the first case.
    static QStringList words(const char *commaSeparated)
    {
        return QString::fromLatin1(commaSeparated).split(QLatin1Char(','), Qt::SkipEmptyParts);
    }

    // Each KeyPress emission carries one char32_t as its first argument, which becomes a
    // one-character string. A code point beyond the BMP would become a surrogate pair. The result
    // is a QStringList so that QCOMPARE can show both lists on a mismatch.
    static QStringList typed(const QSignalSpy &spy)
    {
        QStringList out;
        for (const QList<QVariant> &args : spy) {
            const char32_t c = args.at(0).value<char32_t>();
            out << QString::fromUcs4(&c, 1);
        }
        return out;
    }

private slots:
    // A fixed DPI makes the twip values the same on any machine. At 96 dpi one pixel is 1440 / 96
    // = 15 twips, which mousePositions relies on.
    void initTestCase() { Twips::setDpiForTesting(96); }

    void keyCodes_data()
    {
        QTest::addColumn<int>("qtKey");
        QTest::addColumn<int>("code");
        // Left arrow is the one key the entry looks at; the others give no code.
        QTest::newRow("Left") << int(Qt::Key_Left) << 37;
        QTest::newRow("A") << int(Qt::Key_A) << 0;
        QTest::newRow("F2") << int(Qt::Key_F2) << 0;
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << 0;
        // Right gives no code, so the code is not given to arrow keys in general.
        QTest::newRow("Right") << int(Qt::Key_Right) << 0;
        QTest::newRow("Menu") << int(Qt::Key_Menu) << 0;
    }

    // The code arrives with KeyDown from a real key press on the strip.
    void keyCodes()
    {
        QFETCH(int, qtKey);
        QFETCH(int, code);
        Fixture f({ QStringLiteral("A") });
        QSignalSpy down(f.strip, &TabStrip::KeyDown);
        QTest::keyPress(f.strip, Qt::Key(qtKey), Qt::NoModifier);
        // A key press with no modifier must raise exactly one KeyDown.
        QCOMPARE(down.size(), 1);
        QCOMPARE(down.at(0).at(0).toInt(), code);
    }

    void shiftStates_data()
    {
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<int>("state");
        // The shift state is a bit sum: Shift 1, Ctrl 2, Alt 4. Ctrl+Alt+Shift therefore gives 2 +
        // 4 + 1 = 7.
        QTest::newRow("none") << Qt::KeyboardModifiers(Qt::NoModifier) << 0;
        QTest::newRow("Shift") << Qt::KeyboardModifiers(Qt::ShiftModifier) << 1;
        QTest::newRow("Ctrl") << Qt::KeyboardModifiers(Qt::ControlModifier) << 2;
        QTest::newRow("Alt") << Qt::KeyboardModifiers(Qt::AltModifier) << 4;
        QTest::newRow("Ctrl+Alt+Shift")
            << (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier) << 7;
        // Meta sets no bit, so it reads as 0, the same as no modifier.
        QTest::newRow("Meta is not counted") << Qt::KeyboardModifiers(Qt::MetaModifier) << 0;
    }

    void shiftStates()
    {
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(int, state);
        Fixture f({ QStringLiteral("A") });
        QSignalSpy down(f.strip, &TabStrip::KeyDown);
        // The modifier keys themselves come first; the last key down is Left.
        QTest::keyPress(f.strip, Qt::Key_Left, modifiers);
        QVERIFY(!down.isEmpty());
        QCOMPARE(down.last().at(0).toInt(), 37);
        // The second KeyDown argument is the shift state of the Left press, with the modifiers
        // still held.
        QCOMPARE(down.last().at(1).toInt(), state);
    }

    // Each step's selected position afterwards and whether it raised Click.
    void clickFiring_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QList<int>>("clicks");
        // selected is the 1-based selected position, where 0 means none. clicks is how many Click
        // signals that one step raised.
        QTest::newRow("adding selects nothing")
            << words("add,add") << QList<int> { 0, 0 } << QList<int> { 0, 0 };
        QTest::newRow("first select after a clear is a change")
            << words("add,select 1") << QList<int> { 0, 1 } << QList<int> { 0, 1 };
        QTest::newRow("selecting the selected tab again is no change")
            << words("add,select 1,select 1") << QList<int> { 0, 1, 1 } << QList<int> { 0, 1, 0 };
        QTest::newRow("another tab") << words("add,add,select 1,select 2")
                                     << QList<int> { 0, 0, 1, 2 } << QList<int> { 0, 0, 1, 1 };
        // Clear resets the selection to 0 without a Click. Selecting position 1 again afterwards
        // therefore counts as a change and raises Click, even though position 1 was selected
        // before the clear.
        QTest::newRow("clear then the same position again")
            << words("add,select 1,clear,add,select 1") << QList<int> { 0, 1, 0, 0, 1 }
            << QList<int> { 0, 1, 0, 0, 1 };
        // Adding a third tab while position 2 is selected leaves 2 selected and raises no Click.
        QTest::newRow("adding keeps the selection")
            << words("add,add,select 2,add") << QList<int> { 0, 0, 2, 2 }
            << QList<int> { 0, 0, 1, 0 };
        // With one tab, selecting 2 (past the end) and selecting 0 both change nothing and raise
        // nothing.
        QTest::newRow("out of range is ignored")
            << words("add,select 2,select 0") << QList<int> { 0, 0, 0 } << QList<int> { 0, 0, 0 };
    }

    void clickFiring()
    {
        QFETCH(QStringList, steps);
        QFETCH(QList<int>, selected);
        QFETCH(QList<int>, clicks);
        Fixture f;
        QSignalSpy click(f.strip, &TabStrip::Click);
        for (qsizetype i = 0; i < steps.size(); ++i) {
            const QString step = steps.at(i);
            // The spy is emptied before every step, so clicks.at(i) counts only the emissions of
            // step i.
            click.clear();
            // A step is "add", "clear" or "select N". section() takes the second space-separated
            // field, so "select 2" selects 2.
            if (step == QLatin1String("add"))
                f.strip->Add();
            else if (step == QLatin1String("clear"))
                f.strip->Clear();
            else
                f.strip->select(step.section(QLatin1Char(' '), 1).toInt());
            QCOMPARE(f.strip->selectedPosition(), selected.at(i));
            QCOMPARE(click.size(), clicks.at(i));
        }
    }

    // A click of the user on another tab raises Click once; the selection is the tab bar's.
    void userClickRaisesClick()
    {
        Fixture f({ QStringLiteral("One"), QStringLiteral("Two") });
        f.strip->select(1);
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        QSignalSpy click(f.strip, &TabStrip::Click);
        // tabRect takes a 0-based index, so index 1 is the tab captioned "Two".
        QTest::mouseClick(f.strip, Qt::LeftButton, {}, f.strip->tabRect(1).center());
        QCOMPARE(click.size(), 1);
        // The strip's 1-based position is the tab bar's currentIndex plus one: position 2 matches
        // currentIndex 1.
        QCOMPARE(f.strip->selectedPosition(), 2);
        QCOMPARE(f.strip->currentIndex(), 1);
        QCOMPARE(f.strip->selectedCaption(), QStringLiteral("Two"));
    }

    // Presses at seeded places of a long, scrolled strip select what the same presses select on
    // a plain QTabBar of the same tabs, with one Click for each change, and the mouse-down after
    // it; other buttons select nothing on either.
    void pressesSelectAsAPlainTabBar()
    {
        QStringList captions;
        // The multiplier spreads the captions' widths unevenly: i = 1 gives "Tab 37", i = 27 gives
        // "Tab 999" and i = 28 gives "Tab 36". Three hundred of them overflow the 400-pixel strip,
        // so scroll arrows appear.
        for (int i = 1; i <= 300; ++i)
            captions << QStringLiteral("Tab %1").arg(i * 37 % 1000);
        Fixture f(captions);
        f.strip->select(1);
        // The plain bar sits just below the strip and copies every setting that affects tab
        // geometry. Because of this, the same local point lands on the same tab in both, which the
        // tabRect comparison checks each round.
        QTabBar plain(&f.window);
        plain.setGeometry(0, 40, 400, 40);
        plain.setFont(f.strip->font());
        plain.setIconSize(f.strip->iconSize());
        plain.setDrawBase(f.strip->drawBase());
        plain.setExpanding(f.strip->expanding());
        plain.setUsesScrollButtons(f.strip->usesScrollButtons());
        plain.setElideMode(f.strip->elideMode());
        for (const QString &caption : captions)
            plain.addTab(caption);
        plain.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        QSignalSpy click(f.strip, &TabStrip::Click);
        QSignalSpy changed(&plain, &QTabBar::currentChanged);
        QList<int> order;
        // order records 1 for each Click and 2 for each MouseDown. Requiring one more entry than
        // there are Clicks, with 2 last, means each press gives exactly one MouseDown, after any
        // Click.
        connect(f.strip, &TabStrip::Click, this, [&order] { order << 1; });
        connect(f.strip, &TabStrip::MouseDown, this, [&order] { order << 2; });
        // The fixed seed makes the 60 rounds repeat exactly from run to run.
        QRandomGenerator random(26);
        for (int round = 0; round < 60; ++round) {
            // Bring a seeded tab into view on both, then press somewhere on the bar.
            const int shown = random.bounded(300);
            // setCurrentIndex scrolls the tab into view on both bars. Any Click or currentChanged
            // this causes is discarded by the clears that follow.
            f.strip->setCurrentIndex(shown);
            plain.setCurrentIndex(shown);
            QCOMPARE(f.strip->tabRect(shown), plain.tabRect(shown));
            click.clear();
            changed.clear();
            order.clear();
            // The point can fall anywhere on the strip, including a scroll arrow or the empty
            // space after the last tab.
            const QPoint at(random.bounded(f.strip->width()), random.bounded(f.strip->height()));
            // bounded(4) is non-zero three times in four, so about a quarter of the presses use
            // the right button.
            const Qt::MouseButton button = random.bounded(4) ? Qt::LeftButton : Qt::RightButton;
            QTest::mousePress(f.strip, button, {}, at);
            QTest::mouseRelease(f.strip, button, {}, at);
            QTest::mousePress(&plain, button, {}, at);
            QTest::mouseRelease(&plain, button, {}, at);
            QCOMPARE(f.strip->currentIndex(), plain.currentIndex());
            // The strip must raise one Click exactly when the plain bar changes its current tab.
            QCOMPARE(click.size(), changed.size());
            QCOMPARE(order.size(), click.size() + 1);
            QCOMPARE(order.last(), 2);
        }
    }

    void captions_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::newRow("plain") << QStringLiteral("Shopping");
        QTest::newRow("ampersand") << QStringLiteral("R&D");
        // Both ampersands must survive in the stored caption, not collapse to one.
        QTest::newRow("double ampersand") << QStringLiteral("a&&b");
        QTest::newRow("trailing ampersand") << QStringLiteral("x&");
        QTest::newRow("empty") << QString();
        // The emoji is a surrogate pair in UTF-16, so the caption must not be cut per UTF-16 unit.
        QTest::newRow("non-BMP") << QString::fromUcs4(U"\U0001F600 ok");
    }

    // A caption reads back exactly as written; ampersands never become accelerators.
    void captions()
    {
        QFETCH(QString, caption);
        Fixture f({ QStringLiteral("first"), QStringLiteral("second") });
        f.strip->setCaption(2, caption);
        f.strip->select(2);
        QCOMPARE(f.strip->caption(2), caption);
        QCOMPARE(f.strip->selectedCaption(), caption);
        QCOMPARE(f.strip->caption(1), QStringLiteral("first"));
        // mnemonic() finds an accelerator only where a single & marks one. An empty result means
        // the bar's own text for the tab at index 1 defines none.
        QCOMPARE(QKeySequence::mnemonic(f.strip->tabText(1)), QKeySequence());
    }

    void toolTipIsTheWholeName_data()
    {
        QTest::addColumn<QString>("name");
        // fixedWidth marks a task tab, which gets a 60-pixel width. A group tab keeps its natural
        // width.
        QTest::addColumn<bool>("fixedWidth");
        QTest::newRow("task tab, cut")
            << QStringLiteral("Ring the plumber about the kitchen tap") << true;
        QTest::newRow("task tab, markup and spaces")
            << QStringLiteral("<b>Buy</b> milk  &  bread for the week") << true;
        QTest::newRow("task tab, ampersand")
            << QStringLiteral("R&D budget for the next year") << true;
        QTest::newRow("group tab") << QStringLiteral("Holidays & travel") << false;
    }

    // A fixed-width task tab cuts a long name; hovering it shows the whole name, as plain text.
    void toolTipIsTheWholeName()
    {
        QFETCH(QString, name);
        QFETCH(bool, fixedWidth);
        Fixture f({ QStringLiteral("first"), name });
        if (fixedWidth)
            f.strip->setFixedTabWidth(60);
        f.strip->select(1);
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        const QRect tab = f.strip->tabRect(1);
        if (fixedWidth)
            QVERIFY(f.strip->fontMetrics().horizontalAdvance(name) > tab.width());
        // The hover is sent as a ToolTip help event at the tab's centre, with both the local and
        // the global position.
        QHelpEvent hover(QEvent::ToolTip, tab.center(), f.strip->mapToGlobal(tab.center()));
        QApplication::sendEvent(f.strip, &hover);
        QTRY_VERIFY(QToolTip::isVisible());
        QTextDocument shown;
        // The tooltip text is parsed as rich text. Its plain form must equal the name, so markup,
        // ampersands and runs of spaces in the name come through as ordinary characters.
        shown.setHtml(QToolTip::text());
        QCOMPARE(shown.toPlainText(), name);
        // Hiding the tooltip keeps it from staying visible into the next row's QTRY_VERIFY.
        QToolTip::hideText();
        // The hint on the menu moved to what screen readers tell of the strip.
        QCOMPARE(QAccessible::queryAccessibleInterface(f.strip)->text(QAccessible::Description),
                 QStringLiteral("Right-click on a tab for options"));
    }

    void captionsOutOfRange()
    {
        Fixture f({ QStringLiteral("only") });
        // Setting a caption past the end, or at 0, neither adds a tab nor changes the existing
        // one.
        f.strip->setCaption(2, QStringLiteral("ghost"));
        f.strip->setCaption(0, QStringLiteral("ghost"));
        QCOMPARE(f.strip->count(), 1);
        QCOMPARE(f.strip->caption(0), QString());
        QCOMPARE(f.strip->caption(2), QString());
        // With nothing selected, the selected caption is an empty string.
        QCOMPARE(f.strip->selectedCaption(), QString());
    }

    // While an entry captures typing, a typed letter reaches the entry and no shortcut.
    void shortcutCapture_data()
    {
        QTest::addColumn<bool>("capturing");
        QTest::newRow("idle: the shortcut runs") << false;
        QTest::newRow("capturing: the entry gets the key") << true;
    }

    void shortcutCapture()
    {
        QFETCH(bool, capturing);
        Fixture f({ QStringLiteral("A") });
        // The action belongs to the window, and its shortcut N works anywhere in the window while
        // it is active.
        auto *action = new QAction(&f.window);
        action->setShortcut(QKeySequence(Qt::Key_N));
        f.window.addAction(action);
        QSignalSpy triggered(action, &QAction::triggered);
        QSignalSpy press(f.strip, &TabStrip::KeyPress);
        // Shortcuts only fire in the active window, so the test waits for activation before
        // pressing the key.
        f.window.activateWindow();
        f.strip->setFocus();
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        f.strip->setCapturingTyping(capturing);
        QTest::keyClick(f.strip, Qt::Key_N);
        QCOMPARE(triggered.size(), capturing ? 0 : 1);
        // When the shortcut runs, the strip emits no KeyPress. While capturing, the unshifted N
        // key arrives as a lowercase "n".
        QCOMPARE(typed(press), capturing ? QStringList { QStringLiteral("n") } : QStringList());
    }

    // Ctrl+V during an entry types the clipboard's first line without control characters.
    void pasteDuringCapture_data()
    {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("one line") << QStringLiteral("ab") << words("a,b");
        QTest::newRow("first line only") << QStringLiteral("ab\nsecond") << words("a,b");
        // The first line ends at the CR, so nothing after it is typed, not even the LF.
        QTest::newRow("CR LF") << QStringLiteral("x\r\ny") << words("x");
        // The tab and the other control characters are dropped, and only the printable a and b are
        // typed.
        QTest::newRow("controls removed") << QStringLiteral("a\tb\x01\x1b") << words("a,b");
        // An empty clipboard types nothing at all.
        QTest::newRow("empty") << QString() << QStringList();
    }

    void pasteDuringCapture()
    {
        QFETCH(QString, clipboard);
        QFETCH(QStringList, expected);
        Fixture f({ QStringLiteral("A") });
        QApplication::clipboard()->setText(clipboard);
        f.strip->setCapturingTyping(true);
        QSignalSpy press(f.strip, &TabStrip::KeyPress);
        // Each character of the cleaned first line is emitted as its own KeyPress, so "ab" gives
        // "a" and then "b".
        QTest::keyClick(f.strip, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(typed(press), expected);
    }

    void pasteWhenIdleTypesNothing()
    {
        Fixture f({ QStringLiteral("A") });
        QApplication::clipboard()->setText(QStringLiteral("abc"));
        QSignalSpy press(f.strip, &TabStrip::KeyPress);
        // As the X server delivers it: Ctrl+V carries its control character as text.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QString(QChar(0x16)));
        QApplication::sendEvent(f.strip, &key);
        QCOMPARE(press.size(), 1);
        // When idle, nothing is pasted. The event's own text goes out as a single KeyPress
        // carrying that control character.
        QCOMPARE(press.at(0).at(0).value<char32_t>(), char32_t(0x16));
    }

    // x along the strip in twips; left of the strip wraps as a 16-bit position would.
    void mousePositions_data()
    {
        QTest::addColumn<int>("pixels");
        QTest::addColumn<double>("twips");
        QTest::newRow("origin") << 0 << 0.0;
        // 10 pixels at 15 twips each give 150.
        QTest::newRow("10 px") << 10 << 150.0;
        // -1 pixel is -15 twips, which wraps to 65536 - 15 = 65521. Likewise, -20 pixels is -300
        // twips, which wraps to 65236.
        QTest::newRow("one pixel left") << -1 << 65521.0;
        QTest::newRow("20 px left") << -20 << 65236.0;
    }

    void mousePositions()
    {
        QFETCH(int, pixels);
        QFETCH(double, twips);
        Fixture f({ QStringLiteral("A") });
        QSignalSpy down(f.strip, &TabStrip::MouseDown);
        QSignalSpy up(f.strip, &TabStrip::MouseUp);
        const QPointF at(pixels, 5);
        // The events are sent directly, so a point left of the strip, at negative x, still reaches
        // it.
        QMouseEvent press(QEvent::MouseButtonPress, at, f.strip->mapToGlobal(at), Qt::RightButton,
                          Qt::RightButton, Qt::ShiftModifier);
        QApplication::sendEvent(f.strip, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, f.strip->mapToGlobal(at),
                            Qt::RightButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(f.strip, &release);
        QCOMPARE(down.size(), 1);
        // The MouseDown arguments are the button (2 for the right button), the shift state (1 for
        // Shift, as in shiftStates) and x in twips.
        QCOMPARE(down.at(0).at(0).toInt(), 2);
        QCOMPARE(down.at(0).at(1).toInt(), 1);
        QCOMPARE(down.at(0).at(2).toDouble(), twips);
        QCOMPARE(up.size(), 1);
        // MouseUp carries the same x in twips; its button and shift state are not checked.
        QCOMPARE(up.at(0).at(2).toDouble(), twips);
    }

    // Shift+F10 and the Menu key ask for the pop-up menu, F2 for a rename; not while typing.
    void commandKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("capturing");
        QTest::addColumn<int>("menu");
        QTest::addColumn<int>("rename");
        QTest::newRow("Shift+F10")
            << int(Qt::Key_F10) << Qt::KeyboardModifiers(Qt::ShiftModifier) << false << 1 << 0;
        QTest::newRow("Menu") << int(Qt::Key_Menu) << Qt::KeyboardModifiers() << false << 1 << 0;
        // F10 without Shift asks for nothing, so the menu key combination needs Shift.
        QTest::newRow("F10 alone")
            << int(Qt::Key_F10) << Qt::KeyboardModifiers() << false << 0 << 0;
        QTest::newRow("F2") << int(Qt::Key_F2) << Qt::KeyboardModifiers() << false << 0 << 1;
        // F2 renames only with no modifier: Ctrl+F2 raises neither signal.
        QTest::newRow("Ctrl+F2") << int(Qt::Key_F2) << Qt::KeyboardModifiers(Qt::ControlModifier)
                                 << false << 0 << 0;
        QTest::newRow("F2 while typing")
            << int(Qt::Key_F2) << Qt::KeyboardModifiers() << true << 0 << 0;
        QTest::newRow("Menu while typing")
            << int(Qt::Key_Menu) << Qt::KeyboardModifiers() << true << 0 << 0;
    }

    void commandKeys()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, capturing);
        QFETCH(int, menu);
        QFETCH(int, rename);
        Fixture f({ QStringLiteral("A") });
        // A tab is selected, so a command has a tab to act on.
        f.strip->select(1);
        f.strip->setCapturingTyping(capturing);
        QSignalSpy menuKey(f.strip, &TabStrip::MenuKey);
        QSignalSpy renameKey(f.strip, &TabStrip::RenameKey);
        QTest::keyClick(f.strip, Qt::Key(key), modifiers);
        QCOMPARE(menuKey.size(), menu);
        QCOMPARE(renameKey.size(), rename);
    }

    void scrollArrowsTakeNoFocus()
    {
        Fixture f;
        const QList<QToolButton *> arrows = f.strip->findChildren<QToolButton *>();
        // The loop must check at least one arrow. The scroll arrows exist as children even of an
        // empty strip.
        QVERIFY(!arrows.isEmpty());
        for (const QToolButton *arrow : arrows)
            QCOMPARE(arrow->focusPolicy(), Qt::NoFocus);
    }

    // A rebuild of a focused, shown strip keeps the focus and ends with real tab widths.
    void rebuildKeepsFocusAndLaysOut()
    {
        Fixture f({ QStringLiteral("A") });
        f.strip->select(1);
        f.window.activateWindow();
        f.strip->setFocus();
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        // QTRY_VERIFY waits because focus arrives through queued events after activation.
        QTRY_VERIFY(f.strip->hasFocus());
        QSignalSpy lost(f.strip, &TabStrip::LostFocus);
        f.strip->Clear();
        // The strip is rebuilt with 300 tabs without returning to the event loop, and far more
        // than fit in 400 pixels.
        for (int p = 1; p <= 300; ++p) {
            f.strip->Add();
            f.strip->setCaption(p, QStringLiteral("Group %1").arg(p));
        }
        f.strip->select(2);
        // Focus must still be on the strip right after the rebuild, before any events are
        // processed, and LostFocus must never have fired.
        QVERIFY(f.strip->hasFocus());
        QCOMPARE(lost.size(), 0);
        QCOMPARE(f.strip->count(), 300);
        QCOMPARE(f.strip->selectedCaption(), QStringLiteral("Group 2"));
        QVERIFY(f.strip->tabRect(1).width() > 20);
        // Real widths put the second tab to the right of the first, rather than stacked at zero
        // width.
        QVERIFY(f.strip->tabRect(1).left() > f.strip->tabRect(0).left());
    }

    // A rebuild that no selection ends still lays its tabs out.
    void rebuildWithoutSelectEnds()
    {
        Fixture f;
        f.strip->Add();
        f.strip->setCaption(1, QStringLiteral("A rather long name"));
        // No select ends this rebuild. The layout only has to arrive once the event loop has run,
        // which QTRY_VERIFY allows for.
        QTRY_VERIFY(f.strip->tabRect(0).width() > 20);
    }

    void accessibleAlertStates_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("description");
        // The alert code is a bit sum: 1 due tomorrow, 2 due today, 4 overdue. Code 7 lists all
        // three, most urgent first.
        QTest::newRow("none") << 0 << QString();
        QTest::newRow("tomorrow") << 1 << QStringLiteral("due tomorrow");
        QTest::newRow("today") << 2 << QStringLiteral("due today");
        QTest::newRow("overdue") << 4 << QStringLiteral("overdue");
        QTest::newRow("all") << 7 << QStringLiteral("overdue, due today, due tomorrow");
    }

    // A screen reader hears the strip's name, and each tab's caption and alert state.
    void accessibleAlertStates()
    {
        QFETCH(int, code);
        QFETCH(QString, description);
        Fixture f({ QStringLiteral("Plain"), QStringLiteral("R&D") });
        f.strip->setAccessibleName(QStringLiteral("Groups"));
        // The alert goes only on the second tab. The first tab's description is checked to stay
        // empty.
        f.strip->setImage(2, code);
        f.strip->select(1);
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(f.strip);
        QVERIFY(list);
        QCOMPARE(list->role(), QAccessible::PageTabList);
        QCOMPARE(list->text(QAccessible::Name), QStringLiteral("Groups"));
        QCOMPARE(list->childCount(), 2);
        // Accessible children are 0-based, so child 1 is the tab at position 2, captioned "R&D".
        QAccessibleInterface *tab = list->child(1);
        QVERIFY(tab);
        QCOMPARE(tab->role(), QAccessible::PageTab);
        // The accessible name keeps the caption's ampersand as written.
        QCOMPARE(tab->text(QAccessible::Name), QStringLiteral("R&D"));
        QCOMPARE(tab->text(QAccessible::Description), description);
        QCOMPARE(list->indexOfChild(tab), 1);
        QVERIFY(!tab->state().selected);
        // select(1) selected the first tab, so only child 0 reports the selected state.
        QVERIFY(list->child(0)->state().selected);
        QCOMPARE(list->child(0)->text(QAccessible::Description), QString());
        f.strip->Clear();
        // Clearing the strip invalidates the tab interface obtained earlier, so it may only be
        // asked isValid() afterwards.
        QVERIFY(!tab->isValid());
    }
};

// QTEST_MAIN creates the QApplication these widget tests need and runs every test slot.
QTEST_MAIN(TestTabStrip)
#include "tst_tabstrip.moc"
