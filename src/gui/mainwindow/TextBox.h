// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The text box: a plain text box laid out by TextBoxLayout, which keeps the pieces of a very long
// line (see DocumentText and LinePieces) right; here they are kept out of the user's way.
#pragma once

#include <QPlainTextEdit>

class TextBox final : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit TextBox(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // The text of a selection with the pieces of its lines joined (copy, cut and drag).
    QMimeData *createMimeDataFromSelection() const override;
    // Pasted and dropped text in steps that keep the pieces right.
    void insertFromMimeData(const QMimeData *source) override;
    // Composed text over a selection in steps that keep the pieces right.
    void inputMethodEvent(QInputMethodEvent *event) override;
    // Text dragged within the box moves in steps that keep the pieces right.
    void dropEvent(QDropEvent *event) override;

private:
    // Keys at the break between two pieces act as inside a line; false: not such a key.
    bool keyAtJoin(QKeyEvent *event);
};
