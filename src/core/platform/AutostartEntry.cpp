// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The reminders' autostart entry, in the format of the desktop entry and autostart rules.
#include "core/platform/AutostartEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

QString AutostartEntry::path(const QString &configHome)
{
    return QDir(configHome).filePath(QStringLiteral("autostart/jottero-reminders.desktop"));
}

QString AutostartEntry::quoteExecArgument(const QString &argument)
{
    // Any of these characters, or an empty argument, forces quoting. So /usr/bin/jottero stays as
    // it is, while an empty argument becomes "" and My Notes becomes "My Notes".
    static const QString Reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`=%");
    bool plain = !argument.isEmpty();
    for (const QChar c : argument)
        plain = plain && !Reserved.contains(c);
    if (plain)
        return argument;
    // Inside double quotes ", `, $ and \ are escaped with a backslash; a literal % is %%. The
    // file's own string rules then double every backslash again.
    QString quoted;
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    // This runs after the loop, so the backslashes the loop added are doubled as well. For
    // example, a\b becomes a\\b in the loop, then a\\\\b here, and is written as "a\\\\b".
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    return u'"' + quoted + u'"';
}

QString AutostartEntry::text(const QString &program, const QString &folder)
{
    // With no folder, the reminder run is pointed at the per-user notebook instead of a path.
    const QString target = folder.isEmpty() ? QStringLiteral("--user") : quoteExecArgument(folder);
    // The two-argument arg() fills %1 and %2 in one pass, so a %% produced by quoting is not
    // itself treated as a placeholder.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Jottero reminders\n"
                          "Comment=Tells of due tasks when you log in\n"
                          "Exec=%1 --remind %2\n"
                          "Icon=jottero\n"
                          "Terminal=false\n"
                          "NoDisplay=true\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(quoteExecArgument(program), target);
}

bool AutostartEntry::isEnabled(const QString &file)
{
    // A missing or unreadable file counts as not enabled.
    QFile entry(file);
    if (!entry.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = entry.readAll().split('\n');
    bool inEntry = false;
    // Only keys inside the [Desktop Entry] group can turn the entry off. Each line is trimmed and
    // then compared exactly.
    for (const QByteArray &raw : lines) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('['))
            inEntry = line == "[Desktop Entry]";
        else if (inEntry && (line == "Hidden=true" || line == "X-GNOME-Autostart-enabled=false"))
            return false;
    }
    // An entry with neither key counts as enabled.
    return true;
}

bool AutostartEntry::setEnabled(const QString &file, bool enabled, const QString &program,
                                const QString &folder, QString *error)
{
    if (!enabled) {
        // Turning off an entry that does not exist counts as success.
        if (!QFileInfo::exists(file) || QFile::remove(file))
            return true;
        if (error)
            *error = QFile(file).errorString();
        return false;
    }
    // Creates the autostart folder and any missing parents; this also succeeds when the folder is
    // already there.
    if (!QDir().mkpath(QFileInfo(file).absolutePath())) {
        if (error)
            *error
                = QStringLiteral("cannot create the folder %1").arg(QFileInfo(file).absolutePath());
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the entry only on commit(), so a failed
    // write leaves any existing entry untouched.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(text(program, folder).toUtf8()) < 0
        || !out.commit()) {
        if (error)
            *error = out.errorString();
        return false;
    }
    return true;
}
