// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Termination signals arrive as a Qt signal from the event loop, and the old handlers come back.
#include "core/platform/TerminationSignals.h"

#include <QSignalSpy>
#include <QTest>

#include <csignal>

class TestTerminationSignals : public QObject
{
    Q_OBJECT

private slots:
    void deliveredThroughTheEventLoop_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }

    // Signals are raised on this thread, so the handler has already run when raise returns. Only
    // the event loop turns the handler's byte into the Qt signal, which carries the signal number.
    void deliveredThroughTheEventLoop()
    {
        QFETCH(int, signalNumber);
        // Named with an underscore because Qt defines "signals" as a keyword macro.
        TerminationSignals signals_;
        QVERIFY(signals_.isActive());
        QSignalSpy spy(&signals_, &TerminationSignals::terminationRequested);

        QCOMPARE(::raise(signalNumber), 0);
        // The handler only wrote a byte; nothing is emitted before the loop runs.
        QCOMPARE(spy.count(), 0);
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), signalNumber);
    }

    // Two signals raised in a row each arrive, in the order they were raised.
    void severalSignalsEachArrive()
    {
        TerminationSignals signals_;
        QSignalSpy spy(&signals_, &TerminationSignals::terminationRequested);
        QCOMPARE(::raise(SIGHUP), 0);
        QCOMPARE(::raise(SIGTERM), 0);
        QTRY_COMPARE(spy.count(), 2);
        QCOMPARE(spy.at(0).at(0).toInt(), int(SIGHUP));
        QCOMPARE(spy.at(1).at(0).toInt(), int(SIGTERM));
    }

    void previousHandlersComeBack_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }

    // The handler is compared before, during and after a TerminationSignals lives in the inner
    // scope. Its destructor must put back exactly the handler it found.
    void previousHandlersComeBack()
    {
        QFETCH(int, signalNumber);
        struct sigaction before = {};
        QCOMPARE(::sigaction(signalNumber, nullptr, &before), 0);
        {
            TerminationSignals signals_;
            struct sigaction during = {};
            QCOMPARE(::sigaction(signalNumber, nullptr, &during), 0);
            QVERIFY(during.sa_handler != before.sa_handler);
        }
        struct sigaction after = {};
        QCOMPARE(::sigaction(signalNumber, nullptr, &after), 0);
        QVERIFY(after.sa_handler == before.sa_handler);
    }

    // An instance made while another is active stays inactive. The raised signal still reaches the
    // first instance.
    void onlyOneInstanceIsActive()
    {
        TerminationSignals first;
        TerminationSignals second;
        QVERIFY(first.isActive());
        QVERIFY(!second.isActive());
        QSignalSpy firstSpy(&first, &TerminationSignals::terminationRequested);
        QCOMPARE(::raise(SIGTERM), 0);
        QTRY_COMPARE(firstSpy.count(), 1);
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestTerminationSignals)
#include "tst_terminationsignals.moc"
