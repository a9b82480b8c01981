// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Delivery of synthesised left-button events to the widget under the last known pointer.
#include "gui/mainwindow/MouseEvent.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace {

// The one pointer position the module knows. notePointer sets it, and mouse_event and
// pointerPosition read it. Until the first note it is the default QPoint, (0, 0).
QPoint lastPointer;

void post(QWidget *target, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons,
          const QPoint &global)
{
    const QPointF local = target->mapFromGlobal(QPointF(global));
    // The event is heap-allocated because postEvent takes it over. Its local position is worked
    // out against the target when it is posted.
    auto *event = new QMouseEvent(type, local, QPointF(global), button, buttons,
                                  QApplication::keyboardModifiers());
    QCoreApplication::postEvent(target, event);
}

} // namespace

namespace MouseInput {

void mouse_event(unsigned flags, int dx, int dy, unsigned data, unsigned long extra)
{
    Q_UNUSED(dx);
    Q_UNUSED(dy);
    Q_UNUSED(data);
    Q_UNUSED(extra);
    const QPoint global = lastPointer;
    // When no widget of this program lies under the noted position, nothing is posted.
    QWidget *target = QApplication::widgetAt(global);
    if (!target)
        return;
    // Posted in this order, the flags 0x0007 queue a move, a press and then a release. The release
    // carries no held buttons.
    if (flags & MOUSEEVENTF_MOVE)
        post(target, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, global);
    if (flags & MOUSEEVENTF_LEFTDOWN)
        post(target, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, global);
    if (flags & MOUSEEVENTF_LEFTUP)
        post(target, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, global);
}

QPoint pointerPosition()
{
    return lastPointer;
}

void notePointer(const QPoint &globalPosition)
{
    lastPointer = globalPosition;
}

} // namespace MouseInput
