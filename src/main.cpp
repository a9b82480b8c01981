// jottero: a desktop notebook for short tasks.
#include "mainwindow/Main.h"

#include "AppIdentity.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QString::fromLatin1(AppIdentity::Name));
    QApplication::setApplicationName(QString::fromLatin1(AppIdentity::Name));
    QApplication::setApplicationVersion(QString::fromLatin1(AppIdentity::Version));
    return Main();
}
