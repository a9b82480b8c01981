// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A later start on an open notebook that names a group and a task: the running window comes to
// the front and selects them, as the reminder's "Open" asks.
#include "core/notebook/Notebook.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/mainwindow/MainWindowDriver.h"
#include "gui/mainwindow/SingleInstance.h"
#include "gui/mainwindow/TabStrip.h"

#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTest>

#include <future>

using namespace std::chrono_literals;

// Each row gives the group and task a later start names, and the 1-based group and task expected
// to be selected once it has handed over; unknown or empty names expect the starting selection of
// group 1, task 1.
class TestSecondStart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void selectsTheNamedTask_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("task");
        QTest::addColumn<int>("selectedGroup");
        QTest::addColumn<int>("selectedTask");
        QTest::newRow("task in another group") << "Work"
                                               << "W2" << 2 << 2;
        QTest::newRow("task in the shown group") << "Home"
                                                 << "T3" << 1 << 3;
        QTest::newRow("group only") << "Work"
                                    << "" << 2 << 1;
        QTest::newRow("names with spaces and accents") << "Caf\u00e9 list"
                                                       << "a b\u00fc" << 3 << 1;
        QTest::newRow("no such task: nothing changes") << "Home"
                                                       << "Nope" << 1 << 1;
        QTest::newRow("no such group: nothing changes") << "Nope"
                                                        << "T1" << 1 << 1;
        QTest::newRow("nothing named: nothing changes") << ""
                                                        << "" << 1 << 1;
    }

    void selectsTheNamedTask()
    {
        QFETCH(QString, group);
        QFETCH(QString, task);
        QFETCH(int, selectedGroup);
        QFETCH(int, selectedTask);
        Driver::WindowFixture fixture;
        // A third group whose names hold a space and non-ASCII letters, so the names must cross
        // from the later start to the window unchanged to match.
        Driver::GroupSeed accents { QStringLiteral("Caf\u00e9 list"),
                                    { QStringLiteral("a b\u00fc") } };
        QVERIFY(fixture.open({ Driver::group(QStringLiteral("Home"), 3),
                               Driver::group(QStringLiteral("Work"), 3, QStringLiteral("W")),
                               accents }));
        MainWindow *window = fixture.window();
        QCOMPARE(window->selectedGroup(), 1);
        QCOMPARE(window->selectedTask(), 1);

        // The running instance claims the notebook's data file and routes each selection a later
        // start sends to the window; asked counts how many reach it.
        SingleInstance first(fixture.dataFilePath());
        QVERIFY(first.claim());
        int asked = 0;
        first.attach(window, [&](const NotebookLock::Selection &selection) {
            ++asked;
            window->selectTaskNamed(selection.group, selection.task);
        });

        // The later start waits for the answer as it does before any event loop; this thread's
        // event loop answers it.
        auto second = std::async(std::launch::async, [path = fixture.dataFilePath(), group, task] {
            NotebookLock lock(path);
            return lock.claim(10s, { group, task });
        });
        QTRY_VERIFY(second.wait_for(0s) == std::future_status::ready);
        // The claim reports a hand-over in every row, even when the names match nothing.
        QCOMPARE(second.get(), NotebookLock::Claim::HandedOver);
        // With no group named the window is never asked; unknown names are still passed on, and
        // selectTaskNamed then leaves the selection as it was.
        QCOMPARE(asked, group.isEmpty() ? 0 : 1);
        QCOMPARE(window->selectedGroup(), selectedGroup);
        QCOMPARE(window->selectedTask(), selectedTask);
        const Notebook &nb = fixture.notebook();
        // The text box must hold the selected task's text, so the editor followed the selection
        // and not only the tabs.
        QCOMPARE(
            window->textBox()->toPlainText(),
            Driver::textOf(nb.GroupName(selectedGroup), nb.TaskName(selectedGroup, selectedTask)));
    }
};

QTEST_MAIN(TestSecondStart)
#include "tst_secondstart.moc"
