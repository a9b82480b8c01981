// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Resize arithmetic in single precision, with halves rounded to the even neighbour.
#include "core/layout/Layout.h"

#include <cmath>

ControlSizes resizedControls(float clientWidth, float clientHeight, const ControlSizes &previous)
{
    ControlSizes sizes = previous;
    sizes.upTabWidth = clientWidth - Design::UpTabLeft;
    if (clientHeight - 1030.0f > 0.0f)
        sizes.textHeight = clientHeight - 1030.0f;
    const float taskTabWidth = clientWidth - Design::TaskTabLeft - 50.0f;
    if (taskTabWidth > 0.0f)
        sizes.taskTabWidth = taskTabWidth;
    // nearbyint rounds an exact half to the even number under the default rounding mode.
    sizes.taskTabTabWidth = int(std::nearbyint(sizes.taskTabWidth / 5.15f));
    sizes.textWidth = clientWidth - Design::TextLeft;
    return sizes;
}
