// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Dragging tabs: a press records where, a long enough move starts the drag, and the release
// lets the strip itself find the tab under the pointer before the move is made.
#include "gui/mainwindow/DragController.h"

#include "core/notebook/WindowPort.h"
#include "core/operations/NotebookHistory.h"
#include "core/operations/TabDrop.h"
#include "gui/mainwindow/MouseEvent.h"
#include "gui/mainwindow/TabStrip.h"

#include <QCoreApplication>

DragController::DragController(TabStrip *groups, TabStrip *tasks, NotebookHistory &history,
                               WindowPort &window, QObject *parent)
    : QObject(parent)
    , m_groups(groups)
    , m_tasks(tasks)
    , m_history(history)
    , m_window(window)
{
    for (TabStrip *strip : { groups, tasks }) {
        connect(strip, &TabStrip::MouseMove, this,
                [this, strip](int buttons, int, double x) { move(strip, buttons, x); });
        connect(strip, &TabStrip::MouseUp, this,
                [this, strip](int, int, double x) { release(strip, x); });
    }
}

bool &DragController::draggingFlag(const TabStrip *strip)
{
    return strip == m_groups ? m_draggingGroup : m_draggingTask;
}

bool DragController::dragging(const TabStrip *strip) const
{
    return strip == m_groups ? m_draggingGroup : m_draggingTask;
}

void DragController::press(const TabStrip *strip, double x)
{
    // The synthesised press of a drop must not move the start of the drag it belongs to.
    if (!dragging(strip) && !m_dropping)
        m_dragStartX = TabDrop::startPosition(x);
}

void DragController::move(const TabStrip *strip, int buttons, double x)
{
    bool &flag = draggingFlag(strip);
    if (!flag && !m_dropping && TabDrop::startsDrag(m_dragStartX, x, buttons))
        flag = true;
}

void DragController::release(TabStrip *strip, double x)
{
    bool &flag = draggingFlag(strip);
    if (!flag)
        return;
    // The move reorders the texts: the shown one goes in first.
    m_window.flushEdits();
    m_dropping = true;
    flag = false;
    const qint16 from = qint16(strip->selectedPosition());
    // The strip itself selects the tab under the release point, as a real press would.
    MouseInput::mouse_event(MouseInput::MOUSEEVENTF_MOVE | MouseInput::MOUSEEVENTF_LEFTDOWN, 0, 0,
                            0, 0);
    QCoreApplication::processEvents();
    const qint16 target = qint16(strip->selectedPosition());
    const qint16 placement = TabDrop::placement(m_dragStartX, x, from, target);
    MouseInput::mouse_event(MouseInput::MOUSEEVENTF_MOVE | MouseInput::MOUSEEVENTF_LEFTUP, 0, 0, 0,
                            0);
    QCoreApplication::processEvents();
    m_dropping = false;
    const qint16 to = qint16(strip->selectedPosition());
    if (strip == m_groups)
        m_history.moveGroup(from, to, placement);
    else
        m_history.moveTask(qint16(m_window.selectedGroup()), from, to, placement);
}
