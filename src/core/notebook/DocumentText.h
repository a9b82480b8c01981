// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A text document's characters in the form a task text is stored in.
//
// A very long line is held as several blocks (pieces), each later one marked as continuing the
// one before: the text box lays out a block as a whole at every key typed into it, so a line of
// a million characters in one block would cost a noticeable fraction of a second per key. The
// breaks between pieces are no characters of the text; everything here joins them away.
#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <QTextFormat>

#include <functional>

class QTextBlock;
class QTextCursor;
class QTextDocument;

namespace DocumentText {

// Lines longer than this are held in pieces; shorter ones are one block, as always.
constexpr qsizetype LongLine = 20000;
// About the length of each piece: a few milliseconds of layout per key.
constexpr qsizetype PieceLength = 1024;
// The block format property that marks a block as the next piece of the line before it.
constexpr int ContinuationProperty = QTextFormat::UserProperty + 0x4a4c;

// Whether `block` continues the line of the block before it.
bool continues(const QTextBlock &block);

// Hands the stored form of `document` to `out` in pieces, walking its blocks once: each block's
// characters exactly as they are (no-break spaces, tabs, line separators and all), the lines
// joined by CR LF and the pieces of a line by nothing. The pieces are only valid during the call
// that hands them out.
void walk(const QTextDocument &document, const std::function<void(QStringView)> &out);

// The same characters as one string.
QString stored(const QTextDocument &document);

// Where a line of `line.size()` characters is cut into pieces: the offsets of the cuts, none for
// a line of LongLine characters or less. A cut follows a space where one is near, so that it
// looks like a wrapped line, and never falls inside a character or a grapheme (a surrogate pair,
// a letter and its combining marks).
QList<qsizetype> cuts(QStringView line);

// Whether the stored text holds a line that is kept in pieces.
bool hasLongLine(QStringView stored);

// Replaces the document's content with the stored text (CR LF, a lone CR, a lone LF or a
// paragraph separator: one line break, as the plain-text box reads them), long lines in
// pieces, in one edit without undo history, so that the layout runs once.
void fill(QTextDocument &document, QStringView stored);

// Cuts every block from `first` to `last` longer than LongLine into pieces, as part of the
// edit `cursor` has open (for a paste that made a very long line).
void cutLongBlocks(QTextCursor &cursor, int first, int last);

// The text as the box shows it in plain text (line ends as LF, no-break spaces as spaces, as
// QTextDocument::toPlainText gives it) with the pieces of each line joined, and the map between
// its positions and the document's.
struct Plain
{
    QString text;
    // The positions in `text` where a piece ends and the next begins, ascending.
    QList<qsizetype> joins;

    // The document position of position `at` in `text` (at a join: the end of the piece before).
    int documentPosition(qsizetype at) const;
    // The position in `text` of document position `position`.
    qsizetype textPosition(int position) const;
};
Plain plain(const QTextDocument &document);

} // namespace DocumentText
