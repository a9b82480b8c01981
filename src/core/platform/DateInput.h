// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a date the way a user types it into the alert-date entry, and showing dates back.
#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

#include <optional>

namespace DateInput {

// Day, month and year in the locale's order, a month name (English or the locale's language)
// or ISO year-month-day. Two-digit years 00-29 are 2000-2029, 30-99 are 1930-1999; with the
// year left out, today's year is used. Anything else, including impossible dates, gives nothing.
std::optional<QDate> parseTypedDate(const QString &text, const QLocale &locale, const QDate &today);

// The locale's short date format with the year widened to four digits.
QString shortDateFormat(const QLocale &locale);
QString formatShortDate(const QDate &date, const QLocale &locale);

} // namespace DateInput
