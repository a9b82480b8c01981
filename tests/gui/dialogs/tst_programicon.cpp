// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window's icon: drawn at each window icon size, and only at those, since every size it
// holds is drawn and sent to the window system at each start.
#include "gui/dialogs/Pictures.h"

#include <QImage>
#include <QTest>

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
};

QTEST_MAIN(TestProgramIcon)
#include "tst_programicon.moc"
