// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's font dialog, trimmed to what the data file stores and taught fractional point sizes.
#include "gui/dialogs/FontChooser.h"

#include "core/layout/TextFont.h"

#include <QApplication>
#include <QCheckBox>
#include <QDoubleValidator>
#include <QFontDatabase>
#include <QGroupBox>
#include <QIntValidator>
#include <QLineEdit>
#include <QLocale>

#include <limits>

namespace {

QString sizeText(double size)
{
    return QLocale().toString(size, 'g', 6);
}

// The style of `family` nearest to plain or bold, upright or italic. The chooser picks its first
// style when none is named like the requested one ("Normal" against "Book"), which could be
// anything from "Oblique" to "Condensed Bold".
QString nearestStyle(const QString &family, bool bold, bool italic)
{
    QString best;
    int bestScore = std::numeric_limits<int>::max();
    for (const QString &style : QFontDatabase::styles(family)) {
        int score = (QFontDatabase::bold(family, style) != bold ? 1000 : 0)
            + (QFontDatabase::italic(family, style) != italic ? 1000 : 0)
            + qAbs(QFontDatabase::weight(family, style) - (bold ? QFont::Bold : QFont::Normal))
            + int(style.size());
        if (score < bestScore) {
            bestScore = score;
            best = style;
        }
    }
    return best;
}

} // namespace

FontChooser::FontChooser(QWidget *parent)
    : QFontDialog(parent)
{
    setObjectName(QStringLiteral("CommonDialog1"));
    // Qt's own dialog behaves the same on every desktop, and tests can drive it.
    setOption(QFontDialog::DontUseNativeDialog);

    // Underline and strikeout are never stored: hide them with the box that holds them.
    for (QCheckBox *effect : findChildren<QCheckBox *>()) {
        effect->setChecked(false);
        effect->hide();
        if (auto *box = qobject_cast<QGroupBox *>(effect->parentWidget()))
            box->hide();
    }

    // The size field only takes whole points; let it take fractions too, from 1 to the cap.
    for (QLineEdit *field : findChildren<QLineEdit *>()) {
        if (field->objectName() == QLatin1String("qt_fontDialog_sampleEdit"))
            m_sample = field;
        else if (qobject_cast<const QIntValidator *>(field->validator()))
            m_sizeField = field;
    }
    // The sample takes no room of its own: it had the height of the effects beside it, which
    // are hidden now. Three lines of the dialog's text keep it in sight.
    if (m_sample)
        m_sample->setMinimumHeight(3 * fontMetrics().height());
    if (m_sizeField) {
        auto *validator = new QDoubleValidator(1.0, TextFont::MaxDisplayPointSize, 2, m_sizeField);
        validator->setNotation(QDoubleValidator::StandardNotation);
        m_sizeField->setValidator(validator);
        // After Qt's own handlers, which know only whole points, put the fraction back.
        connect(m_sizeField, &QLineEdit::textChanged, this, &FontChooser::showFractionalSize);
        connect(this, &QFontDialog::currentFontChanged, this, &FontChooser::showFractionalSize);
    }
}

void FontChooser::setChoice(const QString &face, double size, bool bold, bool italic)
{
    const double shown = TextFont::displayPointSize(size);
    QFont font(face);
    font.setPointSizeF(shown);
    font.setBold(bold);
    font.setItalic(italic);
    setCurrentFont(font);
    const QString style = nearestStyle(currentFont().family(), bold, italic);
    if (!style.isEmpty()) {
        font.setStyleName(style);
        setCurrentFont(font);
    }
    if (m_sizeField)
        m_sizeField->setText(sizeText(shown));
    showFractionalSize();
    m_startFace = chosenFace();
    m_startSize = chosenSize();
    m_startBold = chosenBold();
    m_startItalic = chosenItalic();
}

double FontChooser::typedSize() const
{
    if (!m_sizeField)
        return currentFont().pointSizeF();
    QString text = m_sizeField->text();
    int position = 0;
    if (m_sizeField->validator()->validate(text, position) != QValidator::Acceptable)
        return 0;
    bool ok = false;
    const double size = m_sizeField->locale().toDouble(text, &ok);
    return ok && size > 0 ? size : 0;
}

QString FontChooser::chosenFace() const
{
    return currentFont().family();
}

double FontChooser::chosenSize() const
{
    const double typed = typedSize();
    return typed > 0 ? typed : currentFont().pointSizeF();
}

bool FontChooser::chosenBold() const
{
    return currentFont().bold();
}

bool FontChooser::chosenItalic() const
{
    return currentFont().italic();
}

void FontChooser::done(int result)
{
    // A size that is empty, not a number or out of range is refused: the chooser stays open.
    if (result == QDialog::Accepted && m_sizeField && typedSize() <= 0) {
        QApplication::beep();
        m_sizeField->setFocus();
        m_sizeField->selectAll();
        return;
    }
    QFontDialog::done(result);
}

void FontChooser::showFractionalSize()
{
    if (!m_sample)
        return;
    const double typed = typedSize();
    if (typed <= 0)
        return;
    QFont font = m_sample->font();
    if (font.pointSizeF() != typed) {
        font.setPointSizeF(typed);
        m_sample->setFont(font);
    }
}
