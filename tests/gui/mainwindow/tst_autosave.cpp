// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Saving soon after a change: after a pause, at the latest after a longer while, on leaving the
// window; never while a modal box waits, and during an entry without a word; a failure asked
// about once; a question answered for one save is not asked again by another. The file is
// written on a thread of its own; saves asked for meanwhile come to one, and a close waits.
#include "core/notebook/DataFile.h"
#include "core/notebook/DiskFaults.h"
#include "core/notebook/Journal.h"
#include "core/notebook/SafeFile.h"
#include "core/operations/GroupOperations.h"
#include "core/operations/TaskOperations.h"
#include "gui/mainwindow/AutoSave.h"
#include "gui/mainwindow/InPlaceEntry.h"
#include "gui/mainwindow/MainWindowDriver.h"

#include <QAbstractButton>
#include <QDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSet>
#include <QThread>

#include <atomic>
#include <memory>
#include <utility>

using namespace Driver;

namespace {

const QString H = QStringLiteral("H");

QByteArray readData(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Answers every failure box that comes up with Cancel, counting them.
struct BoxAnswerer
{
    int seen = 0;
    QTimer timer;
    BoxAnswerer()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                ++seen;
                box->button(QMessageBox::Cancel)->click();
            }
        });
        timer.start(5);
    }
};

} // namespace

class TestAutoSave : public QObject
{
    Q_OBJECT

    WindowFixture m_fixture;
    std::unique_ptr<QTemporaryDir> m_state;

    // A notebook whose file is over a megabyte (the long text is the second task's, so the one
    // shown is short), its journal in a state folder of the test's own.
    MainWindow *openLarge(bool large = true)
    {
        QByteArray file = dataFile({ group(H, 2), group(QStringLiteral("G"), 1) });
        const QByteArray longText = QByteArray("long ").repeated(large ? 240000 : 100);
        file.replace("\"H/T2\"", "\"" + longText + '"');
        // A state folder of each window's own: no journal of an earlier test is replayed.
        m_state = std::make_unique<QTemporaryDir>();
        if (!m_fixture.open(file, journalPath()))
            return nullptr;
        return m_fixture.window();
    }
    QString journalPath() const
    {
        return m_state->filePath(QStringLiteral("journal/test.journal"));
    }
    Journal::Parsed journal() const { return Journal::parse(readData(journalPath())); }
    SafeFile::Stamp dataStamp() const { return SafeFile::stampOf(m_fixture.dataFilePath()); }
    // The journal replayed into the file as it is: the notebook as the window holds it.
    void checkReplayGivesTheNotebook(MainWindow *window)
    {
        const Journal::Parsed parsed = journal();
        QVERIFY(parsed.valid);
        QCOMPARE(parsed.stamp, dataStamp());
        Notebook replayed;
        QString error;
        QVERIFY(DataFile::read(readData(m_fixture.dataFilePath()), replayed, &error));
        QVERIFY2(Journal::apply(replayed, parsed.records, 0, &error), qPrintable(error));
        window->flushEdits();
        QCOMPARE(DataFile::write(replayed), DataFile::write(m_fixture.notebook()));
    }
    // Types `keys` and waits for the save they start to end.
    void typeAndWait(MainWindow *window, const QString &keys)
    {
        AutoSave *autoSave = window->autoSave();
        bool written = false;
        const QMetaObject::Connection done
            = connect(autoSave, &AutoSave::written, [&written] { written = true; });
        typeInto(window, keys);
        QTRY_VERIFY_WITH_TIMEOUT(written && !autoSave->writing(), 10000);
        disconnect(done);
    }

    MainWindow *open()
    {
        if (!m_fixture.open({ group(H, 2) }))
            return nullptr;
        return m_fixture.window();
    }

    void typeInto(MainWindow *window, const QString &keys)
    {
        QPlainTextEdit *text = window->textBox();
        text->setFocus();
        text->moveCursor(QTextCursor::End);
        for (const QChar key : keys) {
            if (key == QLatin1Char('\n'))
                QTest::keyClick(text, Qt::Key_Return);
            else
                QTest::keyClick(text, key.toLatin1());
        }
    }

private slots:
    void cleanup()
    {
        cancelPendingPolls();
        m_fixture.close();
    }

