// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The options dialog frmOptions: the text box's font and the two alert policies.
#pragma once

#include <QDialog>

class FontChooser;
class MainWindow;
class QGroupBox;
class QPushButton;
class QRadioButton;

class OptionsDialog final : public QDialog
{
    Q_OBJECT

public:
    // Owned by the main window, whose text box and pointer Apply uses. Deletes itself on close.
    explicit OptionsDialog(MainWindow *mainWindow);

    // The font held for Apply: what the notebook had at opening or the chooser last accepted.
    QString heldFace() const { return m_face; }
    double heldSize() const { return m_size; }
    bool heldBold() const { return m_bold; }
    bool heldItalic() const { return m_italic; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void createControls();
    void centreOnMainWindow();
    void Load();
    void cmdChangeFont_Click();
    void cmdApply_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

    MainWindow *m_main = nullptr;

    QGroupBox *Frame1 = nullptr;
    QGroupBox *Frame2 = nullptr;
    QRadioButton *Rem0 = nullptr;
    QRadioButton *Rem1 = nullptr;
    QRadioButton *Rem2 = nullptr;
    QRadioButton *Del0 = nullptr;
    QRadioButton *Del1 = nullptr;
    QRadioButton *Del2 = nullptr;
    QPushButton *cmdChangeFont = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdApply = nullptr;

    // The font chooser's values, kept apart from the text box until Apply.
    QString m_face;
    double m_size = 0;
    bool m_bold = false;
    bool m_italic = false;
};

// Opens a fresh modal options dialog over the main window and returns when it has closed.
void showOptionsDialog(MainWindow *mainWindow);
