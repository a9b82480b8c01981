// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: layout arithmetic, placement, closing, controls and the refresh chain.
#include "core/layout/Layout.h"
#include "core/layout/Twips.h"
#include "core/notebook/DataFile.h"
#include "core/notebook/Notebook.h"
#include "core/notebook/NotebookStore.h"
#include "core/platform/Clock.h"
#include "gui/mainwindow/Main.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/mainwindow/StatusBar.h"
#include "gui/mainwindow/TabStrip.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionTab>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

namespace {

// Writes `bytes` as the data file inside `folder`, replacing any earlier content. A failed check
// here records the failure and returns from this helper only, so the calling test goes on and
// fails later on what it reads.
void writeFile(const QString &folder, const QByteArray &bytes)
{
    QFile f(QDir(folder).filePath(QString::fromLatin1(DataFileName)));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

QByteArray readFile(const QString &folder)
{
    QFile f(QDir(folder).filePath(QString::fromLatin1(DataFileName)));
    // An unreadable or absent file yields the marker text, so a byte comparison against expected
    // file content fails with a visible value instead of matching an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Opens the application's settings already inside the "Settings" group, where the window's
// placement keys are read here. The caller owns the returned object.
std::unique_ptr<QSettings> settings()
{
    auto s = std::make_unique<QSettings>(QStringLiteral("Jottero"), QStringLiteral("Jottero"));
    s->beginGroup(QStringLiteral("Settings"));
    return s;
}

// Builds a QStringList from UTF-8 literals, so data rows can list stored setting values compactly.
QStringList strings(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *text : texts)
        list << QString::fromUtf8(text);
    return list;
}

// Three groups: A with tasks A1..A3 (A2 selected, A1 due today, A3 overdue), B with five tasks,
// C with one task due tomorrow, and a text holding CR LF line breaks.
const QByteArray ThreeGroups("3,\"MS Sans Serif\",10,#FALSE#,#FALSE#,0,0\r\n"
                             "3,\"A\",2\r\n"
                             "\"A1\",#2026-12-12#,\"first\"\r\n"
                             "\"A2\",#1962-01-01#,\"line one\r\nline two\"\r\n"
                             "\"A3\",#2026-12-01#,\"\"\r\n"
                             "5,\"B & Co\",1\r\n"
                             "\"B1\",#1962-01-01#,\"\"\r\n"
                             "\"B2\",#1962-01-01#,\"\"\r\n"
                             "\"B3\",#1962-01-01#,\"\"\r\n"
                             "\"B4\",#1962-01-01#,\"\"\r\n"
                             "\"B5\",#1962-01-01#,\"\"\r\n"
                             "1,\"C\",1\r\n"
                             "\"C1\",#2026-12-13#,\"see\"\r\n");

// What `answerNextBox` saw on the box it answered. `defaultButton` stays NoButton when the box has
// no default.
struct SeenBox
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// Waits for the next modal message box, records it and presses `answer`.
void answerNextBox(QMessageBox::StandardButton answer, SeenBox *seen)
{
    // A zero-delay timer runs only once the event loop turns. The caller then opens a modal box,
    // whose own loop runs this lambda while the box is up. `seen` is captured as a pointer, so it
    // must outlive the box.
    QTimer::singleShot(0, qApp, [=] {
        QMessageBox *box = nullptr;
        // Polls, processing events, until the active modal widget is a message box. If the poll
        // times out, the check fails and the lambda returns before touching `box`.
        QTRY_VERIFY((box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())));
        if (seen) {
            seen->title = box->windowTitle();
            seen->text = box->text();
            seen->icon = box->icon();
            seen->buttons = box->standardButtons();
            // A box without a default button leaves the recorded default at NoButton.
            if (auto *def = box->defaultButton())
                seen->defaultButton = box->standardButton(def);
        }
        // Clicking the standard button closes the box with that answer, which becomes the caller's
        // result.
        box->button(answer)->click();
    });
}

} // namespace

// Counts the pointer changes a widget is told of.
class CursorChanges : public QObject
{
public:
    // Incremented once per CursorChange event reaching the watched object. The filter passes every
    // event on unchanged.
    int count = 0;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::CursorChange)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

// The width a widget has when its window is shown.
class WidthAtShow : public QObject
{
public:
    // Watches events of the object it is installed on, but records the width of `widget`, which
    // may be a child of that object.
    explicit WidthAtShow(const QWidget *widget)
        : m_widget(widget)
    {
    }
    // Stays -1 until the first Show event; later shows do not overwrite it.
    int width = -1;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The `width < 0` test makes only the first Show count, so a second show after hiding
        // cannot replace the recorded width.
        if (event->type() == QEvent::Show && width < 0)
            width = m_widget->width();
        return QObject::eventFilter(watched, event);
    }

