// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Removing tasks whose alert passed longer ago than the DeleteTasks policy allows.
#include "core/operations/Purge.h"

#include "core/notebook/Notebook.h"
#include "core/notebook/WindowPort.h"
#include "core/operations/TaskOperations.h"
#include "core/platform/Clock.h"

int PurgeOverdueTasks(Notebook &nb, WindowPort &port)
{
    const QVector<std::pair<qint16, qint16>> overdue = OverdueTasks(nb);
    for (const auto &[g, t] : overdue)
        DeleteTask(nb, g, t);
    port.FillGroupTabs();
    return int(overdue.size());
}

QVector<std::pair<qint16, qint16>> OverdueTasks(const Notebook &nb)
{
    QVector<std::pair<qint16, qint16>> overdue;
    if (nb.DeleteTasks <= 0)
        return overdue;
    const QDate today = Clock::today();
    const qint16 groups = nb.GroupCount;
    for (qint16 g = 1; g <= groups; ++g) {
        // Walking backwards keeps the positions still to visit stable while tasks are removed.
        const qint16 tasks = nb.TaskCount(g);
        for (qint16 t = tasks; t >= 1; --t) {
            const QDate alert = nb.AlertDate(g, t);
            // 1 keeps an alert for a week; any larger value keeps it for a month.
            const QDate expiry = nb.DeleteTasks == 1 ? alert.addDays(7) : alert.addMonths(1);
            if (expiry < today && alert != NoAlertDate)
                overdue.append({ g, t });
        }
    }
    return overdue;
}
