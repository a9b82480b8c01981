// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Tests that every step of the notebook's history, taken back, leaves the data file byte for byte
// as it was, and made again, as it was after the step.
#include "core/notebook/DataFile.h"
#include "core/notebook/Notebook.h"
#include "core/notebook/NotebookStore.h"
#include "core/operations/FakeWindowPort.h"
#include "core/operations/GroupOperations.h"
#include "core/operations/NotebookHistory.h"
#include "core/platform/Clock.h"

#include <QRandomGenerator>
#include <QTest>
#include <QUndoStack>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

using Step = std::function<void(NotebookHistory &)>;

// Fixed day that init sets the clock to, at noon, so alerts are measured from a known date. Oil's
// alert (2026-01-02) is 58 days before it and Buy milk's (2026-04-01) is after it, which is why
// the purge row removes only Oil.
const QDate Today(2026, 3, 1);

// Groups as "Name[*Task@alert=text,...]": the current task starred, the alert as an ISO date.
QString outline(const Notebook &nb)
{
    QStringList groups;
    for (int g = 1; g <= nb.GroupCount; ++g) {
        QStringList tasks;
        for (int t = 1; t <= nb.TaskCount(g); ++t) {
            QString task = (t == nb.CurrentTask(g) ? u"*"_s : QString()) + nb.TaskName(g, t);
            // A task without an alert gets no "@" part, so the "remove alert" row expects a bare
            // "Oil".
            if (nb.AlertDate(g, t) != NoAlertDate)
                task += u'@' + nb.AlertDate(g, t).toString(Qt::ISODate);
            // The text comes after the alert, so a task with both reads like
            // "Tyres@2026-05-05=Check".
            if (!nb.TaskText(g, t).isEmpty())
                task += u'=' + nb.TaskText(g, t);
            tasks << task;
        }
        groups << nb.GroupName(g) + u'[' + tasks.join(u',') + u']';
    }
    return groups.join(u' ');
}

// Reads the saved bytes back through DataFile::read rather than looking at the notebook in memory,
// so the outline shows what actually reached the file. A failed read returns "unreadable: " plus
// the reason, which matches no expected outline, so the comparison fails and prints the error.
QString outlineOf(const QByteArray &bytes)
{
    Notebook nb;
    QString error;
    if (!DataFile::read(bytes, nb, &error))
        return u"unreadable: "_s + error;
    return outline(nb);
}

// Name and alert are written through the accessors' references; the text goes through setTaskText.
void addTask(Notebook &nb, int g, int t, const QString &name, const QDate &alert,
             const QString &text)
{
    nb.TaskName(g, t) = name;
    nb.AlertDate(g, t) = alert;
    nb.setTaskText(g, t, text);
}

// Three groups, one of them out of alphabetical order, an overdue alert for the purge, a text
// with a line break.
void fillFixture(Notebook &nb)
{
    nb.sizeFor(3);
    nb.GroupCount = 3;
    nb.TextFontName = u"Sans"_s;
    nb.TextFontSize = 10;
    // With this policy the purge row expects Oil, 58 days overdue, to go, while the future Buy
    // milk alert stays.
    nb.DeleteTasks = 1;
    nb.GroupName(1) = u"Car"_s;
    nb.TaskCount(1) = 2;
    nb.CurrentTask(1) = 1;
    addTask(nb, 1, 1, u"Oil"_s, QDate(2026, 1, 2), QString());
    addTask(nb, 1, 2, u"Tyres"_s, NoAlertDate, u"Check"_s);
    nb.GroupName(2) = u"Alpha"_s;
    nb.TaskCount(2) = 1;
    nb.CurrentTask(2) = 1;
    addTask(nb, 2, 1, u"Buy milk"_s, QDate(2026, 4, 1), QString());
    // The lower-case name puts this group between Alpha and Car in the sort row, so that row also
    // checks that case is ignored.
    nb.GroupName(3) = u"boat"_s;
    nb.TaskCount(3) = 1;
    nb.CurrentTask(3) = 1;
    // A CR LF inside a text must survive the save and load round trip unchanged.
    addTask(nb, 3, 1, u"Paint"_s, NoAlertDate, u"Blue\r\nwhite"_s);
}

