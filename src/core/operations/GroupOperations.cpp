// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Adding, deleting, sorting and moving whole groups with their tasks.
#include "core/operations/GroupOperations.h"

#include "core/notebook/Notebook.h"
#include "core/notebook/NotebookStore.h"
#include "core/notebook/WindowPort.h"

#include <QString>

namespace {

// All five task slots move with a group, so stale slots past TaskCount travel too.
void exchangeTaskSlots(Notebook &nb, int a, int b)
{
    for (int k = 1; k <= MaxTasks; ++k) {
        SwapValues(nb.TaskName(a, k), nb.TaskName(b, k));
        SwapValues(nb.AlertDate(a, k), nb.AlertDate(b, k));
        nb.swapTaskTexts(a, k, b, k);
    }
}

} // namespace

void AddGroup(Notebook &nb, NotebookStore &store, WindowPort &port, qint16 after)
{
    if (InsertGroup(nb, store, port, after) > 0)
        port.RenameTab(TabKind::Group);
}

qint16 InsertGroup(Notebook &nb, NotebookStore &store, WindowPort &port, qint16 after)
{
    if (nb.GroupCount >= MaxGroups) {
        port.showMessage(QStringLiteral("You have reached the limit for groups (")
                         + QString::number(MaxGroups)
                         + QStringLiteral("). The program wil not add a new group"));
        return 0;
    }

    port.setPointer(BusyPointer::Hourglass);
    const qint16 p = qint16(qBound(0, int(after), int(nb.GroupCount)) + 1);

    // Shift the groups from p onwards one slot up; the spare slot past the end lands at p.
    for (qint16 i = nb.GroupCount; i >= p; --i) {
        SwapValues(nb.TaskCount(i), nb.TaskCount(i + 1));
        SwapValues(nb.GroupName(i), nb.GroupName(i + 1));
        SwapValues(nb.CurrentTask(i), nb.CurrentTask(i + 1));
        exchangeTaskSlots(nb, i, i + 1);
    }
    nb.GroupCount += 1;
    nb.layoutChanged();

    nb.TaskCount(p) = 1;
    nb.GroupName(p) = QStringLiteral("Group %1").arg(p);
    nb.CurrentTask(p) = 1;
    nb.TaskName(p, 1) = QStringLiteral("Task 1");
    nb.AlertDate(p, 1) = NoAlertDate;

    // Saving and reloading gives the notebook slots sized for the new group count. A reload
    // after a cancelled save would bring back the old file and lose the unsaved edits.
    if (store.SaveData(nb, port)) {
        port.setStatusText(QStringLiteral("Loading data. Please wait..."));
        port.setPointer(BusyPointer::Hourglass);
        store.LoadData(nb, port);
    } else {
        nb.ensureSpareSlot();
    }
    port.FillGroupTabs();
    port.selectGroup(p);
    return p;
}

void DeleteGroup(Notebook &nb, NotebookStore &store, WindowPort &port, qint16 group)
{
    const qint16 s = group;
    // The last group is never deleted: a notebook always holds at least one.
    if (s < 1 || s > nb.GroupCount || nb.GroupCount < 2)
        return;

    port.setPointer(BusyPointer::Hourglass);

    // Bubble the deleted group to the last slot; dropping the count then removes it.
    const qint16 n = qint16(nb.GroupCount - 1);
    for (qint16 i = s; i <= n; ++i) {
        SwapValues(nb.TaskCount(i), nb.TaskCount(i + 1));
        SwapValues(nb.GroupName(i), nb.GroupName(i + 1));
        SwapValues(nb.CurrentTask(i), nb.CurrentTask(i + 1));
        const qint16 tasks = nb.TaskCount(i);
        for (qint16 k = 1; k <= tasks; ++k) {
            SwapValues(nb.TaskName(i, k), nb.TaskName(i + 1, k));
            SwapValues(nb.AlertDate(i, k), nb.AlertDate(i + 1, k));
            nb.swapTaskTexts(i, k, i + 1, k);
        }
    }
    nb.GroupCount -= 1;
    nb.layoutChanged();

    // The file still holds the group: it stays as the previous version.
    if (store.SaveData(nb, port, KeepPrevious::Yes)) {
        port.setPointer(BusyPointer::Hourglass);
        store.LoadData(nb, port);
    }
    port.FillGroupTabs();
}

void SortGroups(Notebook &nb, WindowPort &port)
{
    port.setPointer(BusyPointer::Hourglass);
    port.setStatusText(QStringLiteral("Sorting. Please Wait..."));
    port.selectGroup(1);

    for (const auto &[i, j] : SortExchanges(nb)) {
        SwapValues(nb.GroupName(i), nb.GroupName(j));
        SwapValues(nb.CurrentTask(i), nb.CurrentTask(j));
        SwapValues(nb.TaskCount(i), nb.TaskCount(j));
        exchangeTaskSlots(nb, i, j);
    }

    nb.layoutChanged();
    port.FillGroupTabs();
}

QVector<std::pair<qint16, qint16>> SortExchanges(const Notebook &nb)
{
    // Exchange sort on the upper-cased names; equal names keep no guaranteed order.
    const qint16 count = nb.GroupCount;
    QVector<QString> names(count + 1);
    for (qint16 g = 1; g <= count; ++g)
        names[g] = nb.GroupName(g).toUpper();
    QVector<std::pair<qint16, qint16>> exchanges;
    for (qint16 i = 1; i <= count; ++i) {
        for (qint16 j = i; j <= count; ++j) {
            if (QString::compare(names[i], names[j], Qt::CaseSensitive) > 0) {
                names[i].swap(names[j]);
                exchanges.append({ i, j });
            }
        }
    }
    return exchanges;
}

void MoveGroup(Notebook &nb, WindowPort &port, qint16 from, qint16 to, qint16 placement)
{
    if (placement == MoveToEnd)
        to = nb.GroupCount;
    else if (placement == MoveToStart)
        to = 1;

    // Successive exchanges with the moving group shift everything between by one place.
    const auto exchange = [&nb](int a, int b) {
        SwapValues(nb.GroupName(a), nb.GroupName(b));
        SwapValues(nb.TaskCount(a), nb.TaskCount(b));
        SwapValues(nb.CurrentTask(a), nb.CurrentTask(b));
        exchangeTaskSlots(nb, a, b);
    };
    if (from < to) {
        for (qint16 i = to; i >= from + 1; --i)
            exchange(from, i);
    } else if (to < from) {
        for (qint16 i = to; i <= from - 1; ++i)
            exchange(from, i);
    }
    nb.layoutChanged();
    port.FillGroupTabs();
}
