// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Following the data file: a quiet reload, a merge with the unsaved edits, or the question
// asked before a save where no merge keeps everything; conflict copies merged in.
#include "gui/mainwindow/FileFollower.h"

#include "core/notebook/ConflictCopies.h"
#include "core/notebook/DataFile.h"
#include "core/notebook/Notebook.h"
#include "core/notebook/NotebookMerge.h"
#include "core/notebook/NotebookStore.h"
#include "core/notebook/SafeFile.h"
#include "core/notebook/VisibleText.h"
#include "core/operations/NotebookHistory.h"
#include "gui/mainwindow/AutoSave.h"
#include "gui/mainwindow/MainWindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

namespace {

QString timeLabel(const QDateTime &when)
{
    return when.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString stampKey(const QString &path)
{
    const SafeFile::Stamp stamp = SafeFile::stampOf(path);
    return path + QStringLiteral("|%1|%2|%3").arg(stamp.size).arg(stamp.mtimeSec).arg(stamp.inode);
}

} // namespace

FileFollower::FileFollower(Notebook &nb, NotebookStore &store, MainWindow &window,
                           std::function<void(const QString &, const QString &)> notify,
                           QObject *parent)
    : QObject(parent)
    , m_nb(nb)
    , m_store(store)
    , m_window(window)
    , m_notify(std::move(notify))
{
    m_soon.setSingleShot(true);
    m_soon.setObjectName(QStringLiteral("FileFollowerSoon"));
    connect(&m_soon, &QTimer::timeout, this, &FileFollower::check);
    // Sync engines replace the file by renaming another over it: the folder's change tells of
    // that, and the new file is watched again at the next look.
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, [this] { m_soon.start(SettleMs); });
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this,
            [this] { m_soon.start(SettleMs); });
}

void FileFollower::start()
{
    watch();
    m_soon.start(0);
}

void FileFollower::watch()
{
    const QString file = m_store.dataFile();
    const QString folder = QFileInfo(file).absolutePath();
    if (!m_watcher.directories().contains(folder))
        m_watcher.addPath(folder);
    if (!m_watcher.files().contains(file) && QFileInfo::exists(file))
        m_watcher.addPath(file);
}

bool FileFollower::busy() const
{
    // A save under way may have had its box answered without the answer acted on yet: the file
    // is not the one the store knows, and looking at it now would take the save's question
    // for a new change.
    return QApplication::activeModalWidget() || QApplication::activePopupWidget()
        || m_window.entryRunning() || m_store.saving();
}

void FileFollower::check()
{
    watch();
    if (busy()) {
        m_soon.start(RetryMs);
        return;
    }
    followFile();
    // Copies are merged into the notebook as the file holds it, never past a version not yet
    // looked at, nor while the engine has moved the file away to put another in its place: a
    // copy is removed only once the file holds everything it held.
    if (m_store.fileIsCurrent())
        mergeCopies();
    else if (!m_soon.isActive())
        m_soon.start(RetryMs);
    watch();
    emit checked();
}

void FileFollower::tell(const QString &status)
{
    m_window.setStatusText(visibleOneLine(status));
}

FileFollower::Place FileFollower::place() const
{
    Place here;
    here.groupPosition = m_window.selectedGroup();
    const int t = m_window.selectedTask();
    if (here.groupPosition >= 1 && here.groupPosition <= m_nb.GroupCount) {
        here.group = m_nb.GroupName(here.groupPosition);
        if (t >= 1 && t <= m_nb.TaskCount(here.groupPosition))
            here.task = m_nb.TaskName(here.groupPosition, t);
    }
    const QPlainTextEdit *text = m_window.textBox();
    here.cursor = text->textCursor().position();
    here.anchor = text->textCursor().anchor();
    here.scroll = text->verticalScrollBar()->value();
    return here;
}

// The same group and task by name where they still exist, and in the same task the cursor
// and the scroll position.
void FileFollower::showAgain(const Place &here)
{
    int g = qBound(1, here.groupPosition, int(m_nb.GroupCount));
    for (int i = 1; i <= m_nb.GroupCount; ++i) {
        if (m_nb.GroupName(i) == here.group) {
            g = i;
            break;
        }
    }
    bool sameTask = false;
    if (m_nb.GroupName(g) == here.group) {
        for (int t = 1; t <= m_nb.TaskCount(g); ++t) {
            if (m_nb.TaskName(g, t) == here.task) {
                m_nb.CurrentTask(g) = qint16(t);
                sameTask = true;
                break;
            }
        }
    }
    m_window.FillGroupTabs();
    m_window.selectGroup(g);
    if (!sameTask)
        return;
    QPlainTextEdit *text = m_window.textBox();
    const int length = text->document()->characterCount() - 1;
    QTextCursor cursor(text->document());
    cursor.setPosition(qBound(0, here.anchor, length));
    cursor.setPosition(qBound(0, here.cursor, length), QTextCursor::KeepAnchor);
    text->setTextCursor(cursor);
    text->verticalScrollBar()->setValue(here.scroll);
}

