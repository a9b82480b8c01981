// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Adding, deleting and moving the tasks inside one group.
#include "core/operations/TaskOperations.h"

#include "core/notebook/Notebook.h"
#include "core/notebook/WindowPort.h"
#include "core/operations/GroupOperations.h"

#include <QString>

namespace {

void exchangeTasks(Notebook &nb, int g, int a, int b)
{
    SwapValues(nb.TaskName(g, a), nb.TaskName(g, b));
    SwapValues(nb.AlertDate(g, a), nb.AlertDate(g, b));
    nb.swapTaskTexts(g, a, g, b);
}

bool knownGroup(const Notebook &nb, qint16 g)
{
    return g >= 1 && g <= nb.GroupCount;
}

} // namespace

void AddTask(Notebook &nb, WindowPort &port, qint16 g)
{
    // A full group has no spare slot to shift into.
    if (!knownGroup(nb, g) || nb.TaskCount(g) >= MaxTasks)
        return;

    // Shift the tasks after the current one up; the spare slot past the end lands after it.
    const qint16 c = nb.CurrentTask(g);
    for (qint16 i = nb.TaskCount(g); i >= c + 1; --i)
        exchangeTasks(nb, g, i + 1, i);
    nb.TaskCount(g) += 1;
    nb.CurrentTask(g) += 1;
    nb.layoutChanged();
    nb.TaskName(g, c + 1) = QStringLiteral("Task %1").arg(c + 1);
    nb.AlertDate(g, c + 1) = NoAlertDate;

    port.FillGroupTabs();
}

void DeleteTask(Notebook &nb, qint16 group, qint16 task)
{
    // Cleared first so the slot that ends up spare holds no old text for a later add.
    nb.setTaskText(group, task, QString());
    nb.layoutChanged();

    // A group never goes empty: its last task turns into a fresh one instead.
    if (nb.TaskCount(group) <= 1) {
        nb.AlertDate(group, 1) = NoAlertDate;
        nb.TaskName(group, 1) = QStringLiteral("New Task");
    } else {
        for (qint16 i = task; i <= nb.TaskCount(group) - 1; ++i)
            exchangeTasks(nb, group, i + 1, i);
        nb.TaskCount(group) -= 1;
    }

    if (nb.CurrentTask(group) > nb.TaskCount(group))
        nb.CurrentTask(group) = nb.TaskCount(group);
}

void MoveTask(Notebook &nb, WindowPort &port, qint16 g, qint16 from, qint16 to, qint16 placement)
{
    if (!knownGroup(nb, g))
        return;

    if (placement == MoveToEnd)
        to = nb.TaskCount(g);
    else if (placement == MoveToStart)
        to = 1;

    if (from < to) {
        for (qint16 i = to; i >= from + 1; --i)
            exchangeTasks(nb, g, from, i);
    } else if (to < from) {
        for (qint16 i = to; i <= from - 1; ++i)
            exchangeTasks(nb, g, from, i);
    }
    // The moved task stays selected at its new place.
    nb.CurrentTask(g) = to;
    nb.layoutChanged();

    port.FillTaskTabs();
}
