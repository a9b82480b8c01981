// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Main window: its controls and menus, the refresh chain from notebook to screen, placement.
#include "gui/mainwindow/MainWindow.h"

#include "AppIdentity.h"
#include "core/help/HelpLookup.h"
#include "core/layout/TextFont.h"
#include "core/layout/Twips.h"
#include "core/notebook/DocumentText.h"
#include "core/notebook/Notebook.h"
#include "core/notebook/NotebookStore.h"
#include "core/notebook/VisibleText.h"
#include "core/operations/AlertStatus.h"
#include "core/operations/NotebookHistory.h"
#include "core/operations/Purge.h"
#include "core/platform/DateInput.h"
#include "core/reminders/DueNotices.h"
#include "gui/dialogs/AboutBox.h"
#include "gui/dialogs/HelpContents.h"
#include "gui/dialogs/OptionsDialog.h"
#include "gui/mainwindow/AutoSave.h"
#include "gui/mainwindow/DragController.h"
#include "gui/mainwindow/EntryCommands.h"
#include "gui/mainwindow/FindBar.h"
#include "gui/mainwindow/InPlaceEntry.h"
#include "gui/mainwindow/KeyboardAccess.h"
#include "gui/mainwindow/MouseEvent.h"
#include "gui/mainwindow/Placement.h"
#include "gui/mainwindow/StatusBar.h"
#include "gui/mainwindow/TabStrip.h"
#include "gui/mainwindow/TextBinding.h"
#include "gui/mainwindow/TextBox.h"
#include "gui/print/PrintCommand.h"
#include "gui/print/PrintModule.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLayout>
#include <QLocale>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QUndoStack>
#include <QWindow>

#include <cstdio>

namespace {

QAction *addEntry(QMenu *menu, const char *name, const QString &caption)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

} // namespace

MainWindow::MainWindow(Notebook &nb, NotebookStore &store, QUndoStack &history, QWidget *parent)
    : QMainWindow(parent)
    , m_nb(nb)
    , m_store(store)
    , m_history(std::make_unique<NotebookHistory>(history, nb, store, *this))
{
    m_store.setQuestions(this);
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QString::fromLatin1(AppIdentity::WindowTitle));

    createMenus();
    createControls();

    m_autoSave = new AutoSave(
        m_nb, m_store, *this, *this,
        [] { return QApplication::activeModalWidget() || QApplication::activePopupWidget(); },
        [this] { return m_entry->running(); },
        [this](const QString &reason) { setStatusText(tr("Not saved: %1").arg(reason)); }, this);
    m_nb.setChangeObserver([this] {
        m_autoSave->noteChange();
        m_findBar->noteChange();
    });
}

MainWindow::~MainWindow()
{
    m_nb.setChangeObserver({});
    m_store.setQuestions(nullptr);
    qApp->removeEventFilter(this);
    // The controls outlive this part of the window; their focus changes while they are torn
    // down must not reach it.
    for (QObject *control : std::initializer_list<QObject *> { UpTab, TaskTab, Text, m_statusBar })
        control->disconnect(this);
}

