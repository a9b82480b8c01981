// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Cutting the help file into topics; pure text functions, shared by the viewer and its tests.
#include "core/help/HelpDocument.h"

#include <QRegularExpression>

namespace {

// Lowercases the title, keeps letters and digits, and turns each run of anything else into one
// hyphen; a run at the start adds nothing because the id is still empty. "Alerts & Sounds!" gives
// "alerts-sounds", and a title without letters or digits gives an empty id.
QString idFromTitle(const QString &title)
{
    QString id;
    for (const QChar c : title.toLower()) {
        if (c.isLetterOrNumber())
            id += c;
        else if (!id.isEmpty() && !id.endsWith(QLatin1Char('-')))
            id += QLatin1Char('-');
    }
    while (id.endsWith(QLatin1Char('-')))
        id.chop(1);
    return id;
}

} // namespace

QList<HelpTopic> parseHelpDocument(const QString &text)
{
    // The lazy title capture leaves trailing blanks and the optional {#id} to the later groups. An
    // id holding a space does not match that group, so it stays part of the title.
    static const QRegularExpression heading(
        QStringLiteral("^#[ \\t]+(.*?)(?:[ \\t]*\\{#([A-Za-z0-9_-]+)\\})?[ \\t]*$"));
    QList<HelpTopic> topics;
    QString body;
    // Normalising CR LF first keeps a trailing carriage return out of titles and topic text.
    const QStringList lines = QString(text)
                                  .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                                  .split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const QRegularExpressionMatch match = heading.match(line);
        if (match.hasMatch()) {
            HelpTopic topic;
            topic.title = match.captured(1);
            // An explicit id wins. Equal titles get equal ids, and nothing here makes them differ.
            topic.id = match.captured(2).isEmpty() ? idFromTitle(topic.title) : match.captured(2);
            topic.markdown = QStringLiteral("# ") + topic.title + QLatin1Char('\n');
            topics << topic;
        } else if (!topics.isEmpty()) {
            topics.last().markdown += line + QLatin1Char('\n');
        } else {
            // Text before the first heading collects here and is used only when the file has no
            // heading at all.
            body += line + QLatin1Char('\n');
        }
    }
    // A headingless file holding only blanks yields no topics.
    if (topics.isEmpty() && !body.trimmed().isEmpty())
        topics << HelpTopic { QStringLiteral("help"), QStringLiteral("Help"), body };
    return topics;
}

QStringList helpLinkTargets(const QString &markdown)
{
    // A target must have no blanks, so a link with a quoted title after its URL is not matched.
    static const QRegularExpression link(QStringLiteral("\\]\\(([^)\\s]*)\\)"));
    QStringList targets;
    for (const QRegularExpressionMatch &match : link.globalMatch(markdown))
        targets << match.captured(1);
    return targets;
}
