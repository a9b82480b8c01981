// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Loading, saving and resetting the data file at its path, asking through StoreQuestions when a
// step fails or another program changed the file.
#include "core/notebook/NotebookStore.h"

#include "core/notebook/DataFile.h"
#include "core/notebook/DocumentText.h"
#include "core/notebook/Journal.h"
#include "core/notebook/Notebook.h"
#include "core/notebook/NotebookMerge.h"
#include "core/notebook/VisibleText.h"
#include "core/notebook/WindowPort.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <thread>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace {

// A save that keeps being overtaken by another program's writes gives up after this many tries
// rather than asking without end.
constexpr int MostOvertakes = 5;

// The writing thread's niceness: low enough that the window's thread wins a busy processor,
// not so low that a save waits long behind other programs' work.
constexpr int WriterNiceness = 5;

bool askRetry(StoreQuestions &answers, const QString &sentence, const QString &reason)
{
    return answers.askRetry(sentence.arg(visibleOneLine(reason)));
}

} // namespace

// A save on a thread of its own: the notebook as it was when the save began, and what came of
// writing it. Only the writing thread touches it until it is joined.
struct NotebookStore::Job
{
    Notebook snapshot;
    const Notebook *notebook = nullptr;
    quint64 changes = 0;
    QVector<qint16> currentTasks;
    // The window's pending edit, in its document's form; stored into the snapshot here.
    int editGroup = 0;
    int editTask = 0;
    QString editRaw;
    SafeFile::SaveOutcome outcome;
    QString historyFailure;
    QString baseFailure;
    // The journal's state, handed over for the time of the save; whether the save may only
    // append to it, whether it did, and when the whole file was written otherwise.
    JournalState journal;
    bool mayJournal = false;
    bool journaled = false;
    std::optional<std::chrono::steady_clock::time_point> fullAt;
    QString journalFailure;
    std::thread thread;
};

NotebookStore::NotebookStore(const QString &dataFile, const VersionHistory &versions)
    : m_dataFile(dataFile)
    , m_versions(versions)
{
}

NotebookStore::~NotebookStore()
{
    if (m_job)
        m_job->thread.join();
}

namespace {

// Besides Jottero.dat~, which the next such save replaces, the version goes to the history
// that keeps several; a failure there does not fail the save.
QString keepInHistory(VersionHistory versions, const QString &previous)
{
    const SafeFile::ReadOutcome read = SafeFile::readRegularFile(previous);
    return read.ok ? versions.keep(read.bytes, QDateTime::currentDateTime()) : QString();
}

} // namespace

QString NotebookStore::previousFile() const
{
    return QFileInfo(m_dataFile).dir().filePath(QString::fromLatin1(PreviousFileName));
}

void NotebookStore::setQuestions(StoreQuestions *questions)
{
    m_questions = questions ? questions : &m_unattended;
}

void NotebookStore::setBeforeReplaceForTesting(std::function<void()> hook)
{
    m_beforeReplace = std::move(hook);
}

// Whether another program changed the file since this store read or wrote it, so that its
// version is not overwritten unasked.
bool NotebookStore::changedByAnotherProgram() const
{
    settle();
    if (!m_stamp.exists)
        return false;
    const SafeFile::Stamp now = SafeFile::stampOf(m_dataFile);
    return now.exists && now != m_stamp;
}

bool NotebookStore::fileIsCurrent() const
{
    settle();
    return m_stamp.exists && SafeFile::stampOf(m_dataFile) == m_stamp;
}

namespace {

QVector<qint16> currentTasks(const Notebook &nb)
{
    QVector<qint16> current;
    current.reserve(nb.GroupCount);
    for (int g = 1; g <= nb.GroupCount; ++g)
        current.append(nb.CurrentTask(g));
    return current;
}

} // namespace

bool NotebookStore::holds(const Notebook &nb) const
{
    settle();
    if (m_journalPending || m_held != &nb || nb.changeCount() != m_heldChanges || !m_stamp.exists
        || currentTasks(nb) != m_heldCurrentTasks)
        return false;
    return SafeFile::stampOf(m_dataFile) == m_stamp;
}

