// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A text document's blocks joined into the stored form, without the plain-text substitutions.
#include "core/notebook/DocumentText.h"

#include <QTextBlock>
#include <QTextDocument>

namespace DocumentText {

// QTextDocument::toPlainText would turn no-break spaces into spaces and line separators into
// line feeds; a block's own text keeps every character, and only the breaks between blocks
// are the document's.
void walk(const QTextDocument &document, const std::function<void(QStringView)> &out)
{
    static constexpr char16_t LineEnd[] = u"\r\n";
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block != document.begin())
            out(QStringView(LineEnd, 2));
        const QString characters = block.text();
        if (!characters.isEmpty())
            out(characters);
    }
}

QString stored(const QTextDocument &document)
{
    QString text;
    // Every break between blocks grows by one character, from its separator to CR LF.
    text.reserve(document.characterCount() + document.blockCount());
    walk(document, [&text](QStringView piece) { text.append(piece); });
    return text;
}

QString storedFromRaw(QStringView raw)
{
    QString text;
    text.reserve(raw.size() + raw.count(QChar::ParagraphSeparator));
    for (;;) {
        const qsizetype end = raw.indexOf(QChar::ParagraphSeparator);
        if (end < 0) {
            text.append(raw);
            return text;
        }
        text.append(raw.first(end));
        text.append(u"\r\n");
        raw = raw.sliced(end + 1);
    }
}

} // namespace DocumentText