void MainWindow::createMenus()
{
    mnuFile = menuBar()->addMenu(tr("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    QAction *options = addEntry(mnuFile, "mnuViewOptions", tr("&Options..."));
    mnuFile->addSeparator();
    QAction *print = addEntry(mnuFile, "mnuPrint", tr("Print Task"));
    // Queued, so a message box of the job opens from a clean stack rather than inside the menu.
    connect(
        print, &QAction::triggered, this,
        [this] {
            if (!m_printModule) {
                m_ownPrintModule = std::make_unique<PrintModule>(
                    PrintModule::foldersFor(QCoreApplication::applicationDirPath()));
                m_printModule = m_ownPrintModule.get();
            }
            PrintShownTask(*this, *m_printModule, shownTask(), m_statusBar);
        },
        Qt::QueuedConnection);
    mnuFile->addSeparator();
    QAction *exit = addEntry(mnuFile, "mnuFileExit", tr("E&xit"));
    connect(exit, &QAction::triggered, this, &QWidget::close);

    mnuEdit = menuBar()->addMenu(tr("&Edit"));
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    mnuUndo = addEntry(mnuEdit, "mnuUndo", QString());
    mnuRedo = addEntry(mnuEdit, "mnuRedo", QString());
    mnuEdit->addSeparator();
    QAction *find = addEntry(mnuEdit, "mnuFind", tr("&Find..."));
    connect(find, &QAction::triggered, this, [this] { m_findBar->open(); });

    mnuHelp = menuBar()->addMenu(tr("&Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    QAction *contents = addEntry(mnuHelp, "mnuHelpContents", tr("&Contents"));
    mnuHelp->addSeparator();
    QAction *about = addEntry(mnuHelp, "mnuHelpAbout", tr("&About Jottero..."));
    // Queued, so the modal loops start from a clean stack.
    connect(
        options, &QAction::triggered, this, [this] { createOptionsDialog()->exec(); },
        Qt::QueuedConnection);
    connect(
        contents, &QAction::triggered, this,
        [this] {
            OpenHelpContents(this, HelpLookup::builtInHelpFileName(),
                             QFileInfo(m_store.dataFile()).absolutePath());
        },
        Qt::QueuedConnection);
    connect(
        about, &QAction::triggered, this, [this] { AboutBox::showModal(this, m_store.dataFile()); },
        Qt::QueuedConnection);

    mnuUpTab = new QMenu(this);
    mnuUpTab->setObjectName(QStringLiteral("mnuUpTab"));
    QAction *rename = addEntry(mnuUpTab, "mnuRename", tr("Rename Group"));
    mnuUpTab->addSeparator();
    QAction *addGroup = addEntry(mnuUpTab, "mnuAddMember", tr("Add Group"));
    mnuUpTab->addSeparator();
    QAction *sort = addEntry(mnuUpTab, "mnuSort", tr("Sort Alphabetically"));
    mnuUpTab->addSeparator();
    QMenu *deleteMenu = mnuUpTab->addMenu(tr("Delete"));
    deleteMenu->setObjectName(QStringLiteral("Delete"));
    deleteMenu->menuAction()->setObjectName(QStringLiteral("DeleteEntry"));
    mnuDeleteMember = addEntry(deleteMenu, "mnuDeleteMember", tr("This One"));
    QMenu *allMenu = deleteMenu->addMenu(tr("All Records"));
    allMenu->setObjectName(QStringLiteral("mnuAll"));
    QAction *deleteAll = addEntry(allMenu, "mnuDeleteAll", tr("Confirmed"));

    mnuTaskTab = new QMenu(this);
    mnuTaskTab->setObjectName(QStringLiteral("mnuTaskTab"));
    QAction *renameTask = addEntry(mnuTaskTab, "mnuRenameTask", tr("Rename Task"));
    mnuTaskTab->addSeparator();
    mnuAddTask = addEntry(mnuTaskTab, "mnuAddTask", tr("Add Task"));
    mnuTaskTab->addSeparator();
    mnuDelTask = mnuTaskTab->addMenu(tr("Delete Task"));
    mnuDelTask->setObjectName(QStringLiteral("mnuDelTask"));
    QAction *deleteTask = addEntry(mnuDelTask, "mnuDeleteTask", tr("Confirmed"));

    // The commands run once the menu and the mouse handler that opened it have returned, so an
    // entry they start runs its loop from a clean stack.
    const auto command = [this](QAction *action, std::function<void()> run) {
        connect(action, &QAction::triggered, this, [this, run = std::move(run)] {
            QMetaObject::invokeMethod(
                this,
                [this, run] {
                    // Every command may read or reorder the texts: the shown one goes in first.
                    flushEdits();
                    run();
                },
                Qt::QueuedConnection);
        });
    };
    command(rename, [this] {
        if (m_entry->stopped())
            RenameTab(TabKind::Group);
    });
    command(renameTask, [this] {
        if (m_entry->stopped())
            RenameTab(TabKind::Task);
    });
    command(addGroup, [this] { m_history->addGroup(qint16(selectedGroup())); });
    command(sort, [this] { m_history->sortGroups(); });
    command(mnuDeleteMember, [this] { m_history->deleteGroup(qint16(selectedGroup())); });
    command(deleteAll, [this] { m_history->deleteAllRecords(); });
    command(mnuAddTask, [this] { m_history->addTask(qint16(selectedGroup())); });
    command(deleteTask,
            [this] { m_history->deleteTask(qint16(selectedGroup()), qint16(selectedTask())); });
    command(mnuUndo, [this] { undoStep(); });
    command(mnuRedo, [this] { redoStep(); });
}

void MainWindow::undoStep()
{
    // An entry holds positions a step would move; its entries are off, a queued key is not.
    if (!m_entry->running())
        m_history->undo();
}

void MainWindow::redoStep()
{
    if (!m_entry->running())
        m_history->redo();
}

void MainWindow::createControls()
{
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("Client"));
    setCentralWidget(client);

    UpTab = new TabStrip(client);
    UpTab->setObjectName(QStringLiteral("UpTab"));
    Text = new TextBox(client);
    Text->setObjectName(QStringLiteral("Text"));
    Text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The task strip lies in front of the group strip and the text box where they overlap.
    TaskTab = new TabStrip(client);
    TaskTab->setObjectName(QStringLiteral("TaskTab"));
    m_entry = new InPlaceEntry({ UpTab, TaskTab }, this);
    m_drag = new DragController(UpTab, TaskTab, *m_history, *this, this);
    connect(m_entry, &InPlaceEntry::runningChanged, this, &MainWindow::updateUndoEntries);

    const auto place = [](QWidget *control, float left, float top, float width, float height) {
        control->setGeometry(Twips::toPixelRect(left, top, width, height));
    };
    place(UpTab, Design::UpTabLeft, Design::UpTabTop, Design::UpTabWidth, Design::UpTabHeight);
    place(TaskTab, Design::TaskTabLeft, Design::TaskTabTop, Design::TaskTabWidth,
          Design::TaskTabHeight);
    place(Text, Design::TextLeft, Design::TextTop, Design::TextWidth, Design::TextHeight);

    m_statusBar = new StatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("StatusBar"));
    m_statusBar->setFixedHeight(
        qMax(Twips::toPixelsY(Design::StatusBarHeight), m_statusBar->sizeHint().height()));
    setStatusBar(m_statusBar);
    m_entryCommands = new EntryCommands({ this, UpTab, TaskTab, Text, m_statusBar }, *this, m_nb,
                                        m_store, *m_history, *m_entry);

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setInterval(300);
    connect(Timer, &QTimer::timeout, m_entryCommands, &EntryCommands::tick);
    // It only blinks an entry's cursor: idle, the window does not wake for it.
    connect(m_entry, &InPlaceEntry::runningChanged, Timer, [this] {
        if (m_entry->running())
            Timer->start();
        else
            Timer->stop();
    });

    // Each strip starts with one selected tab, as the first rebuild expects.
    for (TabStrip *strip : { UpTab, TaskTab }) {
        strip->Add();
        strip->select(1);
    }

    connect(UpTab, &TabStrip::Click, this, [this] {
        if (!m_drag->dropping())
            FillTaskTabs();
    });
    connect(TaskTab, &TabStrip::Click, this, [this] {
        if (!m_drag->dropping())
            showSelectedTask();
        stopEntry();
    });
    connect(UpTab, &TabStrip::GotFocus, this, &MainWindow::stopEntry);
    connect(UpTab, &TabStrip::LostFocus, this, &MainWindow::stopEntry);
    connect(TaskTab, &TabStrip::GotFocus, this, &MainWindow::stopEntry);
    m_textBinding = new TextBinding(Text, m_nb, this);
    m_findBar = new FindBar(*this, client);
    connect(m_findBar, &FindBar::shownOrHidden, this, &MainWindow::layoutControls);

    for (TabStrip *strip : { UpTab, TaskTab }) {
        connect(strip, &TabStrip::KeyPress, m_entryCommands, &EntryCommands::keyTyped);
        connect(strip, &TabStrip::KeyDown, m_entryCommands, &EntryCommands::keyDown);
        connect(strip, &TabStrip::MouseDown, this,
                [this, strip](int button, int, double x) { onStripMouseDown(strip, button, x); });
    }
    // Queued like the keyboard's way in: the entry's loop starts from a clean stack, not inside
    // the press's handler.
    connect(
        m_statusBar, &StatusBar::PanelClick, this,
        [this](int panel) { m_entryCommands->panelClicked(panel); }, Qt::QueuedConnection);

    // Application-wide: the synthesised clicks act where the pointer last was, and focus
    // coming into the text box ends an entry.
    qApp->installEventFilter(this);
    new KeyboardAccess({ this, UpTab, TaskTab, Text, m_statusBar, m_findBar, mnuUndo, mnuRedo },
                       { [this] { m_entryCommands->panelClicked(3); },
                         [this](TabStrip *strip) {
                             if (strip == UpTab)
                                 stopEntry();
                             const QRect tab = strip->tabRect(strip->selectedPosition() - 1);
                             showStripMenu(strip, strip->mapToGlobal(tab.center()));
                         },
                         [this](TabStrip *strip) {
                             if (m_entry->stopped())
                                 RenameTab(strip == UpTab ? TabKind::Group : TabKind::Task);
                         } });
    QUndoStack &stack = m_history->stack();
    for (auto changed : { &QUndoStack::canUndoChanged, &QUndoStack::canRedoChanged })
        connect(&stack, changed, this, &MainWindow::updateUndoEntries);
    for (auto changed : { &QUndoStack::undoTextChanged, &QUndoStack::redoTextChanged })
        connect(&stack, changed, this, &MainWindow::updateUndoEntries);
    updateUndoEntries();
    setUpLook();
}

void MainWindow::Load()
{
    const Placement placement = readPlacement();
    m_requestedFrame = placementToPixels(placement);
    if (windowPositionIsOurs())
        move(m_requestedFrame.topLeft());
    resize(m_requestedFrame.size());
    // The text box takes its font and its width before the first text goes in, so a long
    // paragraph is laid out once rather than again for each of them. Hidden, the window lays
    // its controls out only when asked.
    applyTextFont();
    if (layout())
        layout()->activate();
    layoutControls();

    // Saved at once, as a delete is: the notebook before the purge stays the previous version,
    // and goes to the history of versions, in case the clock was wrong.
    if (PurgeOverdueTasks(m_nb, *this) > 0)
        m_store.SaveData(m_nb, *this, KeepPrevious::Yes);
    stopEntry();
    m_autoSave->start();
}

void MainWindow::applyTextFont()
{
    // A hand-edited size of 0 or 2000 is shown at a sane size; the notebook keeps it.
    Text->setFont(TextFont::fontFor(Text->font(), m_nb.TextFontName, m_nb.TextFontSize,
                                    m_nb.TextFontBold != 0, m_nb.TextFontItalic != 0));
}

ChosenOptions MainWindow::currentOptions() const
{
    ChosenOptions options;
    options.face = m_nb.TextFontName;
    options.size = m_nb.TextFontSize;
    options.bold = m_nb.TextFontBold != 0;
    options.italic = m_nb.TextFontItalic != 0;
    options.ignoreAlerts = m_nb.IgnoreAlerts;
    options.deleteTasks = m_nb.DeleteTasks;
    options.remindAtLogin
        = !m_reminderEntry.file.isEmpty() && AutostartEntry::isEnabled(m_reminderEntry.file);
    return options;
}

OptionsDialog *MainWindow::createOptionsDialog()
{
    auto *dialog = new OptionsDialog(this, currentOptions());
    connect(dialog, &OptionsDialog::applied, this, &MainWindow::applyOptions);
    return dialog;
}

void MainWindow::applyOptions(const ChosenOptions &chosen)
{
    // The purge may delete or move tasks: the shown text goes into the notebook first.
    flushEdits();
    m_nb.TextFontBold = chosen.bold ? -1 : 0;
    m_nb.TextFontItalic = chosen.italic ? -1 : 0;
    m_nb.TextFontName = chosen.face;
    m_nb.TextFontSize = TextFont::roundHalfEven(chosen.size);
    applyTextFont();
    m_nb.IgnoreAlerts = qint16(chosen.ignoreAlerts);
    m_nb.DeleteTasks = qint16(chosen.deleteTasks);

    // The purge rebuilds the strips, so the lamps follow the new policies at once.
    setPointer(BusyPointer::Hourglass);
    const int purged = m_history->purgeOverdueTasks();
    setPointer(BusyPointer::ArrowHourglass);
    // A purge is saved as a delete: the notebook before it stays the previous version.
    m_store.SaveData(m_nb, *this, purged > 0 ? KeepPrevious::Yes : KeepPrevious::No);
    setPointer(BusyPointer::Default);

    const AutostartEntry::Target &entry = m_reminderEntry;
    if (!entry.file.isEmpty() && chosen.remindAtLogin != AutostartEntry::isEnabled(entry.file)) {
        QString error;
        if (!AutostartEntry::setEnabled(entry.file, chosen.remindAtLogin, entry.program,
                                        entry.folder, &error))
            showMessage(tr("The reminder at login could not be changed: %1").arg(error));
    }
}

void MainWindow::RenameTab(TabKind kind)
{
    m_entryCommands->renameTab(kind);
}

void MainWindow::EnterAlertDate(qint16 group, qint16 task)
{
    m_entryCommands->enterAlertDate(group, task);
}

bool MainWindow::selectTaskNamed(const QString &group, const QString &task)
{
    int g = 0;
    int t = 0;
    if (task.isEmpty()) {
        for (int candidate = m_nb.GroupCount; candidate >= 1; --candidate) {
            if (m_nb.GroupName(candidate) == group)
                g = candidate;
        }
    } else {
        std::tie(g, t) = findTask(m_nb, DueTask { 0, 0, group, task, false }.key());
    }
    if (g < 1)
        return false;
    stopEntry();
    selectGroup(g);
    if (t > 0)
        TaskTab->select(t);
    return true;
}

ShownTask MainWindow::shownTask() const
{
    ShownTask shown;
    // The full captions, never a tab's shortened display.
    shown.groupCaption = UpTab->selectedCaption();
    shown.taskCaption = TaskTab->selectedCaption();
    shown.alertText = m_statusBar->panelText(3);
    shown.text = DocumentText::plain(*Text->document()).text;
    shown.fontName = m_nb.TextFontName;
    shown.fontSize = float(m_nb.TextFontSize);
    shown.fontBold = m_nb.TextFontBold != 0;
    shown.fontItalic = m_nb.TextFontItalic != 0;
    return shown;
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_frameFitStarted) {
        m_frameFitStarted = true;
        // Lengths in twips are measured on the screen the window is on.
        Twips::useScreen(screen());
        connect(windowHandle(), &QWindow::screenChanged, this, [this](QScreen *now) {
            Twips::useScreen(now);
            layoutControls();
        });
        // The stored size is the outer size, but the frame is known only once the window
        // manager has framed the window, some time after it is shown. Until then every move
        // and resize looks again; without a frame after a while there is nothing to fit.
        m_frameFitPending = true;
        QTimer::singleShot(0, this, &MainWindow::fitFrameToPlacement);
        QTimer::singleShot(3000, this, [this] { m_frameFitPending = false; });
    }
}

void MainWindow::fitFrameToPlacement()
{
    if (!m_frameFitPending)
        return;
    if (isMaximized() || isMinimized() || isFullScreen()) {
        m_frameFitPending = false;
        return;
    }
    const QSize extra = frameGeometry().size() - geometry().size();
    if (extra.width() <= 0 && extra.height() <= 0)
        return;
    m_frameFitPending = false;
    resize(m_requestedFrame.size() - extra);
}

void MainWindow::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    fitFrameToPlacement();
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    layoutControls();
    fitFrameToPlacement();
}

