// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The text box: the pieces of a very long line behave as one line to the keys, the clipboard
// and drag and drop.
#include "gui/mainwindow/TextBox.h"

#include "core/notebook/DocumentText.h"
#include "gui/mainwindow/LinePieces.h"
#include "gui/mainwindow/TextBoxLayout.h"

#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>

using DocumentText::continues;

namespace {

bool plainKey(const QKeyEvent *event, Qt::Key key, bool shift)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    return event->key() == key && mods == (shift ? Qt::ShiftModifier : Qt::NoModifier);
}

// Whether any block after the one holding `from`, up to the one holding `to`, continues a line.
bool joinBetween(const QTextDocument *document, int from, int to)
{
    for (QTextBlock block = document->findBlock(from).next();
         block.isValid() && block.position() <= to; block = block.next()) {
        if (continues(block))
            return true;
    }
    return false;
}

// Whether the selection of `cursor` holds only breaks between the pieces of a line.
bool selectsNoCharacter(const QTextCursor &cursor)
{
    const int end = cursor.selectionEnd();
    int at = cursor.selectionStart();
    QTextBlock block = cursor.document()->findBlock(at);
    while (at < end) {
        // Only from a block's end over the break into a continuing block.
        if (at != block.position() + block.length() - 1 || !continues(block.next()))
            return false;
        block = block.next();
        at = block.position();
    }
    return true;
}

} // namespace

TextBox::TextBox(QWidget *parent)
    : QPlainTextEdit(parent)
{
    TextBoxLayout::install(this);
}

