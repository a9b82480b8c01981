// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The help file's format: Markdown text cut into topics by level-one headings.
//
// A topic starts at a line "# Title {#id}" and runs to the next such line; links between topics
// are ordinary Markdown links to "#id". Text before the first heading is a note for whoever
// reads the file as plain text and is not shown.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct HelpTopic
{
    QString id;
    QString title;
    QString markdown; // the heading (without its id) and the topic's text
};

// The topics of a help file, in file order. A heading without an id gets one made from its
// title; a file without headings becomes a single topic holding all of it.
QList<HelpTopic> parseHelpDocument(const QString &text);

// Every link target written in a topic's Markdown, as it stands ("#alerts", "https://...").
QStringList helpLinkTargets(const QString &markdown);
