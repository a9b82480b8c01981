// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The options dialog frmOptions: the text box's font, the two alert policies and the reminder at
// login.
#pragma once

#include <QDialog>
#include <QString>

class FontChooser;
class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

// What the dialog shows at opening and hands back on Apply: the notebook's stored font fields
// and policies as they are (a hand-edited value is kept until the user changes it).
struct ChosenOptions
{
    QString face;
    double size = 0;
    bool bold = false;
    bool italic = false;
    int ignoreAlerts = 0;
    int deleteTasks = 0;
    // Whether the login entry that tells of due tasks exists (kept outside the notebook).
    bool remindAtLogin = false;

    bool operator==(const ChosenOptions &) const = default;
};

class OptionsDialog final : public QDialog
{
    Q_OBJECT

public:
    // Starts from `start`, centred on `parent`. Deletes itself on close; it changes nothing
    // itself: Apply and OK hand the choice to whoever listens to applied().
    OptionsDialog(QWidget *parent, const ChosenOptions &start);

    // What the controls hold now.
    ChosenOptions chosen() const;

    // The font held for Apply: what the notebook had at opening or the chooser last accepted.
    QString heldFace() const { return m_face; }
    double heldSize() const { return m_size; }
    bool heldBold() const { return m_bold; }
    bool heldItalic() const { return m_italic; }

signals:
    // Apply or OK was pressed (from a clean stack): the owner applies and saves `chosen`.
    void applied(const ChosenOptions &chosen);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void createControls();
    void centreOnParent();
    void Load(const ChosenOptions &start);
    void cmdChangeFont_Click();
    void cmdApply_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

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
    QCheckBox *chkRemindAtLogin = nullptr;

    // The font chooser's values, kept apart from the text box until Apply.
    QString m_face;
    double m_size = 0;
    bool m_bold = false;
    bool m_italic = false;
};
