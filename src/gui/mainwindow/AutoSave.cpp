// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Saving soon after a change, through the ordinary save.
#include "gui/mainwindow/AutoSave.h"

#include "core/notebook/Notebook.h"
#include "core/notebook/NotebookStore.h"
#include "core/notebook/WindowPort.h"

#include <QCoreApplication>

#include <chrono>
#include <utility>

namespace {

// The window's answers, except that after the first failure has been put to the user the
// question is not asked again: the save gives up, and panel 1 shows the reason.
class AutoSaveAnswers final : public StoreQuestions
{
public:
    AutoSaveAnswers(StoreQuestions &answers, bool ask)
        : m_answers(answers)
        , m_ask(ask)
    {
    }
    bool askRetry(const QString &text) override { return m_ask && m_answers.askRetry(text); }
    // Another program's change is never decided silently, not even in the background.
    bool askLoadChangedFile(const QString &fileName, const QString &keptAs) override
    {
        return m_answers.askLoadChangedFile(fileName, keptAs);
    }

private:
    StoreQuestions &m_answers;
    bool m_ask;
};

} // namespace

AutoSave::AutoSave(Notebook &nb, NotebookStore &store, WindowPort &port, StoreQuestions &answers,
                   std::function<bool()> busy, std::function<bool()> silent,
                   std::function<void(const QString &)> failed, QObject *parent)
    : QObject(parent)
    , m_nb(nb)
    , m_store(store)
    , m_port(port)
    , m_answers(answers)
    , m_busy(std::move(busy))
    , m_silent(std::move(silent))
    , m_failed(std::move(failed))
{
    m_quiet.setObjectName(QStringLiteral("AutoSaveQuiet"));
    m_longest.setObjectName(QStringLiteral("AutoSaveLongest"));
    for (QTimer *timer : { &m_quiet, &m_longest }) {
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, &AutoSave::saveIfChanged);
    }
    m_full.setObjectName(QStringLiteral("AutoSaveFull"));
    m_full.setSingleShot(true);
    connect(&m_full, &QTimer::timeout, this, [this] {
        m_fullDue = true;
        saveIfChanged();
    });
}

void AutoSave::start()
{
    m_started = true;
    m_savedCount = m_nb.changeCount();
}

void AutoSave::setIntervals(int quietMs, int longestMs)
{
    m_quietMs = quietMs;
    m_longestMs = longestMs;
}

bool AutoSave::changed() const
{
    return m_nb.changeCount() != m_savedCount;
}

bool AutoSave::hasUnsaved() const
{
    return changed() || m_store.journalPending();
}

void AutoSave::noteChange()
{
    if (!m_started || !changed())
        return;
    // A save to the journal costs a few bytes: made sooner, so that a kill loses less. (When
    // the last full write is too long ago, that save is a full one, which then opens the
    // journal for the next FullSaveMs.)
    const bool journal = m_store.journalled();
    m_quiet.start(journal ? qMin(m_quietMs, JournalMs) : m_quietMs);
    if (!m_longest.isActive())
        m_longest.start(journal ? qMin(m_longestMs, JournalMs) : m_longestMs);
}

void AutoSave::scheduleFull()
{
    if (!m_store.journalPending()) {
        m_full.stop();
        m_fullDue = false;
        return;
    }
    if (m_full.isActive() || m_fullDue)
        return;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        m_store.fullSaveDue() - std::chrono::steady_clock::now());
    m_full.start(int(qBound(qint64(0), qint64(left.count()), qint64(NotebookStore::FullSaveMs))));
}

void AutoSave::noteDeactivated()
{
    // Queued: a box that takes the activation is up only once this event has been handled.
    // After a failure only a change tries again: the failure box itself takes the activation,
    // and under load that news can come only after the save has ended.
    if (m_started && changed() && !(m_failedOnce && m_nb.changeCount() == m_failedAt))
        m_quiet.start(0);
}

AutoSave::~AutoSave()
{
    // The thread tells this object when it is done; it must be done before this object goes.
    if (m_writing)
        m_store.finishBackgroundSave();
}

