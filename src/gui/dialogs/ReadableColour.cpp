// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A fixed text colour set on a widget's palette after a contrast check.
#include "gui/dialogs/ReadableColour.h"

#include "core/layout/Contrast.h"

#include <QPalette>
#include <QWidget>

void setFixedTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    const QFont font = widget->font();
    // A font given in pixels counts at the screen's usual 96 pixels per inch.
    const double points
        = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 72.0 / 96.0;
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive }) {
        const QColor background = palette.color(group, widget->backgroundRole());
        const QColor own = palette.color(group, widget->foregroundRole());
        palette.setColor(group, widget->foregroundRole(),
                         Contrast::readableText(colour, background, own, points, font.bold()));
    }
    widget->setPalette(palette);
}
