// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The notebook merge: a table of cases with their exact files, and seeded random scenarios in
// which two sides edit one base independently: nothing either side added or both kept is lost,
// one-sided changes are taken exactly, and the result does not depend on anything but the input.
#include "core/notebook/DataFile.h"
#include "core/notebook/LineMerge.h"
#include "core/notebook/Notebook.h"
#include "core/notebook/NotebookMerge.h"

#include <QRandomGenerator>
#include <QSet>
#include <QTest>

namespace {

// Label is passed to every merge and to startMarker, so marker lines in expected texts equal the
// ones the merge writes.
const QString Label = QStringLiteral("2026-12-13 10:10");

// TaskModel is a plain description of one task. toNotebook joins its lines with LF to make the
// task text.
struct TaskModel
{
    QString name;
    QDate alert = NoAlertDate;
    QStringList lines;
};

struct GroupModel
{
    QString name;
    // current is the 1-based index of the group's current task, and toNotebook copies it to
    // CurrentTask.
    int current = 1;
    QVector<TaskModel> tasks;
};

struct Model
{
    // These defaults apply to every model, so font settings differ between sides only where a test
    // sets them.
    QString font = QStringLiteral("Sans");
    qint16 size = 10;
    QVector<GroupModel> groups;
};

// toNotebook builds a Notebook from a model. The notebook counts groups and tasks from 1 while the
// vectors count from 0, hence the g - 1 and t - 1.
Notebook toNotebook(const Model &m)
{
    Notebook nb;
    nb.TextFontName = m.font;
    nb.TextFontSize = m.size;
    // sizeFor is called with the group count before any indexed field of a group is written.
    nb.sizeFor(qint16(m.groups.size()));
    nb.GroupCount = qint16(m.groups.size());
    for (int g = 1; g <= nb.GroupCount; ++g) {
        const GroupModel &group = m.groups.at(g - 1);
        nb.GroupName(g) = group.name;
        nb.TaskCount(g) = qint16(group.tasks.size());
        nb.CurrentTask(g) = qint16(group.current);
        for (int t = 1; t <= nb.TaskCount(g); ++t) {
            const TaskModel &task = group.tasks.at(t - 1);
            nb.TaskName(g, t) = task.name;
            nb.AlertDate(g, t) = task.alert;
            // An empty line list gives an empty text, and ["milk", "eggs"] gives "milk\neggs".
            nb.setTaskText(g, t, task.lines.join(QLatin1Char('\n')));
        }
    }
    return nb;
}

// Tests compare notebooks by their written file bytes, so two notebooks count as equal when
// DataFile::write gives the same bytes for both.
QByteArray bytes(const Notebook &nb)
{
    return DataFile::write(nb);
}

// Every line of every text, and every task's name.
QSet<QString> linesOf(const Notebook &nb)
{
    // Collecting into a set drops order and duplicates. Checks on it can only tell whether a line
    // is present somewhere.
    QSet<QString> lines;
    for (int g = 1; g <= nb.GroupCount; ++g)
        for (int t = 1; t <= nb.TaskCount(g); ++t)
            for (const QString &line : LineMerge::lines(nb.TaskText(g, t)))
                lines.insert(line);
    return lines;
}

QSet<QString> taskNamesOf(const Notebook &nb)
{
    QSet<QString> names;
    for (int g = 1; g <= nb.GroupCount; ++g)
        for (int t = 1; t <= nb.TaskCount(g); ++t)
            names.insert(nb.TaskName(g, t));
    return names;
}

// Random edits with names and lines no other edit makes, so that what each side added can be
// told apart from what it kept.
class Editor
{
public:
    // The side tag goes into every string the editor makes. Editors tagged "b", "o" and "t"
    // therefore never produce the same string.
    Editor(quint32 seed, const QString &side)
        : m_random(seed)
        , m_side(side)
    {
    }

    // The counter is shared by all kinds of string, so each call gives a new number. For example,
    // side "o", what "line" and a counter at 2 give "o-line-3".
    QString fresh(const char *what)
    {
        return QStringLiteral("%1-%2-%3").arg(m_side, QLatin1String(what)).arg(++m_next);
    }
    // below returns a value from 0 to n - 1.
    int below(int n) { return int(m_random.bounded(quint32(n))); }