void MainWindow::layoutControls()
{
    // The client area lies under the menu bar and takes in the status bar.
    const QWidget *client = centralWidget();
    const float clientWidth = float(Twips::fromPixelsX(client->width()));
    const float clientHeight = float(Twips::fromPixelsY(client->height() + m_statusBar->height()));
    m_sizes = resizedControls(clientWidth, clientHeight, m_sizes);

    UpTab->resize(qMax(0, Twips::toPixelsX(m_sizes.upTabWidth)), UpTab->height());
    TaskTab->resize(qMax(0, Twips::toPixelsX(m_sizes.taskTabWidth)), TaskTab->height());
    TaskTab->setFixedTabWidth(qMax(0, Twips::toPixelsX(m_sizes.taskTabTabWidth)));
    Text->resize(qMax(0, Twips::toPixelsX(m_sizes.textWidth)),
                 qMax(0, Twips::toPixelsY(m_sizes.textHeight)));
    fitControlHeights();
    // An open find bar takes its room from the text box alone.
    m_findBar->placeIn(centralWidget(), Text);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    stopEntry();
    if (m_entry->running()) {
        // The running entry ends first, applies what was typed and saves; then we close.
        m_entry->closeAfterEntry();
        event->ignore();
        return;
    }
    saveOnExit();

    const QWidgetList windows = QApplication::topLevelWidgets();
    for (qsizetype i = windows.size() - 1; i >= 0; --i) {
        QWidget *window = windows.at(i);
        if (window != this && window->isVisible() && window->isWindow())
            window->close();
    }
    event->accept();
}

