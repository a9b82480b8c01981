// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures are compiled in and drawn with Qt SVG, so they stay sharp at any scale.
#include "gui/dialogs/Pictures.h"

#include <QPainter>
#include <QSvgRenderer>

static void initPictureResources()
{
    // The resources live in a static library; register them before the first use.
    Q_INIT_RESOURCE(jottero);
}

namespace Pictures {

namespace {

QPixmap drawWith(QSvgRenderer &renderer, QSize logicalSize, qreal dpr, const QColor &background,
                 bool keepAspect)
{
    const QSize device = (QSizeF(logicalSize) * dpr).toSize();
    QPixmap pixmap(device);
    pixmap.fill(background);
    if (renderer.isValid()) {
        if (keepAspect)
            renderer.setAspectRatioMode(Qt::KeepAspectRatio);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(device)));
    }
    pixmap.setDevicePixelRatio(dpr);
    return pixmap;
}

QString resourceName(const QString &name)
{
    initPictureResources();
    return QStringLiteral(":/pictures/%1.svg").arg(name);
}

QPixmap draw(const QString &name, QSize logicalSize, qreal dpr, const QColor &background,
             bool keepAspect)
{
    QSvgRenderer renderer(resourceName(name));
    return drawWith(renderer, logicalSize, dpr, background, keepAspect);
}

} // namespace

QPixmap render(const QString &name, QSize logicalSize, qreal devicePixelRatio,
               const QColor &background)
{
    return draw(name, logicalSize, devicePixelRatio, background, false);
}

QPixmap renderFitted(const QString &name, QSize logicalSize, qreal devicePixelRatio,
                     const QColor &background)
{
    return draw(name, logicalSize, devicePixelRatio, background, true);
}

QIcon programIcon()
{
    // Read once, drawn at the sizes of title bars, task bars and window lists. Every size given
    // is drawn, converted and sent to the window system at each start; launchers and large
    // switchers find the installed scalable icon through the desktop entry instead.
    QSvgRenderer renderer(resourceName(QStringLiteral("jottero")));
    QIcon icon;
    for (int size : WindowIconSizes)
        icon.addPixmap(drawWith(renderer, QSize(size, size), 1.0, Qt::transparent, false));
    return icon;
}

} // namespace Pictures
