// A stand-in for the main window in operation tests: records the calls and keeps a selection the
// way the real tab strips do.
#pragma once

#include "notebook/DataStore.h"
#include "notebook/Notebook.h"
#include "notebook/WindowPort.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

class FakePort : public WindowPort
{
public:
    int group = 0;
    int task = 0;
    QStringList calls;
    QStringList messages;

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
        group = qMin(group, int(notebook().GroupCount));
    }
    void FillTaskTabs() override { calls << QStringLiteral("FillTaskTabs"); }
    void setStatusText(const QString &text) override { calls << QStringLiteral("status ") + text; }
    void setPointer(BusyPointer) override { }
    void showMessage(const QString &text) override
    {
        calls << QStringLiteral("showMessage ") + text;
        messages << text;
    }
    void RenameTab(int kind) override { calls << QStringLiteral("RenameTab %1").arg(kind); }
};

// The data file's bytes as they are on disk now, empty when there is none.
inline QByteArray fileBytes()
{
    QFile file(QString::fromLatin1(DataFileName));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// What one operation test runs in: a fresh temporary folder as the current folder and the
// stand-in window installed; afterwards the folder, the window and the notebook are gone.
class OperationScene
{
public:
    OperationScene()
        : m_previousFolder(QDir::currentPath())
    {
        m_ready = m_folder.isValid() && QDir::setCurrent(m_folder.path());
        setWindowPort(&port);
    }
    ~OperationScene()
    {
        setWindowPort(nullptr);
        QDir::setCurrent(m_previousFolder);
        notebook() = Notebook();
    }
    OperationScene(const OperationScene &) = delete;
    OperationScene &operator=(const OperationScene &) = delete;

    bool isReady() const { return m_ready; }

    FakePort port;

private:
    QString m_previousFolder;
    QTemporaryDir m_folder;
    bool m_ready = false;
};
