// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The one stand-in for the main window in tests of storage and operations: records the calls,
// keeps a selection the way the real tab strips do, and answers Retry/Cancel questions from a
// queue (Cancel once the queue is empty).
#pragma once

#include "core/notebook/Notebook.h"
#include "core/notebook/NotebookStore.h"
#include "core/notebook/StoreQuestions.h"
#include "core/notebook/WindowPort.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <functional>

class FakePort final : public WindowPort, public StoreQuestions
{
public:
    explicit FakePort(const Notebook &nb)
        : m_nb(nb)
    {
    }

    int group = 0;
    int task = 0;
    QStringList calls;
    QStringList messages;
    QStringList statusTexts;
    QStringList questions;
    BusyPointer pointer = BusyPointer::Default;
    // Answers to the next questions, true for Retry; each may first run an action.
    struct Answer
    {
        bool retry = false;
        std::function<void()> before;
    };
    std::deque<Answer> answers;
    // Answers to the questions about a file another program changed, true to load it; each may
    // first run an action. Keeping the notebook once the queue is empty.
    std::deque<Answer> changedFileAnswers;
    QStringList changedFileQuestions;
    // Runs on every status text, to change the world at a chosen step of an operation.
    std::function<void(const QString &)> onStatus;

    int selectedGroup() const override { return group; }
    int selectedTask() const override { return task; }
    void selectGroup(int g) override
    {
        calls << QStringLiteral("selectGroup %1").arg(g);
        group = g;
    }
    // The rebuilt tab row keeps the selected position, lowered to the last group when past it.
    void FillGroupTabs() override
    {
        calls << QStringLiteral("FillGroupTabs");
        group = qMin(group, int(m_nb.GroupCount));
    }
    void FillTaskTabs() override { calls << QStringLiteral("FillTaskTabs"); }
    void setStatusText(const QString &text) override
    {
        calls << QStringLiteral("status ") + text;
        statusTexts << text;
        if (onStatus)
            onStatus(text);
    }
    void setPointer(BusyPointer p) override { pointer = p; }
    void RenameTab(TabKind kind) override
    {
        calls << QStringLiteral("RenameTab %1").arg(int(kind));
    }
    void showMessage(const QString &text) override
    {
        calls << QStringLiteral("showMessage ") + text;
        messages << text;
    }
    bool askRetry(const QString &text) override
    {
        calls << QStringLiteral("askRetry");
        questions << text;
        if (answers.empty())
            return false;
        const Answer answer = answers.front();
        answers.pop_front();
        if (answer.before)
            answer.before();
        return answer.retry;
    }

    bool askLoadChangedFile(const QString &fileName, const QString &keptAs) override
    {
        calls << QStringLiteral("askLoadChangedFile");
        changedFileQuestions << fileName + QLatin1Char(' ') + keptAs;
        if (changedFileAnswers.empty())
            return false;
        const Answer answer = changedFileAnswers.front();
        changedFileAnswers.pop_front();
        if (answer.before)
            answer.before();
        return answer.retry;
    }

private:
    const Notebook &m_nb;
};

// The bytes of the data file at `path` as they are on disk now, empty when there is none.
inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// What one storage or operation test runs in: a fresh temporary folder, a notebook, the store
// of its Jottero.dat (given the absolute path, as Main gives it) and the stand-in window
// answering the store's questions; afterwards the folder is gone. The current folder is left
// alone: nothing the store does looks at it.
class OperationScene
{
    // First, so the folder exists before the store is given its path.
    QTemporaryDir m_folder;

public:
    OperationScene()
    {
        m_ready = m_folder.isValid();
        store.setQuestions(&port);
    }
    OperationScene(const OperationScene &) = delete;
    OperationScene &operator=(const OperationScene &) = delete;

    bool isReady() const { return m_ready; }
    QString folder() const { return m_folder.path(); }

    Notebook nb;
    FakePort port { nb };
    NotebookStore store { m_folder.filePath(QString::fromLatin1(DataFileName)) };

private:
    bool m_ready = false;
};