bool AutoSave::saveIfChanged()
{
    const bool due = m_fullDue && m_store.journalPending();
    if (!m_started || (!changed() && !due)) {
        m_quiet.stop();
        m_longest.stop();
        return !hasUnsaved();
    }
    // A save under way (its failure box may be up) reschedules, once it ends, whatever changed
    // meanwhile: a second try from here would only repeat it.
    if (m_saving)
        return false;
    // Saves asked for while one is written come to one save after it.
    if (m_writing) {
        m_quiet.stop();
        m_longest.stop();
        m_again = true;
        return false;
    }
    // Another save (an entry's own, say) is under way: a box of its may have just been answered
    // without the answer acted on yet, so saving from here would ask the same question again.
    // Tried again once it has ended.
    if (m_store.saving()) {
        m_quiet.start(m_quietMs);
        return false;
    }
    if (m_busy && m_busy()) {
        // Postponed: tried again after a pause, as long as something blocks.
        m_quiet.start(m_quietMs);
        return false;
    }
    // During an entry the text typed before it is saved all the same, but nothing may come
    // between the user and the entry: a change by another program is asked about after it.
    const bool silent = m_silent && m_silent();
    if (silent && m_store.changedByAnotherProgram()) {
        m_quiet.start(m_quietMs);
        return false;
    }
    m_quiet.stop();
    m_longest.stop();
    if (!std::exchange(m_foreground, false)) {
        const bool started = m_store.startBackgroundSave(
            m_nb, m_port,
            [this] {
                // On the writing thread: only a queued call back to this object's thread.
                QMetaObject::invokeMethod(this, &AutoSave::writtenInBackground,
                                          Qt::QueuedConnection);
            },
            !due);
        if (started) {
            m_writing = true;
            m_writingSilently = silent;
            return false;
        }
        // Another program changed the file: the save asks first, here.
    }
    return saveInForeground(silent);
}

bool AutoSave::finishWriting()
{
    writtenInBackground();
    return !changed();
}

void AutoSave::writtenInBackground()
{
    if (!m_writing)
        return;
    const std::optional<NotebookStore::BackgroundOutcome> outcome = m_store.finishBackgroundSave();
    m_writing = false;
    const bool again = std::exchange(m_again, false);
    if (outcome && outcome->ok) {
        m_savedCount = outcome->changes;
        if (!outcome->journaled)
            m_fullDue = false;
        scheduleFull();
        // Panel 1 no longer says the notebook is not saved (unless an entry's prompt is there).
        if (std::exchange(m_failedOnce, false) && !(m_silent && m_silent()))
            m_port.setStatusText(QCoreApplication::translate("NotebookStore", "Ready"));
    } else if (outcome && !outcome->superseded) {
        if (outcome->overtaken || (!m_failedOnce && !m_writingSilently)) {
            // Asked about as every save asks (another program's version, or a retry), by a save
            // on this thread.
            m_foreground = true;
            m_quiet.start(0);
        } else if (m_writingSilently) {
            // Put to the user once the entry has ended.
            m_quiet.start(m_quietMs);
        } else {
            // Told once already; panel 1 says it, and the next change tries again.
            m_failedAt = m_nb.changeCount();
            if (m_failed)
                m_failed(outcome->error);
        }
        emit written();
        return;
    }
    if (changed()) {
        if (again)
            m_quiet.start(0);
        else
            noteChange();
    } else if (m_fullDue && m_store.journalPending()) {
        m_quiet.start(0);
    }
    emit written();
}

bool AutoSave::saveInForeground(bool silent)
{
    m_saving = true;
    m_savingSilently = silent;
    // Changes made while a failure box is up are counted after this one.
    m_port.flushEdits();
    const quint64 count = m_nb.changeCount();
    AutoSaveAnswers answers(m_answers, !m_failedOnce && !silent);
    const StoreResult result = m_store.SaveData(m_nb, m_port, answers);
    const bool saved = result.ok();
    m_saving = false;
    m_savingSilently = false;
    if (saved) {
        m_savedCount = count;
        m_failedOnce = false;
        scheduleFull();
    } else if (silent) {
        // Put to the user once the entry has ended.
        m_quiet.start(m_quietMs);
        return false;
    } else {
        // Told once; then only panel 1 says it, and the next change tries again.
        m_failedOnce = true;
        m_failedAt = m_nb.changeCount();
        if (m_failed)
            m_failed(result.reason());
    }
    if (changed() && saved)
        noteChange();
    return saved;
}