void TextBox::keyPressEvent(QKeyEvent *event)
{
    // A selection of nothing but breaks between pieces (Shift+Right then Shift+Left over a
    // join) holds no character: a key acts as without a selection, as it would in one block.
    QTextCursor selection = textCursor();
    if (selection.hasSelection() && selectsNoCharacter(selection)) {
        selection.setPosition(selection.position());
        setTextCursor(selection);
    }
    if (!isReadOnly() && keyAtJoin(event)) {
        event->accept();
        ensureCursorVisible();
        return;
    }
    LinePieces *pieces = LinePieces::of(document());
    QTextCursor cursor = textCursor();
    if (!isReadOnly() && pieces && pieces->any()) {
        // Typing over a selection is two edits in one, and the box's line break sets the new
        // block's format as well: each step is settled on its own.
        const bool enter = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            && !(event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier));
        const QString text = event->text();
        // As the box takes typed text: not with Ctrl (a shortcut), but with AltGr (Ctrl+Alt).
        const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
        const bool shortcut = mods == Qt::ControlModifier
            || mods == (Qt::ControlModifier | Qt::ShiftModifier) || (mods & Qt::MetaModifier);
        const bool typed = cursor.hasSelection() && !text.isEmpty() && !shortcut
            && (text.front().isPrint() || text.front() == u'\t'
                || (text.front().isHighSurrogate() && text.size() > 1));
        if (enter || typed) {
            pieces->replace(cursor, enter ? QStringLiteral("\n") : text);
            setTextCursor(cursor);
            event->accept();
            ensureCursorVisible();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TextBox::insertFromMimeData(const QMimeData *source)
{
    LinePieces *pieces = LinePieces::of(document());
    const QString text = source->text();
    if (isReadOnly() || !pieces || text.isEmpty()
        || (!pieces->any() && text.size() <= DocumentText::LongLine)) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    // As the box would, but in steps that keep the pieces right, and a long line in pieces.
    QTextCursor cursor = textCursor();
    pieces->replace(cursor, text);
    setTextCursor(cursor);
    ensureCursorVisible();
}

bool TextBox::keyAtJoin(QKeyEvent *event)
{
    QTextCursor cursor = textCursor();
    QTextDocument *document = this->document();
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    if (plainKey(event, Qt::Key_Right, shift)) {
        if (cursor.hasSelection() && !shift)
            return false;
        const QTextCursor::MoveMode mode
            = shift ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
        if (!cursor.atBlockEnd() || !continues(cursor.block().next()))
            return false;
        // Over the break, which is no character, and over the character after it.
        while (cursor.atBlockEnd() && continues(cursor.block().next()))
            cursor.movePosition(QTextCursor::NextCharacter, mode);
        cursor.movePosition(QTextCursor::NextCharacter, mode);
        setTextCursor(cursor);
        return true;
    }
    if (plainKey(event, Qt::Key_Left, shift)) {
        if (cursor.hasSelection() && !shift)
            return false;
        const QTextCursor::MoveMode mode
            = shift ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
        if (!cursor.atBlockStart() || !continues(cursor.block()))
            return false;
        while (cursor.atBlockStart() && continues(cursor.block()))
            cursor.movePosition(QTextCursor::PreviousCharacter, mode);
        cursor.movePosition(QTextCursor::PreviousCharacter, mode);
        setTextCursor(cursor);
        return true;
    }
    if (cursor.hasSelection())
        return false;
    if (plainKey(event, Qt::Key_Backspace, false) || plainKey(event, Qt::Key_Backspace, true)) {
        if (!cursor.atBlockStart() || !continues(cursor.block()))
            return false;
        // The character before the break: the last one of the nearest piece before that has
        // any, or the line break before the line.
        QTextBlock block = cursor.block();
        QTextCursor edit(document);
        while (continues(block) && block.previous().isValid()) {
            block = block.previous();
            if (block.length() > 1) {
                edit.setPosition(block.position() + block.length() - 1);
                edit.deletePreviousChar();
                return true;
            }
        }
        edit.setPosition(block.position());
        edit.deletePreviousChar();
        return true;
    }
    if (plainKey(event, Qt::Key_Delete, false)) {
        if (!cursor.atBlockEnd() || !continues(cursor.block().next()))
            return false;
        QTextBlock block = cursor.block().next();
        QTextCursor edit(document);
        for (; block.isValid() && continues(block); block = block.next()) {
            if (block.length() > 1) {
                edit.setPosition(block.position());
                edit.deleteChar();
                return true;
            }
        }
        // Only empty pieces up to the end of the line: the line break after them.
        if (block.isValid()) {
            edit.setPosition(block.position() - 1);
            edit.deleteChar();
        }
        return true;
    }
    return false;
}

void TextBox::inputMethodEvent(QInputMethodEvent *event)
{
    LinePieces *pieces = LinePieces::of(document());
    QTextCursor cursor = textCursor();
    // A composed text typed over a selection, as a typed key over one.
    if (!isReadOnly() && pieces && pieces->any() && cursor.hasSelection()
        && !event->commitString().isEmpty() && event->preeditString().isEmpty()
        && event->replacementLength() == 0 && event->attributes().isEmpty()) {
        pieces->replace(cursor, event->commitString());
        setTextCursor(cursor);
        event->accept();
        ensureCursorVisible();
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void TextBox::dropEvent(QDropEvent *event)
{
    LinePieces *pieces = LinePieces::of(document());
    const QTextCursor selection = textCursor();
    const QMimeData *data = event->mimeData();
    if (isReadOnly() || !pieces || !pieces->any() || event->source() != this
        || event->dropAction() != Qt::MoveAction || !data || !data->hasText()
        || !selection.hasSelection()) {
        QPlainTextEdit::dropEvent(event);
        return;
    }
    QTextCursor to = cursorForPosition(event->position().toPoint());
    if (to.position() >= selection.selectionStart() && to.position() <= selection.selectionEnd()) {
        QPlainTextEdit::dropEvent(event);
        return;
    }
    // Text dragged within the box: taken out and put in as two settled steps of one edit. The
    // box's drag state ends as when the drag leaves it.
    QDragLeaveEvent leave;
    QPlainTextEdit::dragLeaveEvent(&leave);
    QTextCursor from = selection;
    pieces->move(from, to, data->text());
    setTextCursor(to);
    event->acceptProposedAction();
    ensureCursorVisible();
}

QMimeData *TextBox::createMimeDataFromSelection() const
{
    const QTextCursor selection = textCursor();
    const QTextDocument *document = this->document();
    const int start = selection.selectionStart();
    const int end = selection.selectionEnd();
    if (!selection.hasSelection() || !joinBetween(document, start, end))
        return QPlainTextEdit::createMimeDataFromSelection();
    // Each block's part as the box would give it, the pieces of a line joined.
    QString text;
    for (QTextBlock block = document->findBlock(start); block.isValid() && block.position() <= end;
         block = block.next()) {
        if (block.position() > start && !continues(block))
            text += u'\n';
        QTextCursor part(const_cast<QTextDocument *>(document));
        part.setPosition(qMax(start, block.position()));
        part.setPosition(qMin(end, block.position() + block.length() - 1), QTextCursor::KeepAnchor);
        if (part.hasSelection())
            text += QTextDocumentFragment(part).toPlainText();
    }
    auto *data = new QMimeData;
    data->setText(text);
    return data;
}
