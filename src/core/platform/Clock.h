// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The one source of "today" and "now", which tests can pin to a fixed moment.
#pragma once

#include <QDate>
#include <QDateTime>

namespace Clock {

QDate today();
QDateTime now();

// Pins today() and now() to the given moment; an invalid value returns to the system clock.
void setNowForTesting(const QDateTime &moment);

} // namespace Clock