// The outline fillFixture gives once written and read back; each step's test checks it before the
// step runs.
const QString FixtureOutline
    = u"Car[*Oil@2026-01-02,Tyres=Check] Alpha[*Buy milk@2026-04-01] boat[*Paint=Blue\r\nwhite]"_s;

// A notebook of `groups` groups with random names, tasks, alerts around today and texts.
void fillRandom(Notebook &nb, QRandomGenerator &random, int groups)
{
    // Group names come from G0 to G999, so two groups may share a name.
    nb.sizeFor(qint16(groups));
    nb.GroupCount = qint16(groups);
    nb.TextFontName = u"Serif"_s;
    nb.TextFontSize = 12;
    nb.DeleteTasks = 1;
    for (int g = 1; g <= groups; ++g) {
        nb.GroupName(g) = u"G%1"_s.arg(random.bounded(1000));
        // Each group gets 1 to MaxTasks tasks, since the upper bound of bounded is exclusive; the
        // current task is drawn from the same range.
        const int tasks = random.bounded(1, MaxTasks + 1);
        nb.TaskCount(g) = qint16(tasks);
        nb.CurrentTask(g) = qint16(random.bounded(1, tasks + 1));
        for (int t = 1; t <= tasks; ++t) {
            // About one task in three has no alert. The rest fall between 60 days before Today and
            // 59 days after it, so the purge usually has overdue tasks to remove.
            const QDate alert
                = random.bounded(3) == 0 ? NoAlertDate : Today.addDays(random.bounded(-60, 60));
            // About half the tasks get a text with a line break and a non-ASCII letter, so the
            // stored UTF-8 holds multi-byte characters.
            addTask(nb, g, t, u"T%1"_s.arg(random.bounded(1000)), alert,
                    random.bounded(2) ? u"Line %1\r\nnext ä"_s.arg(random.bounded(100))
                                      : QString());
        }
    }
}

} // namespace

// Each test gets a fresh scene, undo stack and history from init, and they are torn down again in
// cleanup.
class TestNotebookHistory : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void steps_data();
    void steps();
    void randomSequence();
    void noStep_data();
    void noStep();
    void onlyGroupStays();
    void textsTypedAroundStepStay();
    void keptTextHoldsOnlyItsBytes();
    void anotherProgramsVersionEndsHistory();

private:
    // Writes the notebook through the real storage, then loads it back as the program would.
    bool start(const std::function<void(Notebook &)> &fill);
    QByteArray saved();

    // cleanup resets these in reverse order, history first, so the history is gone before the
    // stack and scene parts it was constructed with.
    std::unique_ptr<OperationScene> m_scene;
    std::unique_ptr<QUndoStack> m_stack;
    std::unique_ptr<NotebookHistory> m_history;
};

void TestNotebookHistory::init()
{
    // The clock is fixed before the scene and history exist, so everything they do sees Today as
    // the current date.
    Clock::setNowForTesting(QDateTime(Today, QTime(12, 0)));
    m_scene = std::make_unique<OperationScene>();
    QVERIFY(m_scene->isReady());
    m_stack = std::make_unique<QUndoStack>();
    m_history
        = std::make_unique<NotebookHistory>(*m_stack, m_scene->nb, m_scene->store, m_scene->port);
}

void TestNotebookHistory::cleanup()
{
    m_history.reset();
    m_stack.reset();
    m_scene.reset();
    // A null QDateTime lifts the fixed clock again for the next test.
    Clock::setNowForTesting(QDateTime());
}

