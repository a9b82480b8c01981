// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Adding, deleting, sorting and moving groups, and the exchange that every reordering uses.
#pragma once

#include <QVector>
#include <QtGlobal>

#include <utility>

class Notebook;
class NotebookStore;
class WindowPort;

inline constexpr qint16 MoveToPosition = 0;
inline constexpr qint16 MoveToEnd = 1;
inline constexpr qint16 MoveToStart = 2;

template<typename T> void SwapValues(T &a, T &b)
{
    std::swap(a, b);
}

// Adds a group after group `after` (the selected one), saves, reloads and starts its rename.
void AddGroup(Notebook &nb, NotebookStore &store, WindowPort &port, qint16 after);
// AddGroup up to its rename: returns where the new group is, or 0 when the notebook is full.
qint16 InsertGroup(Notebook &nb, NotebookStore &store, WindowPort &port, qint16 after);
// Deletes group `group` unless it is the last one left, then saves and reloads.
void DeleteGroup(Notebook &nb, NotebookStore &store, WindowPort &port, qint16 group);
void SortGroups(Notebook &nb, WindowPort &port);
// The exchanges of group positions SortGroups makes, in order.
QVector<std::pair<qint16, qint16>> SortExchanges(const Notebook &nb);
void MoveGroup(Notebook &nb, WindowPort &port, qint16 from, qint16 to, qint16 placement);
