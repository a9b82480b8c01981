// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The one place where twips and pixels meet, using the logical DPI of the main window's screen.
#include "core/layout/Twips.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

#include <cmath>

namespace {

constexpr double TwipsPerInch = 1440.0;
double dpiOverride = 0;
// Guarded: a screen can be unplugged while the program runs.
QPointer<QScreen> windowScreen;

const QScreen *screen()
{
    return windowScreen ? windowScreen.get() : QGuiApplication::primaryScreen();
}

double dpiX()
{
    if (dpiOverride > 0)
        return dpiOverride;
    const QScreen *shown = screen();
    return shown ? shown->logicalDotsPerInchX() : 96.0;
}

double dpiY()
{
    if (dpiOverride > 0)
        return dpiOverride;
    const QScreen *shown = screen();
    return shown ? shown->logicalDotsPerInchY() : 96.0;
}

} // namespace

namespace Twips {

int toPixelsX(double twips)
{
    return int(std::lround(twips * dpiX() / TwipsPerInch));
}

int toPixelsY(double twips)
{
    return int(std::lround(twips * dpiY() / TwipsPerInch));
}

double fromPixelsX(double pixels)
{
    return pixels * TwipsPerInch / dpiX();
}

double fromPixelsY(double pixels)
{
    return pixels * TwipsPerInch / dpiY();
}

void useScreen(QScreen *screen)
{
    windowScreen = screen;
}

void setDpiForTesting(double dpi)
{
    dpiOverride = dpi;
}

} // namespace Twips

namespace Twips {

double twipsToDevice(double twips, double dpi)
{
    return twips * dpi / TwipsPerInch;
}

double twipsFromDevice(double device, double dpi)
{
    return device * TwipsPerInch / dpi;
}

} // namespace Twips
