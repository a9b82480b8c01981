// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The notebook operations as steps of one undo history: each runs as it always did, then can be
// taken back and made again exactly.
#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

class Notebook;
class NotebookStore;
class QUndoStack;
class WindowPort;

class NotebookHistory final
{
public:
    // Steps kept; older ones are forgotten. Each holds only what its operation changed.
    static constexpr int StepLimit = 500;

    // The stack, the notebook, its store and the window outlive the history.
    NotebookHistory(QUndoStack &stack, Notebook &nb, NotebookStore &store, WindowPort &port);

    QUndoStack &stack() const { return m_stack; }

    // Each stores the shown text first, like the operations' callers always did, so that a text
    // typed before the step belongs to it and stays when the step is taken back.
    void undo();
    void redo();

    // The notebook was replaced by another program's version of the file: the positions the
    // steps remember no longer mean anything, so they are forgotten.
    void notebookReplaced();

    void addGroup(qint16 after);
    void deleteGroup(qint16 group);
    void sortGroups();
    void moveGroup(qint16 from, qint16 to, qint16 placement);
    void addTask(qint16 group);
    void deleteTask(qint16 group, qint16 task);
    void moveTask(qint16 group, qint16 from, qint16 to, qint16 placement);
    void deleteAllRecords();
    // Returns how many tasks it deleted, for the caller's save.
    int purgeOverdueTasks();
    void renameGroup(qint16 group, const QString &name);
    void renameTask(qint16 group, qint16 task, const QString &name);
    // NoAlertDate removes the alert.
    void setAlert(qint16 group, qint16 task, const QDate &alert);

private:
    QUndoStack &m_stack;
    Notebook &m_nb;
    NotebookStore &m_store;
    WindowPort &m_port;
    bool m_replaced = false;
};
