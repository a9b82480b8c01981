// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What a rendered text may load: the program's own compiled-in resources and nothing else.
#pragma once

#include <QTextDocument>
#include <QUrl>
#include <QVariant>

// The answer to a rich text's request for a resource (a picture, a style sheet, a page). A name
// inside the program's own resources (":/..." or "qrc:/...") gets that resource; anything else
// (a relative or absolute path, a file: or network URL) gets an empty stand-in without a single
// file being opened: a blank picture, an empty style sheet, an empty page. The answer is never
// null, because a null answer sends Qt on to read the name from disk itself.
QVariant containedResource(int type, const QUrl &name);

// A document whose resources come only through containedResource(), so that no text it shows,
// whatever it names, makes the program open a file or a connection.
class ContainedTextDocument final : public QTextDocument
{
    Q_OBJECT

public:
    explicit ContainedTextDocument(QObject *parent = nullptr);

protected:
    QVariant loadResource(int type, const QUrl &name) override;
};
