// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Texts kept as the file's UTF-8 bytes until they are needed.
#include "core/notebook/StoredText.h"

#include <QStringDecoder>

#include <cstring>

StoredText StoredText::fromUtf8(const QByteArray &source, qsizetype from, qsizetype size,
                                bool quoteFree)
{
    StoredText stored;
    // A null array would read as "changed": an empty text read from the file is still its bytes.
    stored.m_source = source.isNull() ? QByteArray("") : source;
    stored.m_from = from;
    stored.m_size = size;
    stored.m_undecoded = size > 0;
    stored.m_quoteFree = quoteFree;
    return stored;
}

QString StoredText::decodeUtf8(QByteArrayView bytes, bool *valid)
{
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8(bytes);
    if (valid)
        *valid = !utf8.hasError();
    return text;
}

void StoredText::decode() const
{
    m_text = decodeUtf8(utf8());
    m_undecoded = false;
}

bool StoredText::sameText(const StoredText &other) const
{
    if (hasUtf8() && other.hasUtf8()) {
        const QByteArrayView a = utf8();
        const QByteArrayView b = other.utf8();
        return a.size() == b.size() && std::memcmp(a.data(), b.data(), size_t(a.size())) == 0;
    }
    const auto characters = [](const StoredText &t) {
        return t.m_undecoded ? decodeUtf8(t.utf8()) : t.m_text;
    };
    return characters(*this) == characters(other);
}

StoredText StoredText::detachedFromFile() const
{
    if (!hasUtf8() || m_source.size() == m_size)
        return *this;
    StoredText own = fromUtf8(utf8().toByteArray(), 0, m_size, m_quoteFree);
    // Still the same text: the text box's history for it stays valid.
    own.m_mark = m_mark;
    return own;
}
