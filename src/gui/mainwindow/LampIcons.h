// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The tab icons: small red/yellow/green signals telling a group's alert state at a glance.
#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>

// Images 1..7 are addressed by which lamps are lit: 4 red, 2 yellow, 1 green; 0 is no icon.
inline constexpr int LampIconCount = 7;
// Logical size of every lamp image.
inline constexpr int LampImageWidth = 6;
inline constexpr int LampImageHeight = 16;

// The icon for a tab, drawn exactly for the pixel ratio of wherever it is shown, fractional
// ratios included. Null for 0 or out of range. Built on first use and kept for the life of the
// application.
QIcon lampIcon(int index);

// Image 1..7 for the given device pixel ratio (1.25 and 1.5 included), carrying that ratio;
// logical pixel edges fall on whole device pixels. Null for an index out of range.
QPixmap lampPixmap(int index, qreal devicePixelRatio);

// Image 1..7 at an integer scale, each logical pixel an exact scale x scale block (RGB32).
// Null for an index out of range or a scale below 1.
QImage lampImage(int index, int scale = 1);

// All three lamps lit, for the status bar's alert panel, sharp at the given pixel ratio.
QPixmap statusLampPicture(qreal devicePixelRatio);
