// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A text document's characters in the form a task text is stored in.
#pragma once

#include <QString>
#include <QStringView>

#include <functional>

class QTextDocument;

namespace DocumentText {

// Hands the stored form of `document` to `out` in pieces, walking its blocks once: each block's
// characters exactly as they are (no-break spaces, tabs, line separators and all), the blocks
// joined by CR LF. The pieces are only valid during the call that hands them out.
void walk(const QTextDocument &document, const std::function<void(QStringView)> &out);

// The same characters as one string.
QString stored(const QTextDocument &document);

// The stored form of a document's raw characters (QTextDocument::toRawText, which copies them
// without a pass over the text): its block separators (U+2029) become CR LF, every other
// character stays. A pure function, so a save makes it on its own thread.
QString storedFromRaw(QStringView raw);

} // namespace DocumentText
