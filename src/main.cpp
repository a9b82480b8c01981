// jottero: a desktop notebook for short tasks.
#include "mainwindow/Main.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Jottero"));
    QApplication::setApplicationName(QStringLiteral("Jottero"));
    return Main();
}
