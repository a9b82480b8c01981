// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The task printout, step for step: the job loop, the page header, the line builder and the
// tokenizer, over one reading of the shown text.
#include "core/print/PrintToDefault.h"

#include "core/print/PrinterPort.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr char16_t LineFeed = 10;
constexpr char16_t Blank = 32;

// A line whose width, added up token by token, stays below this share of the room certainly
// fits: joining tokens at blanks changes a width by far less. Nearer the edge the whole line is
// measured, as each test always did, so every line breaks where it did.
constexpr float CertainShare = 0.9f;
// The same for a line of plain characters whose sum holds every widening its pairs of
// neighbours showed when measured together: what is left is rounding and shapes that span more
// than two characters, which only ever narrow Latin text (ligatures).
constexpr float PlainShare = 0.99f;

// Latin letters, digits, signs and the blank: they shape alone as they shape among their
// neighbours apart from kerning and ligatures. No combining marks, no control or format
// characters, no surrogate halves.
bool isPlain(char16_t code)
{
    return (code >= 32 && code < 0x7f) || (code >= 0xa0 && code < 0x300 && code != 0xad);
}

} // namespace

QString numberItemText(int number)
{
    // The sign's place holds a blank for numbers that have none.
    return (number < 0 ? QString() : QStringLiteral(" ")) + QString::number(number)
        + QStringLiteral(" ");
}

PrintToDefault::PrintToDefault(PrinterPort &printer, const ShownTask &shown)
    : m_printer(printer)
    , m_shown(shown)
{
}

void PrintToDefault::PrintTask()
{
    TextPos = 0;
    PrevTextPos = 0;
    // The body font is the same on every page, so its widths hold for the whole job.
    m_characterWidths.clear();
    m_plainWidths.fill(std::numeric_limits<float>::quiet_NaN());
    m_pairExcess.assign(PairTableSize * PairTableSize, std::numeric_limits<float>::quiet_NaN());
    m_otherPairExcess.clear();
    m_printer.setTwipsUnit();
    m_width = m_printer.printableWidth();
    // Halves go to the even neighbour under the default rounding mode.
    LeftMargin = qint16(std::nearbyint(m_width / 10.0f));
    m_printer.setOriginX(-float(LeftMargin));

    for (;;) {
        if (m_pageStarted)
            m_pageStarted(m_printer.page());
        PrintPageHeader();
        for (;;) {
            if (PrintBodyLine()) {
                m_printer.endDoc();
                return;
            }
            // Tested after the line, so the line that crosses the threshold ends its page.
            const float threshold = float(0.92 * double(m_printer.printableHeight()));
            if (m_printer.currentY() > threshold) {
                m_printer.newPage();
                break;
            }
        }
    }
}

void PrintToDefault::PrintPageHeader()
{
    m_printer.setFontName(QStringLiteral("Arial"));
    m_printer.setFontBold(true);
    m_printer.setFontItalic(false);
    m_printer.setFontSize(9);
    m_printer.print(
        { QCoreApplication::translate("PrintToDefault", "Group:  "), m_shown.groupCaption }, true);
    m_printer.print(
        { QCoreApplication::translate("PrintToDefault", "Task:  "), m_shown.taskCaption }, true);
    m_printer.print(
        { QCoreApplication::translate("PrintToDefault", "Alert Date:  "), m_shown.alertText },
        false);
    m_printer.setCurrentX(float(0.78 * double(m_width)));
    m_printer.setFontSize(12);
    m_printer.print({ QCoreApplication::translate("PrintToDefault", "Page "), m_printer.page() },
                    true);
    const float r = m_printer.currentY() + 10;
    m_printer.line(0, r, m_width, r, 0);
    m_printer.print({}, true);
    m_printer.setCurrentY(m_printer.currentY() + 250);
    m_printer.setFontName(m_shown.fontName);
    m_printer.setFontBold(m_shown.fontBold);
    m_printer.setFontItalic(m_shown.fontItalic);
    m_printer.setFontSize(m_shown.fontSize);
}

