// The narrow view of the main window that the notebook procedures and the operations use,
// so they run without a window: a test supplies its own port.
#pragma once

#include <QString>

enum class BusyPointer { Default, Hourglass, ArrowHourglass };

class WindowPort
{
public:
    virtual ~WindowPort() = default;

    // 1-based positions of the selected group tab and task tab (0 when none).
    virtual int selectedGroup() const = 0;
    virtual int selectedTask() const = 0;
    // Selects a group tab; a change of selection runs the refresh chain.
    virtual void selectGroup(int g) = 0;
    virtual void FillGroupTabs() = 0;
    virtual void FillTaskTabs() = 0;
    // Text of status bar panel 1.
    virtual void setStatusText(const QString &text) = 0;
    virtual void setPointer(BusyPointer pointer) = 0;
    // An OK box without icon, titled with the application title.
    virtual void showMessage(const QString &text) = 0;
    virtual void RenameTab(int kind) = 0;
};

// The port of the main window, or nullptr while none exists (start-up load, tests without one).
WindowPort *windowPort();
void setWindowPort(WindowPort *port);
