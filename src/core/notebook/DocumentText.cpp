// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A text document's blocks joined into the stored form, without the plain-text substitutions,
// and very long lines held in pieces.
#include "core/notebook/DocumentText.h"

#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace DocumentText {

namespace {

bool isBreak(QChar c)
{
    return c == u'\r' || c == u'\n' || c == QChar::ParagraphSeparator;
}

// Where a cut may fall: between two graphemes, judged on a stretch around it (no grapheme in a
// task text is anywhere near that long).
bool graphemeBoundary(QStringView line, qsizetype at)
{
    if (at <= 0 || at >= line.size())
        return true;
    if (line[at].isLowSurrogate() && line[at - 1].isHighSurrogate())
        return false;
    constexpr qsizetype Around = 64;
    qsizetype from = std::max<qsizetype>(0, at - Around);
    if (from > 0 && line[from].isLowSurrogate())
        --from;
    const qsizetype to = std::min(line.size(), at + Around);
    const QStringView stretch = line.sliced(from, to - from);
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, stretch.data(), stretch.size());
    graphemes.setPosition(at - from);
    return graphemes.isAtBoundary();
}

QTextBlockFormat continuationFormat()
{
    QTextBlockFormat format;
    format.setProperty(ContinuationProperty, true);
    return format;
}

} // namespace

bool continues(const QTextBlock &block)
{
    return block.blockFormat().boolProperty(ContinuationProperty);
}

// QTextDocument::toPlainText would turn no-break spaces into spaces and line separators into
// line feeds; a block's own text keeps every character, and only the breaks between blocks
// are the document's.
void walk(const QTextDocument &document, const std::function<void(QStringView)> &out)
{
    static constexpr char16_t LineEnd[] = u"\r\n";
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block != document.begin() && !continues(block))
            out(QStringView(LineEnd, 2));
        const QString characters = block.text();
        if (!characters.isEmpty())
            out(characters);
    }
}

QString stored(const QTextDocument &document)
{
    QString text;
    // Every break between blocks grows by one character, from its separator to CR LF.
    text.reserve(document.characterCount() + document.blockCount());
    walk(document, [&text](QStringView piece) { text.append(piece); });
    return text;
}

QList<qsizetype> cuts(QStringView line)
{
    QList<qsizetype> at;
    if (line.size() <= LongLine)
        return at;
    // Looked for a space this far back from the usual length of a piece.
    constexpr qsizetype SpaceReach = 256;
    qsizetype from = 0;
    // The last piece is never much shorter than the others.
    while (line.size() - from > PieceLength + PieceLength / 2) {
        const qsizetype target = from + PieceLength;
        qsizetype cut = -1;
        for (qsizetype i = target; i > target - SpaceReach; --i) {
            if ((line[i - 1] == u' ' || line[i - 1] == u'\t') && graphemeBoundary(line, i)) {
                cut = i;
                break;
            }
        }
        for (qsizetype i = target; cut < 0 && i > from + PieceLength / 2; --i) {
            if (graphemeBoundary(line, i))
                cut = i;
        }
        for (qsizetype i = target + 1; cut < 0 && i < line.size(); ++i) {
            if (graphemeBoundary(line, i))
                cut = i;
        }
        if (cut < 0)
            break;
        at.append(cut);
        from = cut;
    }
    return at;
}

bool hasLongLine(QStringView stored)
{
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < stored.size(); ++i) {
        if (isBreak(stored[i]))
            lineStart = i + 1;
        else if (i - lineStart >= LongLine)
            return true;
    }
    return false;
}

void fill(QTextDocument &document, QStringView stored)
{
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    cursor.setBlockFormat(QTextBlockFormat());
    const QTextBlockFormat lineStart;
    const QTextBlockFormat piece = continuationFormat();
    qsizetype from = 0;
    for (;;) {
        qsizetype end = from;
        while (end < stored.size() && !isBreak(stored[end]))
            ++end;
        const QStringView line = stored.sliced(from, end - from);
        qsizetype pieceStart = 0;
        for (const qsizetype cut : cuts(line)) {
            cursor.insertText(line.sliced(pieceStart, cut - pieceStart).toString());
            cursor.insertBlock(piece);
            pieceStart = cut;
        }
        if (pieceStart < line.size())
            cursor.insertText(line.sliced(pieceStart).toString());
        if (end >= stored.size())
            break;
        from = end + 1;
        if (stored[end] == u'\r' && from < stored.size() && stored[from] == u'\n')
            ++from;
        cursor.insertBlock(lineStart);
    }
    cursor.endEditBlock();
    document.setUndoRedoEnabled(undo);
}

void cutLongBlocks(QTextCursor &cursor, int first, int last)
{
    QTextDocument *document = cursor.document();
    const QTextBlockFormat piece = continuationFormat();
    QTextBlock block = document->findBlock(first);
    while (block.isValid() && block.position() <= last) {
        const QTextBlock next = block.next();
        if (block.length() - 1 > LongLine) {
            const QString text = block.text();
            const QList<qsizetype> at = cuts(text);
            const int start = block.position();
            // From the last cut back, so that the earlier positions stay as they are.
            for (auto it = at.crbegin(); it != at.crend(); ++it) {
                cursor.setPosition(start + int(*it));
                cursor.insertBlock(piece);
            }
            last += int(at.size());
        }
        block = next;
    }
}

int Plain::documentPosition(qsizetype at) const
{
    const auto before = std::lower_bound(joins.cbegin(), joins.cend(), at) - joins.cbegin();
    return int(at + before);
}

qsizetype Plain::textPosition(int position) const
{
    // Join k's break lies at document position joins[k] + k.
    qsizetype low = 0;
    qsizetype high = joins.size();
    while (low < high) {
        const qsizetype mid = (low + high) / 2;
        if (joins[mid] + mid < position)
            low = mid + 1;
        else
            high = mid;
    }
    return position - low;
}

Plain plain(const QTextDocument &document)
{
    Plain result;
    const QString all = document.toPlainText();
    // Each position of the plain text is the document's own; the breaks between pieces go.
    QList<qsizetype> breaks;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block != document.begin() && continues(block))
            breaks.append(block.position() - 1);
    }
    if (breaks.isEmpty()) {
        result.text = all;
        return result;
    }
    result.text.reserve(all.size() - breaks.size());
    qsizetype from = 0;
    for (const qsizetype at : breaks) {
        result.text.append(QStringView(all).sliced(from, at - from));
        result.joins.append(result.text.size());
        from = at + 1;
    }
    result.text.append(QStringView(all).sliced(from));
    return result;
}

QString storedFromRaw(QStringView raw)
{
    QString text;
    text.reserve(raw.size() + raw.count(QChar::ParagraphSeparator));
    for (;;) {
        const qsizetype end = raw.indexOf(QChar::ParagraphSeparator);
        if (end < 0) {
            text.append(raw);
            return text;
        }
        text.append(raw.first(end));
        text.append(u"\r\n");
        raw = raw.sliced(end + 1);
    }
}

} // namespace DocumentText
