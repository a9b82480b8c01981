// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Caption room measured from the controls' fonts and their style's margins.
#include "gui/dialogs/CaptionFit.h"

#include "core/layout/Twips.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionGroupBox>

#include <cmath>

namespace {

QSize groupBoxNeed(const QGroupBox *box)
{
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.lineWidth = 1;
    option.midLineWidth = 0;
    option.textAlignment = box->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    option.features = QStyleOptionFrame::None;
    // Measured in a box wider than any title, the label shows where the style starts it.
    option.rect = QRect(0, 0, 10000, box->height());
    const QRect label
        = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    return { label.right() + 1 + label.left(), label.bottom() + 1 };
}

} // namespace

namespace CaptionFit {

QSize neededSize(const QWidget *control)
{
    const QFontMetrics metrics = control->fontMetrics();
    if (const auto *box = qobject_cast<const QGroupBox *>(control))
        return groupBoxNeed(box);
    if (const auto *button = qobject_cast<const QPushButton *>(control)) {
        const QStyle *style = button->style();
        const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
        const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
        const QSize text = metrics.size(Qt::TextShowMnemonic, button->text());
        return { text.width() + margin + 2 * frame, text.height() + 2 * frame };
    }
    if (qobject_cast<const QRadioButton *>(control) || qobject_cast<const QCheckBox *>(control))
        return control->sizeHint();
    // Only measured here, never given text: the dialogs make their labels Qt::PlainText, so a
    // caption is measured as the same characters it shows.
    if (const auto *label = qobject_cast<const QLabel *>(control)) {
        if (!label->wordWrap() && label->pixmap().isNull())
            return label->sizeHint();
    }
    return {};
}

Growth growthFor(const std::vector<Placed> &controls)
{
    Growth growth;
    for (const Placed &placed : controls) {
        const QSize need = neededSize(placed.control);
        const QRect room = pixels(placed.twips);
        if (room.width() > 0 && need.width() > room.width())
            growth.across = qMax(growth.across, double(need.width()) / room.width());
        if (room.height() > 0 && need.height() > room.height())
            growth.down = qMax(growth.down, double(need.height()) / room.height());
    }
    return growth;
}

QRect pixels(const QRect &twips, const Growth &growth)
{
    const QRect designed = Twips::toPixelRect(twips);
    if (growth.across == 1 && growth.down == 1)
        return designed;
    // Sizes round up, so a control gets at least what it needs; the gaps between neighbours
    // stretch too, so they never close.
    return { int(std::lround(designed.x() * growth.across)),
             int(std::lround(designed.y() * growth.down)),
             int(std::ceil(designed.width() * growth.across - 1e-6)),
             int(std::ceil(designed.height() * growth.down - 1e-6)) };
}

void place(const std::vector<Placed> &controls, const Growth &growth)
{
    for (const Placed &placed : controls)
        placed.control->setGeometry(pixels(placed.twips, growth));
}

} // namespace CaptionFit
