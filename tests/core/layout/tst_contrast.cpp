// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Contrast ratios against known WCAG values, and the fixed colour kept only where it is readable.
#include "core/layout/Contrast.h"

#include <QTest>

// Qt test class with two data-driven checks: Contrast::ratio must match published contrast values
// to within 0.01, and Contrast::readableText must return either the wanted colour unchanged or the
// fallback, depending on ratio, point size and boldness.
class TestContrast : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives text colour, background and expected ratio. The two 21.0 rows show the order
    // of the colours does not matter. The same-colour row fixes the lowest possible value, 1.0.
    void ratio_data()
    {
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<double>("expected");
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("white on black") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
        QTest::newRow("same colour") << QColor(53, 53, 53) << QColor(53, 53, 53) << 1.0;
        // #767676 is the lightest grey that passes on white, #777777 the darkest that fails.
        QTest::newRow("767676 on white") << QColor(0x76, 0x76, 0x76) << QColor(Qt::white) << 4.54;
        QTest::newRow("777777 on white") << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 4.48;
        QTest::newRow("green on light grey") << QColor(0, 128, 0) << QColor(239, 239, 239) << 4.47;
        QTest::newRow("green on white") << QColor(0, 128, 0) << QColor(Qt::white) << 5.14;
        QTest::newRow("dark blue on dark grey") << QColor(0, 0, 192) << QColor(53, 53, 53) << 1.03;
        QTest::newRow("black on dark grey") << QColor(Qt::black) << QColor(53, 53, 53) << 1.71;
    }

    void ratio()
    {
        QFETCH(QColor, text);
        QFETCH(QColor, background);
        QFETCH(double, expected);
        // A tolerance of 0.01 lets the expected values be written with two decimals. On failure
        // the message shows the ratio actually computed, not the expected one.
        QVERIFY2(qAbs(Contrast::ratio(text, background) - expected) < 0.01,
                 qPrintable(QString::number(Contrast::ratio(text, background))));
    }

    // Green on light grey (4.47:1) pins the size limits. It fails at 10 points, at 13.9 points
    // bold and at 17.9 points plain. It passes at 14 points bold, at 18 points plain and at
    // anything larger. Both limits are inclusive.
    void readableText_data()
    {
        QTest::addColumn<QColor>("wanted");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<double>("points");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("kept");
        const QColor lightGrey(239, 239, 239), adwaitaDark(53, 53, 53);
        const QColor black(Qt::black), darkBlue(0, 0, 192), green(0, 128, 0);
        QTest::newRow("black on light grey") << black << lightGrey << 8.0 << false << true;
        QTest::newRow("dark blue on light grey") << darkBlue << lightGrey << 26.25 << true << true;
        // 4.47:1 is too little for text of ordinary size, enough for large text.
        QTest::newRow("green, 10 points") << green << lightGrey << 10.0 << false << false;
        QTest::newRow("green, 13.9 points bold") << green << lightGrey << 13.9 << true << false;
        QTest::newRow("green, 14 points bold") << green << lightGrey << 14.0 << true << true;
        QTest::newRow("green, 17.9 points") << green << lightGrey << 17.9 << false << false;
        QTest::newRow("green, 18 points") << green << lightGrey << 18.0 << false << true;
        QTest::newRow("green, 36 points") << green << lightGrey << 36.0 << true << true;
        // On the dark background no size rescues black (1.71:1) or dark blue (1.03:1), not even
        // 26.25 points bold.
        QTest::newRow("black on Adwaita dark") << black << adwaitaDark << 8.0 << false << false;
        QTest::newRow("dark blue on Adwaita dark")
            << darkBlue << adwaitaDark << 26.25 << true << false;
        QTest::newRow("green on Adwaita dark") << green << adwaitaDark << 36.0 << true << false;
        // These two rows and the two large-text rows below bracket the thresholds. For ordinary
        // text the boundary lies between 4.48 and 4.54. For large text it lies between 2.99 and
        // 3.03.
        QTest::newRow("just readable")
            << QColor(0x76, 0x76, 0x76) << QColor(Qt::white) << 8.0 << false << true;
        QTest::newRow("just unreadable")
            << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 8.0 << false << false;
        // #949494 on white is 3.03:1, #959595 2.99:1.
        QTest::newRow("large, just readable")
            << QColor(0x94, 0x94, 0x94) << QColor(Qt::white) << 18.0 << false << true;
        QTest::newRow("large, just unreadable")
            << QColor(0x95, 0x95, 0x95) << QColor(Qt::white) << 18.0 << false << false;
    }

    void readableText()
    {
        QFETCH(QColor, wanted);
        QFETCH(QColor, background);
        QFETCH(double, points);
        QFETCH(bool, bold);
        QFETCH(bool, kept);
        // The fallback differs from every wanted colour, so the exact QColor comparison below
        // shows which of the two readableText chose.
        const QColor fallback(238, 238, 236);
        QCOMPARE(Contrast::readableText(wanted, background, fallback, points, bold),
                 kept ? wanted : fallback);
    }
};

// The GUI-less main runs the tests under a QCoreApplication; only QColor values are used, no
// widgets.
QTEST_GUILESS_MAIN(TestContrast)
#include "tst_contrast.moc"
