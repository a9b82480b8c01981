// The main window frmMain: menus, the group and task strips, the text box and the status bar.
#pragma once

#include "mainwindow/Layout.h"
#include "notebook/WindowPort.h"

#include <QMainWindow>

#include <functional>

class QAction;
class QMenu;
class QPlainTextEdit;
class QTimer;
class StatusBar;
class TabStrip;

class MainWindow final : public QMainWindow, public WindowPort
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // WindowPort
    int selectedGroup() const override;
    int selectedTask() const override;
    void selectGroup(int g) override;
    void FillGroupTabs() override;
    void FillTaskTabs() override;
    void setStatusText(const QString &text) override;
    void setPointer(BusyPointer pointer) override;
    void showMessage(const QString &text) override;
    void RenameTab(int kind) override;

    void EnterAlertDate(qint16 group, qint16 task);

    TabStrip *upTab() const { return UpTab; }
    TabStrip *taskTab() const { return TaskTab; }
    QPlainTextEdit *textBox() const { return Text; }
    StatusBar *statusPanels() const { return m_statusBar; }
    QMenu *groupMenu() const { return mnuUpTab; }
    QMenu *taskMenu() const { return mnuTaskTab; }
    // Whether an in-place entry is running.
    bool entryRunning() const { return m_entryDepth > 0; }

    // The window's flags for dragging tabs.
    qint16 Dropping = 0;
    qint16 DraggingGroup = 0;
    qint16 DraggingTask = 0;
    qint32 DragStartX = 0;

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
    void Load();
    void applyTextFont();
    void layoutControls();
    void fitFrameToPlacement();

    void showSelectedTask();
    void onTextChanged();
    void onKeyPress(int character);
    void onKeyDown(int keyCode, int shift);
    void onTimer();
    void onPanelClick(int panel);

    void onStripMouseDown(TabStrip *strip, int button, double x);
    void onStripMouseMove(TabStrip *strip, int button, double x);
    void onStripMouseUp(TabStrip *strip, double x);

    // The entry loop: waits for keys, echoes the typed text with the blinking cursor through
    // `echo`, and calls `afterKey` after each key that was taken. Returns the typed text.
    QString runEntryLoop(const std::function<void(const QString &)> &echo,
                         const std::function<void(const QString &)> &afterKey);
    void endOfEntry();

    TabStrip *UpTab = nullptr;
    TabStrip *TaskTab = nullptr;
    QPlainTextEdit *Text = nullptr;
    StatusBar *m_statusBar = nullptr;
    QTimer *Timer = nullptr;

    QMenu *mnuFile = nullptr;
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

    // The text as shown and the stored text it came from, so an unedited text is stored back
    // exactly, whatever line breaks it holds.
    QString m_shownText;
    QString m_shownSource;
    bool m_settingText = false;

    int m_entryDepth = 0;
    bool m_closeAfterEntry = false;
};

// The main window of the process, or nullptr before it exists.
MainWindow *frmMain();