void NotebookStore::noteHeld(const Notebook &nb)
{
    m_held = &nb;
    m_heldChanges = nb.changeCount();
    m_heldCurrentTasks = currentTasks(nb);
}

// Never in place: a failed or interrupted write leaves the old file whole. The bytes are made
// while they are written. Just before the rename the file is checked once more, so a version
// another program put there during the write is not replaced unseen.
NotebookStore::Write NotebookStore::writeWhole(const SafeFile::Producer &produce, KeepPrevious keep,
                                               QString *error, const Notebook *written)
{
    const bool keeping = keep == KeepPrevious::Yes || !m_firstSaveDone;
    const auto stillCurrent = [this] {
        if (m_beforeReplace)
            m_beforeReplace();
        return !changedByAnotherProgram();
    };
    const auto savedAs = [this](const SafeFile::Stamp &stamp) {
        journalSavedAs(m_journalFile, m_journal, stamp);
    };
    const SafeFile::SaveOutcome saved = SafeFile::writeFileAtomically(
        m_dataFile, produce, keeping ? previousFile() : QString(), stillCurrent, savedAs);
    if (!saved.ok) {
        *error = saved.error;
        return saved.overtaken ? Write::Overtaken : Write::Failed;
    }
    m_stamp = saved.stamp;
    if (!m_journalFile.isEmpty()) {
        const QString failure = journalFullWrite(m_journalFile, m_journal, written, saved.stamp);
        if (!failure.isEmpty())
            qWarning("The journal was not started afresh: %s", qPrintable(failure));
        m_journalPending = false;
        m_lastFullWrite = std::chrono::steady_clock::now();
    }
    // Whose bytes these were, the caller says.
    m_held = nullptr;
    m_firstSaveDone = true;
    if (keeping) {
        const QString failure = keepInHistory(m_versions, previousFile());
        if (!failure.isEmpty())
            qWarning("The previous version was not kept in the history: %s", qPrintable(failure));
    }
    return Write::Done;
}

// Where the other program's version goes: the first free name, or one that already holds the
// same bytes, so that an earlier kept version is never overwritten.
QString NotebookStore::otherVersionName(const QByteArray &bytes) const
{
    for (int n = 1;; ++n) {
        // Jottero.dat.other, Jottero.dat.other.2, ...
        const QString name = m_dataFile + QStringLiteral(".other")
            + (n > 1 ? QStringLiteral(".%1").arg(n) : QString());
        if (!QFileInfo::exists(name))
            return name;
        const SafeFile::ReadOutcome there = SafeFile::readRegularFile(name);
        if (there.ok && there.bytes == bytes)
            return name;
    }
}

// Copies the file another program changed beside it before Jottero's notebook replaces it; from
// then on that version is the one the save expects to replace.
bool NotebookStore::keepOtherVersion(QString *error)
{
    if (!SafeFile::stampOf(m_dataFile).exists)
        return true;
    const SafeFile::ReadOutcome other = SafeFile::readRegularFile(m_dataFile);
    if (!other.ok) {
        *error = other.error;
        return false;
    }
    const SafeFile::SaveOutcome kept
        = SafeFile::writeFileAtomically(otherVersionName(other.bytes), other.bytes);
    if (!kept.ok) {
        *error = kept.error;
        return false;
    }
    m_stamp = other.stamp;
    // The file holds the other program's version now, not the notebook.
    m_held = nullptr;
    return true;
}

