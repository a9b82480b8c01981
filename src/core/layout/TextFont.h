// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The text box's font from the stored font fields: sane display sizes and whole-point rounding.
#pragma once

#include <QFont>
#include <QString>

namespace TextFont {

// Largest size the text box and the font chooser show; a larger stored size is shown at this.
inline constexpr double MaxDisplayPointSize = 500;
// Size shown for a stored size of zero or less.
inline constexpr double FallbackPointSize = 10;

// The size to show for a stored (possibly hand-edited) size: never zero, negative or absurd.
double displayPointSize(double stored);

// Whole points, an exact half going to the even neighbour (10.5 -> 10, 11.5 -> 12), kept
// within what the file's 16-bit field holds.
qint16 roundHalfEven(double points);

// `base` with the stored fields applied in the order bold, italic, face, size.
QFont fontFor(QFont base, const QString &face, double size, bool bold, bool italic);

} // namespace TextFont
