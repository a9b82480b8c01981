// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The help viewer: a window of its own showing a help file's topics, with links between them.
#pragma once

#include "core/help/HelpDocument.h"
#include "core/help/HelpLookup.h"

#include <QStringList>
#include <QTextBrowser>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;

// Shows the topics and refuses everything else: nothing is read from outside the help file.
class HelpTopicBrowser final : public QTextBrowser
{
    Q_OBJECT

public:
    explicit HelpTopicBrowser(QWidget *parent = nullptr);
    void setTopics(const QList<HelpTopic> &topics) { m_topics = topics; }
    QVariant loadResource(int type, const QUrl &name) override;

private:
    QList<HelpTopic> m_topics;
};

class HelpViewer final : public QWidget
{
    Q_OBJECT

public:
    // Opens the contents of the help file NAME for the owner window: looks the name up, shows
    // the viewer beside the owner's main window and brings it to the front. One viewer serves
    // the whole program; it belongs to no other window, so it outlives the one that asked.
    // A bare name is looked for first in `notebookFolder` (when not empty), then where the
    // program is installed.
    static HelpViewer *openContents(const QString &name, QWidget *owner,
                                    const QString &notebookFolder = {});
    // The open viewer, or null.
    static HelpViewer *instance();
    // Replaces the folders a bare name is looked up in; an empty list returns to the usual ones.
    static void setSearchFoldersForTesting(const QStringList &folders);

    // The file shown, empty when the name was not found.
    QString filePath() const { return m_filePath; }
    QString currentTopic() const;
    void showTopic(const QString &id);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    HelpViewer();
    ~HelpViewer() override;
    void load(const QString &name, const QString &notebookFolder);
    void showMissing(const QString &name, const HelpLookup::Result &found);
    void placeBeside(QWidget *owner);
    // The size the window asks for: room for the page and for every topic title.
    QSize preferredSize() const;
    void followLink(const QUrl &url);
    void find(bool backward);
    void syncContents();
    void fitContentsList();

    QString m_name;
    QString m_folder;
    QString m_filePath;
    QList<HelpTopic> m_topics;
    QListWidget *m_contents = nullptr;
    HelpTopicBrowser *m_browser = nullptr;
    QPushButton *m_back = nullptr;
    QPushButton *m_forward = nullptr;
    QWidget *m_findBar = nullptr;
    QLineEdit *m_findEdit = nullptr;
    QLabel *m_note = nullptr;
};
