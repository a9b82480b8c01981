// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The text box's font from the stored font fields.
#include "core/layout/TextFont.h"

#include <cmath>
#include <limits>

namespace TextFont {

double displayPointSize(double stored)
{
    // NaN fails the comparison and falls back too; the only upper bound is the display maximum.
    if (!(stored > 0)) // also catches NaN
        return FallbackPointSize;
    return std::min(stored, MaxDisplayPointSize);
}

qint16 roundHalfEven(double points)
{
    if (std::isnan(points))
        return 0;
    const double lower = std::floor(points);
    const double fraction = points - lower;
    double whole = lower;
    // 10.5 stays 10 because 10 is even, and 11.5 becomes 12. For -2.5 the floor is -3, which is
    // odd, so the result is -2. Infinity leaves a NaN fraction and is then clamped to 32767.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(lower, 2.0) != 0.0))
        whole = lower + 1;
    whole = std::clamp(whole, double(std::numeric_limits<qint16>::min()),
                       double(std::numeric_limits<qint16>::max()));
    return qint16(whole);
}

QFont fontFor(QFont base, const QString &face, double size, bool bold, bool italic)
{
    base.setBold(bold);
    base.setItalic(italic);
    base.setFamily(face);
    // A stored size of 0 shows at 10 points.
    base.setPointSizeF(displayPointSize(size));
    return base;
}

} // namespace TextFont
