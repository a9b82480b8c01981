// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Merging two versions of one task text line by line, as pure functions: what only one side
// changed is taken from it, and lines both sides changed differently are all kept, this
// program's first, the other's after a marker line, so that nothing typed on either side is lost.
#pragma once

#include <QString>
#include <QStringList>

namespace LineMerge {

struct Result
{
    QString text;
    // Some lines were changed differently on both sides; both versions are in the text.
    bool conflict = false;
};

// The line that starts the other version's lines, naming that version by `otherLabel` (its time),
// and the line that ends them. Their fixed words are what Find looks for.
QString startMarker(const QString &otherLabel);
QString endMarker();

// Three-way: `ours` and `theirs` were both made from `base`.
Result merge(const QString &base, const QString &ours, const QString &theirs,
             const QString &otherLabel);

// Two-way, where no common version is known: the lines both hold are kept once, the rest of each
// side in place; lines that differ at the same place keep both versions.
Result mergeTwoWay(const QString &ours, const QString &theirs, const QString &otherLabel);

// The lines of a text as the merge sees them: split at each line feed, so that joining them with
// line feeds gives the text back exactly.
QStringList lines(const QString &text);

} // namespace LineMerge
