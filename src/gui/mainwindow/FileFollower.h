// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Follows the data file while the program runs, for a notebook a sync engine copies between
// machines: another version that appears is loaded quietly when nothing is unsaved and merged
// with the unsaved edits otherwise; conflict copies the engine leaves beside the file are merged
// in and removed.
#pragma once

#include "core/notebook/Notebook.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

class MainWindow;
class NotebookStore;

class FileFollower final : public QObject
{
    Q_OBJECT

public:
    // Soon after the watcher reports a change, the folder is looked at; a change made while a
    // box, a menu or an entry is open is looked at once it has closed.
    static constexpr int SettleMs = 250;
    static constexpr int RetryMs = 500;

    // `notify` tells the desktop what was merged (a title and a body, plain text), where a
    // notification service is available; it may be empty.
    FileFollower(Notebook &nb, NotebookStore &store, MainWindow &window,
                 std::function<void(const QString &title, const QString &body)> notify = {},
                 QObject *parent = nullptr);

    // Watches the file and its folder, and looks at them once right away (conflict copies made
    // while the program was not running).
    void start();
    // Looks at the file and the folder now, unless something open must not be disturbed.
    void check();

    const QFileSystemWatcher &watcher() const { return m_watcher; }

signals:
    // A look at the folder has ended (tests wait for it).
    void checked();

private:
    struct Place
    {
        QString group;
        QString task;
        int groupPosition = 0;
        int cursor = 0;
        int anchor = 0;
        int scroll = 0;
    };
    bool busy() const;
    void watch();
    void followFile();
    void mergeCopies();
    std::optional<Notebook> baseOfCopy(const QByteArray &copy) const;
    Place place() const;
    void showAgain(const Place &place);
    void tell(const QString &status);

    Notebook &m_nb;
    NotebookStore &m_store;
    MainWindow &m_window;
    std::function<void(const QString &, const QString &)> m_notify;
    QFileSystemWatcher m_watcher;
    QTimer m_soon;
    // Conflict copies already reported as unreadable, with their stamps, so each is told once.
    QSet<QString> m_reported;
};
