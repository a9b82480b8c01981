// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window frmMain: menus, the group and task strips, the text box and the status bar.
#pragma once

#include "core/layout/Layout.h"
#include "core/notebook/StoreQuestions.h"
#include "core/notebook/WindowPort.h"
#include "core/platform/AutostartEntry.h"
#include "core/print/ShownTask.h"

#include <QMainWindow>

#include <memory>

class QAction;
class QMenu;
class QPlainTextEdit;
class QTimer;
class QUndoStack;
class StatusBar;
class TabStrip;

class AutoSave;
class OptionsDialog;
struct ChosenOptions;
class DragController;
class EntryCommands;
class FindBar;
class InPlaceEntry;
class Notebook;
class NotebookHistory;
class NotebookStore;
class PrintModule;
class TextBinding;

class MainWindow final : public QMainWindow, public WindowPort, public StoreQuestions
{
    Q_OBJECT

public:
    // Shows `nb`, stored by `store`, and records what the user does to it on `history`; the
    // caller owns all three and keeps them alive while the window exists. The window answers
    // the store's questions as message boxes.
    MainWindow(Notebook &nb, NotebookStore &store, QUndoStack &history, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Places the window where it was last closed, purges overdue tasks and applies the text
    // font; called once the notebook is loaded and before the window is shown.
    void Load();

    Notebook &shownNotebook() const { return m_nb; }
    NotebookStore &store() const { return m_store; }
    // The operations that change the notebook, as steps the user can take back.
    NotebookHistory &history() const { return *m_history; }

    // What every way out does, a close and every clean end alike: saves the notebook and,
    // unless the window is minimized, stores its placement. True when the file holds the
    // notebook.
    bool saveOnExit();
    // From now on, until resumeAsking(), nothing is asked: a file another program changed is
    // kept beside the notebook and the notebook saved; a failed save is not retried, and its
    // reason goes to the standard error.
    void stopAsking() { m_asking = false; }
    void resumeAsking() { m_asking = true; }
    // Whether a save made while nothing was asked failed, so the end reports it in its status.
    bool exitSaveFailed() const { return m_exitSaveFailed; }

    // WindowPort
    int selectedGroup() const override;
    int selectedTask() const override;
    void selectGroup(int g) override;
    void FillGroupTabs() override;
    void FillTaskTabs() override;
    void setStatusText(const QString &text) override;
    void setPointer(BusyPointer pointer) override;
    void RenameTab(TabKind kind) override;
    void showMessage(const QString &text) override;
    void flushEdits() override;
    bool heldEditForSave(HeldEdit &edit) override;

    // StoreQuestions
    bool askRetry(const QString &text) override;
    bool askLoadChangedFile(const QString &fileName, const QString &keptAs) override;

    // Text of status bar panel 1..5.
    QString panelText(int panel) const;

    void EnterAlertDate(qint16 group, qint16 task);
    // Selects the group named `group` and in it the task named `task` (a due one first; none
    // when empty), ending an entry that runs; false when there is no such group or task.
    bool selectTaskNamed(const QString &group, const QString &task);

    // What the window shows of the selected task, for the printout.
    ShownTask shownTask() const;
    // The options as the notebook holds them, for the options dialog to start from.
    ChosenOptions currentOptions() const;
    // A fresh options dialog over the window whose Apply and OK reach applyOptions(); not yet
    // shown.
    OptionsDialog *createOptionsDialog();
    // Applies the font and the policies, purges what the new policy deletes and saves; writes
    // or removes the login entry.
    void applyOptions(const ChosenOptions &chosen);
    // The login entry the options dialog turns on and off; without one the check box changes
    // nothing.
    void setReminderEntry(const AutostartEntry::Target &entry) { m_reminderEntry = entry; }
    // Where Print Task finds the printing module; without one it looks beside this program.
    void setPrintModule(PrintModule *module) { m_printModule = module; }

    TabStrip *upTab() const { return UpTab; }
    TabStrip *taskTab() const { return TaskTab; }
    QPlainTextEdit *textBox() const { return Text; }
    StatusBar *statusPanels() const { return m_statusBar; }
    QMenu *groupMenu() const { return mnuUpTab; }
    QMenu *taskMenu() const { return mnuTaskTab; }
    // Whether an in-place entry is running; ending it applies what was typed.
    bool entryRunning() const;
    bool entryStopped() const;
    void stopEntry();
    AutoSave *autoSave() const { return m_autoSave; }
    TextBinding *textBinding() const { return m_textBinding; }
    FindBar *findBar() const { return m_findBar; }

    // The state of a tab drag, for the strips' handlers and for tests.
    const DragController &dragController() const { return *m_drag; }

    // Sizes of the controls in twips, as the last resize set them.
    const ControlSizes &controlSizes() const { return m_sizes; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createMenus();
    void createControls();
    void applyTextFont();
    void layoutControls();
    void fitFrameToPlacement();

    // Whole group names, a margin around the text; then, after each layout, heights that keep
    // the controls from covering each other.
    void setUpLook();
    void fitControlHeights();
    // The Edit menu's entries name the step they take back or make again, and are off while
    // there is none or an entry runs.
    void updateUndoEntries();
    void undoStep();
    void redoStep();
    // Shows the strip's pop-up menu at `at` (global), its entries named after the selected tab.
    void showStripMenu(TabStrip *strip, const QPoint &at);

    void showSelectedTask();

    void onStripMouseDown(TabStrip *strip, int button, double x);

    Notebook &m_nb;
    NotebookStore &m_store;
    std::unique_ptr<NotebookHistory> m_history;
    InPlaceEntry *m_entry = nullptr;
    EntryCommands *m_entryCommands = nullptr;
    DragController *m_drag = nullptr;

    TabStrip *UpTab = nullptr;
    TabStrip *TaskTab = nullptr;
    QPlainTextEdit *Text = nullptr;
    StatusBar *m_statusBar = nullptr;
    QTimer *Timer = nullptr;
    PrintModule *m_printModule = nullptr;
    std::unique_ptr<PrintModule> m_ownPrintModule;

    QMenu *mnuFile = nullptr;
    QMenu *mnuEdit = nullptr;
    QAction *mnuUndo = nullptr;
    QAction *mnuRedo = nullptr;
    QMenu *mnuHelp = nullptr;
    QMenu *mnuUpTab = nullptr;
    QMenu *mnuTaskTab = nullptr;
    QMenu *mnuDelTask = nullptr;
    QAction *mnuDeleteMember = nullptr;
    QAction *mnuAddTask = nullptr;

    ControlSizes m_sizes;
    QRect m_requestedFrame;
    bool m_frameFitStarted = false;
    bool m_frameFitPending = false;

    TextBinding *m_textBinding = nullptr;
    AutoSave *m_autoSave = nullptr;
    FindBar *m_findBar = nullptr;

    AutostartEntry::Target m_reminderEntry;

    bool m_asking = true;
    bool m_exitSaveFailed = false;
};
