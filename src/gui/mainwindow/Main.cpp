// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up: builds the main window, loads the notebook into it, then shows it; a cancelled
// load ends the program before anything is shown.
#include "gui/mainwindow/Main.h"

#include "core/notebook/Journal.h"
#include "core/notebook/Notebook.h"
#include "core/notebook/NotebookStore.h"
#include "core/platform/AutostartEntry.h"
#include "core/platform/CommandLine.h"
#include "core/platform/DayWatcher.h"
#include "core/platform/DesktopNotifications.h"
#include "core/platform/StateFolder.h"
#include "core/platform/Translations.h"
#include "gui/dialogs/Pictures.h"
#include "gui/dialogs/WelcomeWindow.h"
#include "gui/mainwindow/AlertReminders.h"
#include "gui/mainwindow/CleanEnd.h"
#include "gui/mainwindow/FileFollower.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/mainwindow/SingleInstance.h"
#include "gui/print/PrintModule.h"

#include <QApplication>
#include <QClipboard>
#include <QDBusConnection>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTimer>
#include <QUndoStack>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// The login entry that reminds of this notebook's due tasks: under $XDG_CONFIG_HOME (or
// ~/.config), running this program, naming the per-user notebook by --user.
AutostartEntry::Target reminderEntry(const QString &dataFile)
{
    QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!QDir::isAbsolutePath(configHome))
        configHome = QDir::home().filePath(QStringLiteral(".config"));
    const QString folder = QFileInfo(dataFile).absolutePath();
    const QString userFolder
        = CommandLine::userNotebookFolder(qEnvironmentVariable("XDG_DATA_HOME"), QDir::homePath());
    const bool perUser
        = QFileInfo(folder).canonicalFilePath() == QFileInfo(userFolder).canonicalFilePath();
    return { AutostartEntry::path(configHome), QCoreApplication::applicationFilePath(),
             perUser ? QString() : folder };
}

} // namespace

int Main(const QString &notebookFolder, const CommandLine::TaskToShow &show)
{
    // A write beyond the file-size limit then fails like any other write, and the save reports it.
    std::signal(SIGXFSZ, SIG_IGN);
    // Drawing the icon at all its sizes and handing them to the window system takes longer
    // than anything else the first window needs, so it comes once the event loop runs: just
    // after the window is mapped, or while a box asked during loading is open.
    QTimer::singleShot(0, qApp, [] { QApplication::setWindowIcon(Pictures::programIcon()); });
    // The user's language for our texts, Qt's dialogs and the help, from the system locale.
    const QLocale locale = QLocale::system();
    QLocale::setDefault(locale);
    const Translations translations(locale, Translations::qtTranslationsFolder());
    // A signal during start-up only dismisses its boxes; once attached it closes the window.
    CleanEnd cleanEnd;
    // The notebook is the data file in the folder the program was started in (or was sent to by
    // the command line); nothing looks at the current folder.
    const QString dataFile
        = QDir(notebookFolder).absoluteFilePath(QString::fromLatin1(DataFileName));
    SingleInstance instance(dataFile);
    if (!instance.claim(std::chrono::seconds(3), { show.group, show.task }))
        return instance.exitCode();
    NotebookStore store(
        dataFile,
        VersionHistory(VersionHistory::folderFor(StateFolder::path(), dataFile), dataFile));
    // The notebook as last read or written, for merging another machine's version with edits.
    store.setMergeBase(MergeBase(MergeBase::fileFor(StateFolder::path(), dataFile)));
    // Texts typed into a large notebook between its full saves; replayed by the first load.
    store.setJournal(Journal::fileFor(StateFolder::path(), dataFile));
    Notebook notebook;
    // What the user does to the notebook, for taking it back; kept for this run only.
    QUndoStack history;
    // Qt Print Support comes with the printing module, loaded at the first print.
    PrintModule printing(PrintModule::foldersFor(QCoreApplication::applicationDirPath()));
    MainWindow window(notebook, store, history);
    window.setReminderEntry(reminderEntry(dataFile));
    window.setPrintModule(&printing);
    if (!store.LoadData(notebook, window))
        return 0;
    window.Load();
    if (!show.group.isEmpty())
        window.selectTaskNamed(show.group, show.task);
    cleanEnd.attach(&window);
    instance.attach(&window, [&window](const NotebookLock::Selection &selection) {
        window.selectTaskNamed(selection.group, selection.task);
    });
    WelcomeWindow::showOnFirstRun(&window, notebook.FirstRun, notebookFolder);
    window.show();

    // The lamps follow the date; due tasks are told to the desktop once the window is up (the
    // session bus is not needed for the first picture).
    DayWatcher day;
    std::unique_ptr<DesktopNotifications> notifications;
    std::unique_ptr<AlertReminders> reminders;
    const QString dataPath = QFileInfo(dataFile).canonicalFilePath();
    QTimer::singleShot(0, &window, [&] {
        notifications = std::make_unique<DesktopNotifications>(QDBusConnection::sessionBus());
        reminders = std::make_unique<AlertReminders>(
            notebook, window, *notifications,
            NoticeRecord(NoticeRecord::fileFor(StateFolder::path(), dataPath)), day);
        reminders->tellDue();
    });
    // Another machine's version of the file, and the conflict copies sync engines leave.
    FileFollower follower(notebook, store, window, [&](const QString &title, const QString &body) {
        if (notifications)
            notifications->post(title.toHtmlEscaped(), body.toHtmlEscaped(), false, {});
    });
    follower.start();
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

QString notebookFolder(const QString &named)
{
    return named.isEmpty() ? QDir::currentPath() : named;
}
