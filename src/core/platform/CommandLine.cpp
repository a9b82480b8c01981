// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The command line: parsed with QCommandLineParser before the application object exists, so help
// and version need no display and a mistake ends the program before any file is created.
#include "core/platform/CommandLine.h"

#include "AppIdentity.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace CommandLine {

namespace {

// Used in every message and as the parser's first argument, whatever name the executable was
// started under.
constexpr auto ProgramName = "jottero";

// The parser's own first line names the executable as the application object knows it, or a
// placeholder without one; the usage line should name the command as the user types it.
QString helpText(const QCommandLineParser &parser)
{
    QString text = parser.helpText();
    const qsizetype firstLineEnd = text.indexOf(u'\n');
    const QString usage
        = QStringLiteral("Usage: %1 [options] [folder]").arg(QLatin1StringView(ProgramName));
    // Without a newline the parser's text is only its usage line, so only the replacement line is
    // returned.
    return firstLineEnd < 0 ? usage + u'\n' : usage + text.mid(firstLineEnd);
}

// Exit status 2 with a one-line message and no help, for a valid command line that names an
// unusable folder.
int fail(QTextStream &err, const QString &message)
{
    err << ProgramName << ": " << message << '\n';
    err.flush();
    return 2;
}

// Also exit status 2, but the full help follows the message after a blank line.
int usageError(QTextStream &err, const QCommandLineParser &parser, const QString &message)
{
    err << ProgramName << ": " << message << "\n\n" << helpText(parser);
    err.flush();
    return 2;
}

} // namespace

QString applicationId()
{
    return QString::fromLatin1(AppIdentity::Id);
}

QString versionText()
{
    return QString::fromLatin1(AppIdentity::Name) + QLatin1Char(' ')
        + QString::fromLatin1(AppIdentity::Version);
}

// With xdgDataHome empty or relative (say "data") and home /home/a, the result is
// /home/a/.local/share/Jottero. cleanPath also drops a trailing slash or a doubled slash in the
// given value.
QString userNotebookFolder(const QString &xdgDataHome, const QString &home)
{
    // XDG base directory rules: a relative XDG_DATA_HOME is ignored.
    const QString dataHome = !xdgDataHome.isEmpty() && QDir::isAbsolutePath(xdgDataHome)
        ? xdgDataHome
        : home + QStringLiteral("/.local/share");
    return QDir::cleanPath(dataHome + QStringLiteral("/Jottero"));
}

QStringList arguments(int argc, char *argv[])
{
    QStringList list;
    // Starts at 1 to skip the executable's own name, which apply() supplies itself. decodeName
    // turns the bytes into text with the locale's file name encoding.
    for (int i = 1; i < argc; ++i)
        list << QFile::decodeName(argv[i]);
    return list;
}

int apply(const QStringList &arguments, QTextStream &out, QTextStream &err, TaskToShow *show,
          QString *notebookFolder)
{
    // Cleared first, so that every early return leaves the folder empty.
    if (notebookFolder)
        notebookFolder->clear();
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("A notebook for short tasks. Opens Jottero.dat in FOLDER, or in the current "
                       "folder when none is given."));
    // Help and version are ordinary options handled below: they print to `out` and return 0 rather
    // than letting the parser end the program.
    const QCommandLineOption helpOption({ QStringLiteral("h"), QStringLiteral("help") },
                                        QStringLiteral("Show this help and exit."));
    const QCommandLineOption versionOption({ QStringLiteral("v"), QStringLiteral("version") },
                                           QStringLiteral("Show the version and exit."));
    const QCommandLineOption userOption(
        { QStringLiteral("u"), QStringLiteral("user") },
        QStringLiteral("Open the per-user notebook in $XDG_DATA_HOME/Jottero "
                       "(~/.local/share/Jottero by default), creating the folder when missing."));
    const QCommandLineOption remindOption(
        QStringLiteral("remind"),
        QStringLiteral("Tell the desktop about the notebook's tasks that are due, without opening "
                       "it or changing it, once a day; wait up to 10 minutes for the notices to "
                       "be answered. Used at login when reminders are turned on in the options."));
    const QCommandLineOption groupOption(
        QStringLiteral("group"),
        QStringLiteral("Select the group named NAME once the notebook is open (a running Jottero "
                       "on that notebook selects it)."),
        QStringLiteral("NAME"));
    const QCommandLineOption taskOption(
        QStringLiteral("task"),
        QStringLiteral("With --group: select the task named NAME in that group."),
        QStringLiteral("NAME"));
    parser.addOptions(
        { helpOption, versionOption, userOption, remindOption, groupOption, taskOption });
    parser.addPositionalArgument(QStringLiteral("folder"),
                                 QStringLiteral("The folder whose notebook to open."),
                                 QStringLiteral("[folder]"));

    // The parser's first entry is the program's name.
    if (!parser.parse(QStringList { QLatin1StringView(ProgramName) } + arguments))
        return usageError(err, parser, parser.errorText());
    // Help is checked before version and before the folder and --task checks, so --help with other
    // mistakes still prints help.
    if (parser.isSet(helpOption)) {
        out << helpText(parser);
        out.flush();
        return 0;
    }
    if (parser.isSet(versionOption)) {
        out << versionText() << '\n';
        out.flush();
        return 0;
    }
    const QStringList folders = parser.positionalArguments();
    if (folders.size() > 1)
        return usageError(err, parser, QStringLiteral("only one folder can be given"));
    if (!folders.isEmpty() && parser.isSet(userOption))
        return usageError(err, parser,
                          QStringLiteral("--user opens its own folder; give no folder with it"));

    // --group alone is accepted; only --task without it is rejected.
    if (parser.isSet(taskOption) && !parser.isSet(groupOption))
        return usageError(err, parser, QStringLiteral("--task needs --group"));
    // Unset options give empty names. `show` is filled before the folder is checked, so it is set
    // even when the folder turns out to be unusable.
    if (show) {
        show->group = parser.value(groupOption);
        show->task = parser.value(taskOption);
    }

    // --remind changes only the returned code; the folder is handled the same either way.
    const int go = parser.isSet(remindOption) ? Remind : Proceed;
    QString folder;
    if (parser.isSet(userOption)) {
        folder = userNotebookFolder(qEnvironmentVariable("XDG_DATA_HOME"), QDir::homePath());
        if (!QDir().mkpath(folder))
            return fail(err, QStringLiteral("cannot create the folder %1").arg(folder));
    } else if (!folders.isEmpty()) {
        folder = folders.first();
    } else {
        // With neither --user nor a folder, the notebook folder stays empty and no folder is
        // checked.
        return go;
    }

    // Checked in this order so that the message names the first thing wrong: missing, then not a
    // folder, then not enterable.
    const QFileInfo info(folder);
    if (!info.exists())
        return fail(err, QStringLiteral("no such folder: %1").arg(folder));
    if (!info.isDir())
        return fail(err, QStringLiteral("not a folder: %1").arg(folder));
    // The folder is only handed back, not entered: whoever opens files in it is told where it is.
    if (!info.isExecutable())
        return fail(err, QStringLiteral("cannot enter the folder %1").arg(folder));
    if (notebookFolder)
        *notebookFolder = info.absoluteFilePath();
    return go;
}

} // namespace CommandLine
