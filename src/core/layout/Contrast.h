// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Contrast between text and background colours (WCAG relative luminance), and the choice of a
// fixed text colour only where it stays readable.
#pragma once

#include <QColor>

namespace Contrast {

// The least contrast ratios text needs (WCAG level AA): normal text, and large text (18 points,
// or 14 points bold), whose strokes are read at a lower contrast.
inline constexpr double ReadableRatio = 4.5;
inline constexpr double ReadableLargeRatio = 3.0;

// Relative luminance of an sRGB colour: 0 for black, 1 for white.
double relativeLuminance(const QColor &colour);
// (lighter + 0.05) / (darker + 0.05): 1 for equal colours, 21 for black on white.
double ratio(const QColor &a, const QColor &b);
// Whether text of this size counts as large.
bool isLargeText(double points, bool bold);
// The ratio text of this size needs.
double neededRatio(double points, bool bold);
// `wanted` when it reaches the ratio text of this size needs on `background`, otherwise
// `fallback` (the palette's own text colour for that background).
QColor readableText(const QColor &wanted, const QColor &background, const QColor &fallback,
                    double points, bool bold);

} // namespace Contrast