bool NotebookStore::loadOnce(Notebook &nb, bool &created, QString *error)
{
    if (!QFileInfo::exists(m_dataFile)) {
        // A file made at start replaces nothing, and is not a save of the notebook.
        const SafeFile::SaveOutcome made
            = SafeFile::writeFileAtomically(m_dataFile, DataFile::defaultContents());
        if (!made.ok) {
            *error = made.error;
            return false;
        }
        m_stamp = made.stamp;
        created = true;
    }
    // Anything but a regular file (a pipe, a device) is refused without being read.
    QFile file;
    SafeFile::Stamp stamp;
    if (!SafeFile::openRegularFile(m_dataFile, file, &stamp, error))
        return false;
    // Read in pieces, so the file's bytes and the notebook are not both held whole.
    Notebook fresh;
    if (!DataFile::read(file, fresh, error))
        return false;
    file.close();
    fresh.FirstRun = nb.FirstRun || created;
    nb.replaceWith(std::move(fresh));
    m_stamp = stamp;
    journalAfterLoad(nb, stamp);
    // A reload of the very file this store last saved (as adding or deleting a group does),
    // or a start after a clean end, finds the base already holding it: writing it out again
    // would only cost a second write of the whole notebook. After a save the base is that very
    // file, linked, which is told without reading either.
    if ((stamp.exists && stamp == m_baseStamp) || m_base.isLinkTo(stamp) || m_base.fileHolds(nb))
        m_base.rememberUnchanged(nb);
    else
        rememberBase(nb);
    m_baseStamp = stamp;
    // The default file made at start is in its compact first-run form; the first save or end
    // writes it out in the form every save writes.
    if (created)
        m_held = nullptr;
    else
        noteHeld(nb);
    return true;
}

StoreResult NotebookStore::LoadData(Notebook &nb, WindowPort &port)
{
    return LoadData(nb, port, *m_questions);
}

// A journal found at the first load: read before the load, as the load may make the merge
// base the file it finds, and the base may be the version the journal's records apply to.
struct NotebookStore::Replay
{
    bool found = false;
    // Not a journal (or a damaged one): kept aside all the same.
    bool unreadable = false;
    Journal::Parsed parsed;
    // The version the records apply to, when the file is another one.
    std::optional<Notebook> base;
};

NotebookStore::Replay NotebookStore::prepareReplay()
{
    Replay r;
    // No journal costs one failed stat.
    if (!SafeFile::stampOf(m_journalFile).exists)
        return r;
    const SafeFile::ReadOutcome read = SafeFile::readRegularFile(m_journalFile);
    if (!read.ok || read.bytes.isEmpty())
        return r;
    r.found = true;
    r.parsed = Journal::parse(read.bytes);
    if (!r.parsed.valid) {
        r.unreadable = true;
        return r;
    }
    qsizetype first = 0;
    if (Journal::fit(r.parsed, SafeFile::stampOf(m_dataFile), &first) == Journal::From::None
        && m_base.isLinkTo(r.parsed.stamp)) {
        const SafeFile::ReadOutcome kept = SafeFile::readRegularFile(m_base.file());
        Notebook base;
        QString error;
        if (kept.ok && kept.stamp == r.parsed.stamp && DataFile::read(kept.bytes, base, &error))
            r.base = std::move(base);
    }
    return r;
}

void NotebookStore::replay(Replay &r, Notebook &nb, WindowPort &port, StoreQuestions &answers)
{
    if (!r.found)
        return;
    const auto anyFrom = [&r](qsizetype first) {
        for (qsizetype i = first; i < r.parsed.records.size(); ++i) {
            if (r.parsed.records.at(i).kind != Journal::Kind::SavedAs)
                return true;
        }
        return false;
    };
    const auto adopt = [&](Notebook &&result) {
        result.FirstRun = nb.FirstRun;
        nb.replaceWith(std::move(result));
        // The journal's file is the one the save below tells and then starts afresh.
        m_journal.header = r.parsed.stamp;
        SaveData(nb, port, answers);
    };
    QString why;
    if (!r.unreadable) {
        m_journal.header = r.parsed.stamp;
        qsizetype first = 0;
        if (Journal::fit(r.parsed, m_stamp, &first) != Journal::From::None) {
            if (!anyFrom(first))
                return;
            Notebook replayed = nb.detachedCopy();
            if (Journal::apply(replayed, r.parsed.records, first, &why)) {
                adopt(std::move(replayed));
                return;
            }
        } else if (!anyFrom(0)) {
            return;
        } else if (r.base) {
            // Another program changed the file since: the records make this program's side of
            // a merge with it, as the file follower merges.
            Notebook ours = *r.base;
            if (Journal::apply(ours, r.parsed.records, 0, &why)) {
                const QString label = QFileInfo(m_dataFile)
                                          .lastModified()
                                          .toLocalTime()
                                          .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                NotebookMerge::Result merged = NotebookMerge::merge(*r.base, ours, nb, label);
                if (merged.merged) {
                    const QStringList conflicts = merged.conflicts;
                    adopt(std::move(merged.notebook));
                    if (!conflicts.isEmpty())
                        port.showMessage(
                            QCoreApplication::translate(
                                "NotebookStore",
                                "Text typed just before Jottero last ended was merged with the "
                                "changes made to %1 elsewhere. These tasks hold both versions "
                                "of some lines: %2")
                                .arg(QFileInfo(m_dataFile).fileName(),
                                     conflicts.join(QStringLiteral(", "))));
                    return;
                }
                why = merged.reason;
            }
        } else {
            why = QCoreApplication::translate("NotebookStore",
                                              "the file was changed elsewhere meanwhile");
        }
    } else {
        why = QCoreApplication::translate("NotebookStore", "the record of that text is damaged");
    }
    // Never applied, never deleted: kept where the user can find it.
    m_journal.header = {};
    const QString aside = Journal::moveAside(m_journalFile);
    port.showMessage(QCoreApplication::translate(
                         "NotebookStore",
                         "Text typed just before Jottero last ended could not be added to %1 (%2). "
                         "It is kept in %3.")
                         .arg(QFileInfo(m_dataFile).fileName(), visibleOneLine(why),
                              aside.isEmpty() ? m_journalFile : aside));
}

