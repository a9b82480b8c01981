// Start-up: builds the main window, loads the notebook into it, then shows it; a cancelled
// load ends the program before anything is shown.
#include "mainwindow/Main.h"

#include "dialogs/Pictures.h"
#include "dialogs/WelcomeWindow.h"
#include "mainwindow/CleanEnd.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/SingleInstance.h"
#include "notebook/DataStore.h"
#include "notebook/Notebook.h"

#include <QApplication>
#include <QTimer>
#include <QUndoStack>

#include <csignal>

int Main()
{
    // A write beyond the file-size limit then fails like any other write, and the save reports it.
    std::signal(SIGXFSZ, SIG_IGN);
    // Drawing the icon at all its sizes and handing them to the window system takes longer
    // than anything else the first window needs, so it comes once the event loop runs: just
    // after the window is mapped, or while a box asked during loading is open.
    QTimer::singleShot(0, qApp, [] { QApplication::setWindowIcon(Pictures::programIcon()); });
    // A signal during start-up only dismisses its boxes; once attached it closes the window.
    CleanEnd cleanEnd;
    SingleInstance instance(QString::fromLatin1(DataFileName));
    if (!instance.claim())
        return instance.exitCode();
    Notebook notebook;
    // What the user does to the notebook, for taking it back; kept for this run only.
    QUndoStack history;
    MainWindow window(notebook, history);
    if (!LoadData(notebook, window))
        return 0;
    window.Load();
    cleanEnd.attach(&window);
    instance.attach(&window);
    WelcomeWindow::showOnFirstRun(&window, notebook.FirstRun);
    window.show();
    return QApplication::exec();
}
