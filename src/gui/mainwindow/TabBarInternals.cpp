// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The one place that uses QTabBar's private data; it follows what QTabBar itself does when a
// tab is added, removed, renamed or painted, minus the per-tab layout and style calls.
#include "gui/mainwindow/TabBarInternals.h"

#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>
#include <QToolButton>
#include <QtWidgets/private/qtabbar_p.h>

#include <algorithm>

namespace {

QTabBarPrivate *inside(QTabBar *bar)
{
    return static_cast<QTabBarPrivate *>(QObjectPrivate::get(bar));
}

} // namespace

namespace TabBarInternals {

void removeAll(QTabBar *bar)
{
    QTabBarPrivate *d = inside(bar);
    for (QTabBarPrivate::Tab *tab : std::as_const(d->tabList)) {
        if (tab->shortcutId != 0)
            bar->releaseShortcut(tab->shortcutId);
        for (QWidget *button : { tab->leftWidget, tab->rightWidget }) {
            if (button) {
                button->hide();
                button->deleteLater();
            }
        }
        delete tab;
    }
    d->tabList.clear();
    d->currentIndex = -1;
    d->firstVisible = 0;
    d->lastVisible = -1;
    d->hoverIndex = -1;
    d->hoverRect = QRect();
    d->layoutDirty = true;
    bar->update();
}

void append(QTabBar *bar)
{
    QTabBarPrivate *d = inside(bar);
    d->tabList.append(new QTabBarPrivate::Tab(QIcon(), QString()));
    const int index = int(d->tabList.size()) - 1;
    if (index == 0) {
        d->currentIndex = 0;
        d->firstVisible = 0;
    }
    d->lastVisible = index;
    d->layoutDirty = true;
}

void setText(QTabBar *bar, int index, const QString &text)
{
    QTabBarPrivate *d = inside(bar);
    if (QTabBarPrivate::Tab *tab = d->at(index)) {
        d->textSizes.remove(tab->text);
        tab->text = text;
        d->layoutDirty = true;
    }
}

void setIcon(QTabBar *bar, int index, const QIcon &icon)
{
    QTabBarPrivate *d = inside(bar);
    if (QTabBarPrivate::Tab *tab = d->at(index)) {
        tab->icon = icon;
        d->layoutDirty = true;
    }
}

void relayout(QTabBar *bar)
{
    QTabBarPrivate *d = inside(bar);
    d->refresh();
}

bool paintTabsInView(QTabBar *bar, const std::function<void(QStyleOptionTab *, int)> &styleOption)
{
    QTabBarPrivate *d = inside(bar);
    const QTabBar::Shape shape = d->shape;
    if (d->drawBase || d->dragInProgress || d->movable || bar->isRightToLeft()
        || (shape != QTabBar::RoundedNorth && shape != QTabBar::TriangularNorth
            && shape != QTabBar::RoundedSouth && shape != QTabBar::TriangularSouth))
        return false;
    if (d->layoutDirty)
        d->layoutTabs();
    const QList<QTabBarPrivate::Tab *> &tabs = d->tabList;
    const int count = int(tabs.size());

    QStylePainter painter(bar);
    const int selected = d->currentIndex;
    const QRect scrollRect = d->normalizedScrollRect();
    const int viewLeft = scrollRect.left() + d->scrollOffset;
    const int viewRight = scrollRect.right() + d->scrollOffset;

    // The scroll buttons may be translucent: the tabs under them stay unpainted.
    if (d->leftB->isVisible() || d->rightB->isVisible()) {
        QStyleOption option;
        option.initFrom(bar);
        QRegion buttons;
        if (d->leftB->isVisible())
            buttons
                |= bar->style()->subElementRect(QStyle::SE_TabBarScrollLeftButton, &option, bar);
        if (d->rightB->isVisible())
            buttons
                |= bar->style()->subElementRect(QStyle::SE_TabBarScrollRightButton, &option, bar);
        if (!buttons.isEmpty())
            painter.setClipRegion(QRegion(bar->rect()) - buttons);
    }

    // Tabs lie left to right in index order; the ones in view are found by their places. Laid
    // out, a tab's place is in the bar's unscrolled coordinates.
    const int left = d->scrollOffset;
    const int right = d->scrollOffset + bar->width();
    const auto firstInView
        = std::partition_point(tabs.begin(), tabs.end(), [left](const QTabBarPrivate::Tab *tab) {
              return tab->rect.right() < left;
          });
    const auto endInView
        = std::partition_point(firstInView, tabs.end(), [right](const QTabBarPrivate::Tab *tab) {
              return tab->rect.left() <= right;
          });
    const int first = qMax(0, int(firstInView - tabs.begin()) - 1);
    const int end = qMin(count, int(endInView - tabs.begin()) + 1);

    // The tear on either side is drawn with the style of the tab cut there: on the left the
    // last tab starting before the view, on the right the last tab ending after it.
    const auto firstStartingInView = std::partition_point(
        tabs.begin(), tabs.end(),
        [viewLeft](const QTabBarPrivate::Tab *tab) { return tab->rect.left() < viewLeft; });
    const int cutLeft = int(firstStartingInView - tabs.begin()) - 1;
    int cutRight = -1;
    if (count > 0 && tabs.last()->rect.left() >= viewLeft && tabs.last()->rect.right() > viewRight)
        cutRight = count - 1;

    for (int i = first; i < end; ++i) {
        if (!tabs.at(i)->visible)
            continue;
        QStyleOptionTab option;
        styleOption(&option, i);
        if (!(option.state & QStyle::State_Enabled))
            option.palette.setCurrentColorGroup(QPalette::Disabled);
        if (option.rect.right() < 0 || option.rect.left() > bar->width() || i == selected)
            continue;
        painter.drawControl(QStyle::CE_TabBarTab, option);
    }

    // The selected tab last, on top of its neighbours.
    if (selected >= 0 && selected < count) {
        QStyleOptionTab option;
        styleOption(&option, selected);
        painter.drawControl(QStyle::CE_TabBarTab, option);
    }

    if (d->leftB->isVisible() && cutLeft >= 0) {
        QStyleOptionTab option;
        styleOption(&option, cutLeft);
        option.rect = bar->rect();
        option.rect
            = bar->style()->subElementRect(QStyle::SE_TabBarTearIndicatorLeft, &option, bar);
        painter.drawPrimitive(QStyle::PE_IndicatorTabTearLeft, option);
    }
    if (d->rightB->isVisible() && cutRight >= 0) {
        QStyleOptionTab option;
        styleOption(&option, cutRight);
        option.rect = bar->rect();
        option.rect
            = bar->style()->subElementRect(QStyle::SE_TabBarTearIndicatorRight, &option, bar);
        painter.drawPrimitive(QStyle::PE_IndicatorTabTearRight, option);
    }
    return true;
}

} // namespace TabBarInternals
