// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// One program per notebook: a lock held on the notebook's folder itself, and a local socket
// named after that folder's identity through which a later start reaches the holder.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

class QSocketNotifier;

class NotebookLock final : public QObject
{
    Q_OBJECT

public:
    enum class Claim {
        Owned, // this program holds the notebook and answers later starts
        HandedOver, // the holder was asked to come to the front and said it did
        InUse, // another program holds the notebook and did not answer in time
        Unguarded, // the folder cannot be locked (no such folder, no lock support): go on
    };

    // `dataFile` is the notebook's file (it need not exist yet); its folder is what is locked.
    explicit NotebookLock(const QString &dataFile, QObject *parent = nullptr);
    ~NotebookLock() override;

    // What a later start may ask of the holder besides coming to the front: a group to select
    // and a task in it (both empty: nothing; the task empty: the group only).
    struct Selection
    {
        QString group;
        QString task;

        bool operator==(const Selection &) const = default;
    };

    // Takes the notebook; when a living program holds it, asks that one to come to the front
    // (and to show `selection`) and waits up to `answerTimeout`. The lock goes with this object
    // or with the process, however it ends, so no lock outlives its program.
    Claim claim(std::chrono::milliseconds answerTimeout = std::chrono::seconds(3),
                const Selection &selection = {});

    // The line a later start sends: "show" alone, or "select" with the group's and the task's
    // names as base64 of their UTF-8 (so any name fits on one line). A selection too long to
    // send is left out.
    static QByteArray requestLine(const Selection &selection);
    // What a line asks for; nothing when it is no request.
    static std::optional<Selection> parseRequestLine(const QByteArray &line);

    // The name of the holder's socket in the abstract namespace (without its leading zero
    // byte): the same for every path and runtime folder the notebook's folder is reached
    // through, and empty when the folder cannot be found.
    QByteArray serverName() const { return m_serverName; }

    // Closes the socket at once, so nothing of it waits for the end of the process.
    void release();

signals:
    // A later start asked this program to show its window, and `selection` in it.
    void activationRequested(const NotebookLock::Selection &selection);

private:
    void listen();
    void answerConnection();
    bool askHolderToShow(std::chrono::milliseconds answerTimeout, const QByteArray &request) const;

    class Caller;

    int m_folderFd = -1;
    QByteArray m_serverName;
    QSocketNotifier *m_server = nullptr;
    int m_serverFd = -1;
};
