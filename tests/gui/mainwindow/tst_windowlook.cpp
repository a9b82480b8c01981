// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The default window with eight groups: whole group names, scroll arrows above the task strip
// that reach the last group, and controls that do not cover each other.
#include "gui/mainwindow/MainWindow.h"
#include "gui/mainwindow/MainWindowDriver.h"
#include "gui/mainwindow/StatusBar.h"
#include "gui/mainwindow/TabStrip.h"

#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QStyleOptionTab>
#include <QTest>
#include <QToolButton>

using namespace Driver;
using namespace Qt::StringLiterals;

namespace {

// The caption as the style draws it on the tab.
QString shownCaption(const TabStrip *strip, int index)
{
    QStyleOptionTab option;
    option.initFrom(strip);
    option.text = strip->tabText(index);
    option.rect = strip->tabRect(index);
    const int room
        = strip->style()->subElementRect(QStyle::SE_TabBarTabText, &option, strip).width();
    return strip->fontMetrics().elidedText(option.text, strip->elideMode(), room);
}

QToolButton *rightArrow(const TabStrip *strip)
{
    QToolButton *right = nullptr;
    for (QToolButton *arrow : strip->findChildren<QToolButton *>()) {
        if (arrow->isVisible() && (!right || arrow->x() > right->x()))
            right = arrow;
    }
    return right;
}

} // namespace

class TestWindowLook : public QObject
{
    Q_OBJECT

private:
    WindowFixture m_fixture;

    MainWindow *openDefault()
    {
        QList<GroupSeed> groups;
        for (const QString &name :
             { u"Work projects"_s, u"Home"_s, u"Holidays"_s, u"Shopping list"_s, u"Health"_s,
               u"Hobbies"_s, u"Reading"_s, u"Garden"_s })
            groups << group(name, 1);
        if (!m_fixture.open(groups))
            return nullptr;
        MainWindow *w = m_fixture.window();
        // The default window's client area at 96 DPI.
        w->resize(431, 408 - w->menuWidget()->height());
        return w;
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void cleanup() { m_fixture.close(); }

    void groupNamesAreWhole()
    {
        MainWindow *w = openDefault();
        QVERIFY(w);
        const TabStrip *groups = w->upTab();
        QCOMPARE(groups->count(), 8);
        QStringList shown;
        for (int i = 0; i < groups->count(); ++i) {
            shown << shownCaption(groups, i);
            QCOMPARE(shown.last(), groups->caption(i + 1));
        }
        shown.removeDuplicates();
        QCOMPARE(shown.size(), 8);
    }

    // The right arrow lies above the task strip and brings the last group in sight within two
    // clicks; a click there then selects it.
    void lastGroupWithinTwoClicks()
    {
        MainWindow *w = openDefault();
        QVERIFY(w);
        TabStrip *groups = w->upTab();
        QToolButton *right = rightArrow(groups);
        QVERIFY(right);
        const QRect arrow(groups->mapTo(w, right->geometry().topLeft()), right->size());
        const QRect tasks(w->taskTab()->mapTo(w, QPoint(0, 0)), w->taskTab()->size());
        QVERIFY2(arrow.bottom() < tasks.top(), "the arrow runs under the task strip");
        QCOMPARE(w->childAt(arrow.center()), right);

        int clicks = 0;
        const auto lastInSight = [&] {
            const QRect last = groups->tabRect(groups->count() - 1);
            int arrowsLeft = groups->width();
            for (const QToolButton *a : groups->findChildren<QToolButton *>())
                arrowsLeft = a->isVisible() ? qMin(arrowsLeft, a->x()) : arrowsLeft;
            return last.left() >= 0 && last.right() < arrowsLeft;
        };
        while (!lastInSight() && clicks < 5) {
            QTest::mouseClick(right, Qt::LeftButton);
            ++clicks;
        }
        QVERIFY2(clicks >= 1 && clicks <= 2, qPrintable(QString::number(clicks)));
        const QRect last = groups->tabRect(groups->count() - 1);
        QTest::mouseClick(groups, Qt::LeftButton, {}, QPoint(last.center().x(), last.top() + 6));
        QCOMPARE(groups->selectedPosition(), 8);
    }

    // Nothing covers anything: strips end at the text box, the text box at the status bar.
    void controlsDoNotCoverEachOther()
    {
        MainWindow *w = openDefault();
        QVERIFY(w);
        const auto at = [w](QWidget *widget) {
            return QRect(widget->mapTo(w, QPoint(0, 0)), widget->size());
        };
        const QRect text = at(w->textBox());
        QVERIFY(at(w->upTab()).bottom() < text.top());
        QVERIFY(at(w->taskTab()).bottom() < text.top());
        QVERIFY(text.bottom() < at(w->statusPanels()).top());
        // The tabs themselves fit in their strips.
        QVERIFY(w->taskTab()->tabRect(0).bottom() < w->taskTab()->height());
        QVERIFY(w->textBox()->document()->documentMargin() > 4);
    }
};

QTEST_MAIN(TestWindowLook)
#include "tst_windowlook.moc"
