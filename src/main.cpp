// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// jottero: a desktop notebook for short tasks.
#include "gui/mainwindow/Main.h"

#include "AppIdentity.h"
#include "core/platform/CommandLine.h"
#include "core/platform/Translations.h"
#include "core/reminders/RemindRun.h"

#include <QApplication>
#include <QDBusConnection>
#include <QLocale>
#include <QTextStream>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication::setOrganizationName(QString::fromLatin1(AppIdentity::Name));
    QApplication::setApplicationName(QString::fromLatin1(AppIdentity::Name));
    QApplication::setApplicationVersion(QString::fromLatin1(AppIdentity::Version));
    CommandLine::TaskToShow show;
    // The folder named by the command line, empty when it names none.
    QString folder;
    int code = CommandLine::Proceed;
    // Nothing to parse on the usual start, which then spends no time on it.
    if (argc > 1) {
        // Before the application object: --help and --version need no display.
        QTextStream out(stdout);
        QTextStream err(stderr);
        code = CommandLine::apply(CommandLine::arguments(argc, argv), out, err, &show, &folder);
        if (code != CommandLine::Proceed && code != CommandLine::Remind)
            return code;
    }
    folder = notebookFolder(folder);
    if (code == CommandLine::Remind) {
        // No window and no display: the notices and their answers are all there is.
        int coreArgc = 1;
        QCoreApplication app(coreArgc, argv);
        QTextStream err(stderr);
        // The notices speak the user's language, as the window would.
        const Translations translations(QLocale::system(), Translations::qtTranslationsFolder());
        constexpr int TenMinutesMs = 10 * 60 * 1000;
        return RemindRun::run(folder, QCoreApplication::applicationFilePath(),
                              QDBusConnection::sessionBus(), TenMinutesMs, err);
    }
    // Every argument was ours, so Qt sees only the program's name.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QGuiApplication::setDesktopFileName(CommandLine::applicationId());
    return Main(folder, show);
}
