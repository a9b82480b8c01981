// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The data file on disk as one object: loading, saving and resetting the notebook at the path it
// was given, with what it remembers of that file; failures and another program's changes are put
// through StoreQuestions.
#pragma once

#include "core/notebook/MergeBase.h"
#include "core/notebook/SafeFile.h"
#include "core/notebook/StoreQuestions.h"
#include "core/notebook/VersionHistory.h"

#include <QDateTime>
#include <QString>
#include <QVector>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Notebook;
class WindowPort;

// The data file's name in the notebook's folder.
inline constexpr char DataFileName[] = "Jottero.dat";

// The previous version beside it: the notebook as it was when the program started, or just
// before the last delete. Copying it over the data file (with Jottero closed) brings it back.
inline constexpr char PreviousFileName[] = "Jottero.dat~";

// Whether a save first keeps the file it replaces as the previous version: the saves of deletes
// (and of the overdue purge) do. The first save of a run always does, so that the version the
// run started from is kept.
enum class KeepPrevious { No, Yes };

// What a load or save came to: done, or the failure with the system's reason (one line).
class StoreResult
{
public:
    static StoreResult done() { return StoreResult(true, QString()); }
    static StoreResult failed(const QString &reason) { return StoreResult(false, reason); }

    bool ok() const { return m_ok; }
    explicit operator bool() const { return m_ok; }
    // Why it failed; empty when it did not.
    const QString &reason() const { return m_reason; }

private:
    StoreResult(bool ok, const QString &reason)
        : m_ok(ok)
        , m_reason(reason)
    {
    }
    bool m_ok;
    QString m_reason;
};

class NotebookStore final
{
public:
    // The notebook in the file `dataFile` (an absolute path; Jottero.dat~ and Jottero.dat.other
    // go beside it). Each version it replaces as the previous one is also kept in `versions`.
    explicit NotebookStore(const QString &dataFile, const VersionHistory &versions = {});
    // Waits for a save under way on its thread.
    ~NotebookStore();
    NotebookStore(const NotebookStore &) = delete;
    NotebookStore &operator=(const NotebookStore &) = delete;

    const QString &dataFile() const { return m_dataFile; }
    QString previousFile() const;
    const VersionHistory &versions() const { return m_versions; }

    // Who answers the questions of the calls that are given no answerer; until set, nobody is
    // asked (UnattendedAnswers).
    void setQuestions(StoreQuestions *questions);

    // Reads the data file into the notebook, creating the default file first when it is
    // missing. On failure the notebook is unchanged.
    StoreResult LoadData(Notebook &nb, WindowPort &port);
    StoreResult LoadData(Notebook &nb, WindowPort &port, StoreQuestions &answers);

    // Writes the whole notebook to the data file, asking whether to retry on failure. When
    // another program changed the file meanwhile (also while this save was under way), asks
    // first whether to load that version instead (the notebook then becomes it) or to keep it
    // beside the file and save. Done when the file holds the notebook or the other version.
    StoreResult SaveData(Notebook &nb, WindowPort &port, KeepPrevious keep = KeepPrevious::No);
    StoreResult SaveData(Notebook &nb, WindowPort &port, StoreQuestions &answers,
                         KeepPrevious keep = KeepPrevious::No);

    // A save that writes on a thread of its own, so the window goes on while the file is written
    // and synced. Here only the notebook is copied (the texts' bytes are shared, not copied)
    // after the window has stored its edit (WindowPort::flushEditsForSave); `finished` is then
    // called on the writing thread once the file is written, and the owner of the store calls
    // finishBackgroundSave on its own thread. Nothing is started, and false returned, when a
    // save runs already or another program changed the file (saving then has to ask first,
    // which SaveData does). Every other call of this store that reads or writes the file first
    // waits for the save under way, so saves keep their order.
    //
    // With `mayJournal`, and while journalOpen() holds, a save that changes nothing but task
    // texts (and the task each group shows) only appends those changes to the journal.
    bool startBackgroundSave(Notebook &nb, WindowPort &port, std::function<void()> finished,
                             bool mayJournal = false);
    bool backgroundSaveRunning() const { return m_job != nullptr; }
    struct BackgroundOutcome
    {
        bool ok = false;
        // Another program's version appeared while it was written: nothing was replaced.
        bool overtaken = false;
        // A save made after it (by SaveData) has since settled what it failed at.
        bool superseded = false;
        QString error;
        // The notebook's change counter as the file (with the journal) now holds it, when ok.
        quint64 changes = 0;
        // Only the journal was written, not the whole file.
        bool journaled = false;
    };
    // Waits for the save started by startBackgroundSave, takes its outcome in (what the file now
    // holds, the merge base) and returns it; nothing when no such save was started since the
    // last call.
    std::optional<BackgroundOutcome> finishBackgroundSave();

    // Replaces all groups and tasks by one default group, keeping font and policies, then loads.
    // The file it replaces is kept as the previous version.
    void ResetNotebook(Notebook &nb, WindowPort &port);

    // Runs just before a save checks, for the last time, that the file is still the one it
    // last saw and renames its new file over it; for tests that change the file right there.
    void setBeforeReplaceForTesting(std::function<void()> hook);

    // Whether a save is under way: its question or failure box may be up, or answered with the
    // answer not yet acted on. Whatever would save or look at the file then waits for its end,
    // or the same question would be asked twice.
    // A save on its own thread counts as well.
    bool saving() const { return m_saving || m_job != nullptr; }

    // Whether the file is no longer the one this store last read or wrote.
    bool changedByAnotherProgram() const;
    // Whether the file is there and still the one this store last read or wrote (a sync engine
    // may have moved it away for a moment).
    bool fileIsCurrent() const;

