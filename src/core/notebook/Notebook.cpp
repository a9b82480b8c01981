// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The notebook's slots, sized for its groups, with bounds-checked access.
#include "core/notebook/Notebook.h"

#include <QtGlobal>

#include <utility>

// Slot 0 stays unused and the last slot is the spare past the last group, so a count of 3 gives
// five slots, 0 to 4; a negative count counts as zero and gives two.
void Notebook::sizeFor(qint16 groupCount)
{
    m_groups = QVector<GroupSlot>(qMax(0, int(groupCount)) + 2);
}

void Notebook::ensureSpareSlot()
{
    const int needed = qMax(0, int(GroupCount)) + 2;
    // Only ever grows the vector, so groups held past the needed size are kept as they are.
    if (m_groups.size() < needed)
        m_groups.resize(needed);
}

Notebook::GroupSlot &Notebook::group(int g)
{
    Q_ASSERT(g >= 0 && g < m_groups.size());
    return m_groups[g];
}

const Notebook::GroupSlot &Notebook::group(int g) const
{
    Q_ASSERT(g >= 0 && g < m_groups.size());
    return m_groups[g];
}

Notebook::TaskSlot &Notebook::task(int g, int t)
{
    // The array has MaxTasks + 1 entries, so index 0 through MaxTasks is in range even though
    // tasks are counted from 1; Q_ASSERT checks this only in debug builds.
    Q_ASSERT(t >= 0 && t <= MaxTasks);
    return group(g).tasks[size_t(t)];
}

const Notebook::TaskSlot &Notebook::task(int g, int t) const
{
    Q_ASSERT(t >= 0 && t <= MaxTasks);
    return group(g).tasks[size_t(t)];
}

void Notebook::replaceWith(Notebook &&fresh)
{
    // A text that the reload left as it was, at the same place, keeps its mark: reloading the
    // file just saved (as adding or deleting a group does) loses no editing history.
    const int groups = qMin(qMin(int(GroupCount), int(fresh.GroupCount)),
                            qMin(groupSlots(), fresh.groupSlots()) - 1);
    // The bound subtracts one from the smaller slot count, so g never passes the last index of
    // either notebook's vector.
    for (int g = 1; g <= groups; ++g) {
        const int tasks = qMin(qMin(int(TaskCount(g)), int(fresh.TaskCount(g))), int(MaxTasks));
        for (int t = 1; t <= tasks; ++t) {
            const StoredText &old = task(g, t).text;
            StoredText &now = fresh.task(g, t).text;
            // A mark of 0 counts as no mark, so there is nothing to carry over.
            if (old.mark() != 0 && now.sameText(old))
                now.setMark(old.mark());
        }
    }
    // The move assignment below replaces the counters and observer with those of `fresh`; saving
    // them first keeps both counters rising and the same observer listening, and layoutChanged
    // then counts the reload.
    const quint64 generation = m_layoutGeneration;
    const quint64 changes = m_changeCount;
    std::function<void()> observer = std::move(m_changeObserver);
    *this = std::move(fresh);
    m_layoutGeneration = generation;
    m_changeCount = changes;
    m_changeObserver = std::move(observer);
    layoutChanged();
}

bool Notebook::operator==(const Notebook &other) const
{
    // The counters and the observer are left out, so a detached copy compares equal to its source.
    return GroupCount == other.GroupCount && TextFontName == other.TextFontName
        && TextFontSize == other.TextFontSize && TextFontBold == other.TextFontBold
        && TextFontItalic == other.TextFontItalic && IgnoreAlerts == other.IgnoreAlerts
        && DeleteTasks == other.DeleteTasks && FirstRun == other.FirstRun
        && m_groups == other.m_groups;
}

Notebook::GroupSlot Notebook::takeGroup(int g)
{
    Q_ASSERT(g >= 1 && g <= GroupCount);
    // The vector and GroupCount both shrink by one, so the spare slot stays; ensureSpareSlot only
    // restores it for a vector that had none.
    GroupSlot taken = m_groups.takeAt(g);
    GroupCount -= 1;
    ensureSpareSlot();
    layoutChanged();
    return taken;
}

void Notebook::insertGroup(int g, GroupSlot slot)
{
    Q_ASSERT(g >= 1 && g <= GroupCount + 1);
    m_groups.insert(g, std::move(slot));
    GroupCount += 1;
    ensureSpareSlot();
    layoutChanged();
}

void Notebook::exchangeGroups(int a, int b)
{
    std::swap(group(a), group(b));
    layoutChanged();
}

Notebook::TaskSlot Notebook::takeTask(int g, int t)
{
    GroupSlot &slot = group(g);
    Q_ASSERT(t >= 1 && t <= slot.taskCount && slot.taskCount > 1);
    TaskSlot taken = std::move(slot.tasks[size_t(t)]);
    // Tasks t + 1 to taskCount move down one place each.
    for (int i = t; i < slot.taskCount; ++i)
        slot.tasks[size_t(i)] = std::move(slot.tasks[size_t(i + 1)]);
    // The freed slot is spare again: it holds nothing a later add could bring back.
    slot.tasks[size_t(slot.taskCount)] = TaskSlot();
    slot.taskCount -= 1;
    layoutChanged();
    return taken;
}

void Notebook::insertTask(int g, int t, TaskSlot taskSlot)
{
    GroupSlot &slot = group(g);
    Q_ASSERT(slot.taskCount < MaxTasks && t >= 1 && t <= slot.taskCount + 1);
    // Moving from the top down shifts each task before it is overwritten; the assert keeps
    // taskCount + 1 within MaxTasks.
    for (int i = slot.taskCount; i >= t; --i)
        slot.tasks[size_t(i + 1)] = std::move(slot.tasks[size_t(i)]);
    slot.tasks[size_t(t)] = std::move(taskSlot);
    slot.taskCount += 1;
    layoutChanged();
}

void Notebook::setGroups(Groups groups)
{
    GroupCount = groups.count;
    // A list longer than count + 2 is kept whole, because ensureSpareSlot never shrinks it.
    m_groups = std::move(groups.list);
    ensureSpareSlot();
    layoutChanged();
}
