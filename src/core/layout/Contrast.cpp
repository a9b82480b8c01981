// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// WCAG 2 contrast arithmetic over sRGB colours.
#include "core/layout/Contrast.h"

#include <algorithm>
#include <cmath>

namespace {

double linear(double channel)
{
    // Undoes the sRGB curve for a channel from 0 to 1, with a straight segment near black; 0.5
    // gives about 0.214.
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

} // namespace

namespace Contrast {

double relativeLuminance(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    // The weights sum to 1, so white gives 1 and black 0.
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF())
        + 0.0722 * linear(rgb.blueF());
}

double ratio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // Independent of argument order; the 0.05 keeps black from dividing by zero. Black on white
    // gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool isLargeText(double points, bool bold)
{
    return points >= 18 || (bold && points >= 14);
}

double neededRatio(double points, bool bold)
{
    return isLargeText(points, bold) ? ReadableLargeRatio : ReadableRatio;
}

QColor readableText(const QColor &wanted, const QColor &background, const QColor &fallback,
                    double points, bool bold)
{
    // A ratio exactly at the threshold keeps the wanted colour.
    return ratio(wanted, background) >= neededRatio(points, bold) ? wanted : fallback;
}

} // namespace Contrast
