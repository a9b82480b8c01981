// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The twips arithmetic that fits the strips and the text box to the window's client area.
#pragma once

// Design sizes and positions of the main window's controls, in twips.
namespace Design {
inline constexpr float UpTabLeft = 0, UpTabTop = 0, UpTabWidth = 6615, UpTabHeight = 975;
inline constexpr float TaskTabLeft = 45, TaskTabTop = 360, TaskTabWidth = 3135, TaskTabHeight = 495;
inline constexpr float TextLeft = 0, TextTop = 740, TextWidth = 9375, TextHeight = 3915;
inline constexpr float StatusBarHeight = 285;
} // namespace Design

struct ControlSizes
{
    float upTabWidth = Design::UpTabWidth;
    float taskTabWidth = Design::TaskTabWidth;
    int taskTabTabWidth = 0;
    float textWidth = Design::TextWidth;
    float textHeight = Design::TextHeight;
};

// Sizes after a resize to the given client area (under the menu bar, status bar included);
// the text box height and the task strip width keep their previous values where the area is
// too small for them.
ControlSizes resizedControls(float clientWidth, float clientHeight, const ControlSizes &previous);
