// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The commands that run the in-place entry: names typed onto tabs and alert dates typed into the
// status bar, and the key, tick and panel events that feed the entry.
#pragma once

#include "core/notebook/WindowPort.h"

#include <QObject>
#include <QtGlobal>

class InPlaceEntry;
class Notebook;
class NotebookHistory;
class NotebookStore;
class QPlainTextEdit;
class QWidget;
class StatusBar;
class TabStrip;

class EntryCommands final : public QObject
{
    Q_OBJECT

public:
    // The window's controls an entry reads and changes.
    struct Controls
    {
        QWidget *window = nullptr;
        TabStrip *groups = nullptr;
        TabStrip *tasks = nullptr;
        QPlainTextEdit *text = nullptr;
        StatusBar *status = nullptr;
    };

    // `port` refreshes what the window shows; all of it outlives this object, a child of the
    // window.
    EntryCommands(const Controls &controls, WindowPort &port, Notebook &nb, NotebookStore &store,
                  NotebookHistory &history, InPlaceEntry &entry);

    // Runs an entry of a new name onto the selected group or task tab.
    void renameTab(TabKind kind);
    // Runs an entry of an alert date for the task at `group`, `task`.
    void enterAlertDate(qint16 group, qint16 task);

    // A (queued) press on status bar panel `panel`: the alert panels start the date entry.
    void panelClicked(int panel);
    // A character typed, a key pressed, the cursor's blink: fed to the entry.
    void keyTyped(char32_t character);
    void keyDown(int keyCode, int shift);
    void tick();

private:
    // Closes the window when a close waited for the entry that just ended.
    void endOfEntry();

    Controls m_controls;
    WindowPort &m_port;
    Notebook &m_nb;
    NotebookStore &m_store;
    NotebookHistory &m_history;
    InPlaceEntry &m_entry;
};
