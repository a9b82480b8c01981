// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A task text as the data file holds it: kept as the file's own UTF-8 bytes (shared with the
// buffer the file was read into, already checked to be UTF-8) and decoded the first time it is
// needed. Loading a large notebook then costs little more than reading its bytes, and a text
// nobody changed is written back from the very bytes it was read from.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class StoredText
{
public:
    StoredText() = default;
    StoredText(const QString &text)
        : m_text(text)
    {
    }

    // Bytes `from` .. `from + size` of `source`, which must be valid UTF-8. `quoteFree` says
    // they hold no double quote (as a text read between two quotes of the file), so the writer
    // need not look for one to double.
    static StoredText fromUtf8(const QByteArray &source, qsizetype from, qsizetype size,
                               bool quoteFree = false);

    // The one decoding of a text's UTF-8 bytes, for texts read at once and texts read later
    // alike: a byte order mark is a character of the text, never a mark.
    static QString decodeUtf8(QByteArrayView bytes, bool *valid = nullptr);

    const QString &text() const
    {
        if (m_undecoded)
            decode();
        return m_text;
    }

    // The text for changing; from now on it is no longer the bytes it was read from, nor the
    // text its mark stood for.
    QString &edit()
    {
        if (m_undecoded)
            decode();
        m_source = QByteArray();
        m_quoteFree = false;
        m_mark = 0;
        return m_text;
    }

    // A mark the text box puts on a text whose editing history it keeps (0: none). It travels
    // with the text when tasks move; a text changed in place or stored anew has none, so a
    // history can never be shown with a text it does not belong to.
    quint64 mark() const { return m_mark; }
    void setMark(quint64 mark) { m_mark = mark; }

    // Whether both hold the same characters; compares bytes where both are bytes, and decodes
    // nothing for good.
    bool sameText(const StoredText &other) const;

    // The UTF-8 bytes of the unchanged text as read, or a null view once it was changed (or
    // when it never came from the file as UTF-8).
    QByteArrayView utf8() const
    {
        return m_source.isNull() ? QByteArrayView()
                                 : QByteArrayView(m_source).sliced(m_from, m_size);
    }
    bool hasUtf8() const { return !m_source.isNull(); }
    // Whether the bytes of `utf8()` are known to hold no double quote.
    bool utf8QuoteFree() const { return m_quoteFree; }

    // The buffer an unchanged text's bytes lie in, shared rather than copied, and the text's
    // place in it (a null buffer once changed): a reader on another thread keeps the bytes
    // alive without touching this object.
    struct SharedUtf8
    {
        QByteArray buffer;
        qsizetype from = 0;
        qsizetype size = 0;
    };
    SharedUtf8 sharedUtf8() const { return { m_source, m_from, m_size }; }

    // Lets the decoded characters of an unchanged text go (they are decoded again when needed),
    // so that looking at many texts does not keep a second copy of each.
    void releaseDecoded()
    {
        if (hasUtf8() && !m_undecoded && m_size > 0) {
            m_text = QString();
            m_undecoded = true;
        }
    }

    // The same text holding only its own bytes, so that keeping it (a deleted task, for taking
    // the delete back) does not keep alive the whole file it was read from.
    StoredText detachedFromFile() const;

    // Characters for a UTF-8 text not decoded yet, as many as its bytes (an upper bound).
    qsizetype sizeHint() const { return m_undecoded ? m_size : m_text.size(); }

    // Equal characters; the mark is bookkeeping, not content.
    bool operator==(const StoredText &other) const { return text() == other.text(); }

private:
    void decode() const;

    mutable QString m_text;
    QByteArray m_source;
    qsizetype m_from = 0;
    qsizetype m_size = 0;
    quint64 m_mark = 0;
    mutable bool m_undecoded = false;
    bool m_quoteFree = false;
};
