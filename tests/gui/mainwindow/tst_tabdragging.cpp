// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Widget tests for dragging group and task tabs on the real main window: the distance that
// starts a drag, where a release drops the tab, and the order and selection afterwards.
#include "core/notebook/Notebook.h"
#include "gui/mainwindow/DragController.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/mainwindow/MainWindowDriver.h"
#include "gui/mainwindow/TabStrip.h"

#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTest>

using namespace Driver;
using namespace Qt::StringLiterals;

namespace {

enum class Strip { Group, Task };

// A place along a strip: `offset` twips right of an anchor, which is the strip's left edge (0),
// the left edge of tab `anchor` (1..count), or the right end of the last tab (-1).
struct At
{
    int anchor = 0;
    double offset = 0;
};

const QString H = u"Household errands and bills"_s;

// The first group's tab is wide enough for drags of 800 twips inside it; the task tabs all have
// the width the window gives them.
const QList<GroupSeed> Groups { group(H, 4, u"T"_s), group(u"B"_s, 1, u"b"_s),
                                group(u"C"_s, 2, u"c"_s), group(u"D"_s, 1, u"d"_s) };

double twipsAlong(const TabStrip *strip, const At &at)
{
    double edge = 0;
    if (at.anchor > 0)
        edge = Twips::fromPixelsX(strip->tabRect(at.anchor - 1).left());
    else if (at.anchor < 0)
        edge = Twips::fromPixelsX(strip->tabRect(strip->count() - 1).right() + 1);
    return edge + at.offset;
}

// Pixels for a place on the strip, in the row of its tabs, which no other control covers.
QPointF pointAt(const TabStrip *strip, const At &at)
{
    return QPointF(pixelsFor(twipsAlong(strip, at)), strip->tabRect(0).top() + 6);
}

// The 1-based tab under a point, 0 for none.
int tabUnder(const TabStrip *strip, const QPointF &point)
{
    return strip->tabAt(point.toPoint()) + 1;
}

QString firstTaskOf(const QString &groupName)
{
    for (const GroupSeed &g : Groups) {
        if (g.name == groupName)
            return g.tasks.value(g.current - 1);
    }
    return QString();
}

} // namespace

Q_DECLARE_METATYPE(At)

class TestTabDragging : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void drag_data();
    void drag();

private:
    WindowFixture m_fixture;
};

void TestTabDragging::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestTabDragging::cleanup()
{
    cancelPendingPolls();
    closePopups();
    m_fixture.close();
}

