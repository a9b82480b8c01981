// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Alert icon codes of tasks and groups, computed from the alert dates and today.
#include "core/operations/AlertStatus.h"

#include "core/notebook/Notebook.h"
#include "core/platform/Clock.h"

namespace {

// An overdue alert stops counting once the IgnoreAlerts grace period has passed;
// unknown policy values keep every overdue alert lit rather than hiding one by mistake.
bool overdueIgnored(qint16 policy, const QDate &alert, const QDate &today)
{
    switch (policy) {
    case 1:
        return alert.addDays(2) < today;
    case 2:
        return alert.addDays(7) < today;
    default:
        return false;
    }
}

} // namespace

qint16 TaskStatus(const Notebook &nb, int g, int t)
{
    const QDate alert = nb.AlertDate(g, t);
    if (alert == NoAlertDate)
        return 0;

    const QDate today = Clock::today();
    qint16 status = 0;
    if (alert == today)
        status += AlertToday;
    if (alert < today && !overdueIgnored(nb.IgnoreAlerts, alert, today))
        status += AlertOverdue;
    if (today < alert && alert <= today.addDays(1))
        status += AlertTomorrow;
    return status;
}

qint16 GroupStatus(const Notebook &nb, int g)
{
    const qint16 count = nb.TaskCount(g);
    qint16 status = 0;
    for (qint16 t = 1; t <= count; ++t)
        status |= TaskStatus(nb, g, t);
    return status;
}
