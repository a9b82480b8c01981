// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Synthesised mouse input at the pointer: a move, a left press and/or a left release delivered
// to the widget under the pointer, as the real input would be.
#pragma once

#include <QPoint>

namespace MouseInput {

inline constexpr unsigned MOUSEEVENTF_MOVE = 0x0001;
inline constexpr unsigned MOUSEEVENTF_LEFTDOWN = 0x0002;
inline constexpr unsigned MOUSEEVENTF_LEFTUP = 0x0004;

// Posts the requested events at the current pointer position; the relative movement, data
// and extra words are accepted for the caller's convenience and must be 0. The caller pumps
// pending events afterwards so that the widget processes them.
void mouse_event(unsigned flags, int dx, int dy, unsigned data, unsigned long extra);

// The pointer position in global coordinates, taken from the last mouse event the program
// received (the system's cursor position is not available everywhere, e.g. on Wayland).
QPoint pointerPosition();
void notePointer(const QPoint &globalPosition);

} // namespace MouseInput
