// Start-up: the notebook is loaded before any window exists; a cancelled load ends the program.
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
    if (!LoadData())
        return 0;
    MainWindow window;
    WelcomeWindow::showOnFirstRun(&window, notebook().FirstRun != 0);
    window.show();
    return QApplication::exec();
}
