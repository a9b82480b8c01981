// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A strip filled at once and painting only the tabs in view looks, pixel for pixel, like a plain
// QTabBar given the same tabs one by one: tab places, scroll position, arrows, tears, lamps and
// the selected tab, in two styles; also after a refill, after lamps change on the shown strip,
// after a change of font and after the keyboard moves the selection.
#include "core/layout/Twips.h"
#include "gui/mainwindow/LampIcons.h"
#include "gui/mainwindow/TabStrip.h"

#include <QImage>
#include <QStyle>
#include <QStyleFactory>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

struct TabText
{
    QString caption;
    int lamp;
};

// Names of uneven lengths, some with ampersands, and lamps on some tabs.
QList<TabText> tabTexts(int count, int seed)
{
    QList<TabText> tabs;
    for (int i = 1; i <= count; ++i) {
        QString caption = QStringLiteral("Group %1").arg(i);
        if ((i + seed) % 3 == 0)
            caption += QStringLiteral(" & more");
        if ((i + seed) % 7 == 0)
            caption = QStringLiteral("W");
        tabs.append({ caption, (i * 5 + seed) % 8 });
    }
    return tabs;
}

void fill(TabStrip *strip, const QList<TabText> &tabs)
{
    strip->Clear();
    for (int p = 1; p <= tabs.size(); ++p) {
        strip->Add();
        strip->setCaption(p, tabs.at(p - 1).caption);
        strip->setImage(p, tabs.at(p - 1).lamp);
    }
}

QImage picture(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestTabStripLook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Twips::setDpiForTesting(96); }

    void sameAsPlainTabBar_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("refilled");
        QTest::addColumn<QString>("style");
        for (const QString &style : { QStringLiteral("Fusion"), QStringLiteral("Windows") }) {
            const auto row = [&style](const char *name) -> QTestData & {
                return QTest::addRow("%s, %s", name, qPrintable(style));
            };
            row("one tab") << 1 << 1 << false << style;
            row("three tabs, the last selected") << 3 << 3 << false << style;
            row("overflowing, the first selected") << 40 << 1 << false << style;
            row("overflowing, one in the middle selected") << 40 << 23 << false << style;
            row("overflowing, the last selected") << 40 << 40 << false << style;
            row("many, scrolled far") << 400 << 377 << false << style;
            row("refilled with fewer") << 40 << 17 << true << style;
            row("refilled with more") << 300 << 150 << true << style;
        }
    }

    void sameAsPlainTabBar()
    {
        QFETCH(int, count);
        QFETCH(int, selected);
        QFETCH(bool, refilled);
        QFETCH(QString, style);
        const std::unique_ptr<QStyle> look(QStyleFactory::create(style));
        QVERIFY(look);
        QWidget window;
        window.setStyle(look.get());
        window.resize(433, 90);
        // Both set up as the window's strips are; the plain bar gets its tabs one at a time.
        auto *bare = new QTabBar(&window);
        bare->setStyle(look.get());
        bare->setGeometry(0, 0, 433, 40);
        bare->setIconSize(QSize(6, 16));
        bare->setDrawBase(false);
        bare->setExpanding(false);
        bare->setElideMode(Qt::ElideRight);
        auto *strip = new TabStrip(&window);
        strip->setStyle(look.get());
        strip->setGeometry(0, 45, 433, 40);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Some styles mark the current tab of a focused bar; neither has the focus.
        if (QWidget *focused = window.focusWidget())
            focused->clearFocus();

        const QList<TabText> tabs = tabTexts(count, 0);
        if (refilled) {
            fill(strip, tabTexts(count * 2 - 60, 1));
            strip->select(count / 3);
            QCoreApplication::processEvents();
        }
        fill(strip, tabs);
        strip->select(selected);
        for (const TabText &tab : tabs) {
            const int index
                = bare->addTab(QString(tab.caption).replace(u'&', QStringLiteral("&&")));
            bare->setTabIcon(index, lampIcon(tab.lamp));
        }
        bare->setCurrentIndex(selected - 1);
        QCoreApplication::processEvents();

        QCOMPARE(strip->count(), bare->count());
        QCOMPARE(strip->currentIndex(), bare->currentIndex());
        for (int i = 0; i < count; ++i) {
            QCOMPARE(strip->tabRect(i), bare->tabRect(i));
            QCOMPARE(strip->tabText(i), bare->tabText(i));
        }
        const auto arrows = [](QTabBar *bar) {
            QList<bool> states;
            for (const QToolButton *arrow : bar->findChildren<QToolButton *>())
                states << arrow->isVisible() << arrow->isEnabled();
            return states;
        };
        QCOMPARE(arrows(strip), arrows(bare));
        QCOMPARE(picture(strip), picture(bare));

        // Lamps coming, going and changing on the shown strips, as when the date changes.
        for (int p = 1; p <= count; ++p) {
            const int lamp = (p * 3 + 1) % 8;
            strip->setImage(p, lamp);
            bare->setTabIcon(p - 1, lampIcon(lamp));
        }
        QCoreApplication::processEvents();
        for (int i = 0; i < count; ++i)
            QCOMPARE(strip->tabRect(i), bare->tabRect(i));
        QCOMPARE(picture(strip), picture(bare));

        // A larger font measures every tab again.
        QFont larger = strip->font();
        larger.setPointSizeF(larger.pointSizeF() * 1.5);
        strip->setFont(larger);
        bare->setFont(larger);
        QCoreApplication::processEvents();
        for (int i = 0; i < count; ++i)
            QCOMPARE(strip->tabRect(i), bare->tabRect(i));
        QCOMPARE(picture(strip), picture(bare));

        // The keyboard moves both the same way, scrolling where it must.
        for (const Qt::Key key : { Qt::Key_Left, Qt::Key_Left, Qt::Key_Right, Qt::Key_Home }) {
            QTest::keyClick(strip, key);
            QTest::keyClick(bare, key);
            QCOMPARE(strip->currentIndex(), bare->currentIndex());
            QCOMPARE(picture(strip), picture(bare));
        }
    }
};

QTEST_MAIN(TestTabStripLook)
#include "tst_tabstriplook.moc"
