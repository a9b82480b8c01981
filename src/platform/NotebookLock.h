// One program per notebook: a lock file and a Unix socket named after the notebook's file.
#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

class QLockFile;
class QSocketNotifier;

class NotebookLock final : public QObject
{
    Q_OBJECT

public:
    enum class Claim {
        Owned, // this program holds the notebook and answers later starts
        HandedOver, // the holder was asked to come to the front and said it did
        InUse, // another program holds the notebook and did not answer in time
        Unguarded, // no lock can be made here (no writable folder): go on without one
    };

    // `dataFile` is the notebook's file (it need not exist yet). The lock and the server's
    // socket live in `lockFolder`; empty means the user's runtime folder, else the temp folder.
    explicit NotebookLock(const QString &dataFile, const QString &lockFolder = QString(),
                          QObject *parent = nullptr);
    ~NotebookLock() override;

    // Takes the notebook, taking over a lock whose program is gone; when a living program
    // holds it, asks that one to come to the front and waits up to `answerTimeout`.
    Claim claim(std::chrono::milliseconds answerTimeout = std::chrono::seconds(3));

    QString lockFilePath() const;
    QString serverName() const;

    // The same for every start on the same file by the same user, whatever the current folder
    // or symbolic links the path took.
    static QString notebookKey(const QString &dataFile);

signals:
    // A later start asked this program to show its window.
    void activationRequested();

private:
    bool takeLock();
    void listen();
    void answerConnection();
    bool askHolderToShow(std::chrono::milliseconds answerTimeout) const;

    QString m_key;
    QString m_folder;
    class Caller;

    std::unique_ptr<QLockFile> m_lock;
    QSocketNotifier *m_server = nullptr;
    int m_serverFd = -1;
    QString m_serverPath;
};
