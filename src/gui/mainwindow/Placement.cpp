// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing "MainLeft", "MainTop", "MainWidth" and "MainHeight" as decimal text.
#include "gui/mainwindow/Placement.h"

#include "AppIdentity.h"
#include "core/layout/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

#include <cmath>

namespace {

double readNumber(const QSettings &settings, const QString &key, double fallback)
{
    bool ok = false;
    const double value = settings.value(key).toString().trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : fallback;
}

} // namespace

Placement readPlacement()
{
    QSettings settings(QString::fromLatin1(AppIdentity::Name),
                       QString::fromLatin1(AppIdentity::Name));
    settings.beginGroup(QStringLiteral("Settings"));
    const Placement defaults;
    Placement p;
    p.left = readNumber(settings, QStringLiteral("MainLeft"), defaults.left);
    p.top = readNumber(settings, QStringLiteral("MainTop"), defaults.top);
    p.width = readNumber(settings, QStringLiteral("MainWidth"), defaults.width);
    p.height = readNumber(settings, QStringLiteral("MainHeight"), defaults.height);
    if (p.width <= 0)
        p.width = defaults.width;
    if (p.height <= 0)
        p.height = defaults.height;
    return p;
}

void writePlacement(const Placement &placement)
{
    QSettings settings(QString::fromLatin1(AppIdentity::Name),
                       QString::fromLatin1(AppIdentity::Name));
    settings.beginGroup(QStringLiteral("Settings"));
    if (windowPositionIsOurs()) {
        settings.setValue(QStringLiteral("MainLeft"), QString::number(placement.left));
        settings.setValue(QStringLiteral("MainTop"), QString::number(placement.top));
    }
    settings.setValue(QStringLiteral("MainWidth"), QString::number(placement.width));
    settings.setValue(QStringLiteral("MainHeight"), QString::number(placement.height));
}

QRect placementToPixels(const Placement &placement)
{
    QRect frame(Twips::toPixelsX(placement.left), Twips::toPixelsY(placement.top),
                Twips::toPixelsX(placement.width), Twips::toPixelsY(placement.height));
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return frame;
    for (const QScreen *screen : screens) {
        if (screen->availableGeometry().intersects(frame))
            return frame;
    }
    // Off every screen (a monitor was removed, or a stored value is absurd): bring it back.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    frame.setSize(frame.size().boundedTo(area.size()));
    frame.moveTopLeft(area.topLeft());
    return frame;
}

Placement placementFromPixels(const QRect &frame)
{
    Placement p;
    p.left = std::round(Twips::fromPixelsX(frame.x()));
    p.top = std::round(Twips::fromPixelsY(frame.y()));
    p.width = std::round(Twips::fromPixelsX(frame.width()));
    p.height = std::round(Twips::fromPixelsY(frame.height()));
    return p;
}

QRect storedFrame(const QWidget &window)
{
    // Maximizing changes the frame some time after the state: the frame Qt knows may still be
    // the normal window's. The area the window covers is the screen's available area.
    if (window.isMaximized()) {
        if (const QScreen *screen = window.screen())
            return screen->availableGeometry();
    }
    return window.frameGeometry();
}

bool windowPositionIsOurs()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}