StoreResult NotebookStore::LoadData(Notebook &nb, WindowPort &port, StoreQuestions &answers)
{
    settle();
    bool created = false;
    // What typed texts the last run left in the journal is applied once, at the first load.
    const bool replaying = !m_replayDone && !m_journalFile.isEmpty();
    Replay journal = replaying ? prepareReplay() : Replay();
    for (;;) {
        QString error;
        if (loadOnce(nb, created, &error)) {
            if (replaying) {
                m_replayDone = true;
                replay(journal, nb, port, answers);
            }
            return StoreResult::done();
        }
        if (!askRetry(
                answers,
                QCoreApplication::translate("NotebookStore", "The program cannot run becouse %1"),
                error)) {
            // The notebook stays as it was; an added group may have used up its spare slot.
            nb.ensureSpareSlot();
            return StoreResult::failed(error);
        }
    }
}

StoreResult NotebookStore::SaveData(Notebook &nb, WindowPort &port, KeepPrevious keep)
{
    return SaveData(nb, port, *m_questions, keep);
}

StoreResult NotebookStore::SaveData(Notebook &nb, WindowPort &port, StoreQuestions &answers,
                                    KeepPrevious keep)
{
    port.flushEdits();
    // A save on its own thread ends first; whatever it failed at, this one settles.
    settle();
    if (m_finished && !m_finished->ok)
        m_finished->superseded = true;
    port.setPointer(BusyPointer::ArrowHourglass);
    port.setStatusText(QCoreApplication::translate("NotebookStore", "Saving data. Please wait"));
    const bool outer = !m_saving;
    m_saving = true;
    const auto finish = [this, &port, outer](StoreResult result) {
        if (outer)
            m_saving = false;
        port.setStatusText(QCoreApplication::translate("NotebookStore", "Ready"));
        port.setPointer(BusyPointer::Default);
        return result;
    };
    const auto produce = [&nb](const SafeFile::Sink &sink) {
        return DataFile::write(nb, sink);
    };
    QString error;
    int overtaken = 0;
    for (;;) {
        // Asked before the first write and again whenever another program's write overtook ours.
        if (changedByAnotherProgram()) {
            const SafeFile::ReadOutcome other = SafeFile::readRegularFile(m_dataFile);
            if (answers.askLoadChangedFile(QFileInfo(m_dataFile).fileName(),
                                           QFileInfo(otherVersionName(other.bytes)).fileName())) {
                // The notebook becomes the other program's version, which the file already holds.
                const StoreResult loaded = LoadData(nb, port, answers);
                if (loaded)
                    port.FillGroupTabs();
                return finish(loaded);
            }
            bool kept = keepOtherVersion(&error);
            while (!kept
                   && askRetry(answers,
                               QCoreApplication::translate(
                                   "NotebookStore", "The program cannot save changes becouse %1"),
                               error))
                kept = keepOtherVersion(&error);
            if (!kept)
                return finish(StoreResult::failed(error));
        }
        // Counted before the bytes are made: nothing changes the notebook while they are.
        const quint64 changes = nb.changeCount();
        QVector<qint16> current = currentTasks(nb);
        const Write written = writeWhole(produce, keep, &error, &nb);
        if (written == Write::Done) {
            rememberBase(nb, m_dataFile, m_stamp);
            m_baseStamp = m_stamp;
            m_held = &nb;
            m_heldChanges = changes;
            m_heldCurrentTasks = std::move(current);
            return finish(StoreResult::done());
        }
        if (written == Write::Overtaken && ++overtaken < MostOvertakes)
            continue;
        if (!askRetry(answers,
                      QCoreApplication::translate("NotebookStore",
                                                  "The program cannot save changes becouse %1"),
                      error))
            return finish(StoreResult::failed(error));
    }
}