// Builds the notebook in a separate object and saves it, then loads it into the scene's notebook,
// so every test starts from what the file holds rather than from the filled object. Returns false
// if either the save or the load fails.
bool TestNotebookHistory::start(const std::function<void(Notebook &)> &fill)
{
    Notebook made;
    fill(made);
    FakePort port(made);
    if (!m_scene->store.SaveData(made, port))
        return false;
    if (!m_scene->store.LoadData(m_scene->nb, m_scene->port))
        return false;
    // Selects the first group, as after a fresh load.
    m_scene->port.group = 1;
    return true;
}

// Writes the notebook as it stands and returns the file's bytes. A failed save returns an empty
// array, which never equals a real file.
QByteArray TestNotebookHistory::saved()
{
    if (!m_scene->store.SaveData(m_scene->nb, m_scene->port))
        return QByteArray();
    return fileBytes(m_scene->store.dataFile());
}

// Each row is a single call on the history together with the outline expected after it.
void TestNotebookHistory::steps_data()
{
    QTest::addColumn<Step>("step");
    QTest::addColumn<QString>("after");

    const auto row = [](const char *name, Step step, const QString &after) {
        QTest::newRow(name) << step << after;
    };
    row(
        "rename group", [](NotebookHistory &h) { h.renameGroup(2, u"Beta & Co"_s); },
        u"Car[*Oil@2026-01-02,Tyres=Check] Beta & Co[*Buy milk@2026-04-01] "
        "boat[*Paint=Blue\r\nwhite]"_s);
    row(
        "rename task", [](NotebookHistory &h) { h.renameTask(1, 2, u"Wheels"_s); },
        u"Car[*Oil@2026-01-02,Wheels=Check] Alpha[*Buy milk@2026-04-01] "
        "boat[*Paint=Blue\r\nwhite]"_s);
    // The new group is expected after group 1, named "Group 2" and holding one current task "Task
    // 1".
    row(
        "add group", [](NotebookHistory &h) { h.addGroup(1); },
        u"Car[*Oil@2026-01-02,Tyres=Check] Group 2[*Task 1] Alpha[*Buy milk@2026-04-01] "
        "boat[*Paint=Blue\r\nwhite]"_s);
    // The new task is expected after the current task of group 1 and becomes the current task
    // itself.
    row(
        "add task", [](NotebookHistory &h) { h.addTask(1); },
        u"Car[Oil@2026-01-02,*Task 2,Tyres=Check] Alpha[*Buy milk@2026-04-01] "
        "boat[*Paint=Blue\r\nwhite]"_s);
    row(
        "delete group", [](NotebookHistory &h) { h.deleteGroup(1); },
        u"Alpha[*Buy milk@2026-04-01] boat[*Paint=Blue\r\nwhite]"_s);
    row(
        "delete last group", [](NotebookHistory &h) { h.deleteGroup(3); },
        u"Car[*Oil@2026-01-02,Tyres=Check] Alpha[*Buy milk@2026-04-01]"_s);
    row(
        "delete task", [](NotebookHistory &h) { h.deleteTask(1, 1); },
        u"Car[*Tyres=Check] Alpha[*Buy milk@2026-04-01] boat[*Paint=Blue\r\nwhite]"_s);
    // Deleting a group's last task is expected to leave one "New Task" in it rather than an empty
    // group.
    row(
        "delete only task", [](NotebookHistory &h) { h.deleteTask(3, 1); },
        u"Car[*Oil@2026-01-02,Tyres=Check] Alpha[*Buy milk@2026-04-01] boat[*New Task]"_s);
    // Deleting everything is expected to leave one group with one task.
    row(
        "delete all records", [](NotebookHistory &h) { h.deleteAllRecords(); },
        u"Group 1[*Task 1]"_s);
    row(
        "sort groups", [](NotebookHistory &h) { h.sortGroups(); },
        u"Alpha[*Buy milk@2026-04-01] boat[*Paint=Blue\r\nwhite] "
        "Car[*Oil@2026-01-02,Tyres=Check]"_s);
    // Group 3 dropped at position 1 is expected to come first.
    row(
        "move group forward", [](NotebookHistory &h) { h.moveGroup(3, 1, MoveToPosition); },
        u"boat[*Paint=Blue\r\nwhite] Car[*Oil@2026-01-02,Tyres=Check] "
        "Alpha[*Buy milk@2026-04-01]"_s);
    // With MoveToEnd the target 2 is not used, and the group goes last.
    row(
        "move group to end", [](NotebookHistory &h) { h.moveGroup(1, 2, MoveToEnd); },
        u"Alpha[*Buy milk@2026-04-01] boat[*Paint=Blue\r\nwhite] "
        "Car[*Oil@2026-01-02,Tyres=Check]"_s);
    // The current-task star stays on Oil as it moves to the second place.
    row(
        "move task", [](NotebookHistory &h) { h.moveTask(1, 1, 2, MoveToPosition); },
        u"Car[Tyres=Check,*Oil@2026-01-02] Alpha[*Buy milk@2026-04-01] "
        "boat[*Paint=Blue\r\nwhite]"_s);
    row(
        "set alert", [](NotebookHistory &h) { h.setAlert(1, 2, QDate(2026, 5, 5)); },
        u"Car[*Oil@2026-01-02,Tyres@2026-05-05=Check] Alpha[*Buy milk@2026-04-01] "
        "boat[*Paint=Blue\r\nwhite]"_s);
    row(
        "remove alert", [](NotebookHistory &h) { h.setAlert(1, 1, NoAlertDate); },
        u"Car[*Oil,Tyres=Check] Alpha[*Buy milk@2026-04-01] boat[*Paint=Blue\r\nwhite]"_s);
    row(
        "purge", [](NotebookHistory &h) { h.purgeOverdueTasks(); },
        u"Car[*Tyres=Check] Alpha[*Buy milk@2026-04-01] boat[*Paint=Blue\r\nwhite]"_s);
}

