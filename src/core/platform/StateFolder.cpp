// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The state folder, read from the environment as the XDG base directory rules say.
#include "core/platform/StateFolder.h"

#include <QDir>

QString StateFolder::path()
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative value is invalid and must be ignored.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return QDir(base).filePath(QStringLiteral("jottero"));
}
