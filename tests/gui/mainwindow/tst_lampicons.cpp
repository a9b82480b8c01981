// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Tests for the red/yellow/green lamp images used as tab icons and in the status bar.
#include "gui/mainwindow/LampIcons.h"

#include <QPainter>
#include <QTest>

#include <cmath>

namespace {

// The five colours a lamp picture may contain; onlyLampColours rejects any other pixel, so a
// smoothed or blended resample, which mixes neighbouring colours, fails the check.
constexpr QRgb Grey = 0xFFC0C0C0;
constexpr QRgb Red = 0xFFFF0000;
constexpr QRgb Yellow = 0xFFFFFF00;
constexpr QRgb Green = 0xFF00FF00;
constexpr QRgb LightGreen = 0xFF64FF64;

// Every device pixel of the block that stands for one logical pixel has the colour.
bool blockHasColour(const QImage &image, int x, int y, int scale, QRgb colour)
{
    // Walks the scale×scale block for logical pixel (x, y). For example, at scale 2 the logical
    // pixel (2,13) covers device pixels x 4..5 and y 26..27, and each of the four must match.
    for (int dy = 0; dy < scale; ++dy) {
        for (int dx = 0; dx < scale; ++dx) {
            if (image.pixel(x * scale + dx, y * scale + dy) != colour)
                return false;
        }
    }
    return true;
}

bool onlyLampColours(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (p != Grey && p != Red && p != Yellow && p != Green && p != LightGreen)
                return false;
        }
    }
    return true;
}

} // namespace

// Each _data slot fills the table rows for the slot of the same name, which QFETCHes one row per
// run.
class TestLampIcons : public QObject
{
    Q_OBJECT

private slots:
    void pixels_data();
    void pixels();
    void imageSize_data();
    void imageSize();
    void iconPixmapsAreExact_data();
    void iconPixmapsAreExact();
    void iconPaintsForTheDevice_data();
    void iconPaintsForTheDevice();
    void noIconOutsideOneToSeven_data();
    void noIconOutsideOneToSeven();
    void statusPicture_data();
    void statusPicture();
};

void TestLampIcons::pixels_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<QRgb>("colour");

    // Red lamp centre (2,2), yellow (2,7), green (2,13).
    QTest::newRow("1 green lit") << 1 << 2 << 13 << Green;
    // With index 1 only the green lamp is lit. Column 0 at row 13 is lit, but (0,11) and (5,15)
    // stay grey, so the lamp's corners are left unpainted.
    QTest::newRow("1 green edge column") << 1 << 0 << 13 << Green;
    QTest::newRow("1 yellow unlit") << 1 << 2 << 7 << Grey;
    QTest::newRow("1 red unlit") << 1 << 2 << 2 << Grey;
    QTest::newRow("1 green top corner") << 1 << 0 << 11 << Grey;
    QTest::newRow("1 green bottom corner") << 1 << 5 << 15 << Grey;
    QTest::newRow("2 yellow lit") << 2 << 2 << 7 << Yellow;
    QTest::newRow("2 green unlit") << 2 << 2 << 13 << Grey;
    QTest::newRow("2 red unlit") << 2 << 3 << 2 << Grey;
    QTest::newRow("2 yellow top corner") << 2 << 5 << 5 << Grey;
    QTest::newRow("2 yellow bottom corner") << 2 << 0 << 10 << Grey;
    // (1,10) is yellow while (0,10) beside it is grey, so the unpainted corner is exactly one
    // pixel wide.
    QTest::newRow("2 yellow beside corner") << 2 << 1 << 10 << Yellow;
    QTest::newRow("4 red lit") << 4 << 2 << 2 << Red;
    QTest::newRow("4 yellow unlit") << 4 << 2 << 7 << Grey;
    QTest::newRow("4 green unlit") << 4 << 2 << 13 << Grey;
    QTest::newRow("4 red top corner") << 4 << 0 << 0 << Grey;
    QTest::newRow("4 red bottom corner") << 4 << 5 << 4 << Grey;
    // Index 7 lights all three lamps, and its green lamp is LightGreen rather than Green.
    QTest::newRow("7 red lit") << 7 << 3 << 2 << Red;
    QTest::newRow("7 yellow lit") << 7 << 3 << 7 << Yellow;
    QTest::newRow("7 light green") << 7 << 3 << 13 << LightGreen;
    QTest::newRow("7 yellow corner") << 7 << 5 << 10 << Grey;
    QTest::newRow("7 green corner") << 7 << 0 << 15 << Grey;
}

void TestLampIcons::pixels()
{
    QFETCH(int, index);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(QRgb, colour);

    // Every row is checked at scales 1 and 2. The failure message carries the scale that failed.
    for (int scale : { 1, 2 }) {
        const QImage image = lampImage(index, scale);
        QVERIFY2(blockHasColour(image, x, y, scale, colour), qPrintable(QString::number(scale)));
    }
}

void TestLampIcons::imageSize_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("scale");

    QTest::newRow("1 at 1") << 1 << 1;
    QTest::newRow("7 at 1") << 7 << 1;
    QTest::newRow("4 at 2") << 4 << 2;
    QTest::newRow("7 at 3") << 7 << 3;
}

void TestLampIcons::imageSize()
{
    QFETCH(int, index);
    QFETCH(int, scale);

    const QImage image = lampImage(index, scale);
    // Device size is 6×16 times the scale; for example, scale 3 gives 18×48.
    QCOMPARE(image.size(), QSize(6 * scale, 16 * scale));
    QCOMPARE(image.format(), QImage::Format_RGB32);
}