    void idleCostsNothing()
    {
        MainWindow *window = open();
        QVERIFY(window);
        AutoSave *autoSave = window->autoSave();
        QCOMPARE(autoSave->quietInterval(), 2000);
        QCOMPARE(autoSave->longestInterval(), 30000);
        // Loading, filling the strips and showing the first task change nothing worth saving.
        QVERIFY(!autoSave->hasUnsaved());
        QVERIFY(!autoSave->quietTimer()->isActive());
        QVERIFY(!autoSave->longestTimer()->isActive());
        const QDateTime written = QFileInfo(m_fixture.dataFilePath()).lastModified();
        const QByteArray before = readData(m_fixture.dataFilePath());
        QVERIFY(autoSave->saveIfChanged());
        QCOMPARE(QFileInfo(m_fixture.dataFilePath()).lastModified(), written);
        QCOMPARE(readData(m_fixture.dataFilePath()), before);
        // Looking at other tasks is no change either.
        TabStrip *tasks = window->taskTab();
        QTest::mouseClick(tasks, Qt::LeftButton, {}, tasks->tabRect(1).center());
        QCOMPARE(tasks->selectedPosition(), 2);
        QVERIFY(!autoSave->hasUnsaved());
        QVERIFY(!autoSave->quietTimer()->isActive());
    }

    void typingIsSaved_data()
    {
        QTest::addColumn<int>("quietMs");
        QTest::addColumn<int>("longestMs");
        // The pause after the last key, and the cap for typing that does not pause.
        QTest::newRow("pause") << 1 << 3600000;
        QTest::newRow("longest") << 3600000 << 1;
    }

    void typingIsSaved()
    {
        QFETCH(int, quietMs);
        QFETCH(int, longestMs);
        MainWindow *window = open();
        QVERIFY(window);
        AutoSave *autoSave = window->autoSave();
        autoSave->setIntervals(quietMs, longestMs);
        typeInto(window, QStringLiteral("\nmore"));
        QVERIFY(autoSave->hasUnsaved());
        QVERIFY(autoSave->quietTimer()->isActive());
        QVERIFY(autoSave->longestTimer()->isActive());
        QTRY_VERIFY(!autoSave->hasUnsaved());
        QVERIFY(readData(m_fixture.dataFilePath()).contains("\"H/T1\r\nmore\""));
        // Once saved, nothing waits any more.
        QVERIFY(!autoSave->quietTimer()->isActive());
        QVERIFY(!autoSave->longestTimer()->isActive());
        QCOMPARE(window->panelText(1), QStringLiteral("Ready"));
    }

    void eachKeyRestartsThePause()
    {
        MainWindow *window = open();
        QVERIFY(window);
        AutoSave *autoSave = window->autoSave();
        typeInto(window, QStringLiteral("a"));
        QCOMPARE(autoSave->quietTimer()->remainingTime() > 1000, true);
        const int longestLeft = autoSave->longestTimer()->remainingTime();
        QVERIFY(longestLeft > 20000);
        typeInto(window, QStringLiteral("b"));
        // The cap counts from the first unsaved change, not from the last key.
        QVERIFY(autoSave->longestTimer()->remainingTime() <= longestLeft);
        QVERIFY(autoSave->quietTimer()->isActive());
        QVERIFY(readData(m_fixture.dataFilePath()).contains("\"H/T1\""));
    }

    void operationsAreSaved()
    {
        MainWindow *window = open();
        QVERIFY(window);
        AutoSave *autoSave = window->autoSave();
        autoSave->setIntervals(1, 3600000);
        // A move of tasks changes only memory; the autosave brings it to the file.
        MoveTask(m_fixture.notebook(), *window, 1, 1, 2, MoveToPosition);
        QVERIFY(autoSave->hasUnsaved());
        QTRY_VERIFY(!autoSave->hasUnsaved());
        QVERIFY(
            readData(m_fixture.dataFilePath()).contains("\"T2\",#1962-01-01#,\"H/T2\"\r\n\"T1\""));
    }

    void leavingTheWindowSaves()
    {
        MainWindow *window = open();
        QVERIFY(window);
        AutoSave *autoSave = window->autoSave();
        autoSave->setIntervals(3600000, 3600000);
        typeInto(window, QStringLiteral("x"));
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QTRY_VERIFY(!autoSave->hasUnsaved());
        QVERIFY(readData(m_fixture.dataFilePath()).contains("\"H/T1x\""));
    }

