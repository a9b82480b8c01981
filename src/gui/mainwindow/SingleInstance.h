// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A second start on an open notebook brings the running program to the front and ends.
#pragma once

#include "core/platform/NotebookLock.h"

#include <QPointer>
#include <QWidget>

class SingleInstance final
{
public:
    explicit SingleInstance(const QString &dataFile);

    // Whether this program may open the notebook. When it may not, the running one has been
    // asked to come to the front, or, when it did not answer, a box said the notebook is in
    // use; exitCode() then tells how to end.
    bool claim(std::chrono::milliseconds answerTimeout = std::chrono::seconds(3));
    int exitCode() const { return m_exitCode; }

    // From now on, later starts bring this window to the front.
    void attach(QWidget *window);
    // Lets the notebook go before the process ends: a start right after finds it free.
    void release() { m_lock.release(); }

private:
    NotebookLock m_lock;
    QPointer<QWidget> m_window;
    int m_exitCode = 0;
};

// Shows the window, restores it when minimized, raises it and asks for the activation.
void bringToFront(QWidget *window);
