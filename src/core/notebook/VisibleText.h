// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Text from the data file, the user or the system made fit for a message: on one line, or set
// apart inside a sentence of ours.
#pragma once

#include <QString>

// `text` on one line: control characters and line separators become visible escapes (\r, \n,
// \0, \t, \xHH, \uHHHH), and text beyond `maxLength` characters is cut and ends in "...".
QString visibleOneLine(const QString &text, qsizetype maxLength = 300);

// `text` set apart for quoting inside a sentence of ours: wrapped in a bidi isolate (U+2068 FIRST
// STRONG ISOLATE ... U+2069 POP DIRECTIONAL ISOLATE), so that direction marks or overrides in it
// (U+202E) cannot reorder the words around it. Nothing in it can end the isolate early: a line
// or paragraph break and a pop that closes no isolate of its own are shown as visible escapes,
// and isolates it opens but never closes are closed before ours.
QString isolated(const QString &text);
