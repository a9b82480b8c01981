// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Ending by a signal or by the session manager saves as a close does, also during a box or an
// in-place entry.
#include "gui/mainwindow/CleanEnd.h"
#include "gui/mainwindow/MainWindowDriver.h"
#include "gui/mainwindow/Placement.h"
#include "gui/mainwindow/StatusBar.h"

#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>

#include <csignal>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// Each test's notebook is seeded with these two groups, and every expected file is built by
// Driver::dataFile from this same list, so changing it changes both sides of each comparison.
const QList<Driver::GroupSeed> Groups
    = { Driver::group(u"Home"_s, 2), Driver::group(u"Work"_s, 1) };

// Returns the whole file, or the marker "<missing>" when it cannot be opened, so an absent file
// fails a byte comparison instead of passing as empty.
QByteArray readBytes(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Replaces the data file as another program does: a new file renamed over it.
bool writeAsAnotherProgram(const QString &name, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file and commit() renames it over the target, so the data
    // file is replaced by a new file rather than rewritten in place.
    QSaveFile file(name);
    // True only when the open, the full write and the commit all succeed; a short write counts as
    // failure.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// Lists every key under Settings as "key=value", sorted, so the result can be compared with a
// fixed sorted list whatever order QSettings returns.
QStringList storedPlacement()
{
    QSettings settings(u"Jottero"_s, u"Jottero"_s);
    settings.beginGroup(u"Settings"_s);
    QStringList values;
    for (const QString &key : settings.childKeys())
        values << key + u'=' + settings.value(key).toString();
    values.sort();
    return values;
}

// Keys only, for tests where the stored values depend on the screen and only their presence is
// checked.
QStringList storedPlacementKeys()
{
    QSettings settings(u"Jottero"_s, u"Jottero"_s);
    settings.beginGroup(u"Settings"_s);
    QStringList keys = settings.childKeys();
    keys.sort();
    return keys;
}

// Removing the empty key clears every key in this settings scope, so a test can see that the end
// itself stored the placement.
void clearStoredPlacement()
{
    QSettings settings(u"Jottero"_s, u"Jottero"_s);
    settings.remove(QString());
}

// Listed in sorted order so it compares directly with storedPlacementKeys().
const QStringList PlacementKeys = { u"MainHeight"_s, u"MainLeft"_s, u"MainTop"_s, u"MainWidth"_s };

} // namespace

class TestCleanEnd : public QObject
{
    Q_OBJECT

private slots:
    // Test mode makes QStandardPaths return test-only locations, so paths taken from it stay away
    // from the user's own files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The placement is cleared before the fixture opens, and each test gets its own CleanEnd,
    // checked to be active before it is attached to the fixture's window.
    void init()
    {
        clearStoredPlacement();
        QVERIFY(m_fixture.open(Groups));
        m_end = std::make_unique<CleanEnd>();
        QVERIFY(m_end->isActive());
        m_end->attach(window());
    }

    // Pending polls are cancelled first so that none of their conditions runs against a window
    // being torn down; the CleanEnd goes before the fixture so it is not left attached to a closed
    // window.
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

    // The close reaches the window through the event loop rather than inside raise(), so
    // visibility is polled with QTRY_VERIFY.
    void signalClosesAndSaves()
    {
        QFETCH(int, signalNumber);
        typeAtTheEnd(u" and more"_s);

        QCOMPARE(::raise(signalNumber), 0);
        QTRY_VERIFY(!window()->isVisible());

        // Only T1's text differs from the seed: the typed words are appended, so "Home/T1" becomes
        // "Home/T1 and more".
        QCOMPARE(readBytes(m_fixture.dataFilePath()),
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

    // SIGTERM is raised as soon as a modal box is active. Each box must return No, and the code
    // after exec() must run while the window is still shown; only after that may the window close.
    void signalDuringBoxLetsItsCodeReturnFirst()
    {
        QFETCH(int, boxCount);
        typeAtTheEnd(u"!"_s);
        QObject guard;
        QList<int> answers;
        bool windowOpenWhenBoxesReturned = false;
        Driver::when([] { return QApplication::activeModalWidget() != nullptr; },
                     [] { ::raise(SIGTERM); });
        // The guard is the timer's context object, so the lambda, which captures locals by
        // reference, cannot run once this test function has returned.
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
        // quit is passed both as the action and after the 10000 argument, so the loop is left
        // whichever way the poll ends and the checks below still run.
        Driver::when([this] { return !window()->isVisible(); }, quit, 10000, quit);
        mainLoop.exec();

        // One No per box: with two boxes, answers must be {No, No}.
        QCOMPARE(answers, QList<int>(boxCount, int(QMessageBox::No)));
        QVERIFY(windowOpenWhenBoxesReturned);
        QVERIFY(!window()->isVisible());
        QCOMPARE(readBytes(m_fixture.dataFilePath()),
                 Driver::dataFile(Groups).replace("\"Home/T1\"", "\"Home/T1!\""));
    }

    // exec() returns the chosen action, or nullptr when the menu is dismissed. chosen starts as a
    // non-null action, so nullptr proves the menu returned without a choice.
    void signalDuringPopupMenuClosesItFirst()
    {
        QObject guard;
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
        // Nothing was typed, so the file must still hold the seed bytes.
        QCOMPARE(readBytes(m_fixture.dataFilePath()), Driver::dataFile(Groups));
    }

    // RenameTab is called on this stack and runs the entry until it ends. The timer types "Away"
    // into the focused strip and raises SIGTERM while that entry is running.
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

        // The entry has already ended when RenameTab returns; the window's close follows through
        // the event loop.
        QVERIFY(!window()->entryRunning());
        QTRY_VERIFY(!window()->isVisible());
        // The group's name in the file changes from "Home" to "Away": the text typed into the
        // entry is kept.
        QCOMPARE(readBytes(m_fixture.dataFilePath()),
                 Driver::dataFile(Groups).replace("2,\"Home\",1", "2,\"Away\",1"));
        QCOMPARE(storedPlacementKeys(), PlacementKeys);
    }

    // As in the program, the entry's loop runs inside the main loop: the end neither waits for
    // a key nobody types nor loses what was typed, before the entry or into it.
    void signalDuringEntryEndsItKeepingTheTyping_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<bool>("alert");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        const QByteArray renamed = "2,\"Away\",1";
        const QByteArray dated = "\"T1\",#2099-12-24#,\"Home/T1\"";
        for (const int signalNumber : { SIGTERM, SIGHUP }) {
            const QByteArray name = signalNumber == SIGTERM ? "SIGTERM" : "SIGHUP";
            QTest::newRow(name + ", rename")
                << signalNumber << false << u"Away"_s << QByteArray("2,\"Home\",1") << renamed;
            QTest::newRow(name + ", alert date")
                << signalNumber << true << u"12/24/2099"_s
                << QByteArray("\"T1\",#1962-01-01#,\"Home/T1\"") << dated;
        }
    }

    // Each row types before the entry, starts an entry from the main loop, then types into it and
    // raises the signal. The first poll records any modal box, which must never appear.
    void signalDuringEntryEndsItKeepingTheTyping()
    {
        QFETCH(int, signalNumber);
        QFETCH(bool, alert);
        QFETCH(QString, typed);
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        typeAtTheEnd(u" before"_s);
        // The cast gives both branches of ?: the same type; an alert date is typed into the task
        // strip, a rename into the upper strip.
        QWidget *strip = alert ? static_cast<QWidget *>(window()->taskTab()) : window()->upTab();
        strip->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(strip->hasFocus());

        QObject guard;
        bool boxSeen = false;
        Driver::when([] { return QApplication::activeModalWidget() != nullptr; },
                     [&] { boxSeen = true; }, 10000);
        // Once the entry is running, the row's text is typed and the signal raised in the same
        // callback, so the end arrives with the typing unfinished.
        Driver::when([this] { return window()->entryRunning(); },
                     [&] {
                         QTest::keyClicks(strip, typed);
                         ::raise(signalNumber);
                     });
        QTimer::singleShot(0, &guard, [&] {
            if (alert)
                window()->EnterAlertDate(1, 1);
            else
                window()->RenameTab(TabKind::Group);
        });
        runMainLoopUntilClosed();

        QVERIFY(!window()->isVisible());
        QVERIFY(!boxSeen);
        // Both changes must be saved: the entry's edit (from to to) and the earlier " before"
        // typed into T1's text.
        QCOMPARE(readBytes(m_fixture.dataFilePath()),
                 Driver::dataFile(Groups).replace(from, to).replace("\"Home/T1\"",
                                                                    "\"Home/T1 before\""));
        QCOMPARE(storedPlacementKeys(), PlacementKeys);
    }

    // Nobody answers a question at an end: the other program's version is kept beside the
    // notebook, never over an earlier kept one, and Jottero's notebook is saved.
    void signalWithAChangedFileKeepsBothVersions_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("earlierKept");
        for (const int signalNumber : { SIGTERM, SIGHUP }) {
            const QByteArray name = signalNumber == SIGTERM ? "SIGTERM" : "SIGHUP";
            QTest::newRow(name + ", nothing unsaved") << signalNumber << QString() << false;
            QTest::newRow(name + ", typed text") << signalNumber << u" typed"_s << false;
        }
        QTest::newRow("SIGTERM, an earlier kept version") << int(SIGTERM) << u" typed"_s << true;
    }

    // Another program replaces the data file before the end. The end must save this notebook and
    // keep their version beside it without asking.
    void signalWithAChangedFileKeepsBothVersions()
    {
        QFETCH(int, signalNumber);
        QFETCH(QString, typed);
        QFETCH(bool, earlierKept);
        if (!typed.isEmpty())
            typeAtTheEnd(typed);
        const QByteArray theirs = Driver::dataFile({ Driver::group(u"Theirs"_s, 1) });
        const QByteArray earlier = Driver::dataFile({ Driver::group(u"Earlier"_s, 1) });
        // An earlier kept file already takes the first name, so their version must go to the next
        // one, "Jottero.dat.other.2".
        if (earlierKept)
            QVERIFY(writeAsAnotherProgram(here(u"Jottero.dat.other"_s), earlier));
        QVERIFY(writeAsAnotherProgram(m_fixture.dataFilePath(), theirs));

        bool boxSeen = false;
        Driver::when([] { return QApplication::activeModalWidget() != nullptr; },
                     [&] { boxSeen = true; }, 10000);
        QObject guard;
        // signalNumber is captured by value; the QFETCH local would be gone by the time the timer
        // fires if the test ended first.
        QTimer::singleShot(0, &guard, [signalNumber] { ::raise(signalNumber); });
        runMainLoopUntilClosed();

        QVERIFY(!window()->isVisible());
        QVERIFY(!boxSeen);
        // The expected notebook is the seed with any typed text appended to T1's text; with "
        // typed", "Home/T1" becomes "Home/T1 typed".
        QByteArray ours = Driver::dataFile(Groups);
        if (!typed.isEmpty())
            ours.replace("\"Home/T1\"", "\"Home/T1" + typed.toUtf8() + '"');
        QCOMPARE(readBytes(m_fixture.dataFilePath()), ours);
        if (earlierKept) {
            QCOMPARE(readBytes(here(u"Jottero.dat.other"_s)), earlier);
            QCOMPARE(readBytes(here(u"Jottero.dat.other.2"_s)), theirs);
        } else {
            QCOMPARE(readBytes(here(u"Jottero.dat.other"_s)), theirs);
        }
    }

    // Every way out stores the placement as a close does: a maximized window stores the area
    // it was maximized to, also when the end comes before its frame has followed.
    void maximizedPlacementIsStoredAsACloseStoresIt_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("close") << u"close"_s;
        QTest::newRow("session end") << u"session end"_s;
        QTest::newRow("SIGTERM") << u"SIGTERM"_s;
    }

    // Each way out is taken right after showMaximized(), and the stored placement must equal the
    // screen's available area converted by placementFromPixels.
    void maximizedPlacementIsStoredAsACloseStoresIt()
    {
        QFETCH(QString, end);
        const Placement maximized = placementFromPixels(window()->screen()->availableGeometry());
        // The normal frame must be narrower than the maximized area, or the test could not tell
        // which one was stored.
        QVERIFY(placementFromPixels(window()->frameGeometry()).width != maximized.width);
        const QStringList expected = {
            u"MainHeight="_s + QString::number(maximized.height),
            u"MainLeft="_s + QString::number(maximized.left),
            u"MainTop="_s + QString::number(maximized.top),
            u"MainWidth="_s + QString::number(maximized.width),
        };

        window()->showMaximized();
        if (end == u"close") {
            window()->close();
        } else if (end == u"session end") {
            // A session end saves without closing, so the window is still shown after it.
            m_end->saveForSessionEnd();
            QVERIFY(window()->isVisible());
        } else {
            QCOMPARE(::raise(SIGTERM), 0);
            QTRY_VERIFY(!window()->isVisible());
        }
        QCOMPARE(storedPlacement(), expected);
    }

    // Their version is written first, so the save at the session end meets a file changed
    // underneath. It must end the entry, save without any box, keep their version beside the
    // notebook and leave the window open.
    void sessionEndDuringEntryEndsItAndSavesWithoutAsking()
    {
        typeAtTheEnd(u" before"_s);
        const QByteArray theirs = Driver::dataFile({ Driver::group(u"Theirs"_s, 1) });
        QVERIFY(writeAsAnotherProgram(m_fixture.dataFilePath(), theirs));
        window()->upTab()->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(window()->upTab()->hasFocus());

        bool boxSeen = false;
        Driver::when([] { return QApplication::activeModalWidget() != nullptr; },
                     [&] { boxSeen = true; }, 10000);
        Driver::when([this] { return window()->entryRunning(); },
                     [this] {
                         QTest::keyClicks(window()->upTab(), u"Away"_s);
                         m_end->saveForSessionEnd();
                     });
        QObject guard;
        QTimer::singleShot(0, &guard, [this] { window()->RenameTab(TabKind::Group); });
        QEventLoop mainLoop;
        const auto quit = [&] {
            mainLoop.quit();
        };
        // Expected: the group renamed to "Away" and " before" appended to T1's text.
        const QByteArray ours = Driver::dataFile(Groups)
                                    .replace("2,\"Home\",1", "2,\"Away\",1")
                                    .replace("\"Home/T1\"", "\"Home/T1 before\"");
        // The loop ends once the entry has finished and the file holds these bytes, or when the
        // poll ends otherwise.
        Driver::when(
            [this, &ours] {
                return !window()->entryRunning() && readBytes(m_fixture.dataFilePath()) == ours;
            },
            quit, 10000, quit);
        mainLoop.exec();

        QVERIFY(window()->isVisible());
        QVERIFY(!boxSeen);
        QCOMPARE(readBytes(m_fixture.dataFilePath()), ours);
        QCOMPARE(readBytes(here(u"Jottero.dat.other"_s)), theirs);
        QCOMPARE(storedPlacementKeys(), PlacementKeys);
    }

    void sessionEndSavesAndLeavesTheWindowOpen()
    {
        typeAtTheEnd(u" kept"_s);
        m_end->saveForSessionEnd();

        QVERIFY(window()->isVisible());
        QCOMPARE(readBytes(m_fixture.dataFilePath()),
                 Driver::dataFile(Groups).replace("\"Home/T1\"", "\"Home/T1 kept\""));
        QCOMPARE(storedPlacementKeys(), PlacementKeys);
    }

    // An end with nothing changed leaves the file alone: the same inode, time and bytes.
    void endWithNothingChangedWritesNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("close") << u"close"_s;
        QTest::newRow("SIGTERM") << u"SIGTERM"_s;
        QTest::newRow("SIGHUP") << u"SIGHUP"_s;
        QTest::newRow("session end") << u"session"_s;
        QTest::newRow("typed and erased again") << u"erased"_s;
    }

    void endWithNothingChangedWritesNothing()
    {
        QFETCH(QString, how);
        // The file's inode, modification time and bytes are taken before the end, so any write can
        // be detected.
        const FileState before = fileState();
        QVERIFY(before.exists);
        if (how == u"erased"_s) {
            // Typed and erased: the change counter moved, so it is written, with the same bytes.
            typeAtTheEnd(u"x"_s);
            QTest::keyClick(window()->textBox(), Qt::Key_Backspace);
        }
        // A stamp that differs only in its time must be seen.
        QTest::qWait(20);
        // "close" and "erased" both reach the close branch of endBy.
        endBy(how);

        const FileState after = fileState();
        QCOMPARE(after.bytes, Driver::dataFile(Groups));
        if (how == u"erased"_s) {
            // After typing and erasing, the bytes match the seed but the file was written, so
            // either a new inode or a new time shows it.
            QVERIFY(after.inode != before.inode || after.mtime != before.mtime);
        } else {
            QCOMPARE(after.inode, before.inode);
            QCOMPARE(after.mtime, before.mtime);
        }
        QCOMPARE(storedPlacementKeys(), PlacementKeys);
    }

    // A click on another task changes only which task its group shows; the end writes it.
    void endAfterATaskClickWritesTheShownTask()
    {
        // Selecting the second task of group 1 changes CurrentTask(1) from the seed's value to 2;
        // that alone must make the close write the file.
        const FileState before = fileState();
        window()->taskTab()->select(2);
        QCOMPARE(m_fixture.notebook().CurrentTask(1), qint16(2));
        window()->close();
        QVERIFY(!window()->isVisible());
        const FileState after = fileState();
        QVERIFY(after.inode != before.inode || after.mtime != before.mtime);
        QVERIFY(after.bytes != before.bytes);
        // Started again, the notebook shows that task.
        QVERIFY(m_fixture.open(after.bytes));
        QCOMPARE(window()->taskTab()->selectedPosition(), 2);
    }

    // Another program's version in the file: an end with nothing changed keeps it as it is.
    void endWithNothingChangedKeepsAnotherProgramsVersion()
    {
        // Their version differs from the seed only in T1's text.
        QByteArray theirs = Driver::dataFile(Groups).replace("\"Home/T1\"", "\"Home/T1 theirs\"");
        QVERIFY(writeAsAnotherProgram(m_fixture.dataFilePath(), theirs));
        QCOMPARE(::raise(SIGTERM), 0);
        QTRY_VERIFY(!window()->isVisible());
        // Kept, whichever way: in the file, or beside it while the notebook was saved.
        QVERIFY(readBytes(m_fixture.dataFilePath()) == theirs
                || readBytes(here(u"Jottero.dat.other"_s)) == theirs);
    }

    void signalBeforeTheWindowOnlyDismissesTheBox()
    {
        // As in start-up, before the main window exists: nothing is attached.
        m_end.reset();
        // This CleanEnd is never attached, as at start-up, and is the only one alive because the
        // test's own was reset above.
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
        // The box is dismissed by the signal and returns Cancel.
        QTRY_COMPARE(answer, int(QMessageBox::Cancel));
        // Nothing was attached, so the main window stays as it is.
        QVERIFY(window()->isVisible());
        // The notebook file is untouched because nothing was attached to save it.
        QCOMPARE(readBytes(m_fixture.dataFilePath()), Driver::dataFile(Groups));
    }

