// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Merging two versions of a notebook item by item, as pure functions. An item (the font and
// policies; a group's name, place and tasks; a task's name, alert and text) changed on one side
// only is taken from that side; a text changed on both is merged line by line. Where the limits
// or a clash of names leave no merge that keeps everything, the result says so and changes
// nothing.
#pragma once

#include "core/notebook/Notebook.h"

#include <QString>
#include <QStringList>

namespace NotebookMerge {

struct Result
{
    // False: no merge keeps everything; `reason` says why (one line) and `notebook` is empty.
    bool merged = false;
    QString reason;
    Notebook notebook;
    // "Group / Task" of each task whose text holds both versions of some lines, or whose
    // alert was changed differently on both sides (this program's alert is kept).
    QStringList conflicts;
};

// Three-way: `ours` (this program's notebook) and `theirs` (the other version, made at the time
// `otherLabel` names) were both made from `base`.
Result merge(const Notebook &base, const Notebook &ours, const Notebook &theirs,
             const QString &otherLabel);

// Two-way, where no common version is known (a sync engine's conflict copy): groups and tasks of
// the same names are one item, all others are kept; differing texts keep both versions.
Result mergeTwoWay(const Notebook &ours, const Notebook &theirs, const QString &otherLabel);

} // namespace NotebookMerge
