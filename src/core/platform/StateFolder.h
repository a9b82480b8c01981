// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Where the program keeps what it remembers outside the notebook's folder.
#pragma once

#include <QString>

namespace StateFolder {

// $XDG_STATE_HOME/jottero, or ~/.local/state/jottero when the variable is unset or not an
// absolute path; not created here.
QString path();

} // namespace StateFolder
