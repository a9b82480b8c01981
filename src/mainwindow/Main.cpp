// Start-up: the notebook is loaded before any window exists; a cancelled load ends the program.
#include "mainwindow/Main.h"

#include "mainwindow/CleanEnd.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/SingleInstance.h"
#include "notebook/DataStore.h"

#include <QApplication>

int Main()
{
    CleanEnd cleanEnd;
    SingleInstance instance(QString::fromLatin1(DataFileName));
    if (!instance.claim())
        return instance.exitCode();
    if (!LoadData())
        return 0;
    MainWindow window;
    cleanEnd.attach(&window);
    instance.attach(&window);
    window.show();
    return QApplication::exec();
}
