// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Shared by the main window's widget tests: a real window over a prepared data file, mouse
// events on the tab strips at exact twips positions, and answering pop-ups and entries.
#pragma once

#include "core/layout/Twips.h"
#include "core/notebook/Notebook.h"
#include "core/notebook/NotebookStore.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/mainwindow/TabStrip.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUndoStack>
#include <QtTest/qtestspontaneevent.h>

#include <functional>
#include <memory>

namespace Driver {

struct GroupSeed
{
    QString name;
    QStringList tasks;
    int current = 1;
};

// A group whose tasks are named "<prefix>1".."<prefix>count"; each task's text names its group
// and task, so the text box shows which task is selected.
inline GroupSeed group(const QString &name, int taskCount,
                       const QString &prefix = QStringLiteral("T"))
{
    GroupSeed seed { name, {}, 1 };
    for (int t = 1; t <= taskCount; ++t)
        seed.tasks << prefix + QString::number(t);
    return seed;
}

inline QString textOf(const QString &groupName, const QString &taskName)
{
    return groupName + QLatin1Char('/') + taskName;
}

// The data file for the groups in the program's format: a header line, then each group's line
// followed by one line per task, CR LF line ends.
inline QByteArray dataFile(const QList<GroupSeed> &groups)
{
    QByteArray out
        = QByteArray::number(groups.size()) + ",\"MS Sans Serif\",10,#FALSE#,#FALSE#,0,0\r\n";
    for (const GroupSeed &g : groups) {
        out += QByteArray::number(g.tasks.size()) + ",\"" + g.name.toUtf8() + "\","
            + QByteArray::number(g.current) + "\r\n";
        for (const QString &t : g.tasks)
            out += '"' + t.toUtf8() + "\",#1962-01-01#,\"" + textOf(g.name, t).toUtf8() + "\"\r\n";
    }
    return out;
}

inline QStringList captions(const TabStrip *strip)
{
    QStringList out;
    for (int p = 1; p <= strip->count(); ++p)
        out << strip->caption(p);
    return out;
}

inline QStringList groupNames(const Notebook &nb)
{
    QStringList out;
    for (int g = 1; g <= nb.GroupCount; ++g)
        out << nb.GroupName(g);
    return out;
}

inline QStringList taskNames(const Notebook &nb, int g)
{
    QStringList out;
    for (int t = 1; t <= nb.TaskCount(g); ++t)
        out << nb.TaskName(g, t);
    return out;
}

// The main window over a data file in a fresh current folder, shown and active, at 96 DPI so
// that one pixel is exactly 15 twips.
class WindowFixture
{
public:
    WindowFixture() = default;
    WindowFixture(const WindowFixture &) = delete;
    WindowFixture &operator=(const WindowFixture &) = delete;
    ~WindowFixture() { close(); }

    bool open(const QList<GroupSeed> &groups) { return open(dataFile(groups)); }

    // The window over a data file holding exactly `file`; with `journal`, the store keeps its
    // journal in that file.
    bool open(const QByteArray &file, const QString &journal = QString())
    {
        close();
        m_dir = std::make_unique<QTemporaryDir>();
        if (!m_dir->isValid())
            return false;
        QFile data(dataFilePath());
        if (!data.open(QIODevice::WriteOnly) || data.write(file) != file.size())
            return false;
        data.close();
        Twips::setDpiForTesting(96);
        m_notebook = std::make_unique<Notebook>();
        m_store
            = std::make_unique<NotebookStore>(m_dir->filePath(QString::fromLatin1(DataFileName)));
        m_store->setJournal(journal);
        m_history = std::make_unique<QUndoStack>();
        m_window = std::make_unique<MainWindow>(*m_notebook, *m_store, *m_history);
        if (!m_store->LoadData(*m_notebook, *m_window))
            return false;
        m_window->Load();
        m_window->show();
        if (!QTest::qWaitForWindowExposed(m_window.get()))
            return false;
        m_window->activateWindow();
        return QTest::qWaitForWindowActive(m_window.get());
    }

    void close()
    {
        m_window.reset();
        m_store.reset();
        m_notebook.reset();
        m_dir.reset();
    }

