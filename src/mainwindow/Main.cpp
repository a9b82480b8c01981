// Start-up: the notebook is loaded before any window exists; a cancelled load ends the program.
#include "mainwindow/Main.h"

#include "mainwindow/MainWindow.h"
#include "notebook/DataStore.h"

#include <QApplication>

int Main()
{
    if (!LoadData())
        return 0;
    MainWindow window;
    window.show();
    return QApplication::exec();
}
