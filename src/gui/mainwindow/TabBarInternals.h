// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Bulk changes to a QTabBar's tabs and a paint of only the tabs in view. QTabBar lays every tab
// out again and looks at every tab for each tab added, removed or renamed, and asks the style
// about every tab for each paint, so with thousands of tabs filling and painting a strip grew
// with the square of its tabs. These reach into QTabBar's own tab list (Qt's private header,
// bound to the Qt version built against): the tabs stay QTabBar's, with its look, keyboard and
// mouse handling; only the layout waits until the whole strip is filled.
#pragma once

#include <functional>

class QIcon;
class QString;
class QStyleOptionTab;
class QTabBar;

namespace TabBarInternals {

// Removes every tab without laying the others out after each; no signal, no current tab.
void removeAll(QTabBar *bar);
// Appends a tab with neither text nor icon; the first one becomes the current tab, as with
// QTabBar::addTab. The layout waits for relayout() or the next look at a tab's place.
void append(QTabBar *bar);
// Sets a tab's text or icon without laying the tabs out; the text is shown as it is (an
// ampersand makes no keyboard shortcut).
void setText(QTabBar *bar, int index, const QString &text);
void setIcon(QTabBar *bar, int index, const QIcon &icon);
// Lays the tabs out once, brings the current tab in view and repaints, as QTabBar does after a
// change of its own; a hidden bar does it when shown.
void relayout(QTabBar *bar);

// Paints the bar as QTabBar::paintEvent does, asking the style only about the tabs in view and
// the selected one. False, having painted nothing, where the bar is not a plain left-to-right
// row of tabs without a base line or a drag; QTabBar::paintEvent then paints it. The bar's tabs
// must all be shown (none hidden with QTabBar::setTabVisible): the tabs in view are found by
// their places, which then only grow from tab to tab.
// styleOption is the bar's own QTabBar::initStyleOption, which only the bar may call.
bool paintTabsInView(QTabBar *bar, const std::function<void(QStyleOptionTab *, int)> &styleOption);

} // namespace TabBarInternals