    MainWindow *window() const { return m_window.get(); }
    Notebook &notebook() const { return *m_notebook; }
    NotebookStore &store() const { return *m_store; }
    // The absolute path of the data file the window shows.
    // The temporary folder the notebook lives in.
    QString folder() const { return m_dir->path(); }
    QString dataFilePath() const { return m_dir->filePath(QString::fromLatin1(DataFileName)); }

private:
    std::unique_ptr<Notebook> m_notebook;
    std::unique_ptr<NotebookStore> m_store;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QUndoStack> m_history;
    std::unique_ptr<MainWindow> m_window;
};

// Pixels for a length in twips, unrounded, so that a position can lie between pixels.
inline double pixelsFor(double twips)
{
    return twips / Twips::fromPixelsX(1.0);
}

// Delivers a mouse event as the window system would: spontaneous, through the application's
// event filters (which note the pointer), at a position that may lie between pixels.
inline void sendMouse(QWidget *widget, QEvent::Type type, const QPointF &local,
                      Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, local, widget->mapToGlobal(local), button, buttons, Qt::NoModifier);
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::instance()->notify(widget, &event);
}

inline void press(QWidget *widget, Qt::MouseButton button, const QPointF &local)
{
    sendMouse(widget, QEvent::MouseButtonPress, local, button, button);
}

inline void moveHolding(QWidget *widget, Qt::MouseButtons buttons, const QPointF &local)
{
    sendMouse(widget, QEvent::MouseMove, local, Qt::NoButton, buttons);
}

inline void release(QWidget *widget, Qt::MouseButton button, const QPointF &local)
{
    sendMouse(widget, QEvent::MouseButtonRelease, local, button, Qt::NoButton);
}

// Runs the commands the window has queued, as the event loop would once the menu or the mouse
// handler that queued them has returned. A right press posts the click that selects the tab
// under the pointer and then queues the menu, whose chosen command is queued in turn.
inline void runQueuedCommands(MainWindow *window)
{
    for (const QEvent::Type type :
         { QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease })
        QCoreApplication::sendPostedEvents(nullptr, type);
    QCoreApplication::sendPostedEvents(window, QEvent::MetaCall);
    QCoreApplication::sendPostedEvents(window, QEvent::MetaCall);
}

// Closes every open pop-up, innermost first.
inline void closePopups()
{
    for (int guard = 0; guard < 10 && QApplication::activePopupWidget(); ++guard)
        QApplication::activePopupWidget()->close();
}

// Owns the pending polls of `when`, so that a test's cleanup can drop those still waiting.
inline QObject *pendingPolls()
{
    static QObject *owner = new QObject(QCoreApplication::instance());
    return owner;
}

inline void cancelPendingPolls()
{
    qDeleteAll(pendingPolls()->findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly));
}

// Runs `act` once `ready` holds, polling from the event loop; queued before a call that only
// returns after a pop-up closes or an entry ends. If `ready` never holds, `onTimeout` runs,
// then open pop-ups are closed and a running entry is stopped so that a failing test does not
// hang.
inline void when(const std::function<bool()> &ready, const std::function<void()> &act,
                 int timeoutMs = 5000, const std::function<void()> &onTimeout = {})
{
    auto *timer = new QTimer(pendingPolls());
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        const bool isReady = ready();
        if (!isReady && clock->elapsed() < timeoutMs)
            return;
        timer->stop();
        timer->deleteLater();
        if (isReady) {
            act();
            return;
        }
        if (onTimeout)
            onTimeout();
        closePopups();
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *window = qobject_cast<MainWindow *>(top))
                window->stopEntry();
        }
    });
    timer->start(5);
}

// Stops the running entry if it has not ended within `timeoutMs`, and notes that in `*rescued`.
inline void stopEntryAfter(const MainWindow *window, int timeoutMs, bool *rescued)
{
    when([window] { return !window->entryRunning(); }, [] {}, timeoutMs,
         [rescued] { *rescued = true; });
}

inline void whenPopupOpens(QMenu *menu, const std::function<void()> &act)
{
    when([menu] { return QApplication::activePopupWidget() == menu; }, act);
}

// Walks the open pop-up to the last entry of `path` with Down, opening each submenu on the way
// with Right, as a user would, and chooses it with Return. When an entry cannot be reached the
// pop-ups are closed and false is returned.
inline bool chooseByKeys(const QList<QAction *> &path)
{
    for (qsizetype level = 0; level < path.size(); ++level) {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu || !path.at(level)) {
            closePopups();
            return false;
        }
        int presses = 0;
        while (menu->activeAction() != path.at(level)) {
            if (++presses > menu->actions().size() + 1) {
                closePopups();
                return false;
            }
            QTest::keyClick(menu, Qt::Key_Down);
        }
        if (level + 1 < path.size()) {
            QTest::keyClick(menu, Qt::Key_Right);
            if (QApplication::activePopupWidget() != path.at(level)->menu()) {
                closePopups();
                return false;
            }
        }
    }
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Return);
    return true;
}

} // namespace Driver