void FileFollower::followFile()
{
    if (!m_store.changedByAnotherProgram())
        return;
    Notebook theirs;
    const NotebookStore::OtherVersion other = m_store.readOtherVersion(theirs);
    if (!other.ok) {
        // Perhaps still being written; looked at again shortly.
        m_soon.start(RetryMs * 2);
        return;
    }
    if (!other.changed)
        return;
    m_window.flushEdits();
    const Place here = place();
    AutoSave *autoSave = m_window.autoSave();
    if (!autoSave || !autoSave->hasUnsaved()) {
        UnattendedAnswers quiet;
        if (!m_store.LoadData(m_nb, m_window, quiet))
            return;
        m_window.history().notebookReplaced();
        showAgain(here);
        if (autoSave)
            autoSave->start();
        tell(QCoreApplication::translate("FileFollower", "Reloaded: changed on another machine"));
        return;
    }
    const std::optional<Notebook> base = m_store.mergeBase().recall();
    const QString label = timeLabel(other.modified);
    NotebookMerge::Result merged = base ? NotebookMerge::merge(*base, m_nb, theirs, label)
                                        : NotebookMerge::mergeTwoWay(m_nb, theirs, label);
    if (!merged.merged) {
        // The question asked before a save: load the other version, or keep it beside the
        // notebook as Jottero.dat.other; either way nothing is lost.
        autoSave->saveIfChanged();
        return;
    }
    // The steps taken so far refer to positions the merge may have changed.
    m_window.history().notebookReplaced();
    m_nb.replaceWith(std::move(merged.notebook));
    // The merged notebook is in neither file until it is saved; an end before that must write it.
    m_nb.contentChanged();
    showAgain(here);
    // What the other machine wrote is kept as the previous version.
    m_store.adoptOtherVersion(other);
    if (!m_store.SaveData(m_nb, m_window, KeepPrevious::Yes))
        return;
    autoSave->start();
    QString status = QCoreApplication::translate("FileFollower",
                                                 "Merged: changed here and on another machine");
    if (!merged.conflicts.isEmpty())
        status += QCoreApplication::translate("FileFollower", "; both versions kept in %1")
                      .arg(merged.conflicts.join(QStringLiteral(", ")));
    tell(status);
}

// A conflict copy is one machine's version that lost a race with another's: both were made
// from a version this program read or wrote before. The newest such remembered version that is
// neither the copy nor the file as it is now (the current base: copies are merged only while the
// file is the one last read or written) is taken for it; without one the merge is two-way. The
// notebook itself is not compared: the selection it holds may differ from the file's.
std::optional<Notebook> FileFollower::baseOfCopy(const QByteArray &copy) const
{
    const std::optional<Notebook> current = m_store.mergeBase().recall();
    const QByteArray now = current ? DataFile::write(*current) : QByteArray();
    const QList<Notebook> bases = m_store.mergeBase().earlier();
    for (const Notebook &base : bases) {
        const QByteArray bytes = DataFile::write(base);
        if (bytes != copy && bytes != now)
            return base;
    }
    return std::nullopt;
}

void FileFollower::mergeCopies()
{
    const QStringList copies = ConflictCopies::find(QFileInfo(m_store.dataFile()).absolutePath());
    // Said together at the end, so one copy's report does not hide another's.
    QStringList said;
    const auto report = [this, &said] {
        if (!said.isEmpty())
            tell(said.join(QStringLiteral("; ")));
    };
    for (const QString &path : copies) {
        const QString name = QFileInfo(path).fileName();
        const QString key = stampKey(path);
        if (m_reported.contains(key))
            continue;
        const SafeFile::ReadOutcome read = SafeFile::readRegularFile(path);
        Notebook theirs;
        QString error = read.error;
        if (!read.ok || !DataFile::read(read.bytes, theirs, &error)) {
            m_reported.insert(key);
            said.append(QCoreApplication::translate(
                            "FileFollower", "Conflict copy %1 left alone: it cannot be read (%2)")
                            .arg(name, error));
            continue;
        }
        m_window.flushEdits();
        const QString label = timeLabel(QFileInfo(path).lastModified());
        NotebookMerge::Result merged;
        if (const std::optional<Notebook> base = baseOfCopy(read.bytes))
            merged = NotebookMerge::merge(*base, m_nb, theirs, label);
        if (!merged.merged)
            merged = NotebookMerge::mergeTwoWay(m_nb, theirs, label);
        if (!merged.merged) {
            m_reported.insert(key);
            said.append(
                QCoreApplication::translate("FileFollower", "Conflict copy %1 left alone: %2")
                    .arg(name, merged.reason));
            continue;
        }
        if (DataFile::write(merged.notebook) != DataFile::write(m_nb)) {
            const Place here = place();
            m_window.history().notebookReplaced();
            m_nb.replaceWith(std::move(merged.notebook));
            m_nb.contentChanged();
            showAgain(here);
            if (!m_store.SaveData(m_nb, m_window, KeepPrevious::Yes)) {
                report();
                return;
            }
            if (m_window.autoSave())
                m_window.autoSave()->start();
        }
        // Kept in the version history as well, then removed, so that the engine removes it on
        // the other machines too. A copy the engine changed meanwhile is looked at again.
        if (SafeFile::stampOf(path) != read.stamp)
            continue;
        VersionHistory history = m_store.versions();
        const QString failure = history.keep(read.bytes, QDateTime::currentDateTime());
        if (!failure.isEmpty())
            qWarning("A conflict copy was not kept in the history: %s", qPrintable(failure));
        QFile::remove(path);
        const QString status
            = QCoreApplication::translate("FileFollower", "Merged conflict copy %1").arg(name);
        said.append(status);
        if (m_notify)
            m_notify(QString::fromLatin1("Jottero"), status);
    }
    report();
}