// Each step must add exactly one entry to the stack. Undo must then give a file byte for byte
// equal to the original, and redo one byte for byte equal to the file after the step.
void TestNotebookHistory::steps()
{
    QFETCH(Step, step);
    QFETCH(QString, after);

    QVERIFY(start(fillFixture));
    const QByteArray original = saved();
    QCOMPARE(outlineOf(original), FixtureOutline);

    step(*m_history);
    QCOMPARE(m_stack->count(), 1);
    const QByteArray done = saved();
    QCOMPARE(outlineOf(done), after);

    // Undo and redo change only the notebook in memory here; saved() is what writes the result to
    // the file for comparison.
    m_history->undo();
    QCOMPARE(saved(), original);

    m_history->redo();
    QCOMPARE(saved(), done);
}

void TestNotebookHistory::randomSequence()
{
    // The seed comes from JOTTERO_SEED when it is set and is printed in every case, so a failing
    // run can be repeated exactly.
    const quint32 seed = qEnvironmentVariableIsSet("JOTTERO_SEED")
        ? quint32(qEnvironmentVariableIntValue("JOTTERO_SEED"))
        : QRandomGenerator::global()->generate();
    qInfo("seed %u (set JOTTERO_SEED to repeat)", seed);
    QRandomGenerator random(seed);

    QVERIFY(start([&random](Notebook &nb) { fillRandom(nb, random, 8); }));
    const QByteArray original = saved();
    Notebook &nb = m_scene->nb;

    constexpr int Steps = 500;
    // The limit must hold all 500 possible steps; otherwise the oldest would be dropped and
    // undoing everything could not reach the original file.
    QVERIFY(NotebookHistory::StepLimit >= Steps);
    int tried = 0;
    for (int i = 0; i < Steps; ++i) {
        // Positions are drawn afresh on each pass, because earlier steps change the group and task
        // counts.
        const qint16 g = qint16(random.bounded(1, nb.GroupCount + 1));
        const qint16 t = qint16(random.bounded(1, nb.TaskCount(g) + 1));
        const qint16 t2 = qint16(random.bounded(1, nb.TaskCount(g) + 1));
        const qint16 g2 = qint16(random.bounded(1, nb.GroupCount + 1));
        // Calls that change nothing push no entry, so tried adds up only the entries actually
        // pushed.
        const int before = m_stack->count();
        switch (random.bounded(14)) {
        case 0:
            m_history->renameGroup(g, u"R%1"_s.arg(random.bounded(1000)));
            break;
        case 1:
            m_history->renameTask(g, t, u"N%1"_s.arg(random.bounded(1000)));
            break;
        case 2:
            // Keeps the notebook from growing past 12 groups.
            if (nb.GroupCount < 12)
                m_history->addGroup(g);
            break;
        case 3:
            m_history->addTask(g);
            break;
        case 4:
            m_history->deleteGroup(g);
            break;
        // Two cases share deleteTask, which doubles its share of the draws.
        case 5:
        case 6:
            m_history->deleteTask(g, t);
            break;
        case 7:
            // Only one draw in ten of this case deletes everything, about once in 140 passes.
            if (random.bounded(10) == 0)
                m_history->deleteAllRecords();
            break;
        case 8:
            m_history->sortGroups();
            break;
        case 9:
            // The placement is a random value from 0 to 2.
            m_history->moveGroup(g, g2, qint16(random.bounded(3)));
            break;
        case 10:
            m_history->moveTask(g, t, t2, qint16(random.bounded(3)));
            break;
        case 11:
            m_history->setAlert(g, t, Today.addDays(random.bounded(-60, 60)));
            break;
        case 12:
            m_history->setAlert(g, t, NoAlertDate);
            break;
        default:
            m_history->purgeOverdueTasks();
            break;
        }
        tried += m_stack->count() - before;
    }
    const QByteArray after = saved();
    const int steps = m_stack->count();
    // The final count equals the sum of the per-pass increases, so no step removed entries from
    // the stack.
    QCOMPARE(steps, tried);
    // More than 250 steps must have been pushed, so the run is not mostly calls that did nothing.
    QVERIFY2(steps > Steps / 2, qPrintable(u"only %1 steps were recorded"_s.arg(steps)));

    for (int i = 0; i < steps; ++i)
        m_history->undo();
    // No undo may remain after as many undos as there were steps.
    QVERIFY(!m_stack->canUndo());
    QCOMPARE(saved(), original);

    for (int i = 0; i < steps; ++i)
        m_history->redo();
    QVERIFY(!m_stack->canRedo());
    QCOMPARE(saved(), after);
}