    // The base has 1 to 6 groups, each with 1 to MaxTasks tasks, and each task has 0 to 5 lines.
    // The current task is chosen within the group's own task count.
    Model base()
    {
        Model m;
        const int groups = 1 + below(6);
        for (int g = 0; g < groups; ++g) {
            GroupModel group { fresh("group"), 1, {} };
            const int tasks = 1 + below(MaxTasks);
            for (int t = 0; t < tasks; ++t) {
                TaskModel task { fresh("task"), NoAlertDate, {} };
                const int lines = below(6);
                for (int l = 0; l < lines; ++l)
                    task.lines.append(fresh("line"));
                group.tasks.append(task);
            }
            group.current = 1 + below(tasks);
            m.groups.append(group);
        }
        return m;
    }

    // Each edit first picks a group and a task, then one of eleven kinds of change. Cases 0 to 8
    // work through the group and task references, which stay valid because those cases do not
    // resize m.groups.
    void edit(Model &m)
    {
        const int edits = 1 + below(4);
        for (int e = 0; e < edits; ++e) {
            GroupModel &group = m.groups[below(int(m.groups.size()))];
            TaskModel &task = group.tasks[below(int(group.tasks.size()))];
            switch (below(11)) {
            case 0: // a line added
                // The position can equal the line count, so a line may also be appended.
                task.lines.insert(below(int(task.lines.size()) + 1), fresh("line"));
                break;
            case 1: // a line deleted
                if (!task.lines.isEmpty())
                    task.lines.removeAt(below(int(task.lines.size())));
                break;
            case 2: // a line changed
                if (!task.lines.isEmpty())
                    task.lines[below(int(task.lines.size()))] = fresh("line");
                break;
            case 3:
                task.name = fresh("task");
                break;
            case 4:
                task.alert = QDate(2026, 1, 1).addDays(below(400));
                break;
            case 5:
                group.name = fresh("group");
                break;
            case 6: // a task added
                // A task is only added while the group is below MaxTasks, so the model stays
                // within the limit.
                if (group.tasks.size() < MaxTasks)
                    group.tasks.insert(below(int(group.tasks.size()) + 1),
                                       TaskModel { fresh("task"), NoAlertDate, { fresh("line") } });
                break;
            case 7: // a task deleted
                // A group keeps at least one task. The current index is clamped so it never points
                // past the last task.
                if (group.tasks.size() > 1) {
                    group.tasks.removeAt(below(int(group.tasks.size())));
                    group.current = qMin(group.current, int(group.tasks.size()));
                }
                break;
            case 8: // a task moved within its group
                group.tasks.move(below(int(group.tasks.size())), below(int(group.tasks.size())));
                break;
            case 9: // a group added or deleted
                // When the group count is below MaxGroups, a new group is added half the time;
                // otherwise a group is deleted if more than one remains. At MaxGroups, this case
                // can only delete.
                if (below(2) == 0 && m.groups.size() < MaxGroups)
                    m.groups.insert(
                        below(int(m.groups.size()) + 1),
                        GroupModel {
                            fresh("group"),
                            1,
                            { TaskModel { fresh("task"), NoAlertDate, { fresh("line") } } } });
                else if (m.groups.size() > 1)
                    m.groups.removeAt(below(int(m.groups.size())));
                return; // the references above may be stale
            case 10: // a group moved
                m.groups.move(below(int(m.groups.size())), below(int(m.groups.size())));
                // Moving groups leaves the group and task references pointing at other groups, so
                // the edits end here too.
                return;
            }
        }
    }

private:
    // The generator is seeded per editor, so a scenario replays exactly from its seed.
    QRandomGenerator m_random;
    QString m_side;
    int m_next = 0;
};

} // namespace

