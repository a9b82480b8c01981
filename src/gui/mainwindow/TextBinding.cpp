// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The text box bound to the shown task's text.
#include "gui/mainwindow/TextBinding.h"

#include "core/notebook/DocumentText.h"
#include "core/notebook/Notebook.h"
#include "gui/mainwindow/LinePieces.h"
#include "gui/mainwindow/TextBoxLayout.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextOption>

#include <utility>

namespace {

// Gives a document taken into the box the settings the box's documents have now (the font and
// margins may have changed while it was not shown). Each setting is only set when it differs:
// setting one lays the whole document out again.
void matchSettings(QTextDocument *to, const QTextDocument *from)
{
    if (to->defaultFont() != from->defaultFont())
        to->setDefaultFont(from->defaultFont());
    if (to->documentMargin() != from->documentMargin())
        to->setDocumentMargin(from->documentMargin());
    const QTextOption a = to->defaultTextOption();
    // The wrap mode is each document's own: its layout chooses it by the text it holds.
    QTextOption b = from->defaultTextOption();
    b.setWrapMode(a.wrapMode());
    if (a.wrapMode() != b.wrapMode() || a.tabStopDistance() != b.tabStopDistance()
        || a.alignment() != b.alignment() || a.flags() != b.flags()
        || a.textDirection() != b.textDirection() || a.useDesignMetrics() != b.useDesignMetrics())
        to->setDefaultTextOption(b);
    if (to->useDesignMetrics() != from->useDesignMetrics())
        to->setUseDesignMetrics(from->useDesignMetrics());
    if (to->maximumBlockCount() != from->maximumBlockCount())
        to->setMaximumBlockCount(from->maximumBlockCount());
    to->setUndoRedoEnabled(from->isUndoRedoEnabled());
    to->setDefaultCursorMoveStyle(from->defaultCursorMoveStyle());
    const auto *fromLayout = qobject_cast<const QPlainTextDocumentLayout *>(from->documentLayout());
    auto *toLayout = qobject_cast<QPlainTextDocumentLayout *>(to->documentLayout());
    if (fromLayout && toLayout)
        toLayout->setCursorWidth(fromLayout->cursorWidth());
}

bool hasHistory(const QTextDocument *document)
{
    return document->isUndoAvailable() || document->isRedoAvailable();
}

} // namespace

TextBinding::TextBinding(QPlainTextEdit *box, Notebook &nb, QObject *parent)
    : QObject(parent)
    , m_box(box)
    , m_nb(nb)
{
    // The box would delete its own document at the first switch to another one. Every document
    // shown in the box belongs to the box instead, so each goes when the box goes.
    m_box->document()->setParent(m_box);
    connect(m_box, &QPlainTextEdit::textChanged, this, &TextBinding::onChanged);
    m_box->installEventFilter(this);
}

