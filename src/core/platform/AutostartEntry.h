// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The login entry that runs the reminders: an XDG autostart desktop file written or removed.
#pragma once

#include <QString>

namespace AutostartEntry {

// ~/.config/autostart/jottero-reminders.desktop, under `configHome` ($XDG_CONFIG_HOME).
QString path(const QString &configHome);

// The entry's text for `program` reminding of the notebook in `folder` (empty: --user).
QString text(const QString &program, const QString &folder);

// Whether the entry exists and is not turned off (Hidden, X-GNOME-Autostart-enabled=false).
bool isEnabled(const QString &file);

// Writes the entry (atomically) or removes it; false with `error` set when that failed.
bool setEnabled(const QString &file, bool enabled, const QString &program, const QString &folder,
                QString *error);

// Quotes one argument of an Exec line as desktop entries require.
QString quoteExecArgument(const QString &argument);

} // namespace AutostartEntry
