// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Runs notebook searches on a thread of their own, so typing never waits for one, and drops
// the results of a search that a newer one has made stale.
#pragma once

#include "core/notebook/NotebookSearch.h"

#include <QObject>
#include <QThread>

#include <atomic>

class BackgroundSearch final : public QObject
{
    Q_OBJECT

public:
    explicit BackgroundSearch(QObject *parent = nullptr);
    ~BackgroundSearch() override;

    // Starts a search of `snapshot` for `typed`; any search started before is stale from now
    // on: it stops early and its results are never delivered. Returns the request's number.
    quint64 start(NotebookSearch::Snapshot snapshot, const QString &typed);
    // Folds the texts of `snapshot` ahead of the first search; a search started meanwhile
    // runs after it and finds its work done. Stops early when a newer preparation is asked for.
    void prepare(NotebookSearch::Snapshot snapshot);
    // Whether no preparation or search is pending or running.
    bool idle() const { return m_pending.load() == 0; }

    // The number of the newest request, whose results are the only ones delivered.
    quint64 latest() const { return m_latest.load(); }

signals:
    // On the thread this object lives in, for the newest request only.
    void found(quint64 request, const QString &typed, quint64 changeCount,
               const QList<NotebookSearch::Hit> &hits);

private:
    void ensureStarted();

    class Worker;
    QThread m_thread;
    // Made, with the thread started, by the first preparation or search.
    Worker *m_worker = nullptr;
    std::atomic<quint64> m_latest { 0 };
    std::atomic<quint64> m_latestPreparation { 0 };
    std::atomic<int> m_pending { 0 };
};
