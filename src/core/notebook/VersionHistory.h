// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Earlier versions of one notebook, kept compressed outside the notebook's folder, so that a
// few starts with a wrong clock or a mistaken delete cannot wipe them all.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

class VersionHistory
{
public:
    // At least this many distinct versions are kept, and besides them every version younger
    // than KeptDays; a version goes only when it is both older and not among the newest.
    static constexpr int KeptCount = 10;
    static constexpr int KeptDays = 30;

    // Keeps nothing.
    VersionHistory() = default;
    // Keeps the versions of the notebook at `notebook` in `folder`.
    VersionHistory(const QString &folder, const QString &notebook);

    // The folder for the notebook at `dataFile` (its canonical path, when it exists) under
    // `stateHome`, the program's own state folder ($XDG_STATE_HOME/jottero).
    static QString folderFor(const QString &stateHome, const QString &dataFile);

    // `name` with every character but ASCII letters, digits, '.', '_' and '-' made a '_'.
    static QString safeFolderName(const QString &name);

    const QString &folder() const { return m_folder; }

    // Keeps `bytes` as a version made at `when`, unless a kept version holds the same bytes;
    // then prunes as described above. Returns an empty string, or why it could not keep it.
    QString keep(const QByteArray &bytes, const QDateTime &when);

    // The kept versions' file names (gzip files), oldest first.
    QStringList versions() const;
    // The bytes of one kept version; empty when it cannot be read.
    QByteArray read(const QString &version) const;

private:
    QString m_folder;
    QString m_notebook;
};
