// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// One-line, escape-visible rendering of text that may hold anything, and its isolation inside
// our sentences.
#include "core/notebook/VisibleText.h"

// The limit counts output characters, escapes included, and is tested before each input character,
// so an escape may pass it. Example with maxLength 4 and "a\nbcd": "a", then "a\\n" (3), then
// "a\\nb" (4). At 'c' the limit is reached and "..." ends it. Text that ends exactly at the limit
// gets no dots.
QString visibleOneLine(const QString &text, qsizetype maxLength)
{
    QString out;
    out.reserve(qMin(text.size(), maxLength) + 8);
    for (const QChar ch : text) {
        if (out.size() >= maxLength) {
            out += QStringLiteral("...");
            break;
        }
        const char16_t c = ch.unicode();
        switch (c) {
        case u'\r':
            out += QStringLiteral("\\r");
            continue;
        case u'\n':
            out += QStringLiteral("\\n");
            continue;
        case u'\0':
            out += QStringLiteral("\\0");
            continue;
        case u'\t':
            out += QStringLiteral("\\t");
            continue;
        default:
            break;
        }
        // C0 controls without a named escape, DEL and the C1 controls become two hex digits; for
        // example, ESC gives \x1b.
        if (c < 0x20 || (c >= 0x7F && c < 0xA0))
            out += QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'));
        else if (c == 0x2028 || c == 0x2029)
            out += QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0'));
        else
            out += ch;
    }
    return out;
}

QString isolated(const QString &text)
{
    constexpr char16_t FirstStrongIsolate = 0x2068;
    constexpr char16_t PopDirectionalIsolate = 0x2069;
    QString out;
    out.reserve(text.size() + 2);
    out += QChar(FirstStrongIsolate);
    // Counts the isolates the text has opened and not yet closed. A pop is passed through only
    // while one is open, so it can never close ours.
    int open = 0;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        switch (c) {
        case 0x2066: // LEFT-TO-RIGHT ISOLATE
        case 0x2067: // RIGHT-TO-LEFT ISOLATE
        case FirstStrongIsolate:
            ++open;
            out += ch;
            continue;
        case PopDirectionalIsolate:
            if (open > 0) {
                --open;
                out += ch;
            } else {
                out += QStringLiteral("\\u2069");
            }
            continue;
        default:
            break;
        }
        // Paragraph separators end every isolate; shown as text, they end nothing.
        if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else if ((c >= 0x1C && c <= 0x1E) || c == 0x85)
            out += QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'));
        else if (c == 0x2029)
            out += QStringLiteral("\\u2029");
        else
            out += ch;
    }
    // Example: "x", RLI, "y" gives FSI x RLI y PDI PDI, one PDI for the text's RLI and then ours.
    for (; open > 0; --open)
        out += QChar(PopDirectionalIsolate);
    out += QChar(PopDirectionalIsolate);
    return out;
}
