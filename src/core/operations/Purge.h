// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Deleting tasks whose alert lies a week or a month in the past, as the DeleteTasks policy says.
#pragma once

#include <QVector>
#include <QtGlobal>

#include <utility>

class Notebook;
class WindowPort;

// Returns how many tasks it deleted; the caller saves them as a delete (KeepPrevious::Yes).
int PurgeOverdueTasks(Notebook &nb, WindowPort &port);
// The tasks the purge deletes as (group, task), in the order it deletes them; each position is
// still right when its turn comes.
QVector<std::pair<qint16, qint16>> OverdueTasks(const Notebook &nb);