    void waitsForAModalBox()
    {
        MainWindow *window = open();
        QVERIFY(window);
        AutoSave *autoSave = window->autoSave();
        autoSave->setIntervals(1, 3600000);
        m_fixture.notebook().TaskText(1, 2) = QStringLiteral("changed");
        QDialog box(window);
        box.setModal(true);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        m_fixture.notebook().contentChanged();
        QVERIFY(!autoSave->saveIfChanged());
        QVERIFY(!readData(m_fixture.dataFilePath()).contains("changed"));
        // Postponed, not dropped.
        QVERIFY(autoSave->quietTimer()->isActive());
        box.close();
        QTRY_VERIFY(!autoSave->hasUnsaved());
        QVERIFY(readData(m_fixture.dataFilePath()).contains("\"changed\""));
    }

    // The text typed before an entry is saved while the entry waits, without touching the
    // entry's prompt; the entry's own name is saved when it ends.
    void savesTheTextTypedBeforeAnEntry()
    {
        MainWindow *window = open();
        QVERIFY(window);
        AutoSave *autoSave = window->autoSave();
        autoSave->setIntervals(1, 3600000);
        typeInto(window, QStringLiteral("xyz"));
        window->upTab()->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(window->upTab()->hasFocus());
        bool triedDuringEntry = false;
        QByteArray onDiskDuringEntry;
        QString promptDuringEntry;
        bool runningAfterSave = false;
        when([window] { return window->entryRunning(); },
             [&] {
                 triedDuringEntry = true;
                 QTest::keyClicks(window->upTab(), QStringLiteral("New"));
                 autoSave->saveIfChanged();
                 autoSave->finishWriting();
                 onDiskDuringEntry = readData(m_fixture.dataFilePath());
                 promptDuringEntry = window->panelText(1);
                 runningAfterSave = window->entryRunning();
                 QTest::keyClick(window->upTab(), Qt::Key_Return);
             },
             20000);
        window->RenameTab(TabKind::Group);
        QVERIFY(triedDuringEntry);
        QVERIFY(onDiskDuringEntry.contains("\"H/T1xyz\""));
        QVERIFY(onDiskDuringEntry.contains("2,\"H\",1"));
        QCOMPARE(promptDuringEntry, QStringLiteral("Enter new name"));
        QVERIFY(runningAfterSave);
        QTRY_VERIFY(!autoSave->hasUnsaved());
        QVERIFY(readData(m_fixture.dataFilePath()).contains("2,\"New\",1"));
        QVERIFY(readData(m_fixture.dataFilePath()).contains("\"H/T1xyz\""));
    }

