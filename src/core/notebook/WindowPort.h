// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The view of the main window that storage and the operations use to refresh what is shown, so
// they run without widgets: the window implements it, and a test supplies its own. Storage's
// questions go through StoreQuestions instead.
#pragma once

#include <QString>

enum class BusyPointer { Default, Hourglass, ArrowHourglass };

// Which strip an in-place rename types onto.
enum class TabKind { Group = 1, Task = 2 };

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
    // Starts typing a new name onto the selected tab of that strip.
    virtual void RenameTab(TabKind kind) = 0;

    // An OK box without icon, titled with the application name.
    virtual void showMessage(const QString &text) = 0;

    // Stores an edit the window holds back (the shown task's text) into the notebook; called
    // before anything reads or reorders the notebook's texts.
    virtual void flushEdits() { }
    // For a save's snapshot, instead of flushEdits: the edit the window holds back, with the
    // task it belongs to and its characters as the window's document holds them (see
    // DocumentText::storedFromRaw), taken without a pass over the text; the notebook itself is
    // left as it is. False when there is none.
    struct HeldEdit
    {
        int group = 0;
        int task = 0;
        QString raw;
    };
    virtual bool heldEditForSave(HeldEdit &)
    {
        flushEdits();
        return false;
    }
    // Asked before a save would replace `fileName` after another program changed it: true to
    // load the changed file, false to keep the notebook (the other version then goes to
    // `keptAs` beside it first). A warning box in plain text; keeping is the default.
    virtual bool askLoadChangedFile(const QString &fileName, const QString &keptAs) = 0;
};