class TestNotebookMerge : public QObject
{
    Q_OBJECT

private slots:
    void cases_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("texts of different tasks") << QStringLiteral("texts");
        QTest::newRow("same text, different lines") << QStringLiteral("lines");
        QTest::newRow("same line both sides") << QStringLiteral("conflict");
        QTest::newRow("tasks added on both") << QStringLiteral("adds");
        QTest::newRow("too many tasks") << QStringLiteral("full");
        QTest::newRow("renamed differently") << QStringLiteral("rename");
        QTest::newRow("deleted here, edited there") << QStringLiteral("deleteEdit");
        QTest::newRow("groups added on both") << QStringLiteral("groups");
        QTest::newRow("too many groups") << QStringLiteral("manyGroups");
    }

    void cases()
    {
        QFETCH(QString, change);
        Model base;
        base.groups = {
            GroupModel {
                QStringLiteral("Home"),
                1,
                { TaskModel { QStringLiteral("Shop"),
                              NoAlertDate,
                              { QStringLiteral("milk"), QStringLiteral("eggs") } },
                  TaskModel { QStringLiteral("Fix"), NoAlertDate, { QStringLiteral("door") } } } },
            GroupModel { QStringLiteral("Work"),
                         1,
                         { TaskModel { QStringLiteral("Mail"), NoAlertDate, {} } } }
        };
        // Each branch below changes ours and theirs and writes the expected result into expected,
        // which starts equal to base. When merges is false, the merge is expected to refuse and
        // report a reason.
        Model ours = base, theirs = base, expected = base;
        bool merges = true;
        QStringList conflicts;
        if (change == QLatin1String("texts")) {
            ours.groups[0].tasks[0].lines.append(QStringLiteral("bread"));
            theirs.groups[1].tasks[0].lines.append(QStringLiteral("reply"));
            expected.groups[0].tasks[0].lines.append(QStringLiteral("bread"));
            expected.groups[1].tasks[0].lines.append(QStringLiteral("reply"));
        } else if (change == QLatin1String("lines")) {
            ours.groups[0].tasks[0].lines[0] = QStringLiteral("oat milk");
            theirs.groups[0].tasks[0].lines[1] = QStringLiteral("6 eggs");
            // The two edits touch different lines of one text, so both are taken without a
            // conflict.
            expected.groups[0].tasks[0].lines
                = { QStringLiteral("oat milk"), QStringLiteral("6 eggs") };
        } else if (change == QLatin1String("conflict")) {
            ours.groups[0].tasks[0].lines[0] = QStringLiteral("oat milk");
            theirs.groups[0].tasks[0].lines[0] = QStringLiteral("soy milk");
            // Both sides change "milk". Ours' line comes first, then theirs' line between the
            // markers. The task is listed as "Group / Task".
            expected.groups[0].tasks[0].lines
                = { QStringLiteral("oat milk"), LineMerge::startMarker(Label),
                    QStringLiteral("soy milk"), LineMerge::endMarker(), QStringLiteral("eggs") };
            conflicts = { QStringLiteral("Home / Shop") };
        } else if (change == QLatin1String("adds")) {
            ours.groups[0].tasks.append(TaskModel { QStringLiteral("Mine"), NoAlertDate, {} });
            theirs.groups[0].tasks.append(TaskModel { QStringLiteral("Yours"), NoAlertDate, {} });
            // The tasks both sides appended come out with ours' task before theirs'.
            expected.groups[0].tasks.append(ours.groups[0].tasks.last());
            expected.groups[0].tasks.append(theirs.groups[0].tasks.last());
        } else if (change == QLatin1String("full")) {
            // Each side appends two tasks to Home, which starts with two. The merge is expected to
            // refuse this case.
            for (int i = 0; i < 2; ++i) {
                ours.groups[0].tasks.append(
                    TaskModel { QStringLiteral("O%1").arg(i), NoAlertDate, {} });
                theirs.groups[0].tasks.append(
                    TaskModel { QStringLiteral("T%1").arg(i), NoAlertDate, {} });
            }
            merges = false;
        } else if (change == QLatin1String("rename")) {
            ours.groups[1].name = QStringLiteral("Office");
            theirs.groups[1].name = QStringLiteral("Job");
            // Renaming the same group differently on both sides is expected to make the merge
            // refuse rather than pick one name.
            merges = false;
        } else if (change == QLatin1String("deleteEdit")) {
            ours.groups[0].tasks.removeAt(1);
            theirs.groups[0].tasks[1].lines = { QStringLiteral("door and window") };
            // Ours deletes Fix while theirs edits its text. The task survives with theirs' text,
            // and no conflict is listed.
            expected.groups[0].tasks[1].lines = theirs.groups[0].tasks[1].lines;
        } else if (change == QLatin1String("groups")) {
            ours.groups.insert(
                0,
                GroupModel { QStringLiteral("A"),
                             1,
                             { TaskModel { QStringLiteral("a"), NoAlertDate, {} } } });
            theirs.groups.append(GroupModel {
                QStringLiteral("Z"), 1, { TaskModel { QStringLiteral("z"), NoAlertDate, {} } } });
            // A group added at the front by ours stays first, and a group appended by theirs stays
            // last.
            expected.groups.insert(0, ours.groups.first());
            expected.groups.append(theirs.groups.last());
        } else if (change == QLatin1String("manyGroups")) {
            // 25 groups from each side plus the two in the base make 52. The merge is expected to
            // refuse this case.
            for (int i = 0; i < 25; ++i) {
                ours.groups.append(
                    GroupModel { QStringLiteral("O%1").arg(i),
                                 1,
                                 { TaskModel { QStringLiteral("t"), NoAlertDate, {} } } });
                theirs.groups.append(
                    GroupModel { QStringLiteral("T%1").arg(i),
                                 1,
                                 { TaskModel { QStringLiteral("t"), NoAlertDate, {} } } });
            }
            merges = false;
        }
        const NotebookMerge::Result result
            = NotebookMerge::merge(toNotebook(base), toNotebook(ours), toNotebook(theirs), Label);
        QCOMPARE(result.merged, merges);
        // On refusal, only a non-empty reason is checked and the notebook is not compared.
        if (!merges) {
            QVERIFY(!result.reason.isEmpty());
            return;
        }
        QCOMPARE(bytes(result.notebook), bytes(toNotebook(expected)));
        QCOMPARE(result.conflicts, conflicts);
    }

    void alertsAndSettings()
    {
        Model base;
        base.groups = { GroupModel {
            QStringLiteral("G"), 1, { TaskModel { QStringLiteral("t"), NoAlertDate, {} } } } };
        Model ours = base, theirs = base;
        ours.groups[0].tasks[0].alert = QDate(2026, 5, 1);
        theirs.groups[0].tasks[0].alert = QDate(2026, 6, 1);
        // Only theirs changes the font size, and the merge takes that change.
        theirs.size = 14;
        const NotebookMerge::Result result
            = NotebookMerge::merge(toNotebook(base), toNotebook(ours), toNotebook(theirs), Label);
        QVERIFY(result.merged);
        // Alerts changed differently: this program's is kept, and the task is listed.
        QCOMPARE(result.notebook.AlertDate(1, 1), QDate(2026, 5, 1));
        QCOMPARE(result.conflicts, QStringList { QStringLiteral("G / t") });
        QCOMPARE(result.notebook.TextFontSize, qint16(14));
    }

    // Without a base, the two notebooks share Home, Shop and the line "milk". The lines after
    // "milk" clash. Ours' task Mine and theirs' group Theirs each exist on one side only, and both
    // are kept.
    void twoWayKeepsBoth()
    {
        Model ours;
        ours.groups
            = { GroupModel { QStringLiteral("Home"),
                             1,
                             { TaskModel { QStringLiteral("Shop"),
                                           NoAlertDate,
                                           { QStringLiteral("milk"), QStringLiteral("tea") } },
                               TaskModel { QStringLiteral("Mine"), NoAlertDate, {} } } } };
        Model theirs;
        theirs.groups
            = { GroupModel { QStringLiteral("Home"),
                             1,
                             { TaskModel { QStringLiteral("Shop"),
                                           NoAlertDate,
                                           { QStringLiteral("milk"), QStringLiteral("jam") } } } },
                GroupModel { QStringLiteral("Theirs"),
                             1,
                             { TaskModel { QStringLiteral("x"), NoAlertDate, {} } } } };
        const NotebookMerge::Result result
            = NotebookMerge::mergeTwoWay(toNotebook(ours), toNotebook(theirs), Label);
        QVERIFY(result.merged);
        Model expected = ours;
        expected.groups[0].tasks[0].lines
            = { QStringLiteral("milk"), QStringLiteral("tea"), LineMerge::startMarker(Label),
                QStringLiteral("jam"), LineMerge::endMarker() };
        expected.groups.append(theirs.groups[1]);
        QCOMPARE(bytes(result.notebook), bytes(toNotebook(expected)));
        QCOMPARE(result.conflicts, QStringList { QStringLiteral("Home / Shop") });
        // Merging a copy with itself changes nothing.
        const NotebookMerge::Result same
            = NotebookMerge::mergeTwoWay(toNotebook(ours), toNotebook(ours), Label);
        QVERIFY(same.merged);
        QCOMPARE(bytes(same.notebook), bytes(toNotebook(ours)));
    }

    void randomScenarios()
    {
        // The seed can come from an environment variable, so a failing run can be repeated
        // exactly.
        const quint32 seed = qEnvironmentVariableIsSet("JOTTERO_SEED")
            ? quint32(qEnvironmentVariableIntValue("JOTTERO_SEED"))
            : 20261213u;
        int merged = 0;
        constexpr int Scenarios = 1500;
        for (int n = 0; n < Scenarios; ++n) {
            // Every failure message carries the seed and the scenario number, so the scenario can
            // be found again.
            const QString where = QStringLiteral("seed %1 scenario %2").arg(seed).arg(n);
            // The seeds seed + 3n, + 1 and + 2 give each editor in a run its own seed, and each
            // scenario its own base.
            Editor start(seed + quint32(n) * 3, QStringLiteral("b"));
            Editor left(seed + quint32(n) * 3 + 1, QStringLiteral("o"));
            Editor right(seed + quint32(n) * 3 + 2, QStringLiteral("t"));
            const Model baseModel = start.base();
            Model oursModel = baseModel, theirsModel = baseModel;
            left.edit(oursModel);
            right.edit(theirsModel);
            const Notebook base = toNotebook(baseModel);
            const Notebook ours = toNotebook(oursModel);
            const Notebook theirs = toNotebook(theirsModel);

            // With itself, and with one side unchanged, the result is exactly the other side.
            QVERIFY2(bytes(NotebookMerge::merge(ours, ours, ours, Label).notebook) == bytes(ours),
                     qPrintable(where));
            QVERIFY2(bytes(NotebookMerge::merge(base, ours, base, Label).notebook) == bytes(ours),
                     qPrintable(where));
            QVERIFY2(bytes(NotebookMerge::merge(base, base, theirs, Label).notebook)
                         == bytes(theirs),
                     qPrintable(where));

            const QSet<QString> baseLines = linesOf(base);
            const QSet<QString> oursLines = linesOf(ours);
            const QSet<QString> theirsLines = linesOf(theirs);
            // mustKeep holds every line either side added, plus every line both sides still have.
            QSet<QString> mustKeep
                = (oursLines - baseLines) + (theirsLines - baseLines) + (oursLines & theirsLines);
            // An empty text has one empty line; no line of anything.
            mustKeep.remove(QString());
            const QSet<QString> baseNames = taskNamesOf(base);
            // Task names are fresh strings, so a name not in the base was added or renamed by that
            // side.
            const QSet<QString> addedNames
                = (taskNamesOf(ours) - baseNames) + (taskNamesOf(theirs) - baseNames);
            // The merge runs with ours and theirs in both orders. Each order runs twice, and the
            // two results must match in the flag, the bytes and the conflicts.
            for (bool swapped : { false, true }) {
                const Notebook &a = swapped ? theirs : ours;
                const Notebook &b = swapped ? ours : theirs;
                const NotebookMerge::Result result = NotebookMerge::merge(base, a, b, Label);
                const NotebookMerge::Result again = NotebookMerge::merge(base, a, b, Label);
                QVERIFY2(result.merged == again.merged
                             && bytes(result.notebook) == bytes(again.notebook)
                             && result.conflicts == again.conflicts,
                         qPrintable(where));
                if (!result.merged) {
                    QVERIFY2(!result.reason.isEmpty(), qPrintable(where));
                    continue;
                }
                merged += 1;
                const Notebook &m = result.notebook;
                // A merged notebook must stay within the group and task limits, and each current
                // task must be a real task.
                QVERIFY2(m.GroupCount >= 1 && m.GroupCount <= MaxGroups, qPrintable(where));
                for (int g = 1; g <= m.GroupCount; ++g)
                    QVERIFY2(m.TaskCount(g) >= 1 && m.TaskCount(g) <= MaxTasks
                                 && m.CurrentTask(g) >= 1 && m.CurrentTask(g) <= m.TaskCount(g),
                             qPrintable(where));
                const QSet<QString> lost = mustKeep - linesOf(m);
                QVERIFY2(lost.isEmpty(),
                         qPrintable(where + QStringLiteral(": lost ")
                                    + QStringList(lost.values()).join(QLatin1Char(' '))));
                // Every task name either side added must still appear as some task's name.
                const QSet<QString> lostNames = addedNames - taskNamesOf(m);
                QVERIFY2(lostNames.isEmpty(), qPrintable(where));
                // A line both sides deleted stays deleted.
                const QSet<QString> goneOnBoth = baseLines - oursLines - theirsLines;
                QVERIFY2((goneOnBoth & linesOf(m)).isEmpty(), qPrintable(where));
                // Without conflicts, a line one side deleted and the other kept stays deleted,
                // as long as no task was renamed, added or deleted on either side.
                if (result.conflicts.isEmpty() && taskNamesOf(a) == baseNames
                    && taskNamesOf(b) == baseNames) {
                    const QSet<QString> aLines = linesOf(a);
                    const QSet<QString> bLines = linesOf(b);
                    const QSet<QString> mLines = linesOf(m);
                    // A base line that only one side still has was deleted by the other side, so
                    // it must not appear in the result.
                    for (const QString &line : baseLines)
                        if (!line.isEmpty() && aLines.contains(line) != bLines.contains(line))
                            QVERIFY2(!mLines.contains(line), qPrintable(where));
                }
            }
        }
        // Most scenarios merge; the rest hit a limit or a clash of names.
        QVERIFY2(merged > Scenarios, qPrintable(QString::number(merged)));
    }
};

QTEST_GUILESS_MAIN(TestNotebookMerge)
#include "tst_notebookmerge.moc"