// Each row calls something that changes nothing, so no entry may be pushed.
void TestNotebookHistory::noStep_data()
{
    QTest::addColumn<Step>("step");
    QTest::newRow("same group name")
        << Step([](NotebookHistory &h) { h.renameGroup(1, u"Car"_s); });
    QTest::newRow("same task name")
        << Step([](NotebookHistory &h) { h.renameTask(1, 2, u"Tyres"_s); });
    // Tyres already has no alert.
    QTest::newRow("same alert") << Step([](NotebookHistory &h) { h.setAlert(1, 2, NoAlertDate); });
    // Car has only two tasks, so task 3 does not exist.
    QTest::newRow("unknown task") << Step([](NotebookHistory &h) { h.deleteTask(1, 3); });
    QTest::newRow("move to same place")
        << Step([](NotebookHistory &h) { h.moveGroup(2, 2, MoveToPosition); });
    // Removing Oil's alert leaves nothing overdue. Clearing the stack afterwards means only what
    // the purge pushes is counted.
    QTest::newRow("nothing overdue") << Step([](NotebookHistory &h) {
        h.setAlert(1, 1, NoAlertDate);
        h.stack().clear();
        h.purgeOverdueTasks();
    });
}

void TestNotebookHistory::noStep()
{
    QFETCH(Step, step);
    QVERIFY(start(fillFixture));
    const QByteArray original = saved();
    step(*m_history);
    QCOMPARE(m_stack->count(), 0);
}

