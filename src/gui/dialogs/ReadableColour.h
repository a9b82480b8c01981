// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Fixed text colours of the dialogs' layouts, kept only where they are readable on the window.
#pragma once

class QColor;
class QWidget;

// Gives the widget's text `colour` where it has enough contrast, for the widget's font size, on
// the widget's background (a dark desktop makes black or dark blue text unreadable); otherwise
// the palette's own text colour stays. Set the widget's font first.
void setFixedTextColour(QWidget *widget, const QColor &colour);
