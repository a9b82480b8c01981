// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Adding, deleting and moving the tasks of a group.
#pragma once

#include <QtGlobal>

class Notebook;
class WindowPort;

// Adds a task after the current task of `group` (nothing when the group is full or unknown).
void AddTask(Notebook &nb, WindowPort &port, qint16 group);
void DeleteTask(Notebook &nb, qint16 group, qint16 task);
// Moves a task of `group` (nothing when the group is unknown); the moved task stays current.
void MoveTask(Notebook &nb, WindowPort &port, qint16 group, qint16 from, qint16 to,
              qint16 placement);