void TestTabDragging::drag_data()
{
    QTest::addColumn<Strip>("strip");
    QTest::addColumn<At>("pressAt");
    QTest::addColumn<int>("pressOn");
    QTest::addColumn<At>("releaseAt");
    QTest::addColumn<int>("releaseOn");
    QTest::addColumn<Qt::MouseButtons>("held");
    QTest::addColumn<int>("steps");
    QTest::addColumn<bool>("dragging");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<int>("selected");

    const Qt::MouseButtons left = Qt::LeftButton;
    const QStringList groups { H, u"B"_s, u"C"_s, u"D"_s };
    const QStringList tasks { u"T1"_s, u"T2"_s, u"T3"_s, u"T4"_s };

    // A single move to the release point over the neighbouring tab: only more than 300 twips
    // from the (rounded) press starts a drag, which then drops the tab on its neighbour. Without
    // a drag the press has selected the pressed tab and nothing moves.
    QTest::newRow("group, 300 rightwards") << Strip::Group << At { 2, -225 } << 1 << At { 2, 75 }
                                           << 2 << left << 1 << false << groups << 1;
    QTest::newRow("group, 301 rightwards")
        << Strip::Group << At { 2, -226 } << 1 << At { 2, 75 } << 2 << left << 1 << true
        << QStringList { u"B"_s, H, u"C"_s, u"D"_s } << 2;
    QTest::newRow("group, 300.4 rounds to 300")
        << Strip::Group << At { 2, -225.4 } << 1 << At { 2, 75 } << 2 << left << 1 << false
        << groups << 1;
    QTest::newRow("group, 300.6 rounds to 301")
        << Strip::Group << At { 2, -225.6 } << 1 << At { 2, 75 } << 2 << left << 1 << true
        << QStringList { u"B"_s, H, u"C"_s, u"D"_s } << 2;
    QTest::newRow("group, 300 leftwards") << Strip::Group << At { 2, 225 } << 2 << At { 2, -75 }
                                          << 1 << left << 1 << false << groups << 2;
    QTest::newRow("group, 301 leftwards")
        << Strip::Group << At { 2, 226 } << 2 << At { 2, -75 } << 1 << left << 1 << true
        << QStringList { u"B"_s, H, u"C"_s, u"D"_s } << 1;
    QTest::newRow("group, 301 with the right button held too")
        << Strip::Group << At { 2, -226 } << 1 << At { 2, 75 } << 2 << (left | Qt::RightButton) << 1
        << false << groups << 1;
    QTest::newRow("task, 300 rightwards") << Strip::Task << At { 2, -225 } << 1 << At { 2, 75 } << 2
                                          << left << 1 << false << tasks << 1;
    QTest::newRow("task, 301 rightwards")
        << Strip::Task << At { 2, -226 } << 1 << At { 2, 75 } << 2 << left << 1 << true
        << QStringList { u"T2"_s, u"T1"_s, u"T3"_s, u"T4"_s } << 2;
    QTest::newRow("task, 300 leftwards") << Strip::Task << At { 2, 225 } << 2 << At { 2, -75 } << 1
                                         << left << 1 << false << tasks << 2;
    QTest::newRow("task, 301 leftwards")
        << Strip::Task << At { 2, 226 } << 2 << At { 2, -75 } << 1 << left << 1 << true
        << QStringList { u"T2"_s, u"T1"_s, u"T3"_s, u"T4"_s } << 1;
    QTest::newRow("task, 301 with the middle button held too")
        << Strip::Task << At { 2, -226 } << 1 << At { 2, 75 } << 2 << (left | Qt::MiddleButton) << 1
        << false << tasks << 1;

    // Released on the pressed tab itself: more than 800 twips from the press and right of 1200
    // twips moves the tab to the end; anything less leaves it in place.
    QTest::newRow("group, same tab, 800 rightwards")
        << Strip::Group << At { 0, 460 } << 1 << At { 0, 1260 } << 1 << left << 1 << true << groups
        << 1;
    QTest::newRow("group, same tab, 801 rightwards")
        << Strip::Group << At { 0, 459 } << 1 << At { 0, 1260 } << 1 << left << 1 << true
        << QStringList { u"B"_s, u"C"_s, u"D"_s, H } << 1;
    QTest::newRow("group, same tab, 800 leftwards")
        << Strip::Group << At { 0, 2060 } << 1 << At { 0, 1260 } << 1 << left << 1 << true << groups
        << 1;
    QTest::newRow("group, same tab, 801 leftwards")
        << Strip::Group << At { 0, 2061 } << 1 << At { 0, 1260 } << 1 << left << 1 << true
        << QStringList { u"B"_s, u"C"_s, u"D"_s, H } << 1;
    QTest::newRow("group, same tab, 801 to 1200")
        << Strip::Group << At { 0, 399 } << 1 << At { 0, 1200 } << 1 << left << 1 << true << groups
        << 1;
    QTest::newRow("group, same tab, 801 to 1215")
        << Strip::Group << At { 0, 414 } << 1 << At { 0, 1215 } << 1 << left << 1 << true
        << QStringList { u"B"_s, u"C"_s, u"D"_s, H } << 1;
    QTest::newRow("task, same tab, 800 rightwards")
        << Strip::Task << At { 0, 415 } << 1 << At { 0, 1215 } << 1 << left << 1 << true << tasks
        << 1;
    QTest::newRow("task, same tab, 801 rightwards")
        << Strip::Task << At { 0, 414 } << 1 << At { 0, 1215 } << 1 << left << 1 << true
        << QStringList { u"T2"_s, u"T3"_s, u"T4"_s, u"T1"_s } << 4;
    QTest::newRow("task, same tab, 801 to 1200")
        << Strip::Task << At { 0, 399 } << 1 << At { 0, 1200 } << 1 << left << 1 << true << tasks
        << 1;
    QTest::newRow("task, same tab, 800 leftwards")
        << Strip::Task << At { 0, 2405 } << 2 << At { 0, 1605 } << 2 << left << 1 << true << tasks
        << 2;
    QTest::newRow("task, same tab, 801 leftwards")
        << Strip::Task << At { 0, 2406 } << 2 << At { 0, 1605 } << 2 << left << 1 << true
        << QStringList { u"T1"_s, u"T3"_s, u"T4"_s, u"T2"_s } << 4;

    // Drags in several moves: onto another tab, past the last tab, and off the strip's left end.
    // A moved group leaves the selection at its position; a moved task stays selected.
    QTest::newRow("group H onto C")
        << Strip::Group << At { 1, 150 } << 1 << At { 3, 150 } << 3 << left << 4 << true
        << QStringList { u"B"_s, u"C"_s, H, u"D"_s } << 3;
    QTest::newRow("group D onto B")
        << Strip::Group << At { 4, 150 } << 4 << At { 2, 150 } << 2 << left << 4 << true
        << QStringList { H, u"D"_s, u"B"_s, u"C"_s } << 2;
    QTest::newRow("group B past the last tab")
        << Strip::Group << At { 2, 150 } << 2 << At { -1, 450 } << 0 << left << 4 << true
        << QStringList { H, u"C"_s, u"D"_s, u"B"_s } << 2;
    QTest::newRow("group H past the last tab")
        << Strip::Group << At { 1, 150 } << 1 << At { -1, 450 } << 0 << left << 4 << true
        << QStringList { u"B"_s, u"C"_s, u"D"_s, H } << 1;
    QTest::newRow("group C left of the strip")
        << Strip::Group << At { 3, 150 } << 3 << At { 0, -150 } << 0 << left << 4 << true
        << QStringList { u"C"_s, H, u"B"_s, u"D"_s } << 3;
    QTest::newRow("task T1 onto T3")
        << Strip::Task << At { 1, 150 } << 1 << At { 3, 150 } << 3 << left << 4 << true
        << QStringList { u"T2"_s, u"T3"_s, u"T1"_s, u"T4"_s } << 3;
    QTest::newRow("task T4 onto T2")
        << Strip::Task << At { 4, 150 } << 4 << At { 2, 150 } << 2 << left << 4 << true
        << QStringList { u"T1"_s, u"T4"_s, u"T2"_s, u"T3"_s } << 2;
    QTest::newRow("task T2 past the last tab")
        << Strip::Task << At { 2, 150 } << 2 << At { -1, 450 } << 0 << left << 4 << true
        << QStringList { u"T1"_s, u"T3"_s, u"T4"_s, u"T2"_s } << 4;
    QTest::newRow("task T3 left of the strip")
        << Strip::Task << At { 3, 150 } << 3 << At { 0, -150 } << 0 << left << 4 << true
        << QStringList { u"T3"_s, u"T1"_s, u"T2"_s, u"T4"_s } << 1;
}

