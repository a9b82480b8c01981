// Start-up: the notebook is loaded before any window exists; a cancelled load ends the program.
#include "mainwindow/Main.h"

#include "mainwindow/MainWindow.h"
#include "notebook/DataStore.h"

#include <QApplication>

#include <csignal>

int Main()
{
    // A write beyond the file-size limit then fails like any other write, and the save reports it.
    std::signal(SIGXFSZ, SIG_IGN);
    if (!LoadData())
        return 0;
    MainWindow window;
    window.show();
    return QApplication::exec();
}
