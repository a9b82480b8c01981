// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The notebook: groups, their tasks, the text font and the two alert policies.
// Flags the file holds are 16-bit: 0 is false, -1 true, and any non-zero value reads as true.
#pragma once

#include "core/notebook/StoredText.h"

#include <QDate>
#include <QString>
#include <QVector>

#include <array>
#include <functional>
#include <utility>

inline constexpr qint16 MaxGroups = 50;
inline constexpr qint16 MaxTasks = 5;

// Marks a task without alert (1962-01-01); compared for exact equality. Given as a Julian day
// so that it is a constant, usable from any other constant's initialisation.
inline constexpr QDate NoAlertDate = QDate::fromJulianDay(2437666);

// What a slot holds before anything is stored in it (1899-12-30); never equal to NoAlertDate.
inline constexpr QDate ZeroDate = QDate::fromJulianDay(2415019);

class Notebook
{
public:
    qint16 GroupCount = 0;
    QString TextFontName;
    qint16 TextFontSize = 0;
    qint16 TextFontBold = 0;
    qint16 TextFontItalic = 0;
    qint16 IgnoreAlerts = 0;
    qint16 DeleteTasks = 0;
    // Set when this run created the data file; kept only in memory.
    bool FirstRun = false;

    // Discards all groups and makes slots 0..groupCount+1, each with task slots 0..5.
    void sizeFor(qint16 groupCount);
    // Grows the slots, keeping their contents, so that slot GroupCount + 1 exists again; for a
    // notebook whose count changed while a reload that would size it afresh failed.
    void ensureSpareSlot();
    // Number of group slots, including slot 0 and the spare past the last group.
    int groupSlots() const { return int(m_groups.size()); }

    QString &GroupName(int g) { return group(g).name; }
    const QString &GroupName(int g) const { return group(g).name; }
    qint16 &TaskCount(int g) { return group(g).taskCount; }
    qint16 TaskCount(int g) const { return group(g).taskCount; }
    qint16 &CurrentTask(int g) { return group(g).currentTask; }
    qint16 CurrentTask(int g) const { return group(g).currentTask; }

    QString &TaskName(int g, int t) { return task(g, t).name; }
    const QString &TaskName(int g, int t) const { return task(g, t).name; }
    QDate &AlertDate(int g, int t) { return task(g, t).alert; }
    QDate AlertDate(int g, int t) const { return task(g, t).alert; }
    QString &TaskText(int g, int t) { return task(g, t).text.edit(); }
    const QString &TaskText(int g, int t) const { return task(g, t).text.text(); }
    // Replaces a text without decoding the one it replaces; the new text has no mark.
    void setTaskText(int g, int t, const QString &text) { task(g, t).text = StoredText(text); }
    // The text with its stored form, for the data file; reading a text through it or through
    // the const TaskText does not count as changing it.
    StoredText &storedTaskText(int g, int t) { return task(g, t).text; }
    const StoredText &storedTaskText(int g, int t) const { return task(g, t).text; }
    // Exchanges two texts as they are, without decoding either.
    void swapTaskTexts(int g1, int t1, int g2, int t2)
    {
        std::swap(task(g1, t1).text, task(g2, t2).text);
    }

    // Counts the changes that put groups or tasks at other positions (reloads, sorting, moving,
    // adding and deleting), so that an entry running meanwhile can tell its positions went stale.
    quint64 layoutGeneration() const { return m_layoutGeneration; }
    void layoutChanged()
    {
        ++m_layoutGeneration;
        contentChanged();
    }
    // Counts every change that the data file does not hold yet (an edited text, any change of
    // positions, a reload), so an owner can tell whether there is anything to save; the
    // observer hears each one as it happens.
    quint64 changeCount() const { return m_changeCount; }
    void contentChanged()
    {
        ++m_changeCount;
        if (m_changeObserver)
            m_changeObserver();
    }
    void setChangeObserver(std::function<void()> observer)
    {
        m_changeObserver = std::move(observer);
    }
    // A copy of the contents that tells nobody of its changes: a snapshot or a remembered
    // version, never the window's notebook. It shares the texts' bytes, so it costs little.
    Notebook detachedCopy() const
    {
        Notebook copy;
        copy = *this;
        copy.m_changeObserver = {};
        return copy;
    }
    // Takes over the contents of `fresh` (a reload), counting it as a change of positions.
    // Texts it holds unchanged at the same positions keep their marks.
    void replaceWith(Notebook &&fresh);

    // Equal contents; the layout counter is bookkeeping, not content.
    bool operator==(const Notebook &other) const;

    // Whole slots, so that a change can be taken back exactly: a task with its name, alert and
    // text, a group with all its task slots. Copies share the texts' bytes.
    struct TaskSlot
    {
        QString name;
        QDate alert = ZeroDate;
        StoredText text;
        bool operator==(const TaskSlot &) const = default;
    };
    struct GroupSlot
    {
        QString name;
        qint16 taskCount = 0;
        qint16 currentTask = 0;
        std::array<TaskSlot, MaxTasks + 1> tasks;
        bool operator==(const GroupSlot &) const = default;
    };
    // All groups at once, for taking back a change of the whole notebook.
    struct Groups
    {
        qint16 count = 0;
        QVector<GroupSlot> list;
    };

    const GroupSlot &groupSlot(int g) const { return group(g); }
    const TaskSlot &taskSlot(int g, int t) const { return task(g, t); }
    // Removes group g (1..GroupCount); the groups after it move down one place.
    GroupSlot takeGroup(int g);
    // Puts a group at g (1..GroupCount + 1); the groups from g on move up one place.
    void insertGroup(int g, GroupSlot slot);
    // Exchanges two groups whole, as the sort does.
    void exchangeGroups(int a, int b);
    // Removes task t of group g (1..TaskCount, more than one task); later tasks move down.
    TaskSlot takeTask(int g, int t);
    // Puts a task at t (1..TaskCount + 1) of a group that is not full; later tasks move up.
    void insertTask(int g, int t, TaskSlot slot);
    void setTaskSlot(int g, int t, TaskSlot slot) { task(g, t) = std::move(slot); }
    Groups groups() const { return { GroupCount, m_groups }; }
    void setGroups(Groups groups);

private:
    GroupSlot &group(int g);
    const GroupSlot &group(int g) const;
    TaskSlot &task(int g, int t);
    const TaskSlot &task(int g, int t) const;

    QVector<GroupSlot> m_groups;
    quint64 m_layoutGeneration = 0;
    quint64 m_changeCount = 0;
    std::function<void()> m_changeObserver;
};
