// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own pictures, drawn from SVG at the size and pixel density they are shown at.
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QSize>

namespace Pictures {

// The sizes the window's own icon comes in: those of title bars, task bars and window lists.
inline constexpr int WindowIconSizes[] = { 16, 22, 24, 32, 48, 64 };

// The program icon at the window icon sizes.
QIcon programIcon();

// A picture (by its base name: "jottero", "logo", "use", "help") rendered to fill a logical
// size at the given device pixel ratio, on a background (transparent by default).
QPixmap render(const QString &name, QSize logicalSize, qreal devicePixelRatio,
               const QColor &background = Qt::transparent);

// Same, keeping the picture's aspect ratio and centring it in the size on whole pixels.
QPixmap renderFitted(const QString &name, QSize logicalSize, qreal devicePixelRatio,
                     const QColor &background = Qt::transparent);

// The size a picture of size `picture` is drawn at to fit `place` keeping its shape.
QSize fittedSize(QSize picture, QSize place);

} // namespace Pictures
