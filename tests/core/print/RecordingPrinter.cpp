// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The recording printer: fixed character widths and line heights, one log entry per call.
#include "core/print/RecordingPrinter.h"

QList<RecordingPrinter::Call> RecordingPrinter::printed() const
{
    QList<Call> result;
    for (const Call &call : calls) {
        if (call.kind == Call::Print)
            result.append(call);
    }
    return result;
}

// Every log entry is stamped with the position, page and font size from before the call changes
// them. So each entry records where its call was made.
RecordingPrinter::Call RecordingPrinter::at(Call::Kind kind) const
{
    Call call;
    call.kind = kind;
    call.x = m_x;
    call.y = m_y;
    call.page = m_page;
    call.fontSize = m_fontSize;
    return call;
}

void RecordingPrinter::setTwipsUnit()
{
    calls.append(at(Call::Unit));
}

void RecordingPrinter::setOriginX(float left)
{
    Call call = at(Call::Origin);
    call.value = left;
    calls.append(call);
}

void RecordingPrinter::setFontName(const QString &name)
{
    Call call = at(Call::FontName);
    call.text = name;
    calls.append(call);
}

void RecordingPrinter::setFontSize(float points)
{
    Call call = at(Call::FontSize);
    call.value = points;
    calls.append(call);
    // This entry still carries the old size. Later entries and the height of ended lines use the
    // new one.
    m_fontSize = points;
}

void RecordingPrinter::setFontBold(bool bold)
{
    Call call = at(Call::FontBold);
    call.value = bold ? 1 : 0;
    calls.append(call);
}

void RecordingPrinter::setFontItalic(bool italic)
{
    Call call = at(Call::FontItalic);
    call.value = italic ? 1 : 0;
    calls.append(call);
}

void RecordingPrinter::setCurrentX(float x)
{
    Call call = at(Call::SetX);
    call.value = x;
    calls.append(call);
    m_x = x;
}

void RecordingPrinter::setCurrentY(float y)
{
    Call call = at(Call::SetY);
    call.value = y;
    calls.append(call);
    m_y = y;
}

void RecordingPrinter::print(const QList<PrintItem> &items, bool endLine)
{
    Call call = at(Call::Print);
    for (const PrintItem &item : items) {
        // An item is either a string or an int. Numbers are logged as numberItemText gives them,
        // so 12 becomes " 12 ".
        if (const QString *text = std::get_if<QString>(&item))
            call.text += *text;
        else
            call.text += numberItemText(std::get<int>(item));
    }
    call.endLine = endLine;
    calls.append(call);
    // An ended line returns x to 0 and moves y down by the font size times lineHeightPerPoint, so
    // 10 points give 200 twips. An open line moves x past its text instead.
    if (endLine) {
        m_x = 0;
        m_y += m_fontSize * lineHeightPerPoint;
    } else {
        m_x += textWidth(call.text);
    }
}

float RecordingPrinter::textWidth(const QString &text) const
{
    // Width is counted in characters only, so "word" is 400 twips at the default charWidth.
    return float(text.size()) * charWidth;
}

void RecordingPrinter::line(float x1, float y1, float x2, float y2, int colour)
{
    Call call = at(Call::Line);
    call.value = x1;
    call.value2 = y1;
    call.x2 = x2;
    call.y2 = y2;
    // The colour is logged as decimal text in the text field.
    call.text = QString::number(colour);
    calls.append(call);
    // Drawing a line leaves the position at its end point.
    m_x = x2;
    m_y = y2;
}

void RecordingPrinter::newPage()
{
    calls.append(at(Call::NewPage));
    // The entry carries the page being left. The next page starts at the top left.
    m_page += 1;
    m_x = 0;
    m_y = 0;
}

void RecordingPrinter::endDoc()
{
    // Logged before the reset, so the entry shows the finished job's last page and position.
    calls.append(at(Call::EndDoc));
    // As with a real printer, the next job starts afresh on page 1.
    m_page = 1;
    m_x = 0;
    m_y = 0;
}
