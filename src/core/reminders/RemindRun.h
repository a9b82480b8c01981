// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The reminder run at login: tells the desktop about a notebook's due tasks without opening it.
#pragma once

#include <QDBusConnection>
#include <QString>

class QTextStream;

namespace RemindRun {

// Reads the notebook in `folder` without writing it or taking its lock, posts the notices not
// yet posted today, and waits until they are all closed or `longestWaitMs` has passed. "Open"
// starts `program` on the folder (a running program on it comes to the front instead). Returns
// the exit code: 0, or 1 when the notebook cannot be read.
int run(const QString &folder, const QString &program, const QDBusConnection &bus,
        int longestWaitMs, QTextStream &err);

} // namespace RemindRun
