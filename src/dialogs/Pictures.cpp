// Pictures are compiled in and drawn with Qt SVG, so they stay sharp at any scale.
#include "dialogs/Pictures.h"

#include <QPainter>
#include <QSvgRenderer>

static void initPictureResources()
{
    // The resources live in a static library; register them before the first use.
    Q_INIT_RESOURCE(jottero);
}

namespace Pictures {

namespace {

QPixmap draw(const QString &name, QSize logicalSize, qreal dpr, const QColor &background,
             bool keepAspect)
{
    initPictureResources();
    const QSize device = (QSizeF(logicalSize) * dpr).toSize();
    QPixmap pixmap(device);
    pixmap.fill(background);
    QSvgRenderer renderer(QStringLiteral(":/pictures/%1.svg").arg(name));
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
    QIcon icon;
    for (int size : { 16, 22, 24, 32, 48, 64, 128, 256 })
        icon.addPixmap(render(QStringLiteral("jottero"), QSize(size, size), 1.0));
    return icon;
}

} // namespace Pictures
