// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The printout's printer over a QPrinter and a QPainter: twips converted at the printer's own
// resolution, line heights of the current font.
#pragma once

#include "core/print/PrinterPort.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <optional>

class QPrinter;

class QtPrinter final : public PrinterPort
{
public:
    explicit QtPrinter(QPrinter &printer);
    ~QtPrinter() override;

    // Opens the page for painting; false when the printer refuses.
    bool begin();
    // Whether the printer took the whole job (begin, every page and the end of the document).
    bool succeeded() const { return m_ok; }

    void setTwipsUnit() override;
    float printableWidth() const override;
    float printableHeight() const override;
    void setOriginX(float left) override;
    void setFontName(const QString &name) override;
    void setFontSize(float points) override;
    void setFontBold(bool bold) override;
    void setFontItalic(bool italic) override;
    float currentX() const override { return m_x; }
    float currentY() const override { return m_y; }
    void setCurrentX(float x) override { m_x = x; }
    void setCurrentY(float y) override { m_y = y; }
    void print(const QList<PrintItem> &items, bool endLine) override;
    float textWidth(const QString &text) const override;
    void line(float x1, float y1, float x2, float y2, int colour) override;
    int page() const override { return m_page; }
    void newPage() override;
    void endDoc() override;

private:
    void applyFont();
    void clipToPrintableArea();
    double deviceX(double x) const;
    double deviceY(double y) const;

    QPrinter &m_printer;
    QPainter m_painter;
    QFont m_font;
    // The metrics of m_font on the printer, made at the first measurement after a font change.
    mutable std::optional<QFontMetricsF> m_metrics;
    double m_dpiX = 1200;
    double m_dpiY = 1200;
    float m_originX = 0;
    float m_x = 0;
    float m_y = 0;
    int m_page = 1;
    bool m_ok = false;
};
