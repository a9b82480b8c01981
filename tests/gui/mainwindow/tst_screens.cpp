// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window on two screens of different resolution and pixel ratio: lengths in twips and
// the lamp pictures follow the screen the window is on.
#include "core/layout/Twips.h"
#include "gui/mainwindow/LampIcons.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/mainwindow/MainWindowDriver.h"
#include "gui/mainwindow/StatusBar.h"
#include "gui/mainwindow/TabStrip.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

// Screen A: 96 DPI at ratio 1; screen B, right of it: 144 DPI (10 twips a pixel) at ratio 1.25.
const QByteArray Screens = R"({ "screens": [
    { "name": "A", "x": 0, "y": 0, "width": 800, "height": 600,
      "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1 },
    { "name": "B", "x": 800, "y": 0, "width": 800, "height": 600,
      "logicalDpi": 144, "logicalBaseDpi": 144, "dpr": 1.25 } ] })";

QImage plain(const QPixmap &pixmap)
{
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_RGB32);
    image.setDevicePixelRatio(1);
    return image;
}

} // namespace

class TestScreens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QCOMPARE(QGuiApplication::screens().size(), 2);
    }

    void cleanup()
    {
        m_fixture.close();
        Twips::useScreen(nullptr);
    }

    void followsTheWindowsScreen()
    {
        QVERIFY(m_fixture.open(QList<Driver::GroupSeed> { Driver::group(u"G"_s, 2) }));
        // The fixture pins 96 DPI; this test wants the screens' own.
        Twips::setDpiForTesting(0);
        MainWindow *w = m_fixture.window();
        QScreen *a = QGuiApplication::screens().at(0);
        QScreen *b = QGuiApplication::screens().at(1);
        QCOMPARE(w->screen(), a);
        auto *picture = w->findChild<QLabel *>(u"AlertPicture"_s);
        QVERIFY(picture);

        QCOMPARE(Twips::toPixelsX(1440), 96);
        QCOMPARE(picture->pixmap().devicePixelRatio(), 1.0);
        QCOMPARE(plain(picture->pixmap()), plain(statusLampPicture(1.0)));

        w->windowHandle()->setScreen(b);
        QTRY_COMPARE(w->screen(), b);
        QCOMPARE(w->devicePixelRatioF(), 1.25);
        QCOMPARE(Twips::toPixelsX(1440), 144);
        QCOMPARE(Twips::toPixelsY(1440), 144);
        QCOMPARE(Twips::fromPixelsX(10), 100.0);
        QTRY_COMPARE(picture->pixmap().devicePixelRatio(), 1.25);
        QCOMPARE(plain(picture->pixmap()), plain(statusLampPicture(1.25)));
        // The controls were laid out again in the new screen's pixels.
        QCOMPARE(w->upTab()->width(), Twips::toPixelsX(w->controlSizes().upTabWidth));

        w->windowHandle()->setScreen(a);
        QTRY_COMPARE(w->screen(), a);
        QCOMPARE(Twips::toPixelsX(1440), 96);
        QTRY_COMPARE(picture->pixmap().devicePixelRatio(), 1.0);
    }

    void tabLampsAtTheScreensRatio()
    {
        QVERIFY(m_fixture.open(QByteArray("1,\"MS Sans Serif\",10,#FALSE#,#FALSE#,0,0\r\n"
                                          "1,\"G\",1\r\n"
                                          "\"T\",#1962-01-02#,\"\"\r\n")));
        MainWindow *w = m_fixture.window();
        w->windowHandle()->setScreen(QGuiApplication::screens().at(1));
        QTRY_COMPARE(w->devicePixelRatioF(), 1.25);
        const TabStrip *tasks = w->taskTab();
        const QIcon icon = tasks->tabIcon(0);
        QVERIFY(!icon.isNull());
        const QPixmap shown = icon.pixmap(QSize(6, 16), w->devicePixelRatioF());
        QCOMPARE(shown.devicePixelRatio(), 1.25);
        QCOMPARE(shown.size(), QSize(8, 20));
        // Exactly one of the seven lamp pictures, drawn for this ratio rather than resampled.
        int matches = 0;
        for (int index = 1; index <= LampIconCount; ++index)
            matches += plain(shown) == plain(lampPixmap(index, 1.25)) ? 1 : 0;
        QCOMPARE(matches, 1);
    }

private:
    Driver::WindowFixture m_fixture;
};

int main(int argc, char **argv)
{
    // Two screens of the off-screen platform, described in a file it reads at start-up.
    const QString config
        = QDir::tempPath() + u"/jottero-screens-%1.json"_s.arg(QCoreApplication::applicationPid());
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) || file.write(Screens) != Screens.size())
        return 1;
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
    QApplication app(argc, argv);
    file.remove();
    TestScreens test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screens.moc"
