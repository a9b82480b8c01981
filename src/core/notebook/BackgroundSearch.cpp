// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Notebook searches off the interface thread.
#include "core/notebook/BackgroundSearch.h"

#include <QMetaObject>
#include <QScopeGuard>

// Lives on the search thread, with the searcher and its folded texts.
class BackgroundSearch::Worker final : public QObject
{
public:
    NotebookSearch::Searcher searcher;
};

BackgroundSearch::BackgroundSearch(QObject *parent)
    : QObject(parent)
{
    m_thread.setObjectName(QStringLiteral("search"));
}

BackgroundSearch::~BackgroundSearch()
{
    if (!m_worker)
        return;
    // Whatever runs now sees itself stale and stops at the next task.
    ++m_latest;
    m_thread.quit();
    m_thread.wait();
}

void BackgroundSearch::ensureStarted()
{
    // The thread and its searcher come with the first work they are given: a window that is
    // never searched, and its start, do without them.
    if (m_worker)
        return;
    m_worker = new Worker;
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start(QThread::LowPriority);
}

void BackgroundSearch::prepare(NotebookSearch::Snapshot snapshot)
{
    ensureStarted();
    const quint64 preparation = ++m_latestPreparation;
    ++m_pending;
    QMetaObject::invokeMethod(
        m_worker,
        [this, preparation, snapshot = std::move(snapshot)] {
            m_worker->searcher.prepare(snapshot, [this, preparation] {
                return m_latestPreparation.load() != preparation;
            });
            --m_pending;
        },
        Qt::QueuedConnection);
}

quint64 BackgroundSearch::start(NotebookSearch::Snapshot snapshot, const QString &typed)
{
    ensureStarted();
    const quint64 request = ++m_latest;
    ++m_pending;
    QMetaObject::invokeMethod(
        m_worker,
        [this, request, snapshot = std::move(snapshot), typed] {
            const auto done = qScopeGuard([this] { --m_pending; });
            if (m_latest.load() != request)
                return;
            const auto stale = [this, request] {
                return m_latest.load() != request;
            };
            QList<NotebookSearch::Hit> hits
                = m_worker->searcher.search(snapshot, NotebookSearch::parseQuery(typed), stale);
            if (stale())
                return;
            const quint64 changeCount = snapshot.changeCount;
            // Delivered on our own thread; dropped there too if a newer request came meanwhile.
            QMetaObject::invokeMethod(
                this,
                [this, request, typed, changeCount, hits = std::move(hits)] {
                    if (m_latest.load() == request)
                        emit found(request, typed, changeCount, hits);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    return request;
}