void NotebookStore::rememberBase(const Notebook &nb, const QString &written,
                                 const SafeFile::Stamp &stamp)
{
    const QString failure = m_base.remember(nb, written, stamp);
    if (!failure.isEmpty())
        qWarning("The base for merging was not kept: %s", qPrintable(failure));
}

NotebookStore::OtherVersion NotebookStore::readOtherVersion(Notebook &into)
{
    settle();
    OtherVersion other;
    const SafeFile::ReadOutcome read = SafeFile::readRegularFile(m_dataFile);
    if (!read.ok) {
        other.error = read.error;
        return other;
    }
    QString error;
    Notebook fresh;
    if (!DataFile::read(read.bytes, fresh, &error)) {
        other.error = error;
        return other;
    }
    other.ok = true;
    other.stamp = read.stamp;
    other.modified = QFileInfo(m_dataFile).lastModified();
    // Compared as the file would hold them, so a file written again unchanged is no change.
    const std::optional<Notebook> base = m_base.recall();
    other.changed = !base || DataFile::write(*base) != read.bytes;
    if (!other.changed)
        m_stamp = read.stamp;
    into = std::move(fresh);
    return other;
}

void NotebookStore::ResetNotebook(Notebook &nb, WindowPort &port)
{
    settle();
    QString error;
    // A version another program wrote meanwhile is kept beside the file, not wiped.
    const bool kept = !changedByAnotherProgram() || keepOtherVersion(&error);
    const SafeFile::Producer reset
        = [bytes = DataFile::resetContents(nb)](const SafeFile::Sink &sink) {
              return sink(bytes);
          };
    if (!kept || writeWhole(reset, KeepPrevious::Yes, &error) != Write::Done)
        port.showMessage(visibleOneLine(error));
    LoadData(nb, port);
}

// The journal only ever bridges the time from one full write of the file to the next: its
// header names the file version its records apply to, and a full save tells it the new version
// before the rename, then starts it afresh. A start after a kill at any step thus finds records
// that apply to the file it finds, or recognises that they do not.
bool NotebookStore::journalled() const
{
    return !m_journalFile.isEmpty() && m_stamp.exists && m_stamp.size > Journal::LargeNotebookBytes;
}

bool NotebookStore::journalOpen() const
{
    return journalled() && m_lastFullWrite
        && std::chrono::steady_clock::now() - *m_lastFullWrite
        < std::chrono::milliseconds(m_fullSaveMs);
}

std::chrono::steady_clock::time_point NotebookStore::fullSaveDue() const
{
    const auto now = std::chrono::steady_clock::now();
    return m_lastFullWrite ? *m_lastFullWrite + std::chrono::milliseconds(m_fullSaveMs) : now;
}