    // Where the notebook as last read or written is remembered, as the base of a merge with
    // another program's version; until set, in memory only.
    void setMergeBase(const MergeBase &base)
    {
        m_base = base;
        m_baseStamp = {};
    }
    const MergeBase &mergeBase() const { return m_base; }

    // The version another program put in place of the file, read whole; `changed` is false when
    // its contents are those this store last read or wrote (only its stamp changed), which from
    // then on counts as the file this store knows.
    struct OtherVersion
    {
        bool ok = false;
        bool changed = false;
        QString error;
        SafeFile::Stamp stamp;
        QDateTime modified;
    };
    OtherVersion readOtherVersion(Notebook &into);
    // The version read by readOtherVersion has been merged into the notebook: a save replaces it
    // without asking, keeping it as the previous version.
    void adoptOtherVersion(const OtherVersion &other) { m_stamp = other.stamp; }

    // Whether the file holds exactly `nb` as it is now: nothing in it changed since this store
    // last read or wrote it (by its change counter and the task each group shows, which changes
    // without counting), and the file is still the one it read or wrote (by its stamp). A save
    // then has nothing to write.
    bool holds(const Notebook &nb) const;

    // The journal of a large notebook (see Journal): typed texts are appended to `file` (in the
    // state folder) between full saves, and replayed at the first load. Until set, every save
    // writes the whole file.
    void setJournal(const QString &file) { m_journalFile = file; }
    const QString &journalFile() const { return m_journalFile; }
    // The most time between two full writes while the journal holds changes.
    static constexpr int FullSaveMs = 30000;
    // Whether the notebook is one to journal: a journal is set and the file is large. Never
    // waits for a save.
    bool journalled() const;
    // Whether an autosave may now append to the journal instead of writing the whole file: it is
    // journalled and was written whole less than FullSaveMs ago. Never waits for a save.
    bool journalOpen() const;
    // Whether the journal holds changes the data file does not; then a full save is due at
    // fullSaveDue() at the latest. Never waits for a save.
    bool journalPending() const { return m_journalPending; }
    std::chrono::steady_clock::time_point fullSaveDue() const;
    // For tests that cannot wait the whole interval.
    void setFullSaveIntervalForTesting(int ms) { m_fullSaveMs = ms; }

private:
    struct Job;
    // Waits for a save on its own thread and takes its outcome in. The store's view of the file
    // (its stamp, what it holds) is only current once this has run; const callers may call it
    // too, as it only completes what was already decided.
    void settle() const;
    QString otherVersionName(const QByteArray &bytes) const;
    bool keepOtherVersion(QString *error);
    enum class Write { Done, Failed, Overtaken };
    // `written`: the notebook the bytes are made from, when they are one.
    Write writeWhole(const SafeFile::Producer &produce, KeepPrevious keep, QString *error,
                     const Notebook *written = nullptr);
    bool loadOnce(Notebook &nb, bool &created, QString *error);
    // `written`: the data file just written with the bytes of `nb` (see MergeBase::remember).
    void rememberBase(const Notebook &nb, const QString &written = QString(),
                      const SafeFile::Stamp &stamp = SafeFile::Stamp());
    void noteHeld(const Notebook &nb);
    // What the journal knows; see the .cpp.
    struct JournalState
    {
        // The version of the data file the journal file's header names (none: no journal file
        // of this run yet, or unknown).
        SafeFile::Stamp header;
        // The notebook as the data file and the journal together hold it, and the data file's
        // version it starts from; none when unknown.
        std::optional<Notebook> written;
        SafeFile::Stamp writtenStamp;
        // Bytes of texts of `written` not kept as bytes, per task slot (Journal::changes).
        QVector<QByteArray> bytes;
        bool pending = false;
    };
    void journalAfterLoad(const Notebook &nb, const SafeFile::Stamp &stamp);
    // Both run on whichever thread writes the file: just before the rename of a full save, and
    // after it (`nb`: the notebook written, when the bytes were one). They touch only `js`.
    static void journalSavedAs(const QString &file, const JournalState &js,
                               const SafeFile::Stamp &stamp);
    static QString journalFullWrite(const QString &file, JournalState &js, const Notebook *nb,
                                    const SafeFile::Stamp &stamp);
    struct Replay;
    Replay prepareReplay();
    void replay(Replay &replay, Notebook &nb, WindowPort &port, StoreQuestions &answers);

    QString m_dataFile;
    VersionHistory m_versions;
    UnattendedAnswers m_unattended;
    StoreQuestions *m_questions = &m_unattended;
    // The file as this store last read or wrote it, and whether this run has saved it yet.
    SafeFile::Stamp m_stamp;
    bool m_firstSaveDone = false;
    // The notebook the file holds, with its counters as they were then; none when unknown.
    const Notebook *m_held = nullptr;
    quint64 m_heldChanges = 0;
    QVector<qint16> m_heldCurrentTasks;
    std::function<void()> m_beforeReplace;
    MergeBase m_base;
    // The file's stamp when the base was last taken from what the file holds.
    SafeFile::Stamp m_baseStamp;
    bool m_saving = false;
    QString m_journalFile;
    // Handed to a save on its own thread while it runs.
    JournalState m_journal;
    bool m_journalPending = false;
    std::optional<std::chrono::steady_clock::time_point> m_lastFullWrite;
    bool m_replayDone = false;
    int m_fullSaveMs = FullSaveMs;
    std::unique_ptr<Job> m_job;
    std::optional<BackgroundOutcome> m_finished;
};
