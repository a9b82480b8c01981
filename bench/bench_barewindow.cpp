// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A bare Qt window with the controls of the main window: the yardstick of bench/startup.sh.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTabBar>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare Window"));
    // The main window's menus with their entries.
    QMenu *file = window.menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("&Options..."));
    file->addSeparator();
    file->addAction(QStringLiteral("Print Task"));
    file->addSeparator();
    file->addAction(QStringLiteral("E&xit"), &window, &QWidget::close);
    QMenu *edit = window.menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->addAction(QStringLiteral("&Undo"));
    edit->addAction(QStringLiteral("&Redo"));
    edit->addSeparator();
    edit->addAction(QStringLiteral("&Find..."));
    QMenu *help = window.menuBar()->addMenu(QStringLiteral("&Help"));
    help->addAction(QStringLiteral("&Contents"));
    help->addSeparator();
    help->addAction(QStringLiteral("&About"));

    auto *client = new QWidget(&window);
    window.setCentralWidget(client);
    // Jottero's default layout at 96 DPI, so both windows paint the same area.
    auto *groups = new QTabBar(client);
    groups->addTab(QStringLiteral("Group 1"));
    groups->setGeometry(0, 0, 433, 65);
    auto *text = new QPlainTextEdit(client);
    text->setGeometry(0, 49, 433, 261);
    // Jottero's text box always shows its vertical scroll bar, so this one does too.
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *tasks = new QTabBar(client);
    tasks->addTab(QStringLiteral("Task 1"));
    tasks->setGeometry(3, 24, 209, 33);

    for (int i = 1; i <= 5; ++i) {
        auto *panel = new QLabel(QStringLiteral("Panel %1").arg(i));
        panel->setFrameShape(QFrame::StyledPanel);
        if (i == 1)
            window.statusBar()->addWidget(panel, 1);
        else
            window.statusBar()->addPermanentWidget(panel);
    }

    window.move(67, 67);
    window.resize(433, 433);
    window.show();
    return QApplication::exec();
}
