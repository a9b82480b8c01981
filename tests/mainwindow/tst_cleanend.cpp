// Ending by a signal or by the session manager saves as a close does, also during a box or an
// in-place entry.
#include "MainWindowDriver.h"
#include "mainwindow/CleanEnd.h"
#include "mainwindow/StatusBar.h"

#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSettings>
#include <QStandardPaths>

#include <csignal>

using namespace Qt::StringLiterals;

namespace {

// Home gets two tasks and Work one; Driver::dataFile(Groups) gives the bytes of an unchanged save,
// and each test edits that text with replace to get its expected file.
const QList<Driver::GroupSeed> Groups
    = { Driver::group(u"Home"_s, 2), Driver::group(u"Work"_s, 1) };

QByteArray readDataBytes()
{
    QFile file(QString::fromLatin1(DataFileName));
    // A missing file yields "<missing>" rather than empty bytes, so the comparison failure says
    // plainly that nothing was saved.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QStringList storedPlacementKeys()
{
    QSettings settings(u"Jottero"_s, u"Jottero"_s);
    settings.beginGroup(u"Settings"_s);
    QStringList keys = settings.childKeys();
    // Sorted so the comparison with PlacementKeys, which is listed alphabetically, does not depend
    // on the order QSettings returns.
    keys.sort();
    return keys;
}

void clearStoredPlacement()
{
    QSettings settings(u"Jottero"_s, u"Jottero"_s);
    // An empty key removes every key, so placement keys found later must have been written by the
    // end under test.
    settings.remove(QString());
}

const QStringList PlacementKeys = { u"MainHeight"_s, u"MainLeft"_s, u"MainTop"_s, u"MainWidth"_s };

} // namespace

class TestCleanEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        clearStoredPlacement();
        QVERIFY(m_fixture.open(Groups));
        m_end = std::make_unique<CleanEnd>();
        QVERIFY(m_end->isActive());
        m_end->attach(window());
    }

    // Pending polls are cancelled first so no leftover Driver::when raises a signal or quits a
    // loop during teardown; then m_end goes before the fixture closes the window it is attached
    // to.
    void cleanup()
    {
        Driver::cancelPendingPolls();
        m_end.reset();
        m_fixture.close();
    }

    void signalClosesAndSaves_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }

    // raise returns 0 when the signal was delivered; QTRY_VERIFY then lets the event loop run
    // until the window has closed. Home's first task "Home/T1" with " and more" typed after it
    // must be what was saved.
    void signalClosesAndSaves()
    {
        QFETCH(int, signalNumber);
        typeAtTheEnd(u" and more"_s);

        QCOMPARE(::raise(signalNumber), 0);
        QTRY_VERIFY(!window()->isVisible());

        QCOMPARE(readDataBytes(),
                 Driver::dataFile(Groups).replace("\"Home/T1\"", "\"Home/T1 and more\""));
        QCOMPARE(storedPlacementKeys(), PlacementKeys);
    }

    void signalDuringBoxLetsItsCodeReturnFirst_data()
    {
        QTest::addColumn<int>("boxCount");
        QTest::newRow("one box") << 1;
        // The code after the first box opens another one: that one is dismissed as well.
        QTest::newRow("a box after the box") << 2;
    }

    void signalDuringBoxLetsItsCodeReturnFirst()
    {
        QFETCH(int, boxCount);
        typeAtTheEnd(u"!"_s);
        // The guard is the context of singleShot, so if the test returns early the timer is
        // dropped instead of running a lambda on dead locals.
        QObject guard;
        QList<int> answers;
        bool windowOpenWhenBoxesReturned = false;
        Driver::when([] { return QApplication::activeModalWidget() != nullptr; },
                     [] { ::raise(SIGTERM); });
        QTimer::singleShot(0, &guard, [&] {
            for (int i = 0; i < boxCount; ++i) {
                QMessageBox box(QMessageBox::Question, u"Jottero"_s, u"Go on?"_s,
                                QMessageBox::Yes | QMessageBox::No, window());
                answers << box.exec();
            }
            windowOpenWhenBoxesReturned = window()->isVisible();
        });
        // Run inside a loop of its own, as under the program's main loop, so the box's loop is
        // a nested one.
        QEventLoop mainLoop;
        const auto quit = [&] {
            mainLoop.quit();
        };
        // With quit given twice, the loop ends once the window is hidden and also after 10000 ms
        // if it never is; the checks that follow decide the outcome.
        Driver::when([this] { return !window()->isVisible(); }, quit, 10000, quit);
        mainLoop.exec();

        QCOMPARE(answers, QList<int>(boxCount, int(QMessageBox::No)));
        QVERIFY(windowOpenWhenBoxesReturned);
        QVERIFY(!window()->isVisible());
        QCOMPARE(readDataBytes(), Driver::dataFile(Groups).replace("\"Home/T1\"", "\"Home/T1!\""));
    }

    void signalDuringPopupMenuClosesItFirst()
    {
        QObject guard;
        // Starts as a real action, so a null value afterwards proves exec returned with no choice.
        QAction *chosen = window()->groupMenu()->menuAction();
        bool windowOpenWhenMenuReturned = false;
        Driver::when([] { return QApplication::activePopupWidget() != nullptr; },
                     [] { ::raise(SIGTERM); });
        QTimer::singleShot(0, &guard, [&] {
            chosen = window()->groupMenu()->exec(window()->upTab()->mapToGlobal(QPoint(10, 10)));
            windowOpenWhenMenuReturned = window()->isVisible();
        });
        QEventLoop mainLoop;
        const auto quit = [&] {
            mainLoop.quit();
        };
        Driver::when([this] { return !window()->isVisible(); }, quit, 10000, quit);
        mainLoop.exec();

        QCOMPARE(chosen, nullptr);
        QVERIFY(windowOpenWhenMenuReturned);
        QVERIFY(!window()->isVisible());
        QCOMPARE(readDataBytes(), Driver::dataFile(Groups));
    }

    // The timer types "Away" into whatever holds the focus once the rename entry is open, then
    // raises SIGTERM. RenameTab returns only after the entry has ended, and the saved file holds
    // the new group name.
    void signalDuringEntryEndsTheEntryThenCloses()
    {
        QObject guard;
        window()->upTab()->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(window()->upTab()->hasFocus());
        QTimer::singleShot(0, &guard, [&] {
            QTest::keyClicks(QApplication::focusWidget(), u"Away"_s);
            ::raise(SIGTERM);
        });
        window()->RenameTab(TabKind::Group);

        QVERIFY(!window()->entryRunning());
        QTRY_VERIFY(!window()->isVisible());
        QCOMPARE(readDataBytes(), Driver::dataFile(Groups).replace("2,\"Home\",1", "2,\"Away\",1"));
        QCOMPARE(storedPlacementKeys(), PlacementKeys);
    }

    void sessionEndSavesAndLeavesTheWindowOpen()
    {
        typeAtTheEnd(u" kept"_s);
        // Saves the data and placement only; the window stays open.
        m_end->saveForSessionEnd();

        QVERIFY(window()->isVisible());
        QCOMPARE(readDataBytes(),
                 Driver::dataFile(Groups).replace("\"Home/T1\"", "\"Home/T1 kept\""));
        QCOMPARE(storedPlacementKeys(), PlacementKeys);
    }

    void signalBeforeTheWindowOnlyDismissesTheBox()
    {
        // As in start-up, before the main window exists: nothing is attached.
        m_end.reset();
        CleanEnd startUp;
        QVERIFY(startUp.isActive());
        QObject guard;
        int answer = -1;
        Driver::when([] { return QApplication::activeModalWidget() != nullptr; },
                     [] { ::raise(SIGHUP); });
        QTimer::singleShot(0, &guard, [&] {
            QMessageBox box(QMessageBox::Critical, u"Jottero"_s, u"Cannot read"_s,
                            QMessageBox::Retry | QMessageBox::Cancel);
            answer = box.exec();
        });
        // answer starts at -1, so the comparison holds only after exec has returned Cancel.
        QTRY_COMPARE(answer, int(QMessageBox::Cancel));
        // Nothing was attached, so the main window stays as it is.
        QVERIFY(window()->isVisible());
        QCOMPARE(readDataBytes(), Driver::dataFile(Groups));
    }

private:
    MainWindow *window() const { return m_fixture.window(); }

    // Waits for the focus before typing, and moves the cursor to the end so the text follows what
    // is already there, as the replace patterns expect.
    void typeAtTheEnd(const QString &text)
    {
        QPlainTextEdit *box = window()->textBox();
        box->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(box->hasFocus());
        box->moveCursor(QTextCursor::End);
        QTest::keyClicks(box, text);
    }

    Driver::WindowFixture m_fixture;
    // Declared after m_fixture, so on destruction the CleanEnd goes before the window fixture.
    std::unique_ptr<CleanEnd> m_end;
};

QTEST_MAIN(TestCleanEnd)
#include "tst_cleanend.moc"
