// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window's icon: drawn at each window icon size, and only at those, since every size it
// holds is drawn and sent to the window system at each start. The sizes drawn at build time
// and the pictures read through Qt's SVG image plugin look as the SVG drawn directly does.
#include "gui/dialogs/Pictures.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTest>

namespace {

// The picture drawn straight from its SVG with Qt SVG, as the program once drew it at start;
// a fitted picture at the size and on the whole pixels it is now placed at, which are within
// half a pixel of the exact centred place it had then.
QImage drawnFromSvg(const QString &name, QSize device, const QColor &background, bool keepAspect)
{
    Pictures::render(name, QSize(1, 1), 1.0); // registers the pictures' resources
    QSvgRenderer renderer(QStringLiteral(":/pictures/%1.svg").arg(name));
    QImage image(device, QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    QRectF place(QPointF(0, 0), QSizeF(device));
    if (keepAspect) {
        const QSize size = Pictures::fittedSize(renderer.defaultSize(), device);
        const QSizeF exact
            = QSizeF(renderer.defaultSize()).scaled(QSizeF(device), Qt::KeepAspectRatio);
        if (std::abs(size.width() - exact.width()) >= 1
            || std::abs(size.height() - exact.height()) >= 1)
            return QImage();
        place = QRectF(
            QPointF((device.width() - size.width()) / 2, (device.height() - size.height()) / 2),
            QSizeF(size));
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, place);
    return image;
}

// The largest difference of any channel of any pixel, compared as the window system gets them.
int largestDifference(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    if (x.size() != y.size())
        return 256;
    int largest = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int column = 0; column < x.width(); ++column) {
            const QRgb p = x.pixel(column, row);
            const QRgb q = y.pixel(column, row);
            largest
                = std::max({ largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q)) });
        }
    }
    return largest;
}

} // namespace

class TestProgramIcon : public QObject
{
    Q_OBJECT

private slots:
    void drawnAtTheWindowIconSizesOnly()
    {
        const QIcon icon = Pictures::programIcon();
        QList<QSize> expected;
        for (int size : Pictures::WindowIconSizes)
            expected.append(QSize(size, size));
        QCOMPARE(icon.availableSizes(), expected);
        for (const QSize &size : expected) {
            const QImage image = icon.pixmap(size).toImage();
            QCOMPARE(image.size(), size);
            // Something is drawn: some pixels are opaque, and not all of them.
            int opaque = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    opaque += qAlpha(image.pixel(x, y)) == 255 ? 1 : 0;
            QVERIFY2(opaque > 0 && opaque < size.width() * size.height(),
                     qPrintable(QStringLiteral("%1 px: %2 opaque").arg(size.width()).arg(opaque)));
        }
    }

    // The sizes drawn at build time are, pixel for pixel, what drawing the SVG at start gave.
    void sameAsDrawnFromTheSvg()
    {
        const QIcon icon = Pictures::programIcon();
        for (int size : Pictures::WindowIconSizes) {
            const QImage built = icon.pixmap(QSize(size, size)).toImage();
            const QImage drawn = drawnFromSvg(QStringLiteral("jottero"), QSize(size, size),
                                              Qt::transparent, false);
            QCOMPARE(largestDifference(built, drawn), 0);
        }
    }

    void picturesAsDrawnFromTheSvg_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<qreal>("dpr");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<bool>("fitted");
        for (const char *name : { "jottero", "logo", "use", "help" }) {
            for (qreal dpr : { 1.0, 2.0 }) {
                QTest::addRow("%s %gx", name, dpr) << QString::fromLatin1(name) << QSize(64, 64)
                                                   << dpr << QColor(Qt::transparent) << false;
                QTest::addRow("%s %gx fitted wide", name, dpr)
                    << QString::fromLatin1(name) << QSize(97, 41) << dpr << QColor(192, 192, 192)
                    << true;
                QTest::addRow("%s %gx fitted tall", name, dpr)
                    << QString::fromLatin1(name) << QSize(33, 80) << dpr << QColor(Qt::transparent)
                    << true;
            }
        }
    }

    // The About and welcome windows' pictures, now read through Qt's SVG image plugin.
    void picturesAsDrawnFromTheSvg()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QFETCH(qreal, dpr);
        QFETCH(QColor, background);
        QFETCH(bool, fitted);
        const QPixmap pixmap = fitted ? Pictures::renderFitted(name, size, dpr, background)
                                      : Pictures::render(name, size, dpr, background);
        QCOMPARE(pixmap.devicePixelRatio(), dpr);
        const QSize device = (QSizeF(size) * dpr).toSize();
        const int difference
            = largestDifference(pixmap.toImage(), drawnFromSvg(name, device, background, fitted));
        // Drawn on a background, the picture is now laid over it once more: one step of
        // rounding in the edges' blend.
        QVERIFY2(difference <= (background.alpha() == 0 ? 0 : 1),
                 qPrintable(QString::number(difference)));
    }
};

QTEST_MAIN(TestProgramIcon)
#include "tst_programicon.moc"
