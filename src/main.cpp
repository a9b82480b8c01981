// jottero: a desktop notebook for short tasks.
#include "mainwindow/Main.h"

#include "mainwindow/CommandLine.h"

#include <QApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication::setOrganizationName(QStringLiteral("Jottero"));
    QApplication::setApplicationName(QStringLiteral("Jottero"));
    {
        // Before the application object: --help and --version need no display.
        QTextStream out(stdout);
        QTextStream err(stderr);
        const int code = CommandLine::apply(CommandLine::arguments(argc, argv), out, err);
        if (code != CommandLine::Proceed)
            return code;
    }
    // Every argument was ours, so Qt sees only the program's name.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QGuiApplication::setDesktopFileName(CommandLine::applicationId());
    return Main();
}
