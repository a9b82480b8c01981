// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// For the end-to-end tests: the width a caption needs, measured as the program measures it, on
// the same display, with the same fonts and style. Reads "role|font|text" lines (role as the
// accessibility bus names it; font empty for the application's, or "Family,points"), prints
// one width in pixels per line: what the caption needs, in the measure the accessibility bus
// reports the control's width in.
#include "gui/dialogs/CaptionFit.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextStream>

#include <memory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTextStream in(stdin);
    QTextStream out(stdout);
    QString line;
    while (in.readLineInto(&line)) {
        const QStringList parts = line.split(u'|');
        if (parts.size() != 3) {
            out << "-1\n";
            continue;
        }
        const QString &role = parts.at(0);
        const QString &text = parts.at(2);
        std::unique_ptr<QWidget> control;
        if (role == QLatin1String("push button"))
            control = std::make_unique<QPushButton>(text);
        else if (role == QLatin1String("radio button"))
            control = std::make_unique<QRadioButton>(text);
        else if (role == QLatin1String("check box"))
            control = std::make_unique<QCheckBox>(text);
        else if (role == QLatin1String("panel"))
            control = std::make_unique<QGroupBox>(text);
        else
            control = std::make_unique<QLabel>(text);
        if (!parts.at(1).isEmpty()) {
            const QStringList font = parts.at(1).split(u',');
            control->setFont(QFont(font.at(0), font.value(1, QStringLiteral("9")).toInt()));
        }
        control->ensurePolished();
        int width = CaptionFit::neededSize(control.get()).width();
        // A screen reader is told where an option or check box can be clicked, the indicator
        // and its caption as drawn, not the whole control: compare with that, unconstrained.
        if (auto *button = qobject_cast<QAbstractButton *>(control.get());
            button && !qobject_cast<QPushButton *>(button)) {
            button->resize(2 * width, button->sizeHint().height());
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            option.iconSize = button->iconSize();
            const auto click = qobject_cast<QRadioButton *>(button)
                ? QStyle::SE_RadioButtonClickRect
                : QStyle::SE_CheckBoxClickRect;
            width = button->style()->subElementRect(click, &option, button).width();
        }
        out << width << '\n';
        out.flush();
    }
    return 0;
}
