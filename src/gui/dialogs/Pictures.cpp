// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures are compiled in as SVG and read through Qt's SVG image plugin, which Qt loads only
// when a picture is first read, so they stay sharp at any scale and the program does not link
// Qt SVG. The window icon comes from sizes drawn at build time.
#include "gui/dialogs/Pictures.h"

#include "gui/dialogs/ProgramIconPixels.h"

#include <QImageReader>
#include <QPainter>

static void initPictureResources()
{
    // The resources live in a static library; register them before the first use.
    Q_INIT_RESOURCE(jottero);
}

namespace Pictures {

namespace {

QString resourceName(const QString &name)
{
    initPictureResources();
    return QStringLiteral(":/pictures/%1.svg").arg(name);
}

} // namespace

QSize fittedSize(QSize picture, QSize place)
{
    // The largest size of the picture's shape within the place.
    if (picture.isEmpty())
        return place;
    return QSizeF(picture).scaled(QSizeF(place), Qt::KeepAspectRatio).toSize();
}

namespace {

QPixmap draw(const QString &name, QSize logicalSize, qreal dpr, const QColor &background,
             bool keepAspect)
{
    const QSize device = (QSizeF(logicalSize) * dpr).toSize();
    QPixmap pixmap(device);
    pixmap.fill(background);
    QImageReader reader(resourceName(name));
    reader.setScaledSize(keepAspect ? fittedSize(reader.size(), device) : device);
    const QImage image = reader.read();
    if (!image.isNull()) {
        // Centred on whole pixels, so the picture stays as sharp as it was drawn.
        QPainter painter(&pixmap);
        painter.drawImage(
            QPoint((device.width() - image.width()) / 2, (device.height() - image.height()) / 2),
            image);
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
    // Only the sizes of title bars, task bars and window lists: every size given is converted
    // and sent to the window system at each start. Launchers and large switchers find the
    // installed scalable icon through the desktop entry instead. The pixels were drawn at build
    // time; the images only point at them.
    QIcon icon;
    for (int i = 0; i < ProgramIconPixels::Count; ++i) {
        const ProgramIconPixels::Size &drawn = ProgramIconPixels::Sizes[i];
        const QImage image(reinterpret_cast<const uchar *>(drawn.pixels), drawn.size, drawn.size,
                           QImage::Format_ARGB32_Premultiplied);
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

} // namespace Pictures