// The icon hands out the exact drawing for each ratio, never a smoothed resample.
void TestLampIcons::iconPixmapsAreExact_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<qreal>("ratio");

    for (int index : { 1, 2, 4, 7 }) {
        for (qreal ratio : { 1.0, 1.25, 1.5, 2.0, 2.5, 3.0 })
            QTest::addRow("%d at %g", index, ratio) << index << ratio;
    }
}

void TestLampIcons::iconPixmapsAreExact()
{
    QFETCH(int, index);
    QFETCH(qreal, ratio);

    const QIcon icon = lampIcon(index);
    QVERIFY(!icon.isNull());
    // The logical size is 6×16. At ratio 1.25 the device size is qRound(7.5)×qRound(20), which is
    // 8×20, as the check after this expects.
    const QPixmap pixmap = icon.pixmap(QSize(6, 16), ratio);
    QCOMPARE(pixmap.devicePixelRatio(), ratio);
    const QPixmap made = lampPixmap(index, ratio);
    QCOMPARE(made.devicePixelRatio(), ratio);
    QCOMPARE(pixmap.size(), made.size());
    QCOMPARE(pixmap.size(), QSize(qRound(6 * ratio), qRound(16 * ratio)));
    QImage drawn = pixmap.toImage().convertToFormat(QImage::Format_RGB32);
    // Both images are set back to ratio 1 before the comparison, so it stays on pixel data and the
    // whole-ratio check below matches against lampImage's plain pixels.
    drawn.setDevicePixelRatio(1);
    QImage expected = made.toImage().convertToFormat(QImage::Format_RGB32);
    expected.setDevicePixelRatio(1);
    QCOMPARE(drawn, expected);
    QVERIFY(onlyLampColours(drawn));
    // At whole ratios each logical pixel is an exact block.
    if (ratio == std::floor(ratio))
        QCOMPARE(drawn, lampImage(index, int(ratio)));
}

// Pixels the icon draws into a painter are the lamps drawn for that painter's ratio.
void TestLampIcons::iconPaintsForTheDevice_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("1") << qreal(1);
    QTest::newRow("1.25") << qreal(1.25);
    QTest::newRow("1.5") << qreal(1.5);
    QTest::newRow("2") << qreal(2);
}

void TestLampIcons::iconPaintsForTheDevice()
{
    QFETCH(qreal, ratio);
    // Ratio 1.5 makes a 9×24 canvas, and the painter sees it as 6×16 logical pixels.
    const QSize device(qRound(6 * ratio), qRound(16 * ratio));
    QImage canvas(device, QImage::Format_RGB32);
    canvas.setDevicePixelRatio(ratio);
    // Black is not a lamp colour, so any device pixel the icon leaves unpainted shows up as a
    // difference from lampPixmap.
    canvas.fill(Qt::black);
    {
        // The painter lives in its own scope so it ends before the canvas is read.
        QPainter painter(&canvas);
        lampIcon(5).paint(&painter, QRect(QPoint(), QSize(6, 16)));
    }
    canvas.setDevicePixelRatio(1);
    QImage expected = lampPixmap(5, ratio).toImage().convertToFormat(QImage::Format_RGB32);
    expected.setDevicePixelRatio(1);
    QCOMPARE(canvas, expected);
}

void TestLampIcons::noIconOutsideOneToSeven_data()
{
    QTest::addColumn<int>("index");

    QTest::newRow("0") << 0;
    QTest::newRow("8") << 8;
    QTest::newRow("-1") << -1;
}

void TestLampIcons::noIconOutsideOneToSeven()
{
    QFETCH(int, index);

    // Indices 0, 8 and -1 fall outside 1..7, and each of the three builders must return a null
    // result. lampImage is called here without a scale.
    QVERIFY(lampIcon(index).isNull());
    QVERIFY(lampImage(index).isNull());
    QVERIFY(lampPixmap(index, 1.5).isNull());
}

void TestLampIcons::statusPicture_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QSize>("deviceSize");

    QTest::newRow("1") << qreal(1) << QSize(6, 16);
    QTest::newRow("2") << qreal(2) << QSize(12, 32);
    // At ratio 1.5 the 6×16 logical picture needs 9×24 device pixels.
    QTest::newRow("1.5") << qreal(1.5) << QSize(9, 24);
}

void TestLampIcons::statusPicture()
{
    QFETCH(qreal, ratio);
    QFETCH(QSize, deviceSize);

    const QPixmap pixmap = statusLampPicture(ratio);
    QCOMPARE(pixmap.size(), deviceSize);
    QCOMPARE(pixmap.devicePixelRatio(), ratio);
    const QImage image = pixmap.toImage();
    QVERIFY(onlyLampColours(image));
    // Only x is taken from this point; at ratio 1.5 the width is 9, so x is 4.
    const QPoint centre(image.width() / 2, 0);
    // The rows sample each lamp's middle in device pixels. At ratio 1.5, int(3.75) gives 3 for red
    // and int(20.25) gives 20 for the light green lamp.
    QCOMPARE(image.pixel(centre.x(), int(2.5 * ratio)), Red);
    QCOMPARE(image.pixel(centre.x(), int(7.5 * ratio)), Yellow);
    QCOMPARE(image.pixel(centre.x(), int(13.5 * ratio)), LightGreen);
    // The top-left corner stays grey at every ratio.
    QCOMPARE(image.pixel(0, 0), Grey);
}

// QTEST_MAIN creates the application object and runs each private slot, with its data rows, in
// turn.
QTEST_MAIN(TestLampIcons)
#include "tst_lampicons.moc"
