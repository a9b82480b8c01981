// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The text box's layout: the plain text box's own, kept from taking time that grows with the
// square of a line's length.
#pragma once

#include <QPlainTextDocumentLayout>
#include <QStringView>

class QPlainTextEdit;

// Wrapping at word boundaries looks, for every line it makes, as far ahead as the next place a
// line may break. Inside a long stretch without one (a pasted blob of data, a line of a million
// characters) that makes the time to lay a paragraph out grow with the square of its length:
// minutes before the window shows, seconds per key. Such a stretch is wrapped anywhere instead,
// which takes time in proportion to the length; every other text wraps as before.
class TextBoxLayout final : public QPlainTextDocumentLayout
{
    Q_OBJECT

public:
    explicit TextBoxLayout(QTextDocument *document);

    // Gives the box a fresh document laid out this way; call before the box is set up further.
    static void install(QPlainTextEdit *box);

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    void useWrapMode(bool anywhere);

    bool m_applying = false;
};

// A measure of the work that wrapping a paragraph at word boundaries costs beyond the usual:
// the sum of the squares of the lengths of the stretches where no line may break, counting only
// stretches longer than a line can be. Work beyond `budget` stops the count and returns it.
qint64 unbreakableWork(QStringView paragraph, qint64 budget);

// Paragraphs whose unbreakable work reaches this are wrapped anywhere: at most a few
// milliseconds of layout below it, a stretch of 4096 characters at it.
constexpr qint64 UnbreakableWorkLimit = qint64(4096) * 4096;
