// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps the pieces of very long lines (see DocumentText) right through every edit of a document.
#pragma once

#include <QList>
#include <QObject>

class QString;
class QTextCursor;
class QTextDocument;

// Edits know nothing of pieces, and two of their ways would change the text: a block made by a
// line break typed or pasted inside a piece takes the piece's mark along (the break would vanish
// from the stored text), and a removal that begins at a block's start and reaches into a later
// block leaves the later block's mark on the joined block. After every edit the blocks it made
// are marked as lines, and the block it began at gets back the mark it had; a line that an edit
// made very long is cut into pieces. Each correction joins the edit's undo step, so undo and redo
// bring back marks and text together.
//
// The document reports an edit made of several steps (a selection replaced) as one stretch that
// may reach beyond what changed; such edits go through replace(), which settles each step.
class LinePieces final : public QObject
{
    Q_OBJECT

public:
    // Watches `document`, whose child it becomes.
    explicit LinePieces(QTextDocument *document);

    // The one watching `document`, if any.
    static LinePieces *of(const QTextDocument *document);

    // Whether the document holds any line in pieces.
    bool any() const { return !m_joins.isEmpty(); }

    // Replaces the selection of `cursor` by `text` (line breaks as LF) in one undo step.
    void replace(QTextCursor &cursor, const QString &text);
    // Takes the selection of `from` out and puts `text` in where `to` is then, in one undo step
    // (text dragged within the box). `to` ends after the text put in.
    void move(QTextCursor &from, QTextCursor &to, const QString &text);

private:
    void onChange(int position, int removed, int added);
    // Brings the marks of the blocks an edit of the document at `position` touched back in line
    // with the text: `removed` characters were taken out, then `inserted` put in, and the
    // blocks up to `added` characters on were changed (`inserted`, or the length of a change of
    // formats, which inserts nothing). The corrections join the last undo step when `joinStep`,
    // else the edit block open now.
    void settle(int position, int removed, int added, int inserted, bool joinStep);
    // Reads where the pieces begin from the document.
    void reread();
    bool joinBefore(int position) const;

    QTextDocument *m_document;
    // The document positions of the breaks before continuing blocks, ascending.
    QList<int> m_joins;
    int m_redoSteps = 0;
    // The document's size after the last edit seen.
    int m_characters = 0;
    int m_blocks = 0;
    bool m_commandAdded = false;
    // Set while this object edits the document itself.
    bool m_editing = false;
    // Whether the document reported a change while this object edited it.
    bool m_reported = false;
    // A replace() inside a longer edit block whose report is still to come.
    bool m_settled = false;
};
