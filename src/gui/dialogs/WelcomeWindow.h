// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The welcome window a first start greets the user with, inviting them to read the help.
#pragma once

#include <QDialog>

class QPushButton;

class WelcomeWindow final : public QDialog
{
    Q_OBJECT

public:
    // helpFileName is what the help button opens; the program passes the built-in name. A bare
    // name is looked for first in notebookFolder, then where the program is installed.
    WelcomeWindow(QWidget *owner, const QString &helpFileName, const QString &notebookFolder);

    // Shows the welcome window modally, owned by the owner and centred on the screen;
    // returns once it has closed.
    static void showModal(QWidget *owner, const QString &helpFileName,
                          const QString &notebookFolder);
    // At start-up: shows it, offering the built-in help, only when the data file had to be
    // created for this start.
    static void showOnFirstRun(QWidget *owner, bool firstRun, const QString &notebookFolder);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool handleKey(QKeyEvent *event);
    void openHelp();

    QString m_helpFileName;
    QString m_notebookFolder;
    QPushButton *m_use = nullptr;
    QPushButton *m_help = nullptr;
};
