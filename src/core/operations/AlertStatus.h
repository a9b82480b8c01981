// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The alert icon code of a task and of a group, from their alert dates and today.
#pragma once

#include <QtGlobal>

class Notebook;

inline constexpr qint16 AlertTomorrow = 1;
inline constexpr qint16 AlertToday = 2;
inline constexpr qint16 AlertOverdue = 4;

// Code 0..7 of task t of group g (0, 1, 2 or 4 for one task).
qint16 TaskStatus(const Notebook &nb, int g, int t);
// Bitwise OR of the codes of the group's tasks 1..TaskCount(g).
qint16 GroupStatus(const Notebook &nb, int g);