private:
    const QWidget *m_widget;
};

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    // Fixes every outside input the expected values depend on: US English gives "12/12/2026" and
    // "10:00 AM", and 96 DPI gives 15 twips per pixel (1440 / 96), the factor the placement checks
    // use.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        Twips::setDpiForTesting(96);
        // With "now" on 2026-12-12, task A1 of the sample file is due today, A3 is overdue and C1
        // is due tomorrow.
        Clock::setNowForTesting(QDateTime(QDate(2026, 12, 12), QTime(10, 0)));
    }

    void init()
    {
        // Each test gets its own temporary directory, so data files written by one test never
        // reach another.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // Removing the empty key clears every key in the "Settings" group, so placement values
        // stored by an earlier test do not move this test's window.
        settings()->remove(QString());
        m_nb = Notebook();
        // The store is pointed at the data file inside the fresh directory; tests write that file
        // before calling `start`.
        m_store
            = std::make_unique<NotebookStore>(m_dir->filePath(QString::fromLatin1(DataFileName)));
    }

    void cleanup()
    {
        // The store, which was given a path inside the directory, is released before the directory
        // is deleted.
        m_store.reset();
        m_dir.reset();
    }

    // Widths and heights are in twips. Each row gives the window size and the strip and text box
    // sizes expected when the computation starts from the default sizes.
    void resizeArithmetic_data()
    {
        QTest::addColumn<float>("width");
        QTest::addColumn<float>("height");
        QTest::addColumn<float>("taskTabWidth");
        QTest::addColumn<int>("tabWidth");
        QTest::addColumn<float>("textHeight");

        // Previous sizes are the design sizes: task strip 3135, text box 3915.
        QTest::newRow("1000 wide") << 1000.f << 5000.f << 905.f << 176 << 3970.f;
        // 1030 - 1030 leaves 0 twips for the text box, so the earlier 3915 is kept; one twip more
        // replaces it with 1. A remaining size of zero or less keeps the previous value.
        QTest::newRow("height at 1030 keeps the text box")
            << 6000.f << 1030.f << 5905.f << 1147 << 3915.f;
        QTest::newRow("height just above 1030") << 6000.f << 1031.f << 5905.f << 1147 << 1.f;
        // 95 - 95 leaves a zero-width task strip, so it keeps 3135 and its tab width 609. At 96 a
        // 1-twip strip is used and its tabs get width 0.
        QTest::newRow("width leaving 0 keeps the task strip")
            << 95.f << 2000.f << 3135.f << 609 << 970.f;
        QTest::newRow("width leaving 1") << 96.f << 2000.f << 1.f << 0 << 970.f;
        // Both sizes zero keep both earlier values, while the group strip and text widths still
        // follow the zero width.
        QTest::newRow("minimized") << 0.f << 0.f << 3135.f << 609 << 3915.f;
    }

    // In every row the group strip and text box take the full window width; only the task strip
    // and text height depend on the rows.
    void resizeArithmetic()
    {
        QFETCH(float, width);
        QFETCH(float, height);
        QFETCH(float, taskTabWidth);
        QFETCH(int, tabWidth);
        QFETCH(float, textHeight);
        const ControlSizes sizes = resizedControls(width, height, ControlSizes());
        QCOMPARE(sizes.upTabWidth, width);
        QCOMPARE(sizes.textWidth, width);
        QCOMPARE(sizes.taskTabWidth, taskTabWidth);
        QCOMPARE(sizes.taskTabTabWidth, tabWidth);
        QCOMPARE(sizes.textHeight, textHeight);
    }

    // 600 pixels at 15 twips per pixel is 9000 twips. That width is the input to the size
    // computation traced by the comment below.
    void windowFollowsItsSize()
    {
        QUndoStack windowHistory;
        MainWindow window(m_nb, *m_store, windowHistory);
        QVERIFY(start(window));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.resize(600, 500);
        // A resize reaches the layout through events, so the check polls until the central widget
        // has the new width.
        QTRY_COMPARE(window.centralWidget()->width(), 600);
        // 9000 twips wide: the task strip is 8905 twips, each task tab 1729 twips.
        QCOMPARE(window.controlSizes().taskTabWidth, 8905.f);
        QCOMPARE(window.taskTab()->width(), Twips::toPixelsX(8905));
        QCOMPARE(window.taskTab()->fixedTabWidth(), Twips::toPixelsX(1729));
        QCOMPARE(window.taskTab()->tabRect(0).width(), Twips::toPixelsX(1729));
        QCOMPARE(window.upTab()->width(), 600);
        QCOMPARE(window.textBox()->width(), 600);
        // The computed height, unless the status bar, taller than its design height, would
        // cover the text box's bottom: then the box ends where the status bar begins.
        const int clientHeight = window.centralWidget()->height() + window.statusPanels()->height();
        // Client height is converted to twips, the 1030-twip allowance is subtracted and the
        // result is converted back. For example, a 480-pixel client area is 7200 twips, leaving
        // 6170 twips for the text box.
        const int designed = Twips::toPixelsY(float(Twips::fromPixelsY(clientHeight)) - 1030.f);
        // Pixels from the text box's top to the bottom of the central widget, which stops where
        // the status bar starts.
        const int room = window.centralWidget()->height() - window.textBox()->y();
        QCOMPARE(window.textBox()->height(), qMin(designed, room));
        // `bottom()` is the last pixel row, so a strict less-than proves the box ends inside the
        // central widget.
        QVERIFY(window.textBox()->geometry().bottom() < window.centralWidget()->height());
        // The strips end where the text box begins.
        QCOMPARE(window.upTab()->geometry().bottom() + 1, window.textBox()->y());
        QCOMPARE(window.taskTab()->geometry().bottom() + 1, window.textBox()->y());
        window.close();
    }

    void controlsCarryTheirNames()
    {
        QUndoStack windowHistory;
        MainWindow window(m_nb, *m_store, windowHistory);
        QVERIFY(start(window));
        QCOMPARE(window.objectName(), QStringLiteral("frmMain"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Jottero V2.0"));
        // The widgets are looked up by object name only. The message names any missing one.
        for (const char *name : { "UpTab", "TaskTab", "Text", "StatusBar", "Timer" })
            QVERIFY2(window.findChild<QObject *>(QString::fromLatin1(name)), name);
        // An ampersand marks the mnemonic letter in a caption. "mnuDeleteMember" and
        // "mnuDeleteTask" differ in caption from "mnuDeleteAll" only by name: all three are
        // checked against their own text.
        const QList<QPair<const char *, const char *>> entries
            = { { "mnuViewOptions", "&Options..." },
                { "mnuPrint", "Print Task" },
                { "mnuFileExit", "E&xit" },
                { "mnuHelpContents", "&Contents" },
                { "mnuHelpAbout", "&About Jottero..." },
                { "mnuRename", "Rename Group" },
                { "mnuAddMember", "Add Group" },
                { "mnuSort", "Sort Alphabetically" },
                { "mnuDeleteMember", "This One" },
                { "mnuDeleteAll", "Confirmed" },
                { "mnuRenameTask", "Rename Task" },
                { "mnuAddTask", "Add Task" },
                { "mnuDeleteTask", "Confirmed" } };
        for (const auto &[name, caption] : entries) {
            auto *action = window.findChild<QAction *>(QString::fromLatin1(name));
            QVERIFY2(action, name);
            QCOMPARE(action->text(), QString::fromLatin1(caption));
        }
        // The menus are checked by title. The two strip menus carry empty titles, and "Delete" is
        // both a name and a title.
        for (const auto &[name, title] :
             QList<QPair<const char *, const char *>> { { "mnuFile", "&File" },
                                                        { "mnuHelp", "&Help" },
                                                        { "mnuUpTab", "" },
                                                        { "mnuTaskTab", "" },
                                                        { "Delete", "Delete" },
                                                        { "mnuAll", "All Records" },
                                                        { "mnuDelTask", "Delete Task" } }) {
            auto *menu = window.findChild<QMenu *>(QString::fromLatin1(name));
            QVERIFY2(menu, name);
            QCOMPARE(menu->title(), QString::fromLatin1(title));
        }
        // The hint on the menu is told by screen readers; a tab's tool tip is its whole name.
        QCOMPARE(window.upTab()->accessibleDescription(),
                 QStringLiteral("Right-click on a tab for options"));
        QCOMPARE(window.taskTab()->accessibleDescription(),
                 QStringLiteral("Right-click on a tab for options"));
        // The window's timer, found by name, fires every 300 milliseconds.
        QCOMPARE(window.findChild<QTimer *>(QStringLiteral("Timer"))->interval(), 300);
    }

    void statusBarPanels()
    {
        QUndoStack windowHistory;
        MainWindow window(m_nb, *m_store, windowHistory);
        QVERIFY(start(window));
        StatusBar *bar = window.statusPanels();
        // Panels are numbered from 1. The date and time panels show the fixed test clock in US
        // format.
        QCOMPARE(bar->panelText(1), QStringLiteral("Ready"));
        QCOMPARE(bar->panelText(2), QStringLiteral(" Alert:"));
        QCOMPARE(bar->panelText(3), QStringLiteral("None"));
        QCOMPARE(bar->panelText(4), QStringLiteral("12/12/2026"));
        QCOMPARE(bar->panelText(5), QStringLiteral("10:00 AM"));
        // Only the two alert panels carry keys; the other entries are empty strings, compared as
        // such.
        const QStringList keys = { QString(), QStringLiteral("DateSet"), QStringLiteral("Date"),
                                   QString(), QString() };
        // The alert date panel also tells the key that starts the entry.
        const QStringList tips
            = { QString(), QStringLiteral("Alert Date. Click to set"),
                QStringLiteral("Alert Date. Click to set, or press Ctrl+D"), QString(), QString() };
        const QStringList roles
            = { QStringLiteral("Status"), QStringLiteral("Alert"), QStringLiteral("Alert date"),
                QStringLiteral("Date"), QStringLiteral("Time") };
        // `i` runs over the 1-based panel numbers, while the lists are indexed from 0, hence `i -
        // 1`.
        for (int i = 1; i <= 5; ++i) {
            QCOMPARE(bar->panelKey(i), keys.at(i - 1));
            QCOMPARE(bar->panelWidget(i)->toolTip(), tips.at(i - 1));
            QCOMPARE(bar->panelWidget(i)->accessibleName(), roles.at(i - 1));
        }
    }

    void longPanelTextsKeepTheWindowSize()
    {
        QUndoStack windowHistory;
        MainWindow window(m_nb, *m_store, windowHistory);
        QVERIFY(start(window));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Size and hint are read only after pending layout work has run, so later differences come
        // from the long texts alone.
        settle();
        const QSize size = window.size();
        const int minimum = window.minimumSizeHint().width();
        // 200 wide characters, far wider than any panel, put into the status and alert panels.
        const QString longText(200, QLatin1Char('W'));
        for (int panel : { 1, 3 })
            window.statusPanels()->setPanelText(panel, longText);
        settle();
        // Neither the minimum width nor the actual size may grow with panel content.
        QCOMPARE(window.minimumSizeHint().width(), minimum);
        QCOMPARE(window.size(), size);
    }

    void placementDefaultsAndRoundTrip()
    {
        // Filled inside the inner scope, then compared with the stored settings and with the
        // second window.
        QRect frame;
        {
            QUndoStack windowHistory;
            MainWindow window(m_nb, *m_store, windowHistory);
            QVERIFY(start(window));
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            // With no stored placement the frame comes up at the default (67, 67) with 433 × 433
            // pixels.
            QTRY_COMPARE(window.frameGeometry(), QRect(67, 67, 433, 433));
            window.move(120, 90);
            window.resize(446, 356);
            QTRY_COMPARE(window.frameGeometry().topLeft(), QPoint(120, 90));
            frame = window.frameGeometry();
            window.close();
        }
        const auto s = settings();
        // Stored in twips as text: 120 pixels × 15 = 1800, and 90 × 15 = 1350.
        QCOMPARE(s->value(QStringLiteral("MainLeft")).toString(), QStringLiteral("1800"));
        QCOMPARE(s->value(QStringLiteral("MainTop")).toString(), QStringLiteral("1350"));
        QCOMPARE(s->value(QStringLiteral("MainWidth")).toString(),
                 QString::number(frame.width() * 15));
        QCOMPARE(s->value(QStringLiteral("MainHeight")).toString(),
                 QString::number(frame.height() * 15));

        QUndoStack againHistory;
        // A second window over the same notebook and store reads back what the first one stored on
        // closing.
        MainWindow again(m_nb, *m_store, againHistory);

        QVERIFY(start(again));
        again.show();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        // The restored frame must match the first window's last frame exactly, position and size.
        QTRY_COMPARE(again.frameGeometry(), frame);
        again.close();
    }

    void minimizedStoresNothing()
    {
        // A value written before the window exists; a minimized close must leave it as it is.
        settings()->setValue(QStringLiteral("MainLeft"), QStringLiteral("1500"));
        QUndoStack windowHistory;
        MainWindow window(m_nb, *m_store, windowHistory);
        QVERIFY(start(window));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.move(300, 200);
        window.showMinimized();
        QTRY_VERIFY(window.isMinimized());
        window.close();
        const auto s = settings();
        QCOMPARE(s->value(QStringLiteral("MainLeft")).toString(), QStringLiteral("1500"));
        // `init` cleared the group, so a missing MainTop shows that the close wrote no placement
        // key at all.
        QVERIFY(!s->contains(QStringLiteral("MainTop")));
    }

    void maximizedStoresItsBounds()
    {
        QRect maximized;
        {
            QUndoStack windowHistory;
            MainWindow window(m_nb, *m_store, windowHistory);
            QVERIFY(start(window));
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            window.showMaximized();
            QTRY_VERIFY(window.isMaximized());
            // Maximizing is applied asynchronously, so this waits until the frame is wider than
            // the 433-pixel default before recording it.
            QTRY_VERIFY(window.frameGeometry().width() > 433);
            maximized = window.frameGeometry();
            window.close();
        }
        QCOMPARE(settings()->value(QStringLiteral("MainWidth")).toString(),
                 QString::number(maximized.width() * 15));
        QUndoStack againHistory;
        MainWindow again(m_nb, *m_store, againHistory);
        QVERIFY(start(again));
        again.show();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        // The second window is not maximized, yet gets the maximized bounds as its ordinary frame.
        QVERIFY(!again.isMaximized());
        QCOMPARE(again.frameGeometry(), maximized);
        again.close();
    }

    // `stored` lists the raw setting texts for left, top, width and height in that order;
    // `expected` is the frame the window must get.
    void badPlacementValues_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QRect>("expected");
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // None of these parse as a usable number, so the whole default frame is used.
        QTest::newRow("not numbers")
            << strings({ "left", "", "wide", "1e999" }) << QRect(67, 67, 433, 433);
        // 1500.6 twips yields the same 100 pixels as 1500, and 6000 twips yields 400 pixels.
        QTest::newRow("fractions")
            << strings({ "1500.6", "1500", "6000", "6000" }) << QRect(100, 100, 400, 400);
        // A position far outside any screen is moved to the primary screen's available top-left,
        // keeping the stored 400 × 400 size.
        QTest::newRow("off every screen") << strings({ "900000", "-900000", "6000", "6000" })
                                          << QRect(screen.topLeft(), QSize(400, 400));
        // A negative width and a zero height give the same frame as the unparsable row, position
        // included.
        QTest::newRow("negative size")
            << strings({ "1000", "1000", "-5", "0" }) << QRect(67, 67, 433, 433);
    }

    void badPlacementValues()
    {
        QFETCH(QStringList, stored);
        QFETCH(QRect, expected);
        const auto s = settings();
        const QStringList keys = strings({ "MainLeft", "MainTop", "MainWidth", "MainHeight" });
        for (int i = 0; i < 4; ++i)
            s->setValue(keys.at(i), stored.at(i));
        // Writes the values out before the window reads its placement.
        s->sync();
        QUndoStack windowHistory;
        MainWindow window(m_nb, *m_store, windowHistory);
        QVERIFY(start(window));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.frameGeometry(), expected);
        window.close();
    }

    void closingSaves()
    {
        // The file holds all three groups, so saving must reproduce every untouched byte of it.
        writeFile(m_dir->path(), ThreeGroups);
        QUndoStack windowHistory;
        MainWindow window(m_nb, *m_store, windowHistory);
        QVERIFY(start(window));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Group 3, task 1 is C1, whose text "see" is the only part of the file that changes.
        m_nb.TaskText(3, 1) = QStringLiteral("changed");
        // Counted, as every change the window makes is: a close with nothing changed writes
        // nothing.
        m_nb.contentChanged();
        QVERIFY(window.findChild<QAction *>(QStringLiteral("mnuFileExit")));
        // The Exit action closes the window, and closing writes the changed notebook to the file.
        window.findChild<QAction *>(QStringLiteral("mnuFileExit"))->trigger();
        QVERIFY(!window.isVisible());
        QByteArray expected = ThreeGroups;
        // Expected bytes: the sample file with C1's text replaced and nothing else altered.
        expected.replace("\"see\"", "\"changed\"");
        QCOMPARE(readFile(m_dir->path()), expected);
    }

    void fontIsApplied()
    {
        // The header gives family, point size and two #TRUE# flags, which the checks below show
        // are read as bold and italic, followed by one group "G" with one task "T".
        writeFile(m_dir->path(),
                  "1,\"DejaVu Serif\",14,#TRUE#,#TRUE#,0,0,1,\"G\",1,\"T\",#1962-01-01#,\"\"\r\n");
        QUndoStack windowHistory;
        MainWindow window(m_nb, *m_store, windowHistory);
        QVERIFY(start(window));
        const QFont font = window.textBox()->font();
        QCOMPARE(font.family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(font.pointSize(), 14);
        QVERIFY(font.bold());
        QVERIFY(font.italic());
    }

    // Loading and filling the strips before the window is shown sets no pointer at all: there
    // is nothing yet to show it over.
    void noPointerBeforeTheWindowIsShown()
    {
        writeFile(m_dir->path(), ThreeGroups);
        QUndoStack windowHistory;
        MainWindow window(m_nb, *m_store, windowHistory);
        // Installed before `start`, so any pointer change during loading and filling the strips
        // would be counted.
        CursorChanges changes;
        window.installEventFilter(&changes);
        QVERIFY(start(window));
        QCOMPARE(changes.count, 0);
        // The attribute is set only once a cursor has been given to the widget; it stays clear
        // here.
        QVERIFY(!window.testAttribute(Qt::WA_SetCursor));
        // Shown, a refill shows its busy pointer as before and ends with the ordinary one.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.FillGroupTabs();
        // At least two changes: the busy pointer and the return to the ordinary one.
        QVERIFY(changes.count >= 2);
        QCOMPARE(window.cursor().shape(), Qt::ArrowCursor);
    }

    // The first text goes into a text box that already has its font and the width it is shown
    // at, so a long paragraph is not laid out again for each of them before the window shows.
    // (Once the window manager's frame is known, the window may still be fitted to it.)
    void firstTextMeetsTheFinalFontAndWidth()
    {
        writeFile(m_dir->path(),
                  "1,\"DejaVu Serif\",14,#TRUE#,#FALSE#,0,0,1,\"G\",1,\"T\",#1962-01-01#,"
                  "\"a long paragraph\"\r\n");
        QUndoStack windowHistory;
        MainWindow window(m_nb, *m_store, windowHistory);
        QPlainTextEdit *box = window.textBox();
        QFont fontAtText;
        int widthAtText = -1;
        // Records font and box width at the first insertion of more than one character, which is
        // the task text arriving. Single-character changes are ignored.
        connect(box->document(), &QTextDocument::contentsChange, this, [&](int, int, int added) {
            if (added > 1 && widthAtText < 0) {
                fontAtText = box->document()->defaultFont();
                widthAtText = box->width();
            }
        });
        QVERIFY(start(window));
        // Installed after `start`, so it sees only the Show event of the window being displayed.
        WidthAtShow atShow(box);
        window.installEventFilter(&atShow);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(box->toPlainText(), QStringLiteral("a long paragraph"));
        QCOMPARE(fontAtText.family(), QStringLiteral("DejaVu Serif"));
        // The font in place when the text arrived is already the final one, so no second layout
        // with a new font is needed.
        QCOMPARE(fontAtText, box->document()->defaultFont());
        QVERIFY(atShow.width > 0);
        // The width at text insertion equals the width at show, so the paragraph is not laid out
        // again for a new width.
        QCOMPARE(widthAtText, atShow.width);
    }

    void firstDisplay()
    {
        writeFile(m_dir->path(), ThreeGroups);
        QUndoStack windowHistory;
        MainWindow window(m_nb, *m_store, windowHistory);
        QVERIFY(start(window));
        TabStrip *groups = window.upTab();
        TabStrip *tasks = window.taskTab();
        QCOMPARE(groups->count(), 3);
        // Positions are 1-based: group A is first, and its stored selection 2 makes A2 the shown
        // task.
        QCOMPARE(groups->selectedPosition(), 1);
        QCOMPARE(tasks->count(), 3);
        QCOMPARE(tasks->selectedPosition(), 2);
        // The text box shows the line break as a single newline, while the notebook keeps CR LF.
        QCOMPARE(window.textBox()->toPlainText(), QStringLiteral("line one\nline two"));
        // A2's date, 1962-01-01, shows as no alert.
        QCOMPARE(window.statusPanels()->panelText(3), QStringLiteral("None"));
        QCOMPARE(window.statusPanels()->panelText(1), QStringLiteral("Ready"));
        QCOMPARE(window.cursor().shape(), Qt::ArrowCursor);
        // The text shown and stored back stays byte for byte what the file held.
        QCOMPARE(m_nb.TaskText(1, 2), QStringLiteral("line one\r\nline two"));
        // Group A has a task due today and one overdue; B none; C one due tomorrow.
        QVERIFY(!groups->tabIcon(0).isNull());
        // Tab icons take the tab bar's 0-based index: 0 is A, 1 is B, 2 is C.
        QVERIFY(groups->tabIcon(1).isNull());
        QVERIFY(!groups->tabIcon(2).isNull());
        QVERIFY(!tasks->tabIcon(0).isNull());
        QVERIFY(tasks->tabIcon(1).isNull());
        // An ampersand is shown as typed.
        QCOMPARE(groups->caption(2), QStringLiteral("B & Co"));
        // `caption` takes a 1-based position and returns the name as typed; `tabText` takes the
        // 0-based index of the same tab and holds the doubled ampersand, so the tab bar shows one
        // "&" instead of a mnemonic.
        QCOMPARE(groups->tabText(1), QStringLiteral("B && Co"));
    }

    void longNamesOnFixedWidthTabs()
    {
        writeFile(m_dir->path(), ThreeGroups);
        QUndoStack windowHistory;
        MainWindow window(m_nb, *m_store, windowHistory);
        QVERIFY(start(window));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        TabStrip *tasks = window.taskTab();
        const QString name = QStringLiteral("A much longer name than a tab holds");
        tasks->setCaption(1, name);
        QCOMPARE(tasks->caption(1), name);
        // Recomputes what the style draws: the tab's text cut to the width of its text area with
        // the strip's current elide mode.
        const auto shownText = [tasks](int index) {
            QStyleOptionTab option;
            option.initFrom(tasks);
            option.text = tasks->tabText(index);
            option.rect = tasks->tabRect(index);
            return tasks->fontMetrics().elidedText(
                option.text, tasks->elideMode(),
                tasks->style()->subElementRect(QStyle::SE_TabBarTabText, &option, tasks).width());
        };
        // Not typing, the start of the long name stays visible on tab 0, whose position is 1.
        QVERIFY2(shownText(0).startsWith(QStringLiteral("A much")), qPrintable(shownText(0)));
        // While a name is typed, its end, where the cursor is, stays in sight; the other tabs
        // keep showing the start of their names.
        tasks->setCaption(2, name);
        // While typing is captured, the typed tab shows the end of its name and tab 1, with the
        // same name, still shows the start.
        tasks->setCapturingTyping(true);
        tasks->setTypedCaption(1, name);
        QVERIFY2(shownText(0).endsWith(QStringLiteral("holds")), qPrintable(shownText(0)));
        QVERIFY2(shownText(1).startsWith(QStringLiteral("A much")), qPrintable(shownText(1)));
        tasks->setCapturingTyping(false);
        // After typing ends the strip is back to cutting names at the right.
        QCOMPARE(tasks->elideMode(), Qt::ElideRight);
    }

    void switchingGroupsRemembersTasks()
    {
        writeFile(m_dir->path(), ThreeGroups);
        QUndoStack windowHistory;
        MainWindow window(m_nb, *m_store, windowHistory);
        QVERIFY(start(window));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        TabStrip *groups = window.upTab();
        TabStrip *tasks = window.taskTab();

        // Clicks the third task tab, A3; its overdue date appears in the alert panel.
        QTest::mouseClick(tasks, Qt::LeftButton, {}, tasks->tabRect(2).center());
        QCOMPARE(tasks->selectedPosition(), 3);
        QCOMPARE(window.statusPanels()->panelText(3), QStringLiteral("12/1/2026"));
        // Switching to B fills the task strip with B's five tasks and selects B's stored task 1.
        QTest::mouseClick(groups, Qt::LeftButton, {}, groups->tabRect(1).center());
        QCOMPARE(groups->selectedPosition(), 2);
        QCOMPARE(tasks->count(), 5);
        QCOMPARE(tasks->selectedPosition(), 1);
        QTest::mouseClick(tasks, Qt::LeftButton, {}, tasks->tabRect(3).center());
        // Clicking the fourth tab stores 4 as group 2's current task in the notebook.
        QCOMPARE(m_nb.CurrentTask(2), qint16(4));
        QTest::mouseClick(groups, Qt::LeftButton, {}, groups->tabRect(0).center());
        QCOMPARE(tasks->count(), 3);
        // Returning to A restores A3, the task chosen there before switching away.
        QCOMPARE(tasks->selectedPosition(), 3);
        QCOMPARE(tasks->caption(3), QStringLiteral("A3"));
        QTest::mouseClick(groups, Qt::LeftButton, {}, groups->tabRect(1).center());
        QCOMPARE(tasks->selectedPosition(), 4);
        // Back in B the remembered task is B4, whose text is empty.
        QCOMPARE(window.textBox()->toPlainText(), QString());
    }

    void menuStatesFollowTheNotebook()
    {
        writeFile(m_dir->path(), ThreeGroups);
        QUndoStack windowHistory;
        MainWindow window(m_nb, *m_store, windowHistory);
        QVERIFY(start(window));
        auto *deleteGroup = window.findChild<QAction *>(QStringLiteral("mnuDeleteMember"));
        auto *addTask = window.findChild<QAction *>(QStringLiteral("mnuAddTask"));
        QVERIFY(deleteGroup->isEnabled());
        QVERIFY(addTask->isEnabled());
        window.selectGroup(2);
        // Selecting B, which holds five tasks, disables Add Task; selecting C, with one task,
        // enables it again.
        QVERIFY(!addTask->isEnabled());
        window.selectGroup(3);
        QVERIFY(addTask->isEnabled());
        // C's selected task C1 is due on 2026-12-13, shown as its alert date.
        QCOMPARE(window.statusPanels()->panelText(3), QStringLiteral("12/13/2026"));

        // Fewer groups: the rebuild moves the selection back to the new last group.
        m_nb.GroupCount = 1;
        window.FillGroupTabs();
        QCOMPARE(window.upTab()->count(), 1);
        QCOMPARE(window.upTab()->selectedPosition(), 1);
        // With a single group left, Delete Group is disabled.
        QVERIFY(!deleteGroup->isEnabled());
        // Group A keeps its selected task A2, whose date shows as no alert.
        QCOMPARE(window.taskTab()->selectedPosition(), 2);
        QCOMPARE(window.statusPanels()->panelText(3), QStringLiteral("None"));
    }

    void viewingKeepsTextsExactly()
    {
        // Line breaks the program never writes itself, and characters the text box turns into
        // line breaks, stay as they were when a task is only looked at.
        QByteArray file = ThreeGroups;
        // A1's text becomes a mix of a lone CR, a lone LF and another break character, none
        // written by the program itself.
        file.replace("\"first\"",
                     "\"a\rb\nc\xe2\x80\xa8"
                     "d\"");
        writeFile(m_dir->path(), file);
        QUndoStack windowHistory;
        MainWindow window(m_nb, *m_store, windowHistory);
        QVERIFY(start(window));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        TabStrip *tasks = window.taskTab();
        // Selecting A1 puts its text into the text box, and moving on to A2 takes it out again
        // without typing.
        QTest::mouseClick(tasks, Qt::LeftButton, {}, tasks->tabRect(0).center());
        QCOMPARE(tasks->selectedPosition(), 1);
        QTest::mouseClick(tasks, Qt::LeftButton, {}, tasks->tabRect(1).center());
        window.close();
        // The saved file must equal the file as written, byte for byte.
        QCOMPARE(readFile(m_dir->path()), file);
    }

    void typingChangesTheTextOnly()
    {
        writeFile(m_dir->path(), ThreeGroups);
        QUndoStack windowHistory;
        MainWindow window(m_nb, *m_store, windowHistory);
        QVERIFY(start(window));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QPlainTextEdit *text = window.textBox();
        text->setFocus();
        // Key clicks go to the focused widget, so the test waits until the text box has focus.
        QTRY_VERIFY(text->hasFocus());
        text->moveCursor(QTextCursor::End);
        // Return then text at the end of A2's text adds a third line containing a comma and
        // quotes.
        QTest::keyClick(text, Qt::Key_Return);
        QTest::keyClicks(text, QStringLiteral("three, \"quoted\""));
        // Typing only marks the task as edited; the window's flush point stores the text.
        window.flushEdits();
        // The new line is stored with CR LF, like the lines already in the text.
        QCOMPARE(m_nb.TaskText(1, 2), QStringLiteral("line one\r\nline two\r\nthree, \"quoted\""));
        QCOMPARE(m_nb.TaskText(1, 1), QStringLiteral("first"));
        // Nothing was saved, so the data file still holds the sample bytes.
        QCOMPARE(readFile(m_dir->path()), ThreeGroups);
        // Focus in the text box ends any entry.
        QVERIFY(window.entryStopped());
    }

    // The answer is stored as an int, the column type, and turned back into a button in the test.
    void failureQuestion_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("retry");
        QTest::newRow("retry") << int(QMessageBox::Retry) << true;
        QTest::newRow("cancel") << int(QMessageBox::Cancel) << false;
    }

    void failureQuestion()
    {
        QFETCH(int, answer);
        QFETCH(bool, retry);
        QUndoStack windowHistory;
        MainWindow window(m_nb, *m_store, windowHistory);
        QVERIFY(start(window));
        SeenBox seen;
        // The box must be answered before `askRetry` returns, so the answer is queued first.
        answerNextBox(QMessageBox::StandardButton(answer), &seen);
        // Returns true only when Retry is pressed; Cancel gives false.
        QCOMPARE(window.askRetry(QStringLiteral("The program cannot save changes becouse x")),
                 retry);
        QCOMPARE(seen.title, QStringLiteral("Jottero"));
        QCOMPARE(seen.text, QStringLiteral("The program cannot save changes becouse x"));
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(seen.buttons, QMessageBox::Retry | QMessageBox::Cancel);
        // Retry is both offered and the default, next to Cancel.
        QCOMPARE(seen.defaultButton, QMessageBox::Retry);
    }

    void messageBox()
    {
        QUndoStack windowHistory;
        MainWindow window(m_nb, *m_store, windowHistory);
        QVERIFY(start(window));
        SeenBox seen;
        // Queued before `showMessage` blocks in the box's own event loop.
        answerNextBox(QMessageBox::Ok, &seen);
        window.showMessage(QStringLiteral("No room"));
        QCOMPARE(seen.title, QStringLiteral("Jottero"));
        QCOMPARE(seen.text, QStringLiteral("No room"));
        // The plain message has no icon and only an OK button.
        QCOMPARE(seen.icon, QMessageBox::NoIcon);
        QCOMPARE(seen.buttons, QMessageBox::Ok);
    }

    void cancelAtStartUpOpensNoWindow()
    {
        // Content that cannot be read as a notebook, so start-up reports a failure.
        writeFile(m_dir->path(), "not a notebook");
        SeenBox seen;
        // Queued before `Main`, which shows its failure question modally and waits for the answer.
        answerNextBox(QMessageBox::Cancel, &seen);
        // Cancelling the question makes `Main` return 0 without opening a window.
        QCOMPARE(Main(m_dir->path()), 0);
        QVERIFY2(seen.text.startsWith(QStringLiteral("The program cannot run becouse ")),
                 qPrintable(seen.text));
        QCOMPARE(seen.icon, QMessageBox::Critical);
        // Every top-level widget still existing must be hidden, so no window was left shown.
        for (QWidget *w : QApplication::topLevelWidgets())
            QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
    }

private:
    // Runs the pending layout requests and resizes now, so that what they would change has
    // changed when the test looks.
    static void settle()
    {
        // Posted events are delivered, then the loop runs, then events posted by those handlers
        // are delivered too, so chained layout requests take effect before the test looks.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
    }

    // Loads the data file into the window's notebook and readies the window, as start-up does.
    static bool start(MainWindow &window)
    {
        // Data must be loaded into the window's notebook before `Load`; on a failed load the
        // window is left unprepared and the caller's check fails.
        if (!window.store().LoadData(window.shownNotebook(), window))
            return false;
        window.Load();
        return true;
    }

    // Handed to each window the tests create; tests read it back, as with `TaskText`, to see what
    // the window stored.
    Notebook m_nb;
    // Recreated in `init` for the data file in the current directory and released in `cleanup`
    // before the directory.
    std::unique_ptr<NotebookStore> m_store;
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Creates the application object and runs every private slot as a test, with `init` and `cleanup`
// around each one.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
