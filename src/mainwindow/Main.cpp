// Start-up: builds the main window, loads the notebook into it, then shows it; a cancelled
// load ends the program before anything is shown.
#include "mainwindow/Main.h"

#include "mainwindow/MainWindow.h"
#include "notebook/DataStore.h"
#include "notebook/Notebook.h"

#include <QApplication>

#include <csignal>

int Main()
{
    // A write beyond the file-size limit then fails like any other write, and the save reports it.
    std::signal(SIGXFSZ, SIG_IGN);
    Notebook notebook;
    MainWindow window(notebook);
    if (!LoadData(notebook, window))
        return 0;
    window.Load();
    window.show();
    return QApplication::exec();
}
