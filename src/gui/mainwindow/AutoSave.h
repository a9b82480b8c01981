// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Saves the notebook soon after it changes: once the user has paused for a moment, at the latest
// after a longer while of continuous change, and when the window loses activation. Idle, it
// costs nothing: single-shot timers run only while there is something to save.
// A large notebook whose texts alone changed is saved to its journal (see NotebookStore), more
// often and at a few bytes' cost; its file is then written whole at the latest
// NotebookStore::FullSaveMs after its last full write.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class Notebook;
class NotebookStore;
class StoreQuestions;
class WindowPort;

class AutoSave final : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultQuietMs = 2000;
    static constexpr int DefaultLongestMs = 30000;
    // Between two saves to the journal at most, while typing goes on: what was typed is on disk
    // within about this time plus the write.
    static constexpr int JournalMs = 1000;

    // `busy` tells when a save must wait (a modal box, a menu); `silent` when it goes on without
    // showing its progress and without asking (an in-place entry runs: its prompt stays in
    // panel 1, and a save that would have to ask waits for the entry's end); `failed` shows why
    // the last save failed (panel 1), after the first failure has been put to the user.
    // Saves go through `store`; its questions go to `answers`, asked once per run of failures.
    AutoSave(Notebook &nb, NotebookStore &store, WindowPort &port, StoreQuestions &answers,
             std::function<bool()> busy, std::function<bool()> silent,
             std::function<void(const QString &reason)> failed, QObject *parent = nullptr);
    // Waits for its save still being written.
    ~AutoSave() override;

    // From now on changes are saved; what the notebook holds now counts as saved.
    void start();
    // A change happened: saves after a pause of the quiet interval, and at the latest the longest
    // interval after the first unsaved change.
    void noteChange();
    // The window lost activation: saves at once (as soon as nothing blocks).
    void noteDeactivated();
    // Saves now when there is something to save and nothing blocks; otherwise tries again after
    // the quiet interval while something blocks. The file is written on a thread of its own:
    // returns true only when the file already holds the notebook. A save that has to ask
    // (another program changed the file, or writing failed) asks from here, on the window's
    // thread, as every save does. Called while a save is being written, it saves once more as
    // soon as that one has ended.
    bool saveIfChanged();
    // Whether a save is being written on its own thread.
    bool writing() const { return m_writing; }
    // Waits for a save being written and takes in what came of it; true when the file then
    // holds the notebook.
    bool finishWriting();

    // Whether the file does not hold everything: also when the journal holds part of it.
    bool hasUnsaved() const;
    // A save made during an entry is under way: the window keeps the entry's prompt in panel 1
    // and its pointer as they are.
    bool savingSilently() const { return m_savingSilently; }
    bool failing() const { return m_failedOnce; }

    void setIntervals(int quietMs, int longestMs);
    int quietInterval() const { return m_quietMs; }
    int longestInterval() const { return m_longestMs; }
    QTimer *quietTimer() { return &m_quiet; }
    QTimer *longestTimer() { return &m_longest; }
    QTimer *fullTimer() { return &m_full; }

signals:
    // A save written on its own thread has ended, whatever came of it (tests wait for it).
    void written();

private:
    void writtenInBackground();
    bool saveInForeground(bool silent);
    // Whether the notebook changed since the last save (to the file or the journal).
    bool changed() const;
    // Keeps the full save due while the journal holds changes.
    void scheduleFull();

    Notebook &m_nb;
    NotebookStore &m_store;
    WindowPort &m_port;
    StoreQuestions &m_answers;
    std::function<bool()> m_busy;
    std::function<bool()> m_silent;
    std::function<void(const QString &)> m_failed;
    QTimer m_quiet;
    QTimer m_longest;
    QTimer m_full;
    // The full save is due: the next save writes the whole file.
    bool m_fullDue = false;
    int m_quietMs = DefaultQuietMs;
    int m_longestMs = DefaultLongestMs;
    quint64 m_savedCount = 0;
    bool m_started = false;
    bool m_saving = false;
    bool m_savingSilently = false;
    bool m_failedOnce = false;
    // The change counter when the last save failed.
    quint64 m_failedAt = 0;
    bool m_writing = false;
    bool m_writingSilently = false;
    // A save was asked for while one was written: one more follows it.
    bool m_again = false;
    // The next save is made on the window's thread, where it can ask.
    bool m_foreground = false;
};
