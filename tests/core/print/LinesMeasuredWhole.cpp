// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/print/LinesMeasuredWhole.h"

// Lines break only at tokens. A token is a blank, tab, line feed or control character alone, or a
// run of characters above code 32. Control characters other than the line feed are dropped, so
// "\r\n" breaks only at its "\n".
QStringList linesMeasuredWhole(const QString &text,
                               const std::function<float(const QString &)> &width, float available)
{
    const qint32 length = qint32(text.size());
    qint32 pos = 0;
    qint32 previous = 0;
    // Positions are 1-based. A position outside 1..length is never part of a word.
    const auto wordAt = [&](qint32 p) {
        return p >= 1 && p <= length && text.at(p - 1).unicode() > 32;
    };
    // pos ends on the token's last character and previous keeps where it stood before, so a token
    // that does not fit can be put back. Past the end the result is empty.
    const auto next = [&]() -> QString {
        previous = pos;
        pos += 1;
        if (pos > length)
            return QString();
        const qint32 start = pos;
        if (text.at(start - 1).unicode() <= 32)
            return text.mid(start - 1, 1);
        while (wordAt(pos + 1))
            ++pos;
        return text.mid(start - 1, pos - start + 1);
    };
    QStringList lines;
    for (;;) {
        QString line;
        bool finished = false;
        QString token = next();
        // A single blank just before a word is dropped at a line's start, so a broken line starts
        // with the word. Two blanks are kept.
        if (token == QStringLiteral(" ") && wordAt(pos + 1))
            token.clear();
        for (;;) {
            // The text's last token joins the line without a width test, even a final line feed.
            if (pos >= length) {
                line += token;
                finished = true;
                break;
            }
            const bool control = token.size() == 1 && token.at(0).unicode() < 32;
            if (token.isEmpty() || (control && token.at(0) != u'\n')) {
                // dropped
            } else if (token.at(0) == u'\n') {
                break;
            } else if (line.isEmpty() && !(width(token) <= available)) {
                line = token;
                break;
            } else if (!(width(line + token) <= available)) {
                // Rewinding makes the token that overflowed start the next line.
                pos = previous;
                break;
            } else {
                line += token;
            }
            token = next();
        }
        lines.append(line);
        if (finished)
            return lines;
    }
}
