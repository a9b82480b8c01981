// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The text box's layout: wraps anywhere a paragraph that word wrapping would take minutes over.
#include "gui/mainwindow/TextBoxLayout.h"

#include "gui/mainwindow/LinePieces.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>

namespace {

// Shorter stretches fit on one line of any usual width and cost nothing extra.
constexpr qsizetype ShortStretch = 256;

bool anyBlockTooCostly(const QTextBlock &first, const QTextBlock &last)
{
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        if (block.length() > ShortStretch
            && unbreakableWork(block.text(), UnbreakableWorkLimit) >= UnbreakableWorkLimit)
            return true;
        if (block == last)
            break;
    }
    return false;
}

} // namespace

qint64 unbreakableWork(QStringView paragraph, qint64 budget)
{
    if (paragraph.size() <= ShortStretch)
        return 0;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, paragraph.data(), paragraph.size());
    qint64 work = 0;
    qsizetype last = 0;
    for (qsizetype at = breaks.toNextBoundary(); at >= 0; at = breaks.toNextBoundary()) {
        const qint64 stretch = at - last;
        last = at;
        if (stretch > ShortStretch)
            work += stretch * stretch;
        if (work >= budget)
            break;
    }
    return work;
}

TextBoxLayout::TextBoxLayout(QTextDocument *document)
    : QPlainTextDocumentLayout(document)
{
    new LinePieces(document);
}

void TextBoxLayout::install(QPlainTextEdit *box)
{
    auto *document = new QTextDocument(box);
    document->setDocumentLayout(new TextBoxLayout(document));
    box->setDocument(document);
}

void TextBoxLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    QTextDocument *doc = document();
    if (!m_applying) {
        const bool anywhere = doc->defaultTextOption().wrapMode() == QTextOption::WrapAnywhere;
        // A text put in whole (a task shown, a font changed) is judged afresh; an edit can only
        // make it costlier, and is judged by the paragraphs it touched.
        bool wanted = anywhere;
        if (from == 0 && charsAdded >= doc->characterCount() - 1)
            wanted = anyBlockTooCostly(doc->begin(), doc->lastBlock());
        else if (!anywhere)
            wanted = anyBlockTooCostly(doc->findBlock(from),
                                       doc->findBlock(qMax(0, from + charsAdded - 1)));
        if (wanted != anywhere) {
            // The new wrap mode lays the whole text out again, this edit included.
            useWrapMode(wanted);
            return;
        }
    }
    QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
}

void TextBoxLayout::useWrapMode(bool anywhere)
{
    QTextOption option = document()->defaultTextOption();
    option.setWrapMode(anywhere ? QTextOption::WrapAnywhere
                                : QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_applying = true;
    document()->setDefaultTextOption(option);
    m_applying = false;
}
