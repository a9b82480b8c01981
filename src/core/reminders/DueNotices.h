// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Which tasks a desktop notification tells about, what it says, and the record that keeps a
// task from being told twice on one day.
#pragma once

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class Notebook;

// A task that is due today or overdue (and not ignored by the overdue grace period).
struct DueTask
{
    int group = 0;
    int task = 0;
    QString groupName;
    QString taskName;
    bool overdue = false;

    // Names the task across loads and reorders: its group's name and its own.
    QString key() const;
};

// The due tasks of the notebook in tab order.
QList<DueTask> dueTasks(const Notebook &nb);

// One notification's title and body, already escaped for servers that read markup.
struct NoticeText
{
    QString title;
    QString body;
};

// More than this many due tasks at once are told in one summary.
inline constexpr int MostSingleNotices = 3;

NoticeText noticeFor(const DueTask &task);
NoticeText summaryFor(const QList<DueTask> &tasks);

// Notification bodies may be read as markup: user text shows literally with <, > and &
// escaped.
QString escapeForNotice(const QString &text);

// The tasks told about on one day, kept in a small file of their own.
class NoticeRecord
{
public:
    // `file` lies in the state folder; a missing or unreadable file is an empty record.
    explicit NoticeRecord(QString file);

    // The keys told on `day`; a record from an earlier day counts as empty.
    QSet<QString> toldOn(const QDate &day) const;
    // Adds `keys` to what was told on `day` and writes the file atomically; false when it
    // could not be written (the notices were posted anyway).
    bool add(const QDate &day, const QStringList &keys);

    // The record's file for a notebook: named by a hash of the notebook's canonical path under
    // `stateFolder`.
    static QString fileFor(const QString &stateFolder, const QString &canonicalDataPath);

private:
    QString m_file;
};
