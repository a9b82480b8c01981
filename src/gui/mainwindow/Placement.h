// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's stored place and size, in twips, in the per-user settings store.
#pragma once

#include <QRect>
#include <QRectF>

struct Placement
{
    double left = 1000;
    double top = 1000;
    double width = 6500;
    double height = 6500;
};

// The stored placement; a missing value, or one that is not a number, gives its default.
Placement readPlacement();
void writePlacement(const Placement &placement);

// The frame rectangle in pixels, moved onto the nearest screen when it lies off every screen
// and shrunk to fit that screen's available area.
QRect placementToPixels(const Placement &placement);
Placement placementFromPixels(const QRect &frame);

class QWidget;
// The frame rectangle to store for a window being closed: a maximized window's is the area it
// was maximized to, whether or not its frame has been fitted yet.
QRect storedFrame(const QWidget &window);
// Whether the window system lets a program place its windows (Wayland does not): where it does
// not, only the size is stored and restored.
bool windowPositionIsOurs();
