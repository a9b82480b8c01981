// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The About box: program name, version, who makes it, its licence, the Qt it runs on and the
// data file in use.
#pragma once

#include <QDialog>

class AboutBox final : public QDialog
{
    Q_OBJECT

public:
    // `dataFile` is the absolute path of the notebook's data file, as its store has it.
    AboutBox(QWidget *owner, const QString &dataFile);

    // Shows the About box modally over the owner, centred on it; returns once it is closed.
    static void showModal(QWidget *owner, const QString &dataFile);

protected:
    void paintEvent(QPaintEvent *event) override;
};
