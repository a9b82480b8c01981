// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Opening the help contents from a window: the Help menu's Contents and the welcome window.
#pragma once

#include <QString>

class QWidget;

// Asks the help viewer to open the contents of the named help file for the calling window.
// An empty name is reported in an information box captioned like the calling window; a
// failed request in a plain box captioned "Jottero". Whatever the viewer finds about the file
// itself is its own business. Returns when any box has been dismissed. A bare name is looked
// for first in `notebookFolder`, then where the program is installed.
void OpenHelpContents(QWidget *caller, const QString &helpFileName, const QString &notebookFolder);
