// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The options dialog frmOptions: the text box's font, the two alert policies and the reminder at
// login, handed to the owner on Apply or OK.
#include "gui/dialogs/OptionsDialog.h"

#include "core/layout/TextFont.h"
#include "core/layout/Twips.h"
#include "gui/dialogs/CaptionFit.h"
#include "gui/dialogs/FontChooser.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

namespace {

// The form's size in twips: the designed form and, below it, the row of the reminder check box.
constexpr int FormWidth = 3630;
constexpr int FormHeight = 5760;
constexpr int RemindTop = 5160;
constexpr int RemindHeight = 375;
constexpr int Margin = 240;

template<typename Control> Control *make(QWidget *parent, const char *name, const QString &caption)
{
    auto *control = new Control(caption, parent);
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

} // namespace

OptionsDialog::OptionsDialog(QWidget *parent, const ChosenOptions &start)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                  | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(tr("Jottero - Options"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    createControls();
    centreOnParent();
    Load(start);
}

void OptionsDialog::createControls()
{
    Frame2 = make<QGroupBox>(this, "Frame2", tr("Ignore alerts :"));
    Rem0 = make<QRadioButton>(Frame2, "Rem0", tr("Never"));
    Rem1 = make<QRadioButton>(Frame2, "Rem1", tr("more than 2 weekdays old"));
    Rem2 = make<QRadioButton>(Frame2, "Rem2", tr("more than 1 week old"));
    Frame1 = make<QGroupBox>(this, "Frame1", tr("Delete tasks :"));
    Del0 = make<QRadioButton>(Frame1, "Del0", tr("Never"));
    Del1 = make<QRadioButton>(Frame1, "Del1", tr("1 week or more overdue"));
    Del2 = make<QRadioButton>(Frame1, "Del2", tr("1 month or more overdue"));
    cmdChangeFont = make<QPushButton>(this, "cmdChangeFont", tr("Change Font"));
    cmdOK = make<QPushButton>(this, "cmdOK", tr("OK"));
    cmdCancel = make<QPushButton>(this, "cmdCancel", tr("Cancel"));
    cmdApply = make<QPushButton>(this, "cmdApply", tr("Apply"));
    chkRemindAtLogin = new QCheckBox(tr("Remind me of due tasks when I log in"), this);
    chkRemindAtLogin->setObjectName(QStringLiteral("chkRemindAtLogin"));
    // The caption is longer than the designed form is wide: its row gets the width it needs,
    // and the form widens with it rather than stretching the controls above.
    const int remindWidth = qMax(
        FormWidth - 2 * Margin,
        int(std::ceil(Twips::fromPixelsX(CaptionFit::neededSize(chkRemindAtLogin).width()))));

    // Places in twips; option buttons are placed relative to their frame.
    const std::vector<CaptionFit::Placed> controls = {
        { Frame2, { 240, 240, 3135, 1455 } },
        { Rem0, { 120, 240, 2055, 375 } },
        { Rem1, { 120, 600, 2775, 375 } },
        { Rem2, { 120, 960, 2895, 375 } },
        { Frame1, { 240, 2040, 3135, 1455 } },
        { Del0, { 120, 240, 2055, 375 } },
        { Del1, { 120, 600, 2895, 375 } },
        { Del2, { 120, 960, 2895, 375 } },
        { cmdChangeFont, { 240, 3840, 1335, 375 } },
        { cmdOK, { 240, 4680, 975, 375 } },
        { cmdCancel, { 1320, 4680, 975, 375 } },
        { cmdApply, { 2400, 4680, 975, 375 } },
        { chkRemindAtLogin, { Margin, RemindTop, remindWidth, RemindHeight } },
    };
    // The designed places are the least each control gets; where the font needs more (a larger
    // desktop font, another style), the whole form grows alike, so the controls keep their
    // places relative to each other. The given size is the area the controls are laid out in;
    // the frame comes on top of it.
    const CaptionFit::Growth growth = CaptionFit::growthFor(controls);
    CaptionFit::place(controls, growth);
    const int formWidth = qMax(FormWidth, remindWidth + 2 * Margin);
    setFixedSize(CaptionFit::pixels(QRect(0, 0, formWidth, FormHeight), growth).size());

    // No button is the default: Enter presses the focused button only (see keyPressEvent).
    for (QPushButton *button : { cmdChangeFont, cmdOK, cmdCancel, cmdApply })
        button->setAutoDefault(false);

    // Queued, so the modal chooser and the save failure box start from a clean stack.
    connect(cmdChangeFont, &QPushButton::clicked, this, &OptionsDialog::cmdChangeFont_Click,
            Qt::QueuedConnection);
    connect(cmdApply, &QPushButton::clicked, this, &OptionsDialog::cmdApply_Click,
            Qt::QueuedConnection);
    connect(cmdOK, &QPushButton::clicked, this, &OptionsDialog::cmdOK_Click, Qt::QueuedConnection);
    connect(cmdCancel, &QPushButton::clicked, this, &OptionsDialog::cmdCancel_Click);
}

void OptionsDialog::centreOnParent()
{
    const QWidget *owner = parentWidget();
    if (!owner)
        return;
    // The frame is not known before the window manager maps the dialog; take the owner's.
    const QSize frame = owner->frameGeometry().size() - owner->geometry().size();
    const QSize outer = size() + frame.expandedTo(QSize(0, 0));
    move(owner->frameGeometry().center() - QPoint(outer.width() / 2, outer.height() / 2));
}

void OptionsDialog::Load(const ChosenOptions &start)
{
    m_bold = start.bold;
    m_italic = start.italic;
    m_face = start.face;
    m_size = start.size;

    if (start.deleteTasks == 0)
        Del0->setChecked(true);
    else if (start.deleteTasks == 1)
        Del1->setChecked(true);
    else
        Del2->setChecked(true);

    if (start.ignoreAlerts == 0)
        Rem0->setChecked(true);
    else if (start.ignoreAlerts == 1)
        Rem1->setChecked(true);
    else
        Rem2->setChecked(true);

    chkRemindAtLogin->setChecked(start.remindAtLogin);
}

ChosenOptions OptionsDialog::chosen() const
{
    ChosenOptions chosen;
    chosen.face = m_face;
    chosen.size = m_size;
    chosen.bold = m_bold;
    chosen.italic = m_italic;
    chosen.ignoreAlerts = Rem0->isChecked() ? 0 : Rem1->isChecked() ? 1 : 2;
    chosen.deleteTasks = Del0->isChecked() ? 0 : Del1->isChecked() ? 1 : 2;
    chosen.remindAtLogin = chkRemindAtLogin->isChecked();
    return chosen;
}

void OptionsDialog::cmdChangeFont_Click()
{
    FontChooser chooser(this);
    chooser.setChoice(m_face, m_size, m_bold, m_italic);
    if (chooser.exec() != QDialog::Accepted)
        return;
    // What is left as the chooser first showed it keeps the held value, so that a face that is
    // not installed, a size outside what can be shown or a bold its substitute lacks survives
    // an accepted chooser.
    if (chooser.chosenFace() != chooser.startFace())
        m_face = chooser.chosenFace();
    if (chooser.chosenSize() != chooser.startSize())
        m_size = chooser.chosenSize();
    if (chooser.chosenBold() != chooser.startBold())
        m_bold = chooser.chosenBold();
    if (chooser.chosenItalic() != chooser.startItalic())
        m_italic = chooser.chosenItalic();
}

void OptionsDialog::cmdApply_Click()
{
    emit applied(chosen());
}

void OptionsDialog::cmdOK_Click()
{
    cmdApply_Click();
    accept();
}

void OptionsDialog::cmdCancel_Click()
{
    reject();
}

void OptionsDialog::keyPressEvent(QKeyEvent *event)
{
    const bool plain = event->modifiers() == Qt::NoModifier
        || (event->modifiers() == Qt::KeypadModifier && event->key() == Qt::Key_Enter);
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        if (auto *button = qobject_cast<QPushButton *>(focusWidget()))
            button->click();
        event->accept();
        return;
    }
    if (plain && event->key() == Qt::Key_Escape) {
        cmdCancel->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