    // Another program's change is put to the user, never decided in the background: during
    // an entry the save waits for its end.
    void waitsForAnEntryWhenItWouldAsk()
    {
        MainWindow *window = open();
        QVERIFY(window);
        AutoSave *autoSave = window->autoSave();
        autoSave->setIntervals(1, 3600000);
        const QByteArray theirs = dataFile({ group(QStringLiteral("Theirs"), 1) });
        {
            QSaveFile file(m_fixture.dataFilePath());
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(theirs) == theirs.size()
                    && file.commit());
        }
        window->upTab()->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(window->upTab()->hasFocus());
        // Every box that comes up is answered as Escape does (keep Jottero's notebook).
        QSet<QWidget *> boxes;
        QTimer answerer;
        connect(&answerer, &QTimer::timeout, [&] {
            if (QWidget *box = QApplication::activeModalWidget()) {
                boxes.insert(box);
                QTest::keyClick(box, Qt::Key_Escape);
            }
        });
        answerer.start(5);
        bool savedDuringEntry = true;
        int askedDuringEntry = -1;
        when([window] { return window->entryRunning(); },
             [&] {
                 m_fixture.notebook().TaskText(1, 2) = QStringLiteral("changed");
                 m_fixture.notebook().contentChanged();
                 savedDuringEntry
                     = autoSave->saveIfChanged() || readData(m_fixture.dataFilePath()) != theirs;
                 askedDuringEntry = int(boxes.size());
                 window->stopEntry();
             },
             20000);
        window->RenameTab(TabKind::Group);
        QVERIFY(!savedDuringEntry);
        QCOMPARE(askedDuringEntry, 0);
        // Once the entry has ended, its own save asks, once.
        QTRY_VERIFY(readData(m_fixture.dataFilePath()).contains("\"changed\""));
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(
            QFile(QDir(m_fixture.folder()).filePath(QStringLiteral("Jottero.dat.other"))).size(),
            qint64(theirs.size()));
    }

    // The answer to another save's question closes its box a moment before that save acts on
    // it; an autosave due in that moment waits for the save's end instead of asking again.
    void anAnsweredQuestionIsNotAskedAgain()
    {
        MainWindow *window = open();
        QVERIFY(window);
        AutoSave *autoSave = window->autoSave();
        autoSave->setIntervals(1, 3600000);
        const QByteArray theirs = dataFile({ group(QStringLiteral("Theirs"), 1) });
        {
            QSaveFile file(m_fixture.dataFilePath());
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(theirs) == theirs.size()
                    && file.commit());
        }
        m_fixture.notebook().TaskText(1, 2) = QStringLiteral("changed");
        m_fixture.notebook().contentChanged();
        // Two timers answer, so that a box asked from within an answer is answered too.
        QSet<QWidget *> boxes;
        bool triedRightAfter = false;
        bool savedRightAfter = true;
        const auto answer = [&] {
            QWidget *box = QApplication::activeModalWidget();
            if (!box)
                return;
            boxes.insert(box);
            QTest::keyClick(box, Qt::Key_Escape); // keep Jottero's notebook
            if (!triedRightAfter) {
                triedRightAfter = true;
                // What the autosave's timer does when it fires right after the answer.
                savedRightAfter = autoSave->saveIfChanged();
            }
        };
        QTimer answerer;
        QTimer second;
        connect(&answerer, &QTimer::timeout, answer);
        connect(&second, &QTimer::timeout, answer);
        answerer.start(5);
        second.start(7);
        // A save of its own, as an entry's end or a command makes.
        QVERIFY(window->store().SaveData(m_fixture.notebook(), *window).ok());
        QVERIFY(triedRightAfter);
        QVERIFY(!savedRightAfter);
        QCOMPARE(boxes.size(), 1);
        QVERIFY(readData(m_fixture.dataFilePath()).contains("\"changed\""));
        QCOMPARE(
            QFile(QDir(m_fixture.folder()).filePath(QStringLiteral("Jottero.dat.other"))).size(),
            qint64(theirs.size()));
        // The autosave tries again once that save has ended, and finds nothing to ask.
        QTRY_VERIFY(!autoSave->hasUnsaved());
        QCOMPARE(boxes.size(), 1);
    }

    void failureIsAskedOnceThenShown()
    {
        MainWindow *window = open();
        QVERIFY(window);
        AutoSave *autoSave = window->autoSave();
        autoSave->setIntervals(1, 3600000);
        // A file-size limit below the notebook's size: every save fails, and the file itself
        // stays as it was (so it does not count as changed by another program).
        auto limit = std::make_unique<FileSizeLimit>(16);
        BoxAnswerer answerer;

        typeInto(window, QStringLiteral("a"));
        QTRY_VERIFY(autoSave->failing());
        QCOMPARE(answerer.seen, 1);
        QVERIFY(window->panelText(1).startsWith(QStringLiteral("Not saved: ")));
        QVERIFY(window->panelText(1).size() > QStringLiteral("Not saved: ").size());
        QVERIFY(autoSave->hasUnsaved());
        QVERIFY(!autoSave->quietTimer()->isActive());

        // The next change tries again, without a box.
        window->setStatusText(QString());
        typeInto(window, QStringLiteral("b"));
        QTRY_VERIFY(window->panelText(1).startsWith(QStringLiteral("Not saved: ")));
        QCOMPARE(answerer.seen, 1);

        // Once the fault is gone, the next change saves everything.
        limit.reset();
        typeInto(window, QStringLiteral("c"));
        QTRY_VERIFY(!autoSave->hasUnsaved());
        QVERIFY(!autoSave->failing());
        QVERIFY(readData(m_fixture.dataFilePath()).contains("\"H/T1abc\""));
        QCOMPARE(window->panelText(1), QStringLiteral("Ready"));
        QCOMPARE(answerer.seen, 1);
    }

    // The file is written on another thread while the window goes on; the bytes are those of
    // the notebook when the save began, typing meanwhile included in the one save after it.
    void writesOnItsOwnThreadAndCoalesces()
    {
        MainWindow *window = open();
        QVERIFY(window);
        AutoSave *autoSave = window->autoSave();
        autoSave->setIntervals(1, 3600000);
        QSemaphore entered;
        QSemaphore go;
        std::atomic<int> writes = 0;
        std::atomic<bool> onWindowThread = false;
        QThread *windowThread = QThread::currentThread();
        // However the test ends, the writing thread is let go, or the window's end would wait
        // for it for ever.
        const auto letGo = qScopeGuard([&] {
            window->store().setBeforeReplaceForTesting({});
            go.release(100);
        });
        window->store().setBeforeReplaceForTesting([&] {
            ++writes;
            if (QThread::currentThread() == windowThread)
                onWindowThread = true;
            entered.release();
            go.acquire();
        });
        typeInto(window, QStringLiteral("x"));
        QTRY_VERIFY_WITH_TIMEOUT(entered.available() > 0, 10000);
        entered.acquire();
        QVERIFY(autoSave->writing());
        QVERIFY(window->store().saving());
        // The window takes keys while the first save waits before its rename.
        typeInto(window, QStringLiteral("yz"));
        QCOMPARE(window->textBox()->toPlainText(), QStringLiteral("H/T1xyz"));
        for (int i = 0; i < 5; ++i) {
            QVERIFY(!autoSave->saveIfChanged());
            QCoreApplication::processEvents();
        }
        QCOMPARE(writes.load(), 1);
        go.release();
        // The second save, for all three asks, begins only once the first has ended.
        QTRY_VERIFY_WITH_TIMEOUT(entered.available() > 0, 10000);
        entered.acquire();
        QVERIFY(readData(m_fixture.dataFilePath()).contains("\"H/T1x\""));
        go.release();
        QTRY_VERIFY(!autoSave->writing() && !autoSave->hasUnsaved());
        QCOMPARE(writes.load(), 2);
        QVERIFY(!onWindowThread);
        QVERIFY(readData(m_fixture.dataFilePath()).contains("\"H/T1xyz\""));
        window->store().setBeforeReplaceForTesting({});
    }

    // A large notebook: the first save of the run writes the file whole, the typing after it
    // goes to the journal only, and the file holds everything once the window closes.
    void largeNotebookTypingGoesToTheJournal()
    {
        MainWindow *window = openLarge();
        QVERIFY(window);
        AutoSave *autoSave = window->autoSave();
        autoSave->setIntervals(1, 3600000);
        QVERIFY(!QFileInfo::exists(journalPath()));
        typeAndWait(window, QStringLiteral("a"));
        const SafeFile::Stamp full = dataStamp();
        QVERIFY(full.size > Journal::LargeNotebookBytes);
        QVERIFY(readData(m_fixture.dataFilePath()).contains("\"H/T1a\""));
        QVERIFY(!autoSave->hasUnsaved());
        QVERIFY(!autoSave->fullTimer()->isActive());
        // A fresh journal for the file just written.
        QCOMPARE(journal().stamp, full);
        QVERIFY(journal().records.isEmpty());

        typeAndWait(window, QStringLiteral("b"));
        typeAndWait(window, QStringLiteral("c"));
        QCOMPARE(dataStamp(), full);
        QCOMPARE(journal().records.size(), 2);
        QCOMPARE(journal().records.at(1).inserted, QByteArray("c"));
        checkReplayGivesTheNotebook(window);
        // Still to be written whole, at the latest 30 s after the last full write.
        QVERIFY(autoSave->hasUnsaved());
        QVERIFY(!m_fixture.store().holds(m_fixture.notebook()));
        QVERIFY(autoSave->fullTimer()->isActive());
        // Coarse timers (these and the pauses below) may be aligned up to 5% later than asked.
        QVERIFY(autoSave->fullTimer()->remainingTime()
                <= NotebookStore::FullSaveMs + NotebookStore::FullSaveMs / 20);
        QVERIFY(autoSave->fullTimer()->remainingTime() > NotebookStore::FullSaveMs - 10000);
        // The pause before a save to the journal is shorter than before a full save.
        typeInto(window, QStringLiteral("d"));
        autoSave->setIntervals(AutoSave::DefaultQuietMs, AutoSave::DefaultLongestMs);
        typeInto(window, QStringLiteral("e"));
        QVERIFY(autoSave->quietTimer()->remainingTime()
                <= AutoSave::JournalMs + AutoSave::JournalMs / 20);
        QVERIFY(autoSave->longestTimer()->remainingTime()
                <= AutoSave::JournalMs + AutoSave::JournalMs / 20);

        // A close writes the whole file and starts the journal afresh.
        QVERIFY(window->saveOnExit());
        QVERIFY(dataStamp() != full);
        QVERIFY(readData(m_fixture.dataFilePath()).contains("\"H/T1abcde\""));
        QCOMPARE(journal().stamp, dataStamp());
        QVERIFY(journal().records.isEmpty());
        QVERIFY(!m_fixture.store().journalPending());
        QVERIFY(m_fixture.store().holds(m_fixture.notebook()));
    }

    void largeNotebookIsWrittenWholeWithinTheInterval()
    {
        MainWindow *window = openLarge();
        QVERIFY(window);
        AutoSave *autoSave = window->autoSave();
        autoSave->setIntervals(1, 3600000);
        m_fixture.store().setFullSaveIntervalForTesting(4000);
        typeAndWait(window, QStringLiteral("a"));
        const SafeFile::Stamp full = dataStamp();
        typeAndWait(window, QStringLiteral("b"));
        QCOMPARE(dataStamp(), full);
        QCOMPARE(journal().records.size(), 1);
        QVERIFY(autoSave->fullTimer()->isActive());
        // The full save comes by its timer alone, without any further change.
        QTRY_VERIFY_WITH_TIMEOUT(dataStamp() != full && !autoSave->writing(), 15000);
        QTRY_VERIFY(!autoSave->hasUnsaved());
        QVERIFY(readData(m_fixture.dataFilePath()).contains("\"H/T1ab\""));
        QCOMPARE(journal().stamp, dataStamp());
        QVERIFY(journal().records.isEmpty());
        QVERIFY(!autoSave->fullTimer()->isActive());
        QVERIFY(!autoSave->quietTimer()->isActive());
        QVERIFY(!autoSave->longestTimer()->isActive());
        QVERIFY(m_fixture.store().holds(m_fixture.notebook()));
        // After the interval without a full write, the next save is a full one again.
        QTest::qWait(4100);
        const SafeFile::Stamp second = dataStamp();
        typeAndWait(window, QStringLiteral("c"));
        QVERIFY(dataStamp() != second);
        QVERIFY(journal().records.isEmpty());
    }

    void nonTextChangesWriteTheFile_data()
    {
        QTest::addColumn<int>("what");
        QTest::newRow("task name") << 0;
        QTest::newRow("alert") << 1;
        QTest::newRow("moved task") << 2;
        QTest::newRow("font") << 3;
    }
    void nonTextChangesWriteTheFile()
    {
        QFETCH(int, what);
        MainWindow *window = openLarge();
        QVERIFY(window);
        AutoSave *autoSave = window->autoSave();
        autoSave->setIntervals(1, 3600000);
        typeAndWait(window, QStringLiteral("a"));
        typeAndWait(window, QStringLiteral("b"));
        const SafeFile::Stamp full = dataStamp();
        QCOMPARE(journal().records.size(), 1);
        Notebook &nb = m_fixture.notebook();
        bool written = false;
        const QMetaObject::Connection done
            = connect(autoSave, &AutoSave::written, [&written] { written = true; });
        switch (what) {
        case 0:
            nb.TaskName(2, 1) = QStringLiteral("Renamed");
            nb.contentChanged();
            break;
        case 1:
            nb.AlertDate(2, 1) = QDate(2031, 5, 6);
            nb.contentChanged();
            break;
        case 2:
            MoveTask(nb, *window, 1, 1, 2, MoveToPosition);
            break;
        case 3:
            nb.TextFontSize = 12;
            nb.contentChanged();
            break;
        }
        autoSave->noteChange();
        QTRY_VERIFY_WITH_TIMEOUT(written && !autoSave->writing(), 10000);
        disconnect(done);
        QVERIFY(dataStamp() != full);
        QVERIFY(!autoSave->hasUnsaved());
        QCOMPARE(journal().stamp, dataStamp());
        QVERIFY(journal().records.isEmpty());
        Notebook onDisk;
        QVERIFY(DataFile::read(readData(m_fixture.dataFilePath()), onDisk, nullptr));
        window->flushEdits();
        QCOMPARE(DataFile::write(onDisk), DataFile::write(nb));
    }

    // A notebook of a megabyte or less is saved exactly as without a journal.
    void smallNotebookIsWrittenWholeEveryTime()
    {
        MainWindow *window = openLarge(false);
        QVERIFY(window);
        AutoSave *autoSave = window->autoSave();
        autoSave->setIntervals(1, 3600000);
        QVERIFY(dataStamp().size <= Journal::LargeNotebookBytes);
        for (const QString &keys :
             { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") }) {
            const SafeFile::Stamp before = dataStamp();
            typeAndWait(window, keys);
            QVERIFY(dataStamp() != before);
            QVERIFY(!autoSave->hasUnsaved());
            QVERIFY(!autoSave->fullTimer()->isActive());
        }
        QVERIFY(readData(m_fixture.dataFilePath()).contains("\"H/T1abc\""));
        QVERIFY(!QFileInfo::exists(journalPath()));
        QVERIFY(!QDir(m_state->path()).exists(QStringLiteral("journal")));
    }

    // A close while a save is being written waits for it, then writes what came after it; the
    // file ends with the last text, never with the earlier one written last.
    void aCloseWaitsForTheSaveUnderWay()
    {
        MainWindow *window = open();
        QVERIFY(window);
        AutoSave *autoSave = window->autoSave();
        autoSave->setIntervals(1, 3600000);
        QSemaphore entered;
        window->store().setBeforeReplaceForTesting([&] {
            entered.release();
            // Long enough for the close to come while this save still runs.
            QThread::msleep(200);
        });
        typeInto(window, QStringLiteral("first"));
        QTRY_VERIFY_WITH_TIMEOUT(entered.available() > 0, 10000);
        entered.acquire();
        typeInto(window, QStringLiteral(" second"));
        QVERIFY(autoSave->writing());
        QVERIFY(window->saveOnExit());
        window->store().setBeforeReplaceForTesting({});
        QVERIFY(readData(m_fixture.dataFilePath()).contains("\"H/T1first second\""));
        QVERIFY(window->store().holds(m_fixture.notebook()));
        // The save that was under way reports in later and changes nothing.
        QTRY_VERIFY(!autoSave->writing());
        QVERIFY(readData(m_fixture.dataFilePath()).contains("\"H/T1first second\""));
    }

    // Another program writes the file while the save is being written: nothing is replaced
    // unseen, and the question comes on the window's thread, as it does for every save.
    void anOvertakenSaveAsks()
    {
        MainWindow *window = open();
        QVERIFY(window);
        AutoSave *autoSave = window->autoSave();
        autoSave->setIntervals(1, 3600000);
        const QByteArray theirs = dataFile({ group(QStringLiteral("Theirs"), 1) });
        bool wrote = false;
        window->store().setBeforeReplaceForTesting([&] {
            if (std::exchange(wrote, true))
                return;
            QSaveFile file(m_fixture.dataFilePath());
            if (file.open(QIODevice::WriteOnly) && file.write(theirs) == theirs.size())
                file.commit();
        });
        QSet<QWidget *> boxes;
        QTimer answerer;
        connect(&answerer, &QTimer::timeout, [&] {
            if (QWidget *box = QApplication::activeModalWidget()) {
                boxes.insert(box);
                QTest::keyClick(box, Qt::Key_Escape); // keep Jottero's notebook
            }
        });
        answerer.start(5);
        typeInto(window, QStringLiteral("mine"));
        QTRY_VERIFY(!autoSave->writing() && !autoSave->hasUnsaved());
        window->store().setBeforeReplaceForTesting({});
        QCOMPARE(boxes.size(), 1);
        QVERIFY(readData(m_fixture.dataFilePath()).contains("\"H/T1mine\""));
        QCOMPARE(readData(QDir(m_fixture.folder()).filePath(QStringLiteral("Jottero.dat.other"))),
                 theirs);
    }
};

QTEST_MAIN(TestAutoSave)
#include "tst_autosave.moc"
