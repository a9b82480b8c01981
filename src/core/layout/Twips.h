// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Conversion between twips (1440 per inch), in which the window's layout is given, and pixels.
#pragma once

class QScreen;

namespace Twips {

// Logical pixels for a horizontal or vertical length in twips, rounded to whole pixels.
int toPixelsX(double twips);
int toPixelsY(double twips);
// Twips for a horizontal or vertical length in logical pixels.
double fromPixelsX(double pixels);
double fromPixelsY(double pixels);

// Converts with `screen`'s logical DPI from now on: the main window names its own screen when
// it is shown and whenever it moves to another one. Null returns to the primary screen.
void useScreen(QScreen *screen);

// Overrides the screen's logical DPI (0 returns to the screen's); for tests and off-screen use.
void setDpiForTesting(double dpi);

} // namespace Twips

namespace Twips {

// Device units of a paint device with the given resolution (dots per inch) for twips, and back;
// used where the device is not the screen (the printer).
double twipsToDevice(double twips, double dpi);
double twipsFromDevice(double device, double dpi);

} // namespace Twips
