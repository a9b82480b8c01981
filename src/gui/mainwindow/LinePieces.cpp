// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps the marks of line pieces true to the text after each edit.
#include "gui/mainwindow/LinePieces.h"

#include "core/notebook/DocumentText.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

LinePieces::LinePieces(QTextDocument *document)
    : QObject(document)
    , m_document(document)
{
    connect(document, &QTextDocument::contentsChange, this, &LinePieces::onChange);
    connect(document, &QTextDocument::undoCommandAdded, this, [this] { m_commandAdded = true; });
    reread();
}

LinePieces *LinePieces::of(const QTextDocument *document)
{
    return document ? document->findChild<LinePieces *>(QString(), Qt::FindDirectChildrenOnly)
                    : nullptr;
}

void LinePieces::reread()
{
    m_joins.clear();
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
        if (DocumentText::continues(block) && block.position() > 0)
            m_joins.append(block.position() - 1);
    }
    m_redoSteps = m_document->availableRedoSteps();
    m_commandAdded = false;
    m_characters = m_document->characterCount();
    m_blocks = m_document->blockCount();
}

bool LinePieces::joinBefore(int position) const
{
    return position > 0 && std::binary_search(m_joins.cbegin(), m_joins.cend(), position - 1);
}

void LinePieces::onChange(int position, int removed, int added)
{
    if (m_editing) {
        m_reported = true;
        return;
    }
    if (m_settled) {
        // The report of an edit block that held a replace(), reaching over the steps it settled.
        m_settled = false;
        reread();
        return;
    }
    // Undo and redo bring back a state whose marks were right (the corrections are part of the
    // steps); so does a text put in whole, which is put in without undo history.
    const bool replay = !m_commandAdded && m_document->availableRedoSteps() != m_redoSteps;
    if (replay || !m_document->isUndoRedoEnabled()) {
        reread();
        return;
    }
    // A change of formats only (the same characters in the same blocks) moves no join.
    const bool formats = removed == added && m_document->characterCount() == m_characters
        && m_document->blockCount() == m_blocks;
    m_editing = true;
    settle(position, formats ? 0 : removed, added, formats ? 0 : added, true);
    m_editing = false;
    m_redoSteps = m_document->availableRedoSteps();
    m_commandAdded = false;
    m_characters = m_document->characterCount();
    m_blocks = m_document->blockCount();
}

void LinePieces::replace(QTextCursor &cursor, const QString &text)
{
    move(cursor, cursor, text);
}

void LinePieces::move(QTextCursor &from, QTextCursor &to, const QString &text)
{
    m_editing = true;
    m_reported = false;
    QTextCursor step(m_document);
    step.beginEditBlock();
    const int start = from.selectionStart();
    const int removed = from.selectionEnd() - start;
    from.removeSelectedText();
    settle(start, removed, 0, 0, false);
    // `to` followed the removal.
    to.clearSelection();
    const int at = to.position();
    to.insertText(text);
    settle(at, 0, to.position() - at, to.position() - at, false);
    step.endEditBlock();
    m_editing = false;
    // Inside an edit block of the caller (a drop) the document reports the change when that
    // block ends.
    m_settled = !m_reported;
    m_redoSteps = m_document->availableRedoSteps();
    m_commandAdded = false;
    m_characters = m_document->characterCount();
    m_blocks = m_document->blockCount();
}

void LinePieces::settle(int position, int removed, int added, int inserted, bool joinStep)
{
    // The joins the edit removed go; those after it move.
    const auto first = std::lower_bound(m_joins.begin(), m_joins.end(), position);
    const auto past = std::lower_bound(first, m_joins.end(), position + removed);
    for (auto it = past; it != m_joins.end(); ++it)
        *it += inserted - removed;
    m_joins.erase(first, past);

    const QTextBlock last = m_document->findBlock(position + added);
    bool tooLong = false;
    QList<QTextBlock> wrong;
    for (QTextBlock at = m_document->findBlock(position); at.isValid(); at = at.next()) {
        // The block the edit began at keeps its own mark; every block it made is a line.
        if (at.position() >= position && DocumentText::continues(at) != joinBefore(at.position()))
            wrong.append(at);
        tooLong = tooLong || at.length() - 1 > DocumentText::LongLine;
        if (at == last)
            break;
    }
    if (wrong.isEmpty() && !tooLong)
        return;
    // The corrections belong to the edit's undo step.
    QTextCursor step(m_document);
    if (joinStep)
        step.joinPreviousEditBlock();
    for (const QTextBlock &at : std::as_const(wrong)) {
        QTextBlockFormat format = at.blockFormat();
        if (joinBefore(at.position()))
            format.setProperty(DocumentText::ContinuationProperty, true);
        else
            format.clearProperty(DocumentText::ContinuationProperty);
        QTextCursor(at).setBlockFormat(format);
    }
    if (tooLong) {
        QTextCursor cutter(m_document);
        DocumentText::cutLongBlocks(cutter, position, position + added);
    }
    if (joinStep)
        step.endEditBlock();
    if (tooLong)
        reread();
}
