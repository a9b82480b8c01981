// The one place where twips and pixels meet, using the primary screen's logical DPI.
#include "mainwindow/Twips.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace {

constexpr double TwipsPerInch = 1440.0;
// Zero means no override; setDpiForTesting sets a positive value that replaces both axes.
double dpiOverride = 0;

double dpiX()
{
    if (dpiOverride > 0)
        return dpiOverride;
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Falls back to 96 when there is no primary screen.
    return screen ? screen->logicalDotsPerInchX() : 96.0;
}

double dpiY()
{
    if (dpiOverride > 0)
        return dpiOverride;
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

} // namespace

namespace Twips {

int toPixelsX(double twips)
{
    // At 96 dpi, 1440 twips give 96 pixels and 15 twips give 1; lround rounds halves away from
    // zero.
    return int(std::lround(twips * dpiX() / TwipsPerInch));
}

int toPixelsY(double twips)
{
    return int(std::lround(twips * dpiY() / TwipsPerInch));
}

double fromPixelsX(double pixels)
{
    // Not rounded, so a pixel position can give fractional twips.
    return pixels * TwipsPerInch / dpiX();
}

double fromPixelsY(double pixels)
{
    return pixels * TwipsPerInch / dpiY();
}

void setDpiForTesting(double dpi)
{
    dpiOverride = dpi;
}

} // namespace Twips

namespace Twips {

// The same formulas with a caller-given dpi, so no screen is consulted.
double twipsToDevice(double twips, double dpi)
{
    return twips * dpi / TwipsPerInch;
}

double twipsFromDevice(double device, double dpi)
{
    return device * TwipsPerInch / dpi;
}

} // namespace Twips
