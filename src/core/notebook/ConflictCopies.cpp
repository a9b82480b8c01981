// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Conflict copies by name: one pattern per engine, anchored, so that no file a person named
// otherwise is ever taken for one.
#include "core/notebook/ConflictCopies.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>
#include <iterator>

namespace {

const QRegularExpression &pattern()
{
    static const QRegularExpression names(QStringLiteral(
        "^Jottero(?:"
        // Syncthing: date, time and the first letters of the device that made it.
        "\\.sync-conflict-\\d{8}-\\d{6}-[A-Z0-9]{7}"
        // Nextcloud and Dropbox (the latter with the machine's name), perhaps numbered.
        "| \\((?:[^()]+'s )?conflicted copy [^()]*\\)(?: \\(\\d+\\))?"
        // ownCloud.
        "|_conflict-\\d{8}-\\d{6}"
        // Seafile: who and when.
        "| \\(SFConflict [^()]*\\)"
        ")\\.dat$"));
    return names;
}

} // namespace

bool ConflictCopies::isConflictCopy(const QString &fileName)
{
    // Every engine's name goes on from "Jottero" in one of these ways; the notebook itself, met
    // at every start, is told apart without compiling the pattern.
    static constexpr QLatin1StringView Starts[]
        = { QLatin1StringView("Jottero.sync-conflict-"), QLatin1StringView("Jottero ("),
            QLatin1StringView("Jottero_conflict-") };
    if (std::none_of(std::begin(Starts), std::end(Starts),
                     [&fileName](QLatin1StringView start) { return fileName.startsWith(start); }))
        return false;
    return pattern().match(fileName).hasMatch();
}

QStringList ConflictCopies::find(const QString &folder)
{
    const QDir dir(folder);
    QStringList found;
    const QStringList names
        = dir.entryList({ QStringLiteral("Jottero*.dat") }, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &name : names)
        if (isConflictCopy(name))
            found.append(dir.filePath(name));
    return found;
}
