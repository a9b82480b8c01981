// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The options dialog frmOptions: the text box's font and the two alert policies, applied to the
// notebook, the text box and the data file on Apply or OK.
#include "gui/dialogs/OptionsDialog.h"

#include "core/layout/TextFont.h"
#include "core/layout/Twips.h"
#include "core/notebook/Notebook.h"
#include "core/notebook/NotebookStore.h"
#include "core/operations/NotebookHistory.h"
#include "gui/dialogs/CaptionFit.h"
#include "gui/dialogs/FontChooser.h"
#include "gui/mainwindow/MainWindow.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The form's size in twips.
constexpr int FormWidth = 3630;
constexpr int FormHeight = 5280;

template<typename Control> Control *make(QWidget *parent, const char *name, const char *caption)
{
    auto *control = new Control(QString::fromLatin1(caption), parent);
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

} // namespace

OptionsDialog::OptionsDialog(MainWindow *mainWindow)
    : QDialog(mainWindow,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                  | Qt::MSWindowsFixedSizeDialogHint)
    , m_main(mainWindow)
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Jottero - Options"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    createControls();
    centreOnMainWindow();
    Load();
}

void OptionsDialog::createControls()
{
    Frame2 = make<QGroupBox>(this, "Frame2", "Ignore alerts :");
    Rem0 = make<QRadioButton>(Frame2, "Rem0", "Never");
    Rem1 = make<QRadioButton>(Frame2, "Rem1", "more than 2 weekdays old");
    Rem2 = make<QRadioButton>(Frame2, "Rem2", "more than 1 week old");
    Frame1 = make<QGroupBox>(this, "Frame1", "Delete tasks :");
    Del0 = make<QRadioButton>(Frame1, "Del0", "Never");
    Del1 = make<QRadioButton>(Frame1, "Del1", "1 week or more overdue");
    Del2 = make<QRadioButton>(Frame1, "Del2", "1 month or more overdue");
    cmdChangeFont = make<QPushButton>(this, "cmdChangeFont", "Change Font");
    cmdOK = make<QPushButton>(this, "cmdOK", "OK");
    cmdCancel = make<QPushButton>(this, "cmdCancel", "Cancel");
    cmdApply = make<QPushButton>(this, "cmdApply", "Apply");

    // Places in twips; option buttons are placed relative to their frame.
    const std::vector<CaptionFit::Placed> controls = {
        { Frame2, { 240, 240, 3135, 1455 } },        { Rem0, { 120, 240, 2055, 375 } },
        { Rem1, { 120, 600, 2775, 375 } },           { Rem2, { 120, 960, 2895, 375 } },
        { Frame1, { 240, 2040, 3135, 1455 } },       { Del0, { 120, 240, 2055, 375 } },
        { Del1, { 120, 600, 2895, 375 } },           { Del2, { 120, 960, 2895, 375 } },
        { cmdChangeFont, { 240, 3840, 1335, 375 } }, { cmdOK, { 240, 4680, 975, 375 } },
        { cmdCancel, { 1320, 4680, 975, 375 } },     { cmdApply, { 2400, 4680, 975, 375 } },
    };
    // The designed places are the least each control gets; where the font needs more (a larger
    // desktop font, another style), the whole form grows alike, so the controls keep their
    // places relative to each other. The given size is the area the controls are laid out in;
    // the frame comes on top of it.
    const CaptionFit::Growth growth = CaptionFit::growthFor(controls);
    CaptionFit::place(controls, growth);
    setFixedSize(CaptionFit::pixels(QRect(0, 0, FormWidth, FormHeight), growth).size());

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

void OptionsDialog::centreOnMainWindow()
{
    if (!m_main)
        return;
    // The frame is not known before the window manager maps the dialog; take the main window's.
    const QSize frame = m_main->frameGeometry().size() - m_main->geometry().size();
    const QSize outer = size() + frame.expandedTo(QSize(0, 0));
    move(m_main->frameGeometry().center() - QPoint(outer.width() / 2, outer.height() / 2));
}

void OptionsDialog::Load()
{
    const Notebook &nb = m_main->shownNotebook();
    m_bold = nb.TextFontBold != 0;
    m_italic = nb.TextFontItalic != 0;
    m_face = nb.TextFontName;
    m_size = nb.TextFontSize;

    if (nb.DeleteTasks == 0)
        Del0->setChecked(true);
    else if (nb.DeleteTasks == 1)
        Del1->setChecked(true);
    else
        Del2->setChecked(true);

    if (nb.IgnoreAlerts == 0)
        Rem0->setChecked(true);
    else if (nb.IgnoreAlerts == 1)
        Rem1->setChecked(true);
    else
        Rem2->setChecked(true);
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
    // The purge may delete or move tasks: the shown text goes into the notebook first.
    m_main->flushEdits();
    Notebook &nb = m_main->shownNotebook();
    nb.TextFontBold = m_bold ? -1 : 0;
    nb.TextFontItalic = m_italic ? -1 : 0;
    nb.TextFontName = m_face;
    nb.TextFontSize = TextFont::roundHalfEven(m_size);

    QPlainTextEdit *text = m_main->textBox();
    text->setFont(TextFont::fontFor(text->font(), nb.TextFontName, nb.TextFontSize,
                                    nb.TextFontBold != 0, nb.TextFontItalic != 0));

    nb.IgnoreAlerts = Rem0->isChecked() ? 0 : Rem1->isChecked() ? 1 : 2;
    nb.DeleteTasks = Del0->isChecked() ? 0 : Del1->isChecked() ? 1 : 2;

    // The purge rebuilds the strips, so the lamps follow the new policies at once.
    m_main->setPointer(BusyPointer::Hourglass);
    const int purged = m_main->history().purgeOverdueTasks();
    m_main->setPointer(BusyPointer::ArrowHourglass);
    // A purge is saved as a delete: the notebook before it stays the previous version.
    m_main->store().SaveData(nb, *m_main, purged > 0 ? KeepPrevious::Yes : KeepPrevious::No);
    m_main->setPointer(BusyPointer::Default);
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

void showOptionsDialog(MainWindow *mainWindow)
{
    auto *dialog = new OptionsDialog(mainWindow);
    dialog->exec();
}