void NotebookStore::journalAfterLoad(const Notebook &nb, const SafeFile::Stamp &stamp)
{
    if (m_journalFile.isEmpty())
        return;
    // The notebook is now what the file holds; records of this run for another version of the
    // file no longer apply to anything the notebook holds (a start's records are replayed
    // before any are written, so the journal is never restarted before its replay).
    if (m_journal.header.exists && m_journal.header != stamp) {
        const QString failure = Journal::start(m_journalFile, stamp);
        if (!failure.isEmpty())
            qWarning("The journal was not started afresh: %s", qPrintable(failure));
        m_journal.header = failure.isEmpty() ? stamp : SafeFile::Stamp();
    }
    m_journal.written = nb.detachedCopy();
    m_journal.writtenStamp = stamp;
    m_journal.bytes.clear();
    m_journal.pending = false;
    m_journalPending = false;
}

void NotebookStore::journalSavedAs(const QString &file, const JournalState &js,
                                   const SafeFile::Stamp &stamp)
{
    if (file.isEmpty() || !js.header.exists)
        return;
    Journal::Record savedAs;
    savedAs.kind = Journal::Kind::SavedAs;
    savedAs.stamp = stamp;
    // Should this fail, a start after a kill before the journal is started afresh finds records
    // for a version that is no longer there, and merges them or keeps them aside: nothing lost.
    const QString failure = Journal::append(file, Journal::record(savedAs));
    if (!failure.isEmpty())
        qWarning("The journal was not told of the save: %s", qPrintable(failure));
}

QString NotebookStore::journalFullWrite(const QString &file, JournalState &js, const Notebook *nb,
                                        const SafeFile::Stamp &stamp)
{
    js.pending = false;
    js.bytes.clear();
    js.written.reset();
    if (nb) {
        js.written = nb->detachedCopy();
        js.writtenStamp = stamp;
    }
    QString failure;
    if (stamp.size > Journal::LargeNotebookBytes) {
        failure = Journal::start(file, stamp);
        js.header = failure.isEmpty() ? stamp : SafeFile::Stamp();
    } else if (js.header.exists) {
        // A small notebook needs no journal; the file holds everything this one held.
        QFile::remove(file);
        js.header = {};
    }
    return failure;
}

