// One-line, escape-visible rendering of text that may hold anything.
#include "notebook/VisibleText.h"

QString visibleOneLine(const QString &text, qsizetype maxLength)
{
    QString out;
    out.reserve(qMin(text.size(), maxLength) + 8);
    for (const QChar ch : text) {
        // The limit is checked before each input character, and only when more input remains. So
        // "abcd" with maxLength 3 gives "abc...", and an escape may push the output a few
        // characters past the limit.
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
        if (c < 0x20 || (c >= 0x7F && c < 0xA0))
            out += QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'));
        else if (c == 0x2028 || c == 0x2029)
            out += QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0'));
        else
            out += ch;
    }
    return out;
}
