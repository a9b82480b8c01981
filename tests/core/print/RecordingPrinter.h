// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A printer that prints nothing: it logs every call with the print position and measures every
// character alike, so a printout's layout can be checked exactly.
#pragma once

#include "core/print/PrinterPort.h"

#include <QList>
#include <QString>

class RecordingPrinter final : public PrinterPort
{
public:
    struct Call
    {
        enum Kind {
            Unit,
            Origin,
            FontName,
            FontSize,
            FontBold,
            FontItalic,
            SetX,
            SetY,
            Print,
            Line,
            NewPage,
            EndDoc
        };
        Kind kind;
        // The print position when the call was made.
        float x = 0;
        float y = 0;
        // Print: the items as printed; FontName: the name.
        QString text;
        // Print: whether the line was ended.
        bool endLine = false;
        // The value set (origin, size, flag, coordinate) or, for Line, the end point in (x2, y2)
        // with the start in (value, value2).
        float value = 0;
        float value2 = 0;
        float x2 = 0;
        float y2 = 0;
        int page = 1;
        float fontSize = 0;
    };

    explicit RecordingPrinter(float width = 10000, float height = 15000)
        : m_width(width)
        , m_height(height)
    {
    }

    // Every character is this many twips wide.
    float charWidth = 100;
    // A line is the font size times this many twips high.
    float lineHeightPerPoint = 20;

    QList<Call> calls;

    // Only the Print calls.
    QList<Call> printed() const;

    void setTwipsUnit() override;
    float printableWidth() const override { return m_width; }
    float printableHeight() const override { return m_height; }
    void setOriginX(float left) override;
    void setFontName(const QString &name) override;
    void setFontSize(float points) override;
    void setFontBold(bool bold) override;
    void setFontItalic(bool italic) override;
    float currentX() const override { return m_x; }
    float currentY() const override { return m_y; }
    void setCurrentX(float x) override;
    void setCurrentY(float y) override;
    void print(const QList<PrintItem> &items, bool endLine) override;
    float textWidth(const QString &text) const override;
    void line(float x1, float y1, float x2, float y2, int colour) override;
    int page() const override { return m_page; }
    void newPage() override;
    void endDoc() override;

private:
    Call at(Call::Kind kind) const;

    float m_width;
    float m_height;
    float m_x = 0;
    float m_y = 0;
    float m_fontSize = 0;
    int m_page = 1;
};