void TestTabDragging::drag()
{
    QFETCH(Strip, strip);
    QFETCH(At, pressAt);
    QFETCH(int, pressOn);
    QFETCH(At, releaseAt);
    QFETCH(int, releaseOn);
    QFETCH(Qt::MouseButtons, held);
    QFETCH(int, steps);
    QFETCH(bool, dragging);
    QFETCH(QStringList, order);
    QFETCH(int, selected);

    QVERIFY(m_fixture.open(Groups));
    MainWindow *w = m_fixture.window();
    TabStrip *tabs = strip == Strip::Group ? w->upTab() : w->taskTab();
    const DragController &drags = w->dragController();
    const TabStrip *other = strip == Strip::Group ? w->taskTab() : w->upTab();

    const QPointF from = pointAt(tabs, pressAt);
    const QPointF to = pointAt(tabs, releaseAt);
    QCOMPARE(tabUnder(tabs, from), pressOn);
    QCOMPARE(tabUnder(tabs, to), releaseOn);
    QVERIFY(to.x() < tabs->width());
    QCOMPARE(QApplication::widgetAt(tabs->mapToGlobal(from).toPoint()), tabs);

    press(tabs, Qt::LeftButton, from);
    QCOMPARE(tabs->selectedPosition(), pressOn);
    for (int step = 1; step <= steps; ++step)
        moveHolding(tabs, held, from + (to - from) * step / steps);
    QCOMPARE(drags.dragging(tabs), dragging);
    QCOMPARE(drags.dragging(other), false);
    QCOMPARE(drags.dropping(), false);
    release(tabs, Qt::LeftButton, to);

    QCOMPARE(drags.dragging(w->upTab()), false);
    QCOMPARE(drags.dragging(w->taskTab()), false);
    QCOMPARE(drags.dropping(), false);
    QCOMPARE(captions(tabs), order);
    QCOMPARE(tabs->selectedPosition(), selected);
    if (strip == Strip::Group) {
        QCOMPARE(groupNames(m_fixture.notebook()), order);
        const QString shownGroup = order.at(selected - 1);
        QCOMPARE(captions(w->taskTab()), taskNames(m_fixture.notebook(), selected));
        QCOMPARE(w->textBox()->toPlainText(), textOf(shownGroup, firstTaskOf(shownGroup)));
    } else {
        QCOMPARE(groupNames(m_fixture.notebook()), (QStringList { H, u"B"_s, u"C"_s, u"D"_s }));
        QCOMPARE(w->selectedGroup(), 1);
        QCOMPARE(taskNames(m_fixture.notebook(), 1), order);
        QCOMPARE(m_fixture.notebook().CurrentTask(1), selected);
        // Each task's text went with it.
        for (int t = 1; t <= order.size(); ++t)
            QCOMPARE(m_fixture.notebook().TaskText(1, t), textOf(H, order.at(t - 1)));
        QCOMPARE(w->textBox()->toPlainText(), textOf(H, order.at(selected - 1)));
    }
}

QTEST_MAIN(TestTabDragging)
#include "tst_tabdragging.moc"