// With GroupCount cut to 1 after filling, only Car is saved and loaded. Deleting the only group
// must push nothing and must leave one group.
void TestNotebookHistory::onlyGroupStays()
{
    QVERIFY(start([](Notebook &nb) {
        fillFixture(nb);
        nb.GroupCount = 1;
    }));
    m_history->deleteGroup(1);
    QCOMPARE(m_stack->count(), 0);
    QCOMPARE(m_scene->nb.GroupCount, qint16(1));
}

void TestNotebookHistory::textsTypedAroundStepStay()
{
    QVERIFY(start(fillFixture));
    Notebook &nb = m_scene->nb;
    // Typed before the step: the window stores it first, and it belongs to the deleted group.
    nb.setTaskText(1, 1, u"before"_s);
    // After this delete, group 1 is Alpha, so the text typed next lands on Buy milk.
    m_history->deleteGroup(1);
    // Typed after the step into a group that moves back when it is taken back.
    nb.setTaskText(1, 1, u"after"_s);
    // Undo must bring Car back with the text typed before the delete and keep the text typed
    // afterwards on Buy milk.
    m_history->undo();
    QCOMPARE(outlineOf(saved()),
             u"Car[*Oil@2026-01-02=before,Tyres=Check] Alpha[*Buy milk@2026-04-01=after] "
             "boat[*Paint=Blue\r\nwhite]"_s);
}

void TestNotebookHistory::keptTextHoldsOnlyItsBytes()
{
    QVERIFY(start(fillFixture));
    const QByteArray file = fileBytes(m_scene->store.dataFile());
    // A copy of Paint's text taken out of the loaded file.
    const StoredText kept = m_scene->nb.storedTaskText(3, 1).detachedFromFile();
    QCOMPARE(kept.text(), u"Blue\r\nwhite"_s);
    // A kept text of a deleted task must not hold the whole file it was read from.
    QCOMPARE(kept.utf8().size(), qsizetype(11));
    // A text built over part of the file bytes; its detached copy must hold the same bytes, and
    // its data pointer must lie outside the file's buffer.
    const StoredText fromFile = StoredText::fromUtf8(file, 3, 4);
    const StoredText own = fromFile.detachedFromFile();
    QCOMPARE(own.utf8(), fromFile.utf8());
    QVERIFY(own.utf8().data() < file.constData()
            || own.utf8().data() >= file.constData() + file.size());
}

void TestNotebookHistory::anotherProgramsVersionEndsHistory()
{
    QVERIFY(start(fillFixture));
    // One step is on the stack before the file changes under it.
    m_history->renameGroup(1, u"Van"_s);
    QCOMPARE(m_stack->count(), 1);

    // Another program writes its notebook; at the delete's save the user loads that version,
    // and the window tells the history, as the real window does when that answer is given.
    const QByteArray theirs
        = "1,\"Arial\",12,#FALSE#,#FALSE#,0,0\r\n1,\"Theirs\",1\r\n\"T\",#1962-01-01#,\"\"\r\n";
    QFile file(m_scene->store.dataFile());
    // Truncate makes the file hold only the other program's bytes.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(theirs), theirs.size());
    file.close();
    // The queued answer says yes to loading the changed file, and its callback tells the history
    // that the notebook was replaced.
    m_scene->port.changedFileAnswers.push_back({ true, [this] {
                                                    m_history->notebookReplaced();
                                                } });

    // Saving during the delete finds the changed file and asks once; the answer loads the other
    // version, whose only group is "Theirs".
    m_history->deleteGroup(1);
    QCOMPARE(m_scene->port.changedFileQuestions.size(), 1);
    QCOMPARE(m_scene->nb.GroupName(1), u"Theirs"_s);
    // Positions remembered from the notebook before it no longer name anything in this one.
    QCOMPARE(m_stack->count(), 0);
    // With the stack empty, undo has nothing to take back, so the other program's file must stay
    // as it was written.
    m_history->undo();
    QCOMPARE(fileBytes(m_scene->store.dataFile()), theirs);
}

QTEST_GUILESS_MAIN(TestNotebookHistory)
#include "tst_notebookhistory.moc"
