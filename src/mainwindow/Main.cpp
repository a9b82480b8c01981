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
#include <QClipboard>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>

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
    MainWindow window(notebook);
    if (!LoadData(notebook, window))
        return 0;
    window.Load();
    cleanEnd.attach(&window);
    instance.attach(&window);
    WelcomeWindow::showOnFirstRun(&window, notebook.FirstRun);
    window.show();
    const int code = QApplication::exec();
    if (window.exitSaveFailed())
        return EXIT_FAILURE;
    // The close has saved the notebook (written, fsynced) and stored the placement. Tearing
    // down the widgets one by one would now only tell the accessibility bus about each of
    // them, which can keep the process alive for a second or more after its window is gone
    // (and a start meanwhile finds the notebook in use); so the notebook is let go and the
    // process ends here. Text this program still offers on the clipboard is handed to a
    // clipboard manager by the full teardown, so then that runs.
    if (!QGuiApplication::clipboard()->ownsClipboard()
        && !QGuiApplication::clipboard()->ownsSelection()) {
        instance.release();
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(code);
    }
    return code;
}
