// Start-up: builds the main window, loads the notebook into it, then shows it; a cancelled
// load ends the program before anything is shown.
#include "mainwindow/Main.h"

#include "dialogs/Pictures.h"
#include "dialogs/WelcomeWindow.h"
#include "mainwindow/MainWindow.h"
#include "notebook/DataStore.h"
#include "notebook/Notebook.h"

#include <QApplication>

int Main()
{
    QApplication::setWindowIcon(Pictures::programIcon());
    Notebook notebook;
    MainWindow window(notebook);
    if (!LoadData(notebook, window))
        return 0;
    window.Load();
    WelcomeWindow::showOnFirstRun(&window, notebook.FirstRun);
    window.show();
    return QApplication::exec();
}