bool NotebookStore::startBackgroundSave(Notebook &nb, WindowPort &port,
                                        std::function<void()> finished, bool mayJournal)
{
    if (m_saving || m_job)
        return false;
    WindowPort::HeldEdit edit;
    const bool held = port.heldEditForSave(edit);
    if (changedByAnotherProgram())
        return false;
    auto job = std::make_unique<Job>();
    // Copies share the texts' bytes and characters; the window goes on changing its own.
    job->snapshot = nb.detachedCopy();
    job->notebook = &nb;
    job->changes = nb.changeCount();
    job->currentTasks = currentTasks(nb);
    if (held) {
        job->editGroup = edit.group;
        job->editTask = edit.task;
        job->editRaw = std::move(edit.raw);
    }
    const bool keeping = !m_firstSaveDone;
    if (!m_journalFile.isEmpty()) {
        job->mayJournal
            = mayJournal && journalOpen() && m_journal.written && m_journal.writtenStamp == m_stamp;
        job->journal = std::move(m_journal);
        m_journal = {};
    }
    Job *running = job.get();
    // Everything the thread needs goes with it by value: the store stays the window thread's.
    running->thread = std::thread(
        [running, dataFile = m_dataFile, previous = keeping ? previousFile() : QString(),
         expected = m_stamp, hook = m_beforeReplace, versions = m_versions,
         baseFile = m_base.file(), journalFile = m_journalFile, finished = std::move(finished)] {
#ifdef Q_OS_LINUX
            // Behind the window's thread when the processors are busy, so a save never holds
            // up a key; Linux gives each thread its own niceness.
            setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), WriterNiceness);
#endif
            if (running->editGroup > 0) {
                StoredText &slot
                    = running->snapshot.storedTaskText(running->editGroup, running->editTask);
                const quint64 mark = slot.mark();
                slot = StoredText(DocumentText::storedFromRaw(running->editRaw));
                slot.setMark(mark);
                running->editRaw = QString();
            }
            const Notebook &snapshot = running->snapshot;
            JournalState &journal = running->journal;
            if (running->mayJournal) {
                QList<Journal::Record> records;
                if (Journal::changes(*journal.written, snapshot, journal.bytes, &records)) {
                    QString failure;
                    if (journal.header != journal.writtenStamp) {
                        failure = Journal::start(journalFile, journal.writtenStamp);
                        if (failure.isEmpty())
                            journal.header = journal.writtenStamp;
                    }
                    if (failure.isEmpty() && !records.isEmpty()) {
                        QByteArray bytes;
                        for (const Journal::Record &r : records)
                            bytes += Journal::record(r);
                        failure = Journal::append(journalFile, bytes);
                    }
                    if (failure.isEmpty()) {
                        journal.pending = journal.pending || !records.isEmpty();
                        journal.written = snapshot;
                        running->journaled = true;
                        running->outcome.ok = true;
                        running->outcome.stamp = expected;
                        if (finished)
                            finished();
                        return;
                    }
                    // The whole file then, as without a journal; what the journal knows is
                    // only certain again after it.
                    running->journalFailure = failure;
                    journal.written.reset();
                    journal.bytes.clear();
                }
            }
            // As in a save on the window's thread: a version another program put there while the
            // bytes were written is not replaced unseen.
            const auto stillCurrent = [&] {
                if (hook)
                    hook();
                const SafeFile::Stamp now = SafeFile::stampOf(dataFile);
                return !(expected.exists && now.exists && now != expected);
            };
            const auto savedAs = [&](const SafeFile::Stamp &stamp) {
                journalSavedAs(journalFile, journal, stamp);
            };
            running->outcome = SafeFile::writeFileAtomically(
                dataFile,
                [&snapshot](const SafeFile::Sink &sink) { return DataFile::write(snapshot, sink); },
                previous, stillCurrent, savedAs);
            if (running->outcome.ok && !journalFile.isEmpty()) {
                running->fullAt = std::chrono::steady_clock::now();
                const QString failure
                    = journalFullWrite(journalFile, journal, &snapshot, running->outcome.stamp);
                if (!failure.isEmpty())
                    running->journalFailure = failure;
            }
            if (running->outcome.ok) {
                if (!previous.isEmpty())
                    running->historyFailure = keepInHistory(versions, previous);
                running->baseFailure
                    = MergeBase::storeFile(baseFile, snapshot, dataFile, running->outcome.stamp);
            }
            if (finished)
                finished();
        });
    m_job = std::move(job);
    return true;
}

void NotebookStore::settle() const
{
    if (!m_job)
        return;
    // The store is never a const object; only the callers that merely look are const.
    auto *self = const_cast<NotebookStore *>(this);
    std::unique_ptr<Job> job = std::move(self->m_job);
    job->thread.join();
    BackgroundOutcome outcome;
    outcome.ok = job->outcome.ok;
    outcome.overtaken = job->outcome.overtaken;
    outcome.error = job->outcome.error;
    outcome.changes = job->changes;
    outcome.journaled = job->journaled;
    if (!m_journalFile.isEmpty()) {
        self->m_journal = std::move(job->journal);
        self->m_journalPending = self->m_journal.pending;
        if (job->fullAt)
            self->m_lastFullWrite = job->fullAt;
        if (!job->journalFailure.isEmpty())
            qWarning("The journal: %s", qPrintable(job->journalFailure));
    }
    if (job->journaled) {
        // The file is as it was; the notebook it holds is not the one saved.
        self->m_finished = outcome;
        return;
    }
    if (job->outcome.ok) {
        self->m_stamp = job->outcome.stamp;
        self->m_firstSaveDone = true;
        if (!job->historyFailure.isEmpty())
            qWarning("The previous version was not kept in the history: %s",
                     qPrintable(job->historyFailure));
        if (!job->baseFailure.isEmpty())
            qWarning("The base for merging was not kept: %s", qPrintable(job->baseFailure));
        self->m_base.rememberInMemory(job->snapshot);
        self->m_held = job->notebook;
        self->m_heldChanges = job->changes;
        self->m_heldCurrentTasks = std::move(job->currentTasks);
    }
    self->m_finished = outcome;
}

std::optional<NotebookStore::BackgroundOutcome> NotebookStore::finishBackgroundSave()
{
    settle();
    return std::exchange(m_finished, std::nullopt);
}