bool PrintToDefault::PrintBodyLine()
{
    const qint32 length = qint32(m_shown.text.size());
    const float available = m_width - float(LeftMargin);
    QString L;
    // The width of L: measured whole near the edge, added up token by token before it.
    float lineWidth = 0;
    // Whether L holds only plain characters, so lineWidth is a bound with their pairs' widening.
    bool plainLine = true;
    bool Finished = false;
    QString T = NextToken();
    // A lone blank before a word does not start a line.
    if (T.size() == 1 && T.at(0) == Blank && hasWordCharAt(TextPos + 1))
        T.clear();
    for (;;) {
        if (TextPos >= length) {
            // The last token joins without a width test and without filtering.
            L += T;
            Finished = true;
            break;
        }
        const bool control = T.size() == 1 && T.at(0).unicode() < Blank;
        if (T.isEmpty() || (control && T.at(0) != LineFeed)) {
            // dropped
        } else if (T.at(0) == LineFeed) {
            break;
        } else {
            bool plainToken = false;
            float width
                = addedWidth(T, L.isEmpty() ? char16_t(0) : L.back().unicode(), &plainToken);
            const bool plain = plainLine && plainToken;
            const float certain = (plain ? PlainShare : CertainShare) * available;
            // Whether a word fits a line at all is decided on its measured width.
            if (L.isEmpty() && !(width < certain))
                width = m_printer.textWidth(T);
            if (L.isEmpty() && !(width <= available)) {
                // Too wide for a whole line: printed alone and unbroken.
                L = T;
                break;
            }
            if (L.isEmpty()) {
                lineWidth = width;
            } else if (lineWidth + width < certain) {
                lineWidth += width;
            } else {
                lineWidth = m_printer.textWidth(L + T);
                if (!(lineWidth <= available)) {
                    TextPos = PrevTextPos;
                    break;
                }
            }
            plainLine = plain;
            L += T;
        }
        T = NextToken();
    }
    m_printer.print({ L }, true);
    return Finished;
}

float PrintToDefault::addedWidth(const QString &token, char16_t before, bool *plain)
{
    *plain
        = std::all_of(token.cbegin(), token.cend(), [](QChar c) { return isPlain(c.unicode()); });
    if (!*plain) {
        // Measured as it is shaped; a single character once.
        return token.size() == 1 ? characterWidth(token.at(0).unicode())
                                 : m_printer.textWidth(token);
    }
    float width = 0;
    char16_t previous = before;
    for (const QChar c : token) {
        width += characterWidth(c.unicode());
        if (previous != 0)
            width += pairExcess(previous, c.unicode());
        previous = c.unicode();
    }
    return width;
}

float PrintToDefault::pairExcess(char16_t first, char16_t second)
{
    const auto measure = [&] {
        const QChar pair[] = { QChar(first), QChar(second) };
        const float joined = m_printer.textWidth(QString(pair, 2));
        return std::max(0.0f, joined - characterWidth(first) - characterWidth(second));
    };
    if (first < PairTableSize && second < PairTableSize) {
        float &known = m_pairExcess[first * PairTableSize + second];
        if (std::isnan(known))
            known = measure();
        return known;
    }
    const quint32 key = (quint32(first) << 16) | second;
    const auto known = m_otherPairExcess.constFind(key);
    if (known != m_otherPairExcess.constEnd())
        return *known;
    const float excess = measure();
    m_otherPairExcess.insert(key, excess);
    return excess;
}

float PrintToDefault::characterWidth(char16_t code)
{
    if (code < m_plainWidths.size()) {
        float &known = m_plainWidths[code];
        if (std::isnan(known))
            known = m_printer.textWidth(QString(QChar(code)));
        return known;
    }
    const auto known = m_characterWidths.constFind(code);
    if (known != m_characterWidths.constEnd())
        return *known;
    const float width = m_printer.textWidth(QString(QChar(code)));
    m_characterWidths.insert(code, width);
    return width;
}

QString PrintToDefault::NextToken()
{
    const QString &text = m_shown.text;
    const qint32 length = qint32(text.size());
    PrevTextPos = TextPos;
    TextPos += 1;
    if (TextPos > length)
        return QString();
    const qint32 start = TextPos;
    if (text.at(start - 1).unicode() <= Blank)
        return text.mid(start - 1, 1);
    while (hasWordCharAt(TextPos + 1))
        TextPos += 1;
    return text.mid(start - 1, TextPos - start + 1);
}

bool PrintToDefault::hasWordCharAt(qint32 pos) const
{
    return pos >= 1 && pos <= m_shown.text.size() && m_shown.text.at(pos - 1).unicode() > Blank;
}
