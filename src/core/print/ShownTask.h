// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the main window shows of the selected task, and the notebook's text font: all that a
// printout reads.
#pragma once

#include <QString>

struct ShownTask
{
    QString groupCaption;
    QString taskCaption;
    // Status bar panel 3: the alert date, or "None".
    QString alertText;
    // The text box's content.
    QString text;

    QString fontName;
    float fontSize = 10;
    bool fontBold = false;
    bool fontItalic = false;
};
