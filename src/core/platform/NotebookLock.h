// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// One program per notebook: a lock held on the notebook's folder itself, and a local socket
// named after that folder's identity through which a later start reaches the holder.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <chrono>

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

    // Takes the notebook; when a living program holds it, asks that one to come to the front
    // and waits up to `answerTimeout`. The lock goes with this object or with the process,
    // however it ends, so no lock outlives its program.
    Claim claim(std::chrono::milliseconds answerTimeout = std::chrono::seconds(3));

    // The name of the holder's socket in the abstract namespace (without its leading zero
    // byte): the same for every path and runtime folder the notebook's folder is reached
    // through, and empty when the folder cannot be found.
    QByteArray serverName() const { return m_serverName; }

    // Closes the socket at once, so nothing of it waits for the end of the process.
    void release();

signals:
    // A later start asked this program to show its window.
    void activationRequested();

private:
    void listen();
    void answerConnection();
    bool askHolderToShow(std::chrono::milliseconds answerTimeout) const;

    class Caller;

    int m_folderFd = -1;
    QByteArray m_serverName;
    QSocketNotifier *m_server = nullptr;
    int m_serverFd = -1;
};
