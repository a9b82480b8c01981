// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The reference the print tests compare the printout's line breaks with.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The lines as the plain rule makes them: before each word is added, the whole line with it is
// measured with `width` against `available`.
QStringList linesMeasuredWhole(const QString &text,
                               const std::function<float(const QString &)> &width, float available);
