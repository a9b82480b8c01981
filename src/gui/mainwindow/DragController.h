// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Dragging a tab along its strip: the drag's state, and the drop that moves the group or task.
#pragma once

#include <QObject>

class NotebookHistory;
class TabStrip;
class WindowPort;

class DragController final : public QObject
{
    Q_OBJECT

public:
    // Follows the mouse on both strips; `groups` moves groups, `tasks` the selected group's tasks.
    // A drop is a step of `history`. The strips, the history and the window outlive the
    // controller.
    DragController(TabStrip *groups, TabStrip *tasks, NotebookHistory &history, WindowPort &window,
                   QObject *parent = nullptr);

    // A press on `strip` at x twips; the window calls it before it handles the press itself, so
    // a pop-up menu the press opens finds the drag start already recorded.
    void press(const TabStrip *strip, double x);

    // A drag that started on `strip` is under way.
    bool dragging(const TabStrip *strip) const;
    // A drop is being processed: the strips' own Click handlers must not rebuild anything.
    bool dropping() const { return m_dropping; }

private:
    void move(const TabStrip *strip, int buttons, double x);
    void release(TabStrip *strip, double x);
    bool &draggingFlag(const TabStrip *strip);

    TabStrip *m_groups;
    TabStrip *m_tasks;
    NotebookHistory &m_history;
    WindowPort &m_window;

    bool m_draggingGroup = false;
    bool m_draggingTask = false;
    bool m_dropping = false;
    qint32 m_dragStartX = 0;
};