bool MainWindow::saveOnExit()
{
    // Nothing changed and the file is still the one last read or written: nothing is written,
    // so an exit costs no rewrite of a large notebook and the file keeps its inode and time.
    flushEdits();
    const bool saved = m_store.holds(m_nb) || m_store.SaveData(m_nb, *this).ok();
    if (!saved && !m_asking)
        m_exitSaveFailed = true;
    if (!isMinimized())
        writePlacement(placementFromPixels(storedFrame(*this)));
    return saved;
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        if (watched->isWidgetType())
            MouseInput::notePointer(static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
        break;
    case QEvent::FocusIn:
        if (watched == Text)
            stopEntry();
        break;
    case QEvent::WindowDeactivate:
        if (watched == this)
            m_autoSave->noteDeactivated();
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

bool MainWindow::entryRunning() const
{
    return m_entry->running();
}

bool MainWindow::entryStopped() const
{
    return m_entry->stopped();
}

void MainWindow::stopEntry()
{
    m_entry->stop();
}

// ---- WindowPort

int MainWindow::selectedGroup() const
{
    return UpTab->selectedPosition();
}

int MainWindow::selectedTask() const
{
    return TaskTab->selectedPosition();
}

void MainWindow::selectGroup(int g)
{
    UpTab->select(g);
}

void MainWindow::setStatusText(const QString &text)
{
    if (m_autoSave && m_autoSave->savingSilently())
        return;
    m_statusBar->setPanelText(1, text);
}

void MainWindow::setPointer(BusyPointer pointer)
{
    if (m_autoSave && m_autoSave->savingSilently())
        return;
    // Before the window is shown nobody sees a pointer over it, and setting one would make the
    // window system's cursor before the first picture.
    if (!isVisible() && (pointer != BusyPointer::Default || !testAttribute(Qt::WA_SetCursor)))
        return;
    switch (pointer) {
    case BusyPointer::Default:
        unsetCursor();
        break;
    case BusyPointer::Hourglass:
        setCursor(Qt::WaitCursor);
        break;
    case BusyPointer::ArrowHourglass:
        setCursor(Qt::BusyCursor);
        break;
    }
}

void MainWindow::showMessage(const QString &text)
{
    if (!m_asking) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(AppIdentity::Name), text,
                    QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool MainWindow::askRetry(const QString &text)
{
    if (!m_asking) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return false;
    }
    // Parented like any other box of the moment: at start-up this window is not shown yet.
    QMessageBox box(QMessageBox::Critical, QString::fromLatin1(AppIdentity::Name), text,
                    QMessageBox::Retry | QMessageBox::Cancel, QApplication::activeWindow());
    box.setObjectName(QStringLiteral("DataFileFailure"));
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Retry);
    return box.exec() == QMessageBox::Retry;
}

void MainWindow::flushEdits()
{
    m_textBinding->flush();
}

bool MainWindow::heldEditForSave(HeldEdit &edit)
{
    return m_textBinding->heldEdit(edit.group, edit.task, edit.raw);
}

bool MainWindow::askLoadChangedFile(const QString &fileName, const QString &keptAs)
{
    // Nobody to answer: the other program's version is kept beside the notebook, which is
    // saved, so neither is lost.
    if (!m_asking)
        return false;
    QMessageBox box(QMessageBox::Warning, QString::fromLatin1(AppIdentity::Name),
                    tr("Another program has changed %1 since Jottero last opened or "
                       "saved it.\n\n"
                       "Load the changed file: Jottero shows the other program's "
                       "version, and your changes since the last save are dropped.\n\n"
                       "Keep Jottero's notebook: the other version is first kept as "
                       "%2 beside it, then your notebook is saved.")
                        .arg(fileName, keptAs),
                    QMessageBox::NoButton, QApplication::activeWindow());
    box.setObjectName(QStringLiteral("ChangedFileQuestion"));
    box.setTextFormat(Qt::PlainText);
    QPushButton *load = box.addButton(tr("Load the changed file"), QMessageBox::AcceptRole);
    load->setObjectName(QStringLiteral("LoadChangedFile"));
    QPushButton *keep = box.addButton(tr("Keep Jottero's notebook"), QMessageBox::RejectRole);
    keep->setObjectName(QStringLiteral("KeepNotebook"));
    box.setDefaultButton(keep);
    box.setEscapeButton(keep);
    box.exec();
    const bool loading = box.clickedButton() == load;
    if (loading)
        m_history->notebookReplaced();
    return loading;
}

QString MainWindow::panelText(int panel) const
{
    return m_statusBar->panelText(panel);
}

// ---- The refresh chain

void MainWindow::FillGroupTabs()
{
    const Notebook &nb = m_nb;
    setPointer(BusyPointer::Hourglass);
    setStatusText(tr("Please wait..."));
    int p = UpTab->selectedPosition();
    UpTab->Clear();
    for (int g = 1; g <= nb.GroupCount; ++g) {
        UpTab->Add();
        UpTab->setCaption(g, nb.GroupName(g));
        UpTab->setImage(g, GroupStatus(nb, g));
    }
    if (p > nb.GroupCount)
        p = nb.GroupCount;
    // A strip that had no selection starts at the first group.
    if (p < 1)
        p = 1;
    UpTab->select(p);
    mnuDeleteMember->setEnabled(nb.GroupCount > 1);
    setStatusText(tr("Ready"));
    setPointer(BusyPointer::Default);
}

void MainWindow::FillTaskTabs()
{
    const Notebook &nb = m_nb;
    const int g = UpTab->selectedPosition();
    TaskTab->Clear();
    if (g < 1 || g > nb.GroupCount)
        return;
    const int n = nb.TaskCount(g);
    for (int t = 1; t <= n; ++t) {
        TaskTab->Add();
        TaskTab->setCaption(t, nb.TaskName(g, t));
        TaskTab->setImage(t, TaskStatus(nb, g, t));
    }
    TaskTab->select(nb.CurrentTask(g));
    mnuAddTask->setEnabled(nb.TaskCount(g) < MaxTasks);
}

void MainWindow::showSelectedTask()
{
    Notebook &nb = m_nb;
    const int g = UpTab->selectedPosition();
    const int t = TaskTab->selectedPosition();
    if (g < 1 || g > nb.GroupCount || t < 1 || t > nb.TaskCount(g))
        return;
    m_textBinding->show(g, t);
    nb.CurrentTask(g) = qint16(t);
    const QDate alert = nb.AlertDate(g, t);
    m_statusBar->setPanelText(
        3, alert != NoAlertDate ? DateInput::formatShortDate(alert, QLocale()) : tr("None"));
}

// ---- Menus

namespace {

// A name inside a menu caption shows its ampersands instead of making them accelerators.
QString asMenuText(QString name)
{
    return name.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

void MainWindow::updateUndoEntries()
{
    const QUndoStack &stack = m_history->stack();
    const bool entry = m_entry->running();
    mnuUndo->setEnabled(stack.canUndo() && !entry);
    mnuRedo->setEnabled(stack.canRedo() && !entry);
    // The step's name holds the user's names: shown as they are, never as accelerators.
    const auto caption = [](const QString &verb, const QString &withStep, const QString &step) {
        return step.isEmpty() ? verb : withStep.arg(asMenuText(step));
    };
    mnuUndo->setText(caption(tr("Undo"), tr("Undo %1"), stack.undoText()));
    mnuRedo->setText(caption(tr("Redo"), tr("Redo %1"), stack.redoText()));
}

void MainWindow::showStripMenu(TabStrip *strip, const QPoint &at)
{
    if (strip == UpTab) {
        mnuDeleteMember->setText(
            tr("Selected Group (%1)").arg(asMenuText(isolated(UpTab->selectedCaption()))));
        mnuUpTab->exec(at);
    } else {
        mnuDelTask->setTitle(tr("Delete %1").arg(asMenuText(isolated(TaskTab->selectedCaption()))));
        mnuTaskTab->exec(at);
    }
}

void MainWindow::onStripMouseDown(TabStrip *strip, int button, double x)
{
    m_drag->press(strip, x);
    if (strip == UpTab)
        stopEntry();
    if (button != 2)
        return;
    const QPoint at = MouseInput::pointerPosition();
    // A left click at the pointer selects the tab under it. The click's events are posted; the
    // menu is queued after them, so it opens on the selected tab and its loop starts from a
    // clean stack rather than inside this press's handler.
    MouseInput::mouse_event(MouseInput::MOUSEEVENTF_MOVE | MouseInput::MOUSEEVENTF_LEFTDOWN
                                | MouseInput::MOUSEEVENTF_LEFTUP,
                            0, 0, 0, 0);
    QMetaObject::invokeMethod(
        this,
        [this, target = QPointer<TabStrip>(strip), at] {
            if (target)
                showStripMenu(target, at);
        },
        Qt::QueuedConnection);
}
