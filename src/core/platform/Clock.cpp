// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// System clock with a test override.
#include "core/platform/Clock.h"

namespace {
QDateTime &pinned()
{
    static QDateTime moment;
    return moment;
}
} // namespace

namespace Clock {

QDateTime now()
{
    return pinned().isValid() ? pinned() : QDateTime::currentDateTime();
}

QDate today()
{
    return now().date();
}

void setNowForTesting(const QDateTime &moment)
{
    pinned() = moment;
}

} // namespace Clock
