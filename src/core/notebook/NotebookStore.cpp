// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Loading, saving and resetting the data file at its path, asking through StoreQuestions when a
// step fails or another program changed the file.
#include "core/notebook/NotebookStore.h"

#include "core/notebook/DataFile.h"
#include "core/notebook/DocumentText.h"
#include "core/notebook/Notebook.h"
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
    if (m_held != &nb || nb.changeCount() != m_heldChanges || !m_stamp.exists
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
                                               QString *error)
{
    const bool keeping = keep == KeepPrevious::Yes || !m_firstSaveDone;
    const auto stillCurrent = [this] {
        if (m_beforeReplace)
            m_beforeReplace();
        return !changedByAnotherProgram();
    };
    const SafeFile::SaveOutcome saved = SafeFile::writeFileAtomically(
        m_dataFile, produce, keeping ? previousFile() : QString(), stillCurrent);
    if (!saved.ok) {
        *error = saved.error;
        return saved.overtaken ? Write::Overtaken : Write::Failed;
    }
    m_stamp = saved.stamp;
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

StoreResult NotebookStore::LoadData(Notebook &nb, WindowPort &, StoreQuestions &answers)
{
    settle();
    bool created = false;
    for (;;) {
        QString error;
        if (loadOnce(nb, created, &error))
            return StoreResult::done();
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
        const Write written = writeWhole(produce, keep, &error);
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

bool NotebookStore::startBackgroundSave(Notebook &nb, WindowPort &port,
                                        std::function<void()> finished)
{
    if (m_saving || m_job)
        return false;
    WindowPort::HeldEdit edit;
    const bool held = port.heldEditForSave(edit);
    if (changedByAnotherProgram())
        return false;
    auto job = std::make_unique<Job>();
    // Copies share the texts' bytes and characters; the window goes on changing its own.
    job->snapshot = nb;
    job->snapshot.setChangeObserver({});
    job->notebook = &nb;
    job->changes = nb.changeCount();
    job->currentTasks = currentTasks(nb);
    if (held) {
        job->editGroup = edit.group;
        job->editTask = edit.task;
        job->editRaw = std::move(edit.raw);
    }
    const bool keeping = !m_firstSaveDone;
    Job *running = job.get();
    // Everything the thread needs goes with it by value: the store stays the window thread's.
    running->thread = std::thread(
        [running, dataFile = m_dataFile, previous = keeping ? previousFile() : QString(),
         expected = m_stamp, hook = m_beforeReplace, versions = m_versions,
         baseFile = m_base.file(), finished = std::move(finished)] {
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
            // As in a save on the window's thread: a version another program put there while the
            // bytes were written is not replaced unseen.
            const auto stillCurrent = [&] {
                if (hook)
                    hook();
                const SafeFile::Stamp now = SafeFile::stampOf(dataFile);
                return !(expected.exists && now.exists && now != expected);
            };
            running->outcome = SafeFile::writeFileAtomically(
                dataFile,
                [&snapshot](const SafeFile::Sink &sink) { return DataFile::write(snapshot, sink); },
                previous, stillCurrent);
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
