// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Painting the printout on a QPrinter; positions stay in twips until the one conversion.
#include "modules/print/QtPrinter.h"

#include "core/layout/Twips.h"

#include <QFontMetricsF>
#include <QPen>
#include <QPrinter>

namespace {

// Control characters are never drawn: the final line feed of a text that ends with a line
// break, the only one that reaches a line, prints as nothing.
QString visibleText(const QString &text)
{
    QString visible;
    visible.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() >= 32)
            visible.append(c);
    }
    return visible;
}

} // namespace

QtPrinter::QtPrinter(QPrinter &printer)
    : m_printer(printer)
{
    m_font.setStyleStrategy(QFont::PreferOutline);
}

QtPrinter::~QtPrinter()
{
    if (m_painter.isActive())
        m_painter.end();
}

bool QtPrinter::begin()
{
    m_ok = m_painter.begin(&m_printer);
    clipToPrintableArea();
    return m_ok;
}

void QtPrinter::clipToPrintableArea()
{
    // Nothing lands outside the printable area, whatever the page description allows: the rule
    // that runs on to x = W ends at the area's right edge.
    if (m_painter.isActive())
        m_painter.setClipRect(QRect(0, 0, m_printer.width(), m_printer.height()));
}

void QtPrinter::setTwipsUnit()
{
    // The printer's own resolution, not the screen's.
    m_dpiX = m_printer.logicalDpiX();
    m_dpiY = m_printer.logicalDpiY();
}

float QtPrinter::printableWidth() const
{
    return float(Twips::twipsFromDevice(m_printer.width(), m_dpiX));
}

float QtPrinter::printableHeight() const
{
    return float(Twips::twipsFromDevice(m_printer.height(), m_dpiY));
}

void QtPrinter::setOriginX(float left)
{
    m_originX = left;
}

void QtPrinter::setFontName(const QString &name)
{
    m_font.setFamily(name);
    applyFont();
}

void QtPrinter::setFontSize(float points)
{
    if (points > 0)
        m_font.setPointSizeF(points);
    applyFont();
}

void QtPrinter::setFontBold(bool bold)
{
    m_font.setBold(bold);
    applyFont();
}

void QtPrinter::setFontItalic(bool italic)
{
    m_font.setItalic(italic);
    applyFont();
}

void QtPrinter::applyFont()
{
    m_metrics.reset();
    if (m_painter.isActive())
        m_painter.setFont(m_font);
}

double QtPrinter::deviceX(double x) const
{
    return Twips::twipsToDevice(x - m_originX, m_dpiX);
}

double QtPrinter::deviceY(double y) const
{
    return Twips::twipsToDevice(y, m_dpiY);
}

void QtPrinter::print(const QList<PrintItem> &items, bool endLine)
{
    QString text;
    for (const PrintItem &item : items) {
        if (const QString *part = std::get_if<QString>(&item))
            text += *part;
        else
            text += numberItemText(std::get<int>(item));
    }
    if (!m_metrics)
        m_metrics.emplace(m_font, &m_printer);
    const QFontMetricsF &metrics = *m_metrics;
    const QString visible = visibleText(text);
    if (!visible.isEmpty() && m_painter.isActive())
        m_painter.drawText(QPointF(deviceX(m_x), deviceY(m_y) + metrics.ascent()), visible);
    if (endLine) {
        m_x = 0;
        m_y += float(Twips::twipsFromDevice(metrics.lineSpacing(), m_dpiY));
    } else {
        m_x += float(Twips::twipsFromDevice(metrics.horizontalAdvance(visible), m_dpiX));
    }
}

float QtPrinter::textWidth(const QString &text) const
{
    if (!m_metrics)
        m_metrics.emplace(m_font, &m_printer);
    const QFontMetricsF &metrics = *m_metrics;
    return float(Twips::twipsFromDevice(metrics.horizontalAdvance(visibleText(text)), m_dpiX));
}

void QtPrinter::line(float x1, float y1, float x2, float y2, int colour)
{
    if (m_painter.isActive()) {
        // Colours are 0xBBGGRR, so 0 is black; a cosmetic pen is the device's thinnest line.
        const QColor pen(colour & 0xff, (colour >> 8) & 0xff, (colour >> 16) & 0xff);
        m_painter.setPen(QPen(pen, 0));
        m_painter.drawLine(QPointF(deviceX(x1), deviceY(y1)), QPointF(deviceX(x2), deviceY(y2)));
    }
    m_x = x2;
    m_y = y2;
}

void QtPrinter::newPage()
{
    if (!m_printer.newPage())
        m_ok = false;
    clipToPrintableArea();
    m_page += 1;
    m_x = 0;
    m_y = 0;
}

void QtPrinter::endDoc()
{
    if (m_painter.isActive() && !m_painter.end())
        m_ok = false;
    m_page = 1;
    m_x = 0;
    m_y = 0;
}
