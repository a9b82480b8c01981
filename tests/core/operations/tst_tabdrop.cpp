// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The drag rules of the tab strips as a table: where a press starts, which move starts a drag,
// and which placement a release gives, right at each threshold.
#include "core/operations/GroupOperations.h"
#include "core/operations/TabDrop.h"

#include <QTest>

// Checks the three TabDrop functions as pure functions of positions, buttons and tab numbers.
class TestTabDrop : public QObject
{
    Q_OBJECT

private slots:
    void startPosition_data();
    void startPosition();
    void startsDrag_data();
    void startsDrag();
    void placement_data();
    void placement();
};

void TestTabDrop::startPosition_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<qint32>("start");

    QTest::newRow("whole") << 300.0 << 300;
    QTest::newRow("just under a half") << 300.4 << 300;
    QTest::newRow("just over a half") << 300.6 << 301;
    // The rows expect a half to round to the even neighbour: 300.5 gives 300 and 301.5 gives 302.
    QTest::newRow("a half rounds to even, down") << 300.5 << 300;
    QTest::newRow("a half rounds to even, up") << 301.5 << 302;
    QTest::newRow("left of the strip") << 65386.0 << 65386;
}

void TestTabDrop::startPosition()
{
    QFETCH(double, x);
    QFETCH(qint32, start);
    QCOMPARE(TabDrop::startPosition(x), start);
}

void TestTabDrop::startsDrag_data()
{
    QTest::addColumn<qint32>("startX");
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<bool>("drag");

    // These match the values of Qt::LeftButton, Qt::RightButton and Qt::MiddleButton.
    const int left = 1, right = 2, middle = 4;
    // A drag starts only past 300 in either direction: 300 does not, 300.5 does.
    QTest::newRow("300 rightwards") << 1000 << 1300.0 << left << false;
    QTest::newRow("300.5 rightwards") << 1000 << 1300.5 << left << true;
    QTest::newRow("301 rightwards") << 1000 << 1301.0 << left << true;
    QTest::newRow("300 leftwards") << 1000 << 700.0 << left << false;
    QTest::newRow("301 leftwards") << 1000 << 699.0 << left << true;
    QTest::newRow("no movement") << 1000 << 1000.0 << left << false;
    QTest::newRow("right button") << 1000 << 1400.0 << right << false;
    // Any button besides the left one, added to it, keeps the drag from starting.
    QTest::newRow("left and right") << 1000 << 1400.0 << (left | right) << false;
    QTest::newRow("left and middle") << 1000 << 1400.0 << (left | middle) << false;
    QTest::newRow("no button") << 1000 << 1400.0 << 0 << false;
    QTest::newRow("off the left end") << 150 << 65386.0 << left << true;
}

void TestTabDrop::startsDrag()
{
    QFETCH(qint32, startX);
    QFETCH(double, x);
    QFETCH(int, buttons);
    QFETCH(bool, drag);
    QCOMPARE(TabDrop::startsDrag(startX, x, buttons), drag);
}

void TestTabDrop::placement_data()
{
    QTest::addColumn<qint32>("startX");
    QTest::addColumn<double>("dropX");
    QTest::addColumn<qint16>("from");
    QTest::addColumn<qint16>("target");
    QTest::addColumn<qint16>("placement");

    // Typed constants, because a QFETCH of qint16 needs the row to hold a qint16 and not an int.
    const qint16 one = 1, two = 2, three = 3;
    // Onto another tab: always that tab's position, however far and wherever.
    QTest::newRow("onto another tab, near") << 500 << 900.0 << one << two << MoveToPosition;
    QTest::newRow("onto another tab, far right") << 500 << 3000.0 << one << three << MoveToPosition;
    QTest::newRow("onto another tab, beyond 50000")
        << 500 << 60000.0 << two << one << MoveToPosition;

    // On the dragged tab itself (no other tab hit): the distance and the release point decide.
    QTest::newRow("800 rightwards") << 460 << 1260.0 << one << one << MoveToPosition;
    QTest::newRow("801 rightwards") << 459 << 1260.0 << one << one << MoveToEnd;
    QTest::newRow("800.5 rightwards") << 459 << 1259.5 << one << one << MoveToEnd;
    QTest::newRow("800 leftwards") << 2060 << 1260.0 << one << one << MoveToPosition;
    QTest::newRow("801 leftwards") << 2061 << 1260.0 << one << one << MoveToEnd;
    // A move of 801 that releases at exactly 1200 still keeps the position; the release must be
    // beyond 1200.
    QTest::newRow("to exactly 1200") << 399 << 1200.0 << one << one << MoveToPosition;
    QTest::newRow("to 1200.5") << 399 << 1200.5 << one << one << MoveToEnd;
    QTest::newRow("to 1215") << 414 << 1215.0 << one << one << MoveToEnd;
    QTest::newRow("left end, far") << 3000 << 65386.0 << three << three << MoveToStart;
    // 50000 is still MoveToEnd, while 50000.5 already gives MoveToStart.
    QTest::newRow("to exactly 50000") << 3000 << 50000.0 << three << three << MoveToEnd;
    QTest::newRow("to 50000.5") << 3000 << 50000.5 << three << three << MoveToStart;
    // Released beyond 50000 but only 800 from the press, so the position is kept.
    QTest::newRow("left end, 800 from the press")
        << 49700 << 50500.0 << two << two << MoveToPosition;
    QTest::newRow("a short drag over no tab") << 500 << 1000.0 << two << two << MoveToPosition;
    // With no tab selected (0), the rows expect MoveToEnd.
    QTest::newRow("no tab selected") << 500 << 2000.0 << qint16(0) << qint16(0) << MoveToEnd;
}

void TestTabDrop::placement()
{
    QFETCH(qint32, startX);
    QFETCH(double, dropX);
    QFETCH(qint16, from);
    QFETCH(qint16, target);
    QFETCH(qint16, placement);
    QCOMPARE(TabDrop::placement(startX, dropX, from, target), placement);
}

QTEST_GUILESS_MAIN(TestTabDrop)
#include "tst_tabdrop.moc"
