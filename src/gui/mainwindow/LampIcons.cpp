// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the lamp images pixel by pixel so they stay sharp at any screen scale.
#include "gui/mainwindow/LampIcons.h"

#include <QCoreApplication>
#include <QIconEngine>
#include <QPainter>

#include <array>
#include <cmath>

namespace {

constexpr QRgb Background = 0xFFC0C0C0;
constexpr QRgb Red = 0xFFFF0000;
constexpr QRgb Yellow = 0xFFFFFF00;
constexpr QRgb Green = 0xFF00FF00;
constexpr QRgb LightGreen = 0xFF64FF64; // image 7 only, where all three lamps are lit

struct Lamp
{
    int bit;
    int top; // first and last logical row
    int bottom;
};

// Top to bottom: red, yellow, green.
constexpr std::array<Lamp, 3> Lamps = { { { 4, 0, 4 }, { 2, 5, 10 }, { 1, 11, 15 } } };

QRgb lampColour(int index, int bit)
{
    if (bit == 4)
        return Red;
    if (bit == 2)
        return Yellow;
    return index == LampIconCount ? LightGreen : Green;
}

// Logical pixel edges land on whole device pixels, so no pixel is ever a blend of two colours,
// also at fractional ratios (where some blocks are one device pixel wider than others).
int edge(int logical, qreal scale)
{
    return int(std::lround(logical * scale));
}

QImage renderLamps(int index, qreal scale)
{
    QImage image(edge(LampImageWidth, scale), edge(LampImageHeight, scale), QImage::Format_RGB32);
    image.fill(Background);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const Lamp &lamp : Lamps) {
        if (!(index & lamp.bit))
            continue;
        const QColor colour = QColor::fromRgb(lampColour(index, lamp.bit));
        for (int y = lamp.top; y <= lamp.bottom; ++y) {
            // The corners stay background, which rounds the lamp and parts it from its neighbour.
            const bool cornerRow = y == lamp.top || y == lamp.bottom;
            const int first = cornerRow ? 1 : 0;
            const int last = cornerRow ? LampImageWidth - 2 : LampImageWidth - 1;
            painter.fillRect(QRect(QPoint(edge(first, scale), edge(y, scale)),
                                   QPoint(edge(last + 1, scale) - 1, edge(y + 1, scale) - 1)),
                             colour);
        }
    }
    return image;
}

bool validIndex(int index)
{
    return index >= 1 && index <= LampIconCount;
}

// Draws the lamps afresh for whatever pixel ratio the icon is asked for, so a tab shows exact
// lamps on every screen, fractional ratios included, and after moving to another screen.
class LampIconEngine final : public QIconEngine
{
public:
    explicit LampIconEngine(int index)
        : m_index(index)
    {
    }

    QIconEngine *clone() const override { return new LampIconEngine(m_index); }
    QString key() const override { return QStringLiteral("JotteroLamp"); }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        return QSize(LampImageWidth, LampImageHeight).boundedTo(size);
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        return { QSize(LampImageWidth, LampImageHeight) };
    }

    // Asked for device pixels without a ratio: the ratio is what fits the lamp into them.
    QPixmap pixmap(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const qreal fit
            = qMin(qreal(size.width()) / LampImageWidth, qreal(size.height()) / LampImageHeight);
        QPixmap pixmap = lampPixmap(m_index, qMax(qreal(1), fit));
        pixmap.setDevicePixelRatio(1);
        return pixmap;
    }

    QPixmap scaledPixmap(const QSize &, QIcon::Mode, QIcon::State, qreal scale) override
    {
        return lampPixmap(m_index, scale);
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode, QIcon::State) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QPixmap lamps = lampPixmap(m_index, ratio);
        const QSize logical(LampImageWidth, LampImageHeight);
        QRect target(QPoint(), logical.boundedTo(rect.size()));
        target.moveCenter(rect.center());
        painter->drawPixmap(target, lamps);
    }

private:
    int m_index;
};

struct IconCache
{
    std::array<QIcon, LampIconCount + 1> icons;
    bool cleanupRegistered = false;
};

IconCache &iconCache()
{
    static IconCache cache;
    return cache;
}

// Pixmaps must not outlive the application object; drop them when it goes away.
void releaseIcons()
{
    IconCache &cache = iconCache();
    cache.icons = {};
    cache.cleanupRegistered = false;
}

} // namespace

QImage lampImage(int index, int scale)
{
    if (!validIndex(index) || scale < 1)
        return QImage();
    return renderLamps(index, scale);
}

QPixmap lampPixmap(int index, qreal devicePixelRatio)
{
    if (!validIndex(index))
        return QPixmap();
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    QPixmap pixmap = QPixmap::fromImage(renderLamps(index, ratio));
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

QIcon lampIcon(int index)
{
    if (!validIndex(index))
        return QIcon();
    IconCache &cache = iconCache();
    QIcon &icon = cache.icons[index];
    if (icon.isNull()) {
        icon = QIcon(new LampIconEngine(index));
        if (!cache.cleanupRegistered) {
            qAddPostRoutine(releaseIcons);
            cache.cleanupRegistered = true;
        }
    }
    return icon;
}

QPixmap statusLampPicture(qreal devicePixelRatio)
{
    return lampPixmap(LampIconCount, devicePixelRatio);
}