private:
    MainWindow *window() const { return m_fixture.window(); }

    // A snapshot of the data file used to tell whether an end wrote it.
    struct FileState
    {
        bool exists = false;
        quint64 inode = 0;
        // Modification time in nanoseconds since the epoch.
        qint64 mtime = 0;
        QByteArray bytes;
    };

    // When stat() fails, the state is returned with exists false and empty bytes.
    FileState fileState() const
    {
        FileState state;
        struct stat st
        {
        };
        if (::stat(QFile::encodeName(m_fixture.dataFilePath()).constData(), &st) != 0)
            return state;
        state.exists = true;
        state.inode = st.st_ino;
        // Seconds and nanoseconds are combined into one count: 1 s and 5 ns give 1000000005.
        state.mtime = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        state.bytes = readBytes(m_fixture.dataFilePath());
        return state;
    }

    // SIGTERM and SIGHUP end by signal and wait for the close; "session" saves and keeps the
    // window shown; any other value closes the window directly.
    void endBy(const QString &how)
    {
        if (how == u"SIGTERM"_s || how == u"SIGHUP"_s) {
            QCOMPARE(::raise(how == u"SIGTERM"_s ? SIGTERM : SIGHUP), 0);
            QTRY_VERIFY(!window()->isVisible());
        } else if (how == u"session"_s) {
            m_end->saveForSessionEnd();
            QVERIFY(window()->isVisible());
        } else {
            window()->close();
            QVERIFY(!window()->isVisible());
        }
    }

    // Runs a loop of its own, as the program's main loop, until the window has closed.
    void runMainLoopUntilClosed()
    {
        QEventLoop mainLoop;
        const auto quit = [&] {
            mainLoop.quit();
        };
        // quit is passed twice, so the loop is left whichever way the poll ends.
        Driver::when([this] { return !window()->isVisible(); }, quit, 10000, quit);
        mainLoop.exec();
    }

    // Focus is confirmed before typing, and the cursor moves to the end so the text is appended to
    // the shown task's text; in these tests that is T1.
    void typeAtTheEnd(const QString &text)
    {
        QPlainTextEdit *box = window()->textBox();
        box->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(box->hasFocus());
        box->moveCursor(QTextCursor::End);
        QTest::keyClicks(box, text);
    }

    // A file beside the notebook.
    QString here(const QString &name) const { return QDir(m_fixture.folder()).filePath(name); }

    // Owns the window and the notebook folder; each test opens it in init() and closes it in
    // cleanup().
    Driver::WindowFixture m_fixture;
    // Reset in cleanup(), and earlier in the start-up test, which needs no attached instance.
    std::unique_ptr<CleanEnd> m_end;
};

// Creates the application object the window and the event loops need, then runs every private slot
// as a test.
QTEST_MAIN(TestCleanEnd)
#include "tst_cleanend.moc"