bool TextBinding::eventFilter(QObject *watched, QEvent *event)
{
    // Shift+Enter would put a line separator (U+2028) into the text, which is kept as that
    // character; a person pressing it means a line break, as Enter gives.
    // The event's type first: while the box is being destroyed it is no longer a text box, and
    // comparing through its guarded pointer would treat it as one.
    if (event->type() == QEvent::KeyPress && watched == m_box) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::InsertLineSeparator)) {
            QKeyEvent plain(QEvent::KeyPress, key->key(),
                            key->modifiers() & ~Qt::KeyboardModifiers(Qt::ShiftModifier),
                            QStringLiteral("\r"), key->isAutoRepeat());
            QCoreApplication::sendEvent(m_box, &plain);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void TextBinding::show(int group, int task)
{
    flush();
    const int shownGroup = m_group;
    const int shownTask = m_task;
    m_group = group;
    m_task = task;
    m_edited = false;
    StoredText &stored = m_nb.storedTaskText(group, task);
    // The box shows this very text already, perhaps at another position since tasks moved.
    if (stored.mark() != 0 && stored.mark() == m_shownMark)
        return;

    const quint64 shownMark = m_shownMark;
    QTextDocument *shown = m_box->document();
    const QTextCursor shownCursor = m_box->textCursor();
    int g = shownGroup;
    int t = shownTask;
    // A document the user edited is kept for its history, unless its task is gone; any other
    // one is loaded with the next text, or dropped.
    const bool keepShown = hasHistory(shown) && find(shownMark, g, t);
    if (!keepShown)
        clearMark(shownMark, shownGroup, shownTask);
    Kept next = takeKept(stored.mark());
    if (!next.document && keepShown)
        next.document = newDocument();
    if (stored.mark() == 0)
        stored.setMark(++m_lastMark);
    m_shownMark = stored.mark();

    m_showing = true;
    if (next.document) {
        matchSettings(next.document, shown);
        m_box->setDocument(next.document);
    }
    if (next.mark == 0) {
        // The box reads CR LF, a lone CR and a lone LF each as one line break, so the stored
        // text goes in as it is, without a pass of our own; a text with a very long line goes
        // in with that line in pieces, in the same single edit.
        const QString &text = std::as_const(m_nb).TaskText(group, task);
        if (DocumentText::hasLongLine(text)) {
            m_box->setPlainText(QString());
            DocumentText::fill(*m_box->document(), text);
            m_box->moveCursor(QTextCursor::Start);
            m_box->document()->setModified(false);
        } else {
            m_box->setPlainText(text);
        }
        // The box holds the characters now; the notebook keeps the text as the file's bytes.
        stored.releaseDecoded();
    } else {
        m_box->setTextCursor(next.cursor);
    }
    m_showing = false;

    if (next.document) {
        if (keepShown)
            m_kept.push_back({ shownMark, shown, shownCursor });
        else
            delete shown;
    }
    trimKept();
}

void TextBinding::flush()
{
    if (!m_edited)
        return;
    m_edited = false;
    int g = 0;
    int t = 0;
    if (!target(g, t))
        return;
    StoredText &slot = m_nb.storedTaskText(g, t);
    slot = StoredText(DocumentText::stored(*m_box->document()));
    slot.setMark(m_shownMark);
}

bool TextBinding::target(int &g, int &t) const
{
    // Stored where the text was shown; should the tasks have moved meanwhile, where the text
    // with its mark went.
    g = m_group;
    t = m_task;
    const bool inRange = g >= 1 && g <= m_nb.GroupCount && t >= 1 && t <= MaxTasks;
    if (!(inRange && m_nb.storedTaskText(g, t).mark() == m_shownMark) && !find(m_shownMark, g, t)) {
        // No task carries the mark any more (its text was changed from elsewhere): the
        // positions it was shown at, as always before marks.
        if (!inRange)
            return false;
        g = m_group;
        t = m_task;
    }
    return true;
}

bool TextBinding::heldEdit(int &group, int &task, QString &raw) const
{
    if (!m_edited || !target(group, task))
        return false;
    const QTextDocument *document = m_box->document();
    const LinePieces *pieces = LinePieces::of(document);
    // The raw characters break the pieces of a long line apart like lines; such a text is
    // rare enough to be joined here (it holds no paragraph separator then, so it passes as
    // raw characters unchanged).
    raw = pieces && pieces->any() ? DocumentText::stored(*document) : document->toRawText();
    return true;
}

void TextBinding::onChanged()
{
    if (m_showing || m_group < 1)
        return;
    // Only a mark: the stored form is made when it is needed.
    m_edited = true;
    m_nb.contentChanged();
}

bool TextBinding::find(quint64 mark, int &group, int &task) const
{
    if (mark == 0)
        return false;
    if (group >= 1 && group <= m_nb.GroupCount && task >= 1 && task <= m_nb.TaskCount(group)
        && task <= MaxTasks && m_nb.storedTaskText(group, task).mark() == mark)
        return true;
    for (int g = 1; g <= m_nb.GroupCount; ++g) {
        for (int t = 1; t <= m_nb.TaskCount(g) && t <= MaxTasks; ++t) {
            if (m_nb.storedTaskText(g, t).mark() == mark) {
                group = g;
                task = t;
                return true;
            }
        }
    }
    return false;
}

TextBinding::Kept TextBinding::takeKept(quint64 mark)
{
    if (mark == 0)
        return {};
    for (auto it = m_kept.begin(); it != m_kept.end(); ++it) {
        if (it->mark == mark && it->document) {
            Kept found = std::move(*it);
            m_kept.erase(it);
            return found;
        }
    }
    return {};
}

QTextDocument *TextBinding::newDocument()
{
    auto *document = new QTextDocument(m_box);
    // Laid out as the box's first document is, so a long line costs no more in a kept one.
    document->setDocumentLayout(new TextBoxLayout(document));
    return document;
}

void TextBinding::trimKept()
{
    // Documents of tasks that were deleted, or whose text was replaced, go first.
    for (auto it = m_kept.begin(); it != m_kept.end();) {
        int g = 0;
        int t = 0;
        if (it->document && find(it->mark, g, t)) {
            ++it;
            continue;
        }
        delete it->document.data();
        it = m_kept.erase(it);
    }
    qsizetype characters = 0;
    for (const Kept &kept : m_kept)
        characters += kept.document->characterCount();
    while (!m_kept.empty()
           && (int(m_kept.size()) > KeptDocuments
               || (characters > KeptCharacters && m_kept.size() > 1))) {
        Kept &oldest = m_kept.front();
        characters -= oldest.document->characterCount();
        clearMark(oldest.mark);
        delete oldest.document.data();
        m_kept.erase(m_kept.begin());
    }
}

void TextBinding::clearMark(quint64 mark, int group, int task)
{
    int g = group;
    int t = task;
    if (find(mark, g, t))
        m_nb.storedTaskText(g, t).setMark(0);
}
