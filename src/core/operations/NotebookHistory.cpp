// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Undoable notebook operations: the operation runs first as it always did; its step remembers
// only what it moved or replaced, so taking it back keeps everything else, texts typed since
// included.
#include "core/operations/NotebookHistory.h"

#include "core/notebook/Notebook.h"
#include "core/notebook/NotebookStore.h"
#include "core/notebook/WindowPort.h"
#include "core/operations/GroupOperations.h"
#include "core/operations/Purge.h"
#include "core/operations/TaskOperations.h"

#include <QUndoCommand>
#include <QUndoStack>

#include <utility>
#include <vector>

namespace {

// Wraps a name in straight double quotes for a step's text in the undo list; the name itself is
// not escaped.
QString quoted(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// A kept task holds its own bytes, not the whole file it was read from.
Notebook::TaskSlot kept(Notebook::TaskSlot task)
{
    task.text = task.text.detachedFromFile();
    return task;
}

// Index 0 is cleared too. Only slots 1..taskCount keep their content, each detached from the file.
Notebook::GroupSlot kept(Notebook::GroupSlot group)
{
    for (int t = 0; t <= MaxTasks; ++t) {
        auto &task = group.tasks[size_t(t)];
        // Slots past the last task hold nothing the file keeps.
        task = t >= 1 && t <= group.taskCount ? kept(std::move(task)) : Notebook::TaskSlot();
    }
    return group;
}

// The base of every step. The operation has already changed the notebook when its step is pushed,
// and each subclass only swaps, takes or inserts the slots it touched. Both directions end with
// contentChanged.
class NotebookStep : public QUndoCommand
{
public:
    NotebookStep(Notebook &nb, WindowPort &port, const QString &text)
        : m_nb(nb)
        , m_port(port)
    {
        setText(text);
    }

    // Steps are recorded once their operation has run: the first redo finds it done.
    void redo() final
    {
        // QUndoStack::push calls redo at once. The operation already ran, so that call only clears
        // the flag, and later redos run forward().
        if (m_done) {
            m_done = false;
            return;
        }
        forward();
        m_nb.contentChanged();
    }
    void undo() final
    {
        back();
        m_nb.contentChanged();
    }

protected:
    virtual void forward() = 0;
    virtual void back() = 0;

    // The strips show the notebook again, with group g selected and its current task shown.
    void show(int g)
    {
        m_port.FillGroupTabs();
        // Clamped so that a group number past the end after a removal still selects an existing
        // group.
        m_port.selectGroup(qBound(1, g, int(m_nb.GroupCount)));
    }

    Notebook &m_nb;
    WindowPort &m_port;

private:
    bool m_done = true;
};

// Undo takes the added group out and keeps it, with any name or text given to it since, so redo
// puts back that same group.
class AddGroupStep final : public NotebookStep
{
public:
    AddGroupStep(Notebook &nb, WindowPort &port, int at, int selectedBefore)
        : NotebookStep(nb, port, QStringLiteral("Add Group"))
        , m_at(at)
        , m_selectedBefore(selectedBefore)
    {
    }

private:
    void back() override
    {
        m_group = kept(m_nb.takeGroup(m_at));
        show(m_selectedBefore);
    }
    void forward() override
    {
        // std::exchange leaves m_group empty, so the notebook and the step never both hold the
        // group's texts.
        m_nb.insertGroup(m_at, std::exchange(m_group, {}));
        show(m_at);
    }

    int m_at;
    int m_selectedBefore;
    Notebook::GroupSlot m_group;
};

// Holds the deleted group from the moment of deletion; redo takes it again from the same position.
class DeleteGroupStep final : public NotebookStep
{
public:
    DeleteGroupStep(Notebook &nb, WindowPort &port, int at, Notebook::GroupSlot group)
        : NotebookStep(nb, port, QStringLiteral("Delete Group ") + quoted(group.name))
        , m_at(at)
        , m_group(std::move(group))
    {
    }

private:
    void back() override
    {
        m_nb.insertGroup(m_at, std::exchange(m_group, {}));
        show(m_at);
    }
    void forward() override
    {
        m_group = kept(m_nb.takeGroup(m_at));
        show(m_at);
    }

    int m_at;
    Notebook::GroupSlot m_group;
};

class SortGroupsStep final : public NotebookStep
{
public:
    SortGroupsStep(Notebook &nb, WindowPort &port, QVector<std::pair<qint16, qint16>> exchanges,
                   int selectedBefore)
        : NotebookStep(nb, port, QStringLiteral("Sort Groups"))
        , m_exchanges(std::move(exchanges))
        , m_selectedBefore(selectedBefore)
    {
    }

private:
    // Each exchange undoes itself, so the reverse order takes the sort back.
    void back() override
    {
        for (auto it = m_exchanges.crbegin(); it != m_exchanges.crend(); ++it)
            m_nb.exchangeGroups(it->first, it->second);
        show(m_selectedBefore);
    }
    void forward() override
    {
        for (const auto &[a, b] : m_exchanges)
            m_nb.exchangeGroups(a, b);
        // SortGroups selects group 1 before sorting, and redo shows the same.
        show(1);
    }

    QVector<std::pair<qint16, qint16>> m_exchanges;
    int m_selectedBefore;
};

class MoveGroupStep final : public NotebookStep
{
public:
    // Made after the move, so the moved group sits at `to` and its name is the one read.
    MoveGroupStep(Notebook &nb, WindowPort &port, int from, int to)
        : NotebookStep(nb, port, QStringLiteral("Move Group ") + quoted(nb.GroupName(to)))
        , m_from(from)
        , m_to(to)
    {
    }

private:
    void back() override
    {
        // Taking one group out and inserting it elsewhere shifts the groups between by one place,
        // the same result as MoveGroup's chain of exchanges. The opposite take and insert restores
        // it.
        m_nb.insertGroup(m_from, m_nb.takeGroup(m_to));
        show(m_from);
    }
    void forward() override
    {
        m_nb.insertGroup(m_to, m_nb.takeGroup(m_from));
        show(m_to);
    }

    int m_from;
    int m_to;
};

// Expects the new task right after the task that was current before, and makes it current. Undo
// takes it out and makes the earlier task current again.
class AddTaskStep final : public NotebookStep
{
public:
    AddTaskStep(Notebook &nb, WindowPort &port, int group, int currentBefore)
        : NotebookStep(nb, port, QStringLiteral("Add Task"))
        , m_group(group)
        , m_currentBefore(currentBefore)
    {
    }

private:
    void back() override
    {
        m_task = kept(m_nb.takeTask(m_group, m_currentBefore + 1));
        m_nb.CurrentTask(m_group) = qint16(m_currentBefore);
        show(m_group);
    }
    void forward() override
    {
        m_nb.insertTask(m_group, m_currentBefore + 1, std::exchange(m_task, {}));
        m_nb.CurrentTask(m_group) = qint16(m_currentBefore + 1);
        show(m_group);
    }

    int m_group;
    int m_currentBefore;
    Notebook::TaskSlot m_task;
};

// One task deleted as DeleteTask does it, and put back exactly where and as it was.
class TaskDeletion
{
public:
    TaskDeletion(qint16 group, qint16 task)
        : m_group(group)
        , m_task(task)
    {
    }

    qint16 group() const { return m_group; }

    // Records the count, the current task and the slot just before deleting, so each redo records
    // them afresh from the notebook as it then is.
    void apply(Notebook &nb)
    {
        m_countBefore = nb.TaskCount(m_group);
        m_currentBefore = nb.CurrentTask(m_group);
        m_slot = kept(nb.taskSlot(m_group, m_task));
        DeleteTask(nb, m_group, m_task);
    }

    void revert(Notebook &nb)
    {
        // The last task of a group was not removed but turned into a fresh one.
        if (m_countBefore <= 1) {
            nb.setTaskSlot(m_group, m_task, std::exchange(m_slot, {}));
            nb.layoutChanged();
        } else {
            // Inserting at the old position moves the tasks after it back one place.
            nb.insertTask(m_group, m_task, std::exchange(m_slot, {}));
        }
        nb.CurrentTask(m_group) = m_currentBefore;
    }

private:
    qint16 m_group;
    qint16 m_task;
    qint16 m_countBefore = 0;
    qint16 m_currentBefore = 0;
    Notebook::TaskSlot m_slot;
};

class DeleteTaskStep final : public NotebookStep
{
public:
    DeleteTaskStep(Notebook &nb, WindowPort &port, const QString &name, TaskDeletion deletion)
        : NotebookStep(nb, port, QStringLiteral("Delete Task ") + quoted(name))
        , m_deletion(std::move(deletion))
    {
    }

private:
    void back() override
    {
        m_deletion.revert(m_nb);
        show(m_deletion.group());
    }
    void forward() override
    {
        m_deletion.apply(m_nb);
        show(m_deletion.group());
    }

    TaskDeletion m_deletion;
};

// Deletions run in the order they were found, and undo reverts them in reverse, so each revert
// meets the notebook as its own apply left it.
class PurgeStep final : public NotebookStep
{
public:
    PurgeStep(Notebook &nb, WindowPort &port, std::vector<TaskDeletion> deletions,
              int selectedBefore)
        : NotebookStep(nb, port, QStringLiteral("Delete Overdue Tasks"))
        , m_deletions(std::move(deletions))
        , m_selected(selectedBefore)
    {
    }

private:
    void back() override
    {
        for (auto it = m_deletions.rbegin(); it != m_deletions.rend(); ++it)
            it->revert(m_nb);
        show(m_selected);
    }
    void forward() override
    {
        for (TaskDeletion &deletion : m_deletions)
            deletion.apply(m_nb);
        show(m_selected);
    }

    std::vector<TaskDeletion> m_deletions;
    int m_selected;
};

class MoveTaskStep final : public NotebookStep
{
public:
    // Recorded even when from equals to, if the move made that task current; then only the current
    // task changes.
    MoveTaskStep(Notebook &nb, WindowPort &port, int group, int from, int to, int currentBefore)
        : NotebookStep(nb, port, QStringLiteral("Move Task ") + quoted(nb.TaskName(group, to)))
        , m_group(group)
        , m_from(from)
        , m_to(to)
        , m_currentBefore(currentBefore)
    {
    }

private:
    void back() override
    {
        if (m_from != m_to)
            m_nb.insertTask(m_group, m_from, m_nb.takeTask(m_group, m_to));
        m_nb.CurrentTask(m_group) = qint16(m_currentBefore);
        show(m_group);
    }
    void forward() override
    {
        if (m_from != m_to)
            m_nb.insertTask(m_group, m_to, m_nb.takeTask(m_group, m_from));
        m_nb.CurrentTask(m_group) = qint16(m_to);
        show(m_group);
    }

    int m_group;
    int m_from;
    int m_to;
    int m_currentBefore;
};

// The whole notebook before and after: only the reset replaces everything at once.
class DeleteAllRecordsStep final : public NotebookStep
{
public:
    DeleteAllRecordsStep(Notebook &nb, WindowPort &port, Notebook::Groups before,
                         int selectedBefore)
        : NotebookStep(nb, port, QStringLiteral("Delete All Records"))
        , m_other(std::move(before))
        , m_selectedBefore(selectedBefore)
    {
    }

private:
    void back() override
    {
        // Both directions are the same exchange. After forward the step holds the notebook from
        // before the reset, and after back it holds the reset one.
        swapGroups();
        show(m_selectedBefore);
    }
    void forward() override
    {
        swapGroups();
        show(1);
    }
    // The notebook takes the kept groups and the step keeps the ones it had.
    void swapGroups()
    {
        Notebook::Groups shown = m_nb.groups();
        m_nb.setGroups(std::exchange(m_other, {}));
        m_other = std::move(shown);
    }

    Notebook::Groups m_other;
    int m_selectedBefore;
};

class RenameStep final : public NotebookStep
{
public:
    // A task's name when task >= 1, else the group's.
    RenameStep(Notebook &nb, WindowPort &port, int group, int task, const QString &before)
        : NotebookStep(
            nb, port,
            (task >= 1 ? QStringLiteral("Rename Task ") : QStringLiteral("Rename Group "))
                + quoted(before))
        , m_group(group)
        , m_task(task)
        , m_other(before)
    {
    }

private:
    void back() override { swapName(); }
    void forward() override { swapName(); }
    // Both directions exchange the notebook's name with m_other, so each call flips between the
    // old name and the new one.
    void swapName()
    {
        // A task number of 0 marks a group rename, as renameGroup passes it.
        QString &name = m_task >= 1 ? m_nb.TaskName(m_group, m_task) : m_nb.GroupName(m_group);
        name.swap(m_other);
        show(m_group);
    }

    int m_group;
    int m_task;
    QString m_other;
};

class AlertStep final : public NotebookStep
{
public:
    AlertStep(Notebook &nb, WindowPort &port, int group, int task, const QDate &before,
              const QDate &after)
        : NotebookStep(nb, port,
                       (after == NoAlertDate ? QStringLiteral("Remove Alert of ")
                                             : QStringLiteral("Set Alert of "))
                           + quoted(nb.TaskName(group, task)))
        , m_group(group)
        , m_task(task)
        , m_other(before)
    {
    }

private:
    void back() override { swapAlert(); }
    void forward() override { swapAlert(); }
    // The same exchange both ways. The step's text is fixed at creation, "Remove" or "Set" after
    // the new date.
    void swapAlert()
    {
        std::swap(m_nb.AlertDate(m_group, m_task), m_other);
        show(m_group);
    }

    int m_group;
    int m_task;
    QDate m_other;
};

} // namespace

NotebookHistory::NotebookHistory(QUndoStack &stack, Notebook &nb, NotebookStore &store,
                                 WindowPort &port)
    : m_stack(stack)
    , m_nb(nb)
    , m_store(store)
    , m_port(port)
{
    // QUndoStack accepts a new undo limit only while it is empty, so a stack that already holds
    // steps keeps its limit.
    if (m_stack.count() == 0)
        m_stack.setUndoLimit(StepLimit);
}

void NotebookHistory::undo()
{
    // Held edits go into the notebook first, so that the step moves or restores the texts typed so
    // far.
    m_port.flushEdits();
    m_stack.undo();
}

void NotebookHistory::redo()
{
    m_port.flushEdits();
    m_stack.redo();
}

// Steps hold group and task positions of the notebook they were made on, so all are dropped.
// m_replaced tells an operation in progress not to push its step.
void NotebookHistory::notebookReplaced()
{
    m_replaced = true;
    m_stack.clear();
}

void NotebookHistory::addGroup(qint16 after)
{
    m_port.flushEdits();
    // Cleared before InsertGroup, which saves and reloads. If notebookReplaced is called during
    // that, no step is pushed.
    m_replaced = false;
    const int selected = m_port.selectedGroup();
    const qint16 at = InsertGroup(m_nb, m_store, m_port, after);
    if (at < 1)
        return;
    if (!m_replaced)
        m_stack.push(new AddGroupStep(m_nb, m_port, at, selected));
    // Recorded before the rename starts, so the rename is the later step.
    m_port.RenameTab(TabKind::Group);
}

void NotebookHistory::deleteGroup(qint16 group)
{
    m_port.flushEdits();
    // The same guard as DeleteGroup, so no copy is taken for a deletion that will not happen.
    if (group < 1 || group > m_nb.GroupCount || m_nb.GroupCount < 2)
        return;
    m_replaced = false;
    // Copied before the deletion, because DeleteGroup moves the group past the end, where the
    // count no longer covers it.
    Notebook::GroupSlot deleted = kept(m_nb.groupSlot(group));
    const qint16 countBefore = m_nb.GroupCount;
    DeleteGroup(m_nb, m_store, m_port, group);
    // Pushed only when the count fell by one and the notebook was not replaced during the save and
    // reload.
    if (!m_replaced && m_nb.GroupCount == countBefore - 1)
        m_stack.push(new DeleteGroupStep(m_nb, m_port, group, std::move(deleted)));
}

void NotebookHistory::sortGroups()
{
    m_port.flushEdits();
    const int selected = m_port.selectedGroup();
    // Taken before SortGroups, from the same names, so these are the exchanges it is about to
    // make. No exchanges means no step.
    QVector<std::pair<qint16, qint16>> exchanges = SortExchanges(m_nb);
    SortGroups(m_nb, m_port);
    if (!exchanges.isEmpty())
        m_stack.push(new SortGroupsStep(m_nb, m_port, std::move(exchanges), selected));
}

void NotebookHistory::moveGroup(qint16 from, qint16 to, qint16 placement)
{
    m_port.flushEdits();
    // The same end and start rule as MoveGroup, so the step records where the group really lands.
    const qint16 target = placement == MoveToEnd ? m_nb.GroupCount
        : placement == MoveToStart               ? qint16(1)
                                                 : to;
    MoveGroup(m_nb, m_port, from, to, placement);
    // Out-of-range positions and a move onto itself record nothing.
    if (from != target && from >= 1 && from <= m_nb.GroupCount && target >= 1
        && target <= m_nb.GroupCount)
        m_stack.push(new MoveGroupStep(m_nb, m_port, from, target));
}

void NotebookHistory::addTask(qint16 group)
{
    m_port.flushEdits();
    if (group < 1 || group > m_nb.GroupCount)
        return;
    const qint16 countBefore = m_nb.TaskCount(group);
    const qint16 currentBefore = m_nb.CurrentTask(group);
    AddTask(m_nb, m_port, group);
    // If the count did not rise by exactly one, nothing is recorded.
    if (m_nb.TaskCount(group) == countBefore + 1)
        m_stack.push(new AddTaskStep(m_nb, m_port, group, currentBefore));
}

void NotebookHistory::deleteTask(qint16 group, qint16 task)
{
    m_port.flushEdits();
    // Out of range: nothing is deleted, but the strips are still refilled.
    if (group < 1 || group > m_nb.GroupCount || task < 1 || task > m_nb.TaskCount(group)) {
        m_port.FillGroupTabs();
        return;
    }
    // Read before the deletion, for the step's text.
    const QString name = m_nb.TaskName(group, task);
    TaskDeletion deletion(group, task);
    deletion.apply(m_nb);
    m_port.FillGroupTabs();
    m_stack.push(new DeleteTaskStep(m_nb, m_port, name, std::move(deletion)));
}

void NotebookHistory::moveTask(qint16 group, qint16 from, qint16 to, qint16 placement)
{
    m_port.flushEdits();
    if (group < 1 || group > m_nb.GroupCount) {
        // An unknown group is still passed to MoveTask, but no step is recorded.
        MoveTask(m_nb, m_port, group, from, to, placement);
        return;
    }
    const qint16 count = m_nb.TaskCount(group);
    const qint16 target = placement == MoveToEnd ? count
        : placement == MoveToStart               ? qint16(1)
                                                 : to;
    const qint16 currentBefore = m_nb.CurrentTask(group);
    MoveTask(m_nb, m_port, group, from, to, placement);
    const bool known = from >= 1 && from <= count && target >= 1 && target <= count;
    // A move that changes only which task is current is recorded too.
    if (known && (from != target || currentBefore != target))
        m_stack.push(new MoveTaskStep(m_nb, m_port, group, from, target, currentBefore));
}

void NotebookHistory::deleteAllRecords()
{
    m_port.flushEdits();
    m_replaced = false;
    const int selected = m_port.selectedGroup();
    // A copy of the whole notebook for undo. If ResetNotebook leads to notebookReplaced,
    // m_replaced suppresses the step.
    Notebook::Groups before = m_nb.groups();
    m_store.ResetNotebook(m_nb, m_port);
    m_port.FillGroupTabs();
    if (!m_replaced)
        m_stack.push(new DeleteAllRecordsStep(m_nb, m_port, std::move(before), selected));
}

int NotebookHistory::purgeOverdueTasks()
{
    m_port.flushEdits();
    std::vector<TaskDeletion> deletions;
    // Each deletion applies at once, so the positions the next one records are those of the
    // notebook after the earlier deletions.
    for (const auto &[g, t] : OverdueTasks(m_nb)) {
        deletions.emplace_back(g, t);
        deletions.back().apply(m_nb);
    }
    m_port.FillGroupTabs();
    const int deleted = int(deletions.size());
    if (deleted > 0)
        m_stack.push(new PurgeStep(m_nb, m_port, std::move(deletions), m_port.selectedGroup()));
    return deleted;
}

void NotebookHistory::renameGroup(qint16 group, const QString &name)
{
    // An unchanged name or a position out of range records no step.
    if (group < 1 || group > m_nb.GroupCount || m_nb.GroupName(group) == name)
        return;
    // The name changes here. The step's first redo is skipped, and its m_other holds the earlier
    // name to swap back.
    const QString before = std::exchange(m_nb.GroupName(group), name);
    m_stack.push(new RenameStep(m_nb, m_port, group, 0, before));
}

void NotebookHistory::renameTask(qint16 group, qint16 task, const QString &name)
{
    if (group < 1 || group > m_nb.GroupCount || task < 1 || task > m_nb.TaskCount(group)
        || m_nb.TaskName(group, task) == name)
        return;
    const QString before = std::exchange(m_nb.TaskName(group, task), name);
    m_stack.push(new RenameStep(m_nb, m_port, group, task, before));
}

void NotebookHistory::setAlert(qint16 group, qint16 task, const QDate &alert)
{
    if (group < 1 || group > m_nb.GroupCount || task < 1 || task > m_nb.TaskCount(group)
        || m_nb.AlertDate(group, task) == alert)
        return;
    // As with a rename, the date changes here and the step keeps the earlier date to swap back.
    const QDate before = std::exchange(m_nb.AlertDate(group, task), alert);
    m_stack.push(new AlertStep(m_nb, m_port, group, task, before, alert));
}
