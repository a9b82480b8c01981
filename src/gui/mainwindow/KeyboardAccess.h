// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window without a mouse and through a screen reader: the strips' menu and rename
// keys, the alert key, the standard shortcuts, the focus order, and accessible names.
#pragma once

#include <QObject>

#include <functional>

class FindBar;
class QAction;
class QMainWindow;
class QPlainTextEdit;
class StatusBar;
class TabStrip;

class KeyboardAccess final : public QObject
{
    Q_OBJECT

public:
    // The window's controls and menu entries given keys and names.
    struct Controls
    {
        QMainWindow *window = nullptr;
        TabStrip *groups = nullptr;
        TabStrip *tasks = nullptr;
        QPlainTextEdit *text = nullptr;
        StatusBar *status = nullptr;
        FindBar *findBar = nullptr;
        QAction *undo = nullptr;
        QAction *redo = nullptr;
    };
    // What the keys start; each is called from a clean stack (queued on the window).
    struct Commands
    {
        // The alert key: as a press on the alert date panel.
        std::function<void()> enterAlert;
        // The menu key on a strip: its pop-up menu at the selected tab.
        std::function<void(TabStrip *)> showMenu;
        // The rename key on a strip: an entry of a new name for the selected tab.
        std::function<void(TabStrip *)> rename;
    };

    // Sets everything up at once; a child of the window.
    KeyboardAccess(const Controls &controls, Commands commands);

private:
    Commands m_commands;
};
