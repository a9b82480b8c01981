// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The few operations the task printout needs of a printer, in twips with single-precision
// positions, so the layout runs the same against the real printer and a recording one.
#pragma once

#include <QList>
#include <QString>

#include <variant>

// One item of a printed sequence: text as it is, or a number.
using PrintItem = std::variant<QString, int>;

// A number item as printed: one blank where a minus sign would stand, the digits, one blank.
QString numberItemText(int number);

class PrinterPort
{
public:
    virtual ~PrinterPort() = default;

    // From now on positions and sizes are in twips.
    virtual void setTwipsUnit() = 0;
    // Width and height of the printable area.
    virtual float printableWidth() const = 0;
    virtual float printableHeight() const = 0;
    // The x value that the printable area's left edge takes.
    virtual void setOriginX(float left) = 0;

    virtual void setFontName(const QString &name) = 0;
    virtual void setFontSize(float points) = 0;
    virtual void setFontBold(bool bold) = 0;
    virtual void setFontItalic(bool italic) = 0;

    // The print position: the top of the next text.
    virtual float currentX() const = 0;
    virtual float currentY() const = 0;
    virtual void setCurrentX(float x) = 0;
    virtual void setCurrentY(float y) = 0;

    // Prints the items one after the other at the print position. Ending the line moves the
    // position to x = 0, one line of the current font lower; otherwise it stays after the last
    // item.
    virtual void print(const QList<PrintItem> &items, bool endLine) = 0;
    // Width of the string in the current font.
    virtual float textWidth(const QString &text) const = 0;
    // A straight line; the print position moves to its end point.
    virtual void line(float x1, float y1, float x2, float y2, int colour) = 0;

    // The job's current page, 1 on the first.
    virtual int page() const = 0;
    // Page number + 1, position (0, 0).
    virtual void newPage() = 0;
    // The job goes to the printer.
    virtual void endDoc() = 0;
};
