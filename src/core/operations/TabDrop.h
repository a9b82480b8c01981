// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The rules of a tab drag as pure functions over positions in twips: when a press and a move
// start a drag, and where a release drops the dragged tab.
#pragma once

#include <QtGlobal>

namespace TabDrop {

// A move of more than this many twips from the press, with the left button alone, starts a drag.
inline constexpr qint32 DragDistance = 300;
// A release on the dragged tab itself moves it to an end only this far (strictly) from the press.
inline constexpr qint32 EndDropDistance = 800;
// Strips report a release left of their left edge as a position above this.
inline constexpr double LeftOfStripX = 50000;
// A release on the dragged tab itself beyond this distance from the strip's left edge lies right
// of the last tab.
inline constexpr double PastLastTabX = 1200;

// The button code of the left button alone.
inline constexpr int LeftButtonOnly = 1;

// Where a press at x (twips) counts as having started: whole twips, halves to even.
qint32 startPosition(double x);

// Whether a move to x with `buttons` held starts a drag that was pressed at `startX`.
bool startsDrag(qint32 startX, double x, int buttons);

// The placement (MoveToPosition, MoveToEnd or MoveToStart) of a drop at `dropX` of the tab at
// position `from`, pressed at `startX`; `target` is the position the release point selected,
// which equals `from` when the release hit no other tab.
qint16 placement(qint32 startX, double dropX, qint16 from, qint16 target);

} // namespace TabDrop
