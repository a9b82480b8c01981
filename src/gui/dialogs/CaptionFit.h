// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// How much room a control needs to show its caption whole in its own font and style, and how
// much a window laid out in twips must grow for all of its controls to have it.
#pragma once

#include <QRect>
#include <QSize>

#include <vector>

class QWidget;

namespace CaptionFit {

// The smallest size at which the control's caption is drawn whole: the text with the room the
// style puts around it, no more (a style's preferred minimum button width is not needed).
QSize neededSize(const QWidget *control);

// A control and its place in twips (relative to its parent, as laid out).
struct Placed
{
    QWidget *control = nullptr;
    QRect twips;
};

// Factors (each at least 1) by which every place must be stretched across and down so that
// each control gets its needed size.
struct Growth
{
    double across = 1;
    double down = 1;
};
Growth growthFor(const std::vector<Placed> &controls);

// Places every control at its twips stretched by `growth`.
void place(const std::vector<Placed> &controls, const Growth &growth);
// The pixel rectangle of a place in twips stretched by `growth`.
QRect pixels(const QRect &twips, const Growth &growth = {});

} // namespace CaptionFit
