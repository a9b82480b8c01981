// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Finding tasks by words: folding that ignores case and Latin accents, queries, and a search of
// the whole notebook that scans the texts' stored UTF-8 bytes rather than decoding them.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>

class Notebook;

namespace NotebookSearch {

// What a query looks for, each part folded: every word, and every phrase typed in double
// quotes as one part. A task is found when it holds all of them.
struct Query
{
    QString typed;
    QList<QByteArray> terms;
    bool isEmpty() const { return terms.isEmpty(); }
};
Query parseQuery(const QString &typed);

// Text folded for comparing: lower case, accents taken off Latin letters (é, Ç, ø -> e, c, o;
// ß, æ, œ -> ss, ae, oe), combining marks dropped; UTF-8.
QByteArray fold(QStringView text);

// A stretch of a text in UTF-16 units.
struct Span
{
    qsizetype start = 0;
    qsizetype length = 0;
    bool operator==(const Span &) const = default;
};

// Every place in `text` where one of the query's parts is found, in order, none overlapping.
QList<Span> matchesIn(QStringView text, const Query &query);

// One task as the search reads it, taken on the interface thread; the texts share their
// buffers with the notebook, so taking it copies nothing large.
struct TaskEntry
{
    int group = 0;
    int task = 0;
    QString groupName;
    QString taskName;
    // The text's UTF-8 bytes as the file held them (bytes from..from+size of utf8), or, for a
    // text changed since, its characters.
    QByteArray utf8;
    qsizetype from = 0;
    qsizetype size = 0;
    QString text;
    bool hasUtf8 = false;
};
struct Snapshot
{
    QList<TaskEntry> tasks;
    // The notebook's change count when it was taken: results are current while it holds.
    quint64 changeCount = 0;
};
// The notebook's tasks in tab order. The caller stores a pending edit of the text box first.
Snapshot takeSnapshot(const Notebook &nb);

// One found task, for showing: where the parts are found in its names, and a short piece of
// its text around the first match with every match in that piece.
struct Hit
{
    int group = 0;
    int task = 0;
    QString groupName;
    QString taskName;
    QList<Span> groupNameMatches;
    QList<Span> taskNameMatches;
    // The first match in the stored text, or length 0 when only the names hold the parts.
    Span firstTextMatch;
    QString snippet;
    QList<Span> snippetMatches;
};

// Searches snapshots, keeping each text's folded form while the text stays the same, so a
// keystroke costs a scan of folded bytes rather than a decoding of the notebook. Not shared
// between threads: one searcher lives on one thread.
class Searcher
{
public:
    // The found tasks in tab order. `cancelled`, asked between tasks, ends the search early
    // (the result is then incomplete and meant to be dropped).
    QList<Hit> search(const Snapshot &snapshot, const Query &query,
                      const std::function<bool()> &cancelled = {});

    // Folds the texts of `snapshot` ahead of a search, so that the first key typed finds them
    // folded already.
    void prepare(const Snapshot &snapshot, const std::function<bool()> &cancelled = {});

private:
    struct Folded
    {
        QByteArray utf8Holder;
        QString textHolder;
        qsizetype sourceSize = 0;
        QByteArray folded;
        // Every few kilobytes: the folded offset and the source offsets (bytes, UTF-16 units)
        // where a character begins there, so a folded offset maps back with a short walk.
        struct Mark
        {
            qsizetype folded, sourceByte, sourceUnit;
        };
        QList<Mark> marks;
        quint64 usedIn = 0;
    };
    const Folded &foldedText(const TaskEntry &entry);
    Hit describe(const TaskEntry &entry, const Folded *folded, qsizetype firstFolded,
                 qsizetype firstFoldedEnd, const Query &query) const;

    QHash<const void *, Folded> m_cache;
    quint64 m_round = 0;
};

// Plain search, for tests and for a caller that can wait: the found tasks of `nb`.
QList<Hit> searchNotebook(const Notebook &nb, const QString &typed);

} // namespace NotebookSearch
