// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Writer and reader of the data file's comma-separated items.
#include "core/notebook/DataFile.h"

#include "core/notebook/FileBytes.h"
#include "core/notebook/Utf8Check.h"
#include "core/notebook/VisibleText.h"

#include <QCoreApplication>
#include <QFileDevice>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace {

// Writes the items of the file into a buffer, each text converted once. With a sink, the
// buffer is handed on whenever it holds a chunk, so a large notebook is never held twice.
//
// With a sink, texts still held as the bytes they were read from are not copied at all where
// the file goes on as it was read: a run of the read buffer stays open while every byte written
// after it equals the bytes that follow it there, and a long run is handed to the sink straight
// from the read buffer. A notebook saved as it was loaded is then written from its own bytes.
class ItemWriter
{
public:
    explicit ItemWriter(qsizetype expectedSize) { m_out.reserve(expectedSize); }
    explicit ItemWriter(const DataFile::Sink &sink)
        : m_sink(&sink)
    {
        m_out.reserve(InitialRoom);
    }

    void integer(qint16 value)
    {
        separate();
        m_out += QByteArray::number(value);
    }

    void boolean(qint16 value)
    {
        separate();
        m_out += value ? QByteArrayView("#TRUE#") : QByteArrayView("#FALSE#");
    }

    // A double quote has no other way into the format: doubling it keeps the item whole, and
    // texts without one are written exactly as before.
    void string(QStringView text)
    {
        separate();
        m_out += '"';
        utf8Quoted(text);
        m_out += '"';
    }

    // A text still held as the bytes it was read from is written as those bytes: they are
    // what its conversion would give, as UTF-8 round-trips exactly.
    void text(const StoredText &text)
    {
        if (!text.hasUtf8()) {
            string(text.text());
            return;
        }
        separate();
        m_out += '"';
        if (m_sink && text.utf8QuoteFree()) {
            continueRun(text.sharedUtf8());
        } else {
            QByteArrayView bytes = text.utf8();
            while (!bytes.isEmpty()) {
                const qsizetype n = qMin(Slice, bytes.size());
                if (text.utf8QuoteFree())
                    m_out += bytes.first(n);
                else
                    appendDoublingQuotes(bytes.first(n));
                bytes = bytes.sliced(n);
                handOn();
            }
        }
        m_out += '"';
    }

    void date(const QDate &date)
    {
        separate();
        const QDate d = date.isValid() ? date : ZeroDate;
        m_out += '#';
        m_out += d.toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
        m_out += '#';
    }

    void endLine()
    {
        m_out += "\r\n";
        m_lineStart = true;
        handOn();
    }

    QByteArray take() { return std::move(m_out); }

    // Hands the rest to the sink; false when the sink failed now or earlier.
    bool finish()
    {
        closeRun();
        if (!m_out.isEmpty())
            give(m_out);
        m_out.clear();
        return !m_failed;
    }

private:
    static constexpr qsizetype Chunk = 1024 * 1024;
    static constexpr qsizetype Slice = 16 * 1024;
    static constexpr qsizetype InitialRoom = 64 * 1024;
    // A run shorter than this is copied: handing it on alone would only add a write.
    static constexpr qsizetype DirectRun = 64 * 1024;
    // Bytes written after an open run that still match what follows it; past this many the
    // file has surely moved on from the read buffer.
    static constexpr qsizetype MostAfterRun = 64 * 1024;

    void separate()
    {
        if (!m_lineStart)
            m_out += ',';
        m_lineStart = false;
    }

    // Hands `bytes` to the sink in pieces of at most a chunk. After a failure the rest is only
    // dropped: the save is lost either way.
    void give(QByteArrayView bytes)
    {
        while (!bytes.isEmpty() && !m_failed) {
            const qsizetype n = qMin(Chunk, bytes.size());
            if (!(*m_sink)(bytes.first(n)))
                m_failed = true;
            bytes = bytes.sliced(n);
        }
    }

    void handOn()
    {
        if (!m_sink)
            return;
        if (!m_run.buffer.isNull()) {
            // While a run is open, m_out holds only what was written after it.
            if (m_out.size() <= MostAfterRun)
                return;
            closeRun();
        }
        if (m_out.size() < Chunk)
            return;
        give(m_out);
        // Emptied, not freed: the next chunk reuses the room it grew to.
        m_out.resize(0);
    }

    // Writes the bytes of `text` (no quote among them): the open run grows by them when the
    // read buffer goes on with exactly what was written since the run, then with them;
    // otherwise the open run ends and they start a new one.
    void continueRun(const StoredText::SharedUtf8 &text)
    {
        if (!m_run.buffer.isNull()) {
            const qsizetype end = m_run.from + m_run.size;
            if (text.buffer.constData() == m_run.buffer.constData()
                && end + m_out.size() == text.from
                && std::memcmp(m_run.buffer.constData() + end, m_out.constData(),
                               size_t(m_out.size()))
                    == 0) {
                m_run.size = text.from + text.size - m_run.from;
                m_out.resize(0);
                return;
            }
            closeRun();
        }
        // What was written before the run waits in m_beforeRun; m_out gathers what follows.
        m_out.swap(m_beforeRun);
        m_out.resize(0);
        m_run = text;
    }

    // Ends the open run: a long one is handed on from the read buffer itself, a short one is
    // copied; either way the bytes keep their order.
    void closeRun()
    {
        if (m_run.buffer.isNull())
            return;
        const QByteArrayView run = QByteArrayView(m_run.buffer).sliced(m_run.from, m_run.size);
        if (run.size() >= DirectRun) {
            give(m_beforeRun);
            give(run);
        } else {
            m_beforeRun += run;
            m_beforeRun += m_out;
            m_out.swap(m_beforeRun);
        }
        m_beforeRun.resize(0);
        m_run = StoredText::SharedUtf8();
    }

    // Converts in slices, each through a small reused temporary that stays in the cache, so no
    // copy of a whole large text is ever made; a slice never ends between the two halves of a
    // surrogate pair. (toUtf8 is the conversion the file has always used: it writes '?' for a
    // lone surrogate, where the general encoder would write U+FFFD.) A quote is one byte in
    // UTF-8 and never part of another character, so it is doubled in the converted bytes.
    void utf8Quoted(QStringView text)
    {
        while (!text.isEmpty()) {
            qsizetype n = qMin(Slice, text.size());
            if (n < text.size() && text[n - 1].isHighSurrogate())
                --n;
            m_slice = text.first(n).toUtf8();
            appendDoublingQuotes(m_slice);
            text = text.sliced(n);
            handOn();
        }
    }

    void appendDoublingQuotes(QByteArrayView bytes)
    {
        if (!std::memchr(bytes.constData(), '"', size_t(bytes.size()))) {
            m_out += bytes;
            return;
        }
        // Room for the worst case, every byte a quote, then trimmed to what was written.
        const qsizetype start = m_out.size();
        m_out.resize(start + bytes.size() * 2);
        char *out = m_out.data() + start;
        for (const char c : bytes) {
            *out++ = c;
            if (c == '"')
                *out++ = '"';
        }
        m_out.truncate(out - m_out.constData());
    }

    QByteArray m_out;
    QByteArray m_slice;
    // The open run of a read buffer, and what was written before it and not handed on yet.
    StoredText::SharedUtf8 m_run;
    QByteArray m_beforeRun;
    const DataFile::Sink *m_sink = nullptr;
    bool m_lineStart = true;
    bool m_failed = false;
};

void headerItems(ItemWriter &out, qint16 groupCount, const Notebook &nb)
{
    out.integer(groupCount);
    out.string(nb.TextFontName);
    out.integer(nb.TextFontSize);
    out.boolean(nb.TextFontBold);
    out.boolean(nb.TextFontItalic);
    out.integer(nb.IgnoreAlerts);
    out.integer(nb.DeleteTasks);
}

void defaultGroupItems(ItemWriter &out)
{
    out.integer(1);
    out.string(u"Group 1");
    out.integer(1);
    out.string(u"Task 1");
    out.date(NoAlertDate);
    out.string(QStringView());
}

// Characters 0x80..0x9F of Windows-1252; the rest of the upper half matches Latin-1.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString fromCp1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    for (const char byte : bytes) {
        const auto c = static_cast<unsigned char>(byte);
        *out++ = (c >= 0x80 && c < 0xA0) ? Cp1252High[c - 0x80] : char16_t(c);
    }
    return text;
}

constexpr char Utf8Bom[] = "\xEF\xBB\xBF";

// An item's bytes as text: UTF-8 when they are valid UTF-8, otherwise Windows-1252. Decided for
// each item on its own, so one item written by another editor cannot turn every other text of
// the file into something else. A byte order mark inside an item is a character of it.
bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; });
}

QString decodeItem(QByteArrayView bytes)
{
    // Most items (numbers, dates, flags, many names) are ASCII, the same in every encoding.
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    bool valid = true;
    QString text = StoredText::decodeUtf8(bytes, &valid);
    return valid ? text : fromCp1252(bytes);
}

// Hands out the items of the file one at a time; a comma or a line end ends an item. Works on
// the bytes: every character that ends or quotes an item is ASCII, one byte that is never part
// of another character in UTF-8 or in Windows-1252, so each text is only checked, or decoded
// once. Line numbers are worked out only for an error message.
class ItemReader
{
public:
    explicit ItemReader(const QByteArray &bytes)
        : m_source(bytes)
        , m_bytes(bytes)
    {
        // The mark some editors put first says only that the file is UTF-8.
        if (m_bytes.startsWith(QByteArrayView(Utf8Bom)))
            m_pos = 3;
        m_start = m_pos;
        // Every delimiter is ASCII, which valid UTF-8 never holds inside a character: when the
        // whole file is UTF-8, so is each of its items, and one check of all the bytes at once
        // (much faster than many short ones) answers for all of them.
        m_allUtf8 = Utf8Check::isValid(m_bytes);
    }

    struct Item
    {
        QString text;
        // A quoted UTF-8 text read with `keepBytes`: its bytes, not decoded.
        StoredText stored;
        bool quoted = false;
        qsizetype start = 0;
        int loneCarriageReturns = 0;
        // An unquoted item of ASCII bytes read without `decodePlain`: its bytes, trimmed, with
        // `text` not made yet (see textOf).
        QByteArrayView plain;
        bool plainOnly = false;
    };

    // The item's text, made from its bytes when it was read without it.
    static const QString &textOf(Item &item)
    {
        if (item.plainOnly) {
            item.text = QString::fromLatin1(item.plain);
            item.plainOnly = false;
        }
        return item.text;
    }

    // The line that `position` is on, counted as the items were read: every line feed, and a
    // carriage return that ends an item without a line feed after it.
    int lineAt(qsizetype position, int loneCarriageReturns) const
    {
        const QByteArrayView before = m_bytes.sliced(m_start, position - m_start);
        return 1 + loneCarriageReturns + int(std::count(before.begin(), before.end(), '\n'));
    }
    int line(const Item &item) const { return lineAt(item.start, item.loneCarriageReturns); }

    // With `keepBytes`, a quoted text that is UTF-8 is handed out as its checked bytes in
    // `stored`; any other item is decoded into `text`.
    // Without `decodePlain`, an unquoted item of ASCII bytes is handed out as those bytes
    // only, for the numbers, dates and flags that need no text.
    bool next(Item &item, QString *error, bool keepBytes = false, bool decodePlain = true)
    {
        skipBlanks();
        item.text.clear();
        item.plain = QByteArrayView();
        item.plainOnly = false;
        item.stored = StoredText();
        item.quoted = false;
        item.start = m_pos;
        item.loneCarriageReturns = m_loneCarriageReturns;
        if (!have(m_pos)) {
            *error = QCoreApplication::translate(
                         "DataFile", "the data file ends before its last item (line %1)")
                         .arg(lineAt(m_pos, m_loneCarriageReturns));
            return false;
        }
        if (m_bytes[m_pos] == '"') {
            item.quoted = true;
            ++m_pos;
            const qsizetype close = find('"', m_pos);
            if (close < 0)
                return neverClosed(item, error);
            if (have(close + 1) && m_bytes[close + 1] == '"') {
                // A doubled quote stands for one: gather the pieces, then decode them once.
                QByteArray joined;
                for (;;) {
                    const qsizetype end = find('"', m_pos);
                    if (end < 0)
                        return neverClosed(item, error);
                    joined += slice(m_pos, end);
                    m_pos = end + 1;
                    if (have(m_pos) && m_bytes[m_pos] == '"') {
                        joined += '"';
                        ++m_pos;
                        continue;
                    }
                    break;
                }
                if (keepBytes && isUtf8(joined))
                    item.stored = StoredText::fromUtf8(joined, 0, joined.size());
                else
                    item.text = decodeItem(joined);
            } else {
                if (keepBytes && isUtf8(slice(m_pos, close)))
                    item.stored = StoredText::fromUtf8(m_source, m_pos, close - m_pos, true);
                else
                    item.text = decodeItem(slice(m_pos, close));
                m_pos = close + 1;
            }
            skipBlanks();
            if (have(m_pos) && !isDelimiter(m_bytes[m_pos])) {
                *error = QCoreApplication::translate(
                             "DataFile",
                             "line %1 of the data file has characters after a closing "
                             "quote")
                             .arg(lineAt(m_pos, m_loneCarriageReturns));
                return false;
            }
        } else {
            const qsizetype start = m_pos;
            while (have(m_pos) && !isDelimiter(m_bytes[m_pos]))
                ++m_pos;
            const QByteArrayView bytes = slice(start, m_pos);
            if (!decodePlain && isAscii(bytes)) {
                item.plain = trimmedAscii(bytes);
                item.plainOnly = true;
            } else {
                item.text = decodeItem(bytes).trimmed();
            }
        }
        skipDelimiter();
        return true;
    }

private:
    static bool isDelimiter(char c) { return c == ',' || c == '\r' || c == '\n'; }

    // What QString::trimmed takes off ASCII text: tab, line feed, vertical tab, form feed,
    // carriage return and space.
    static bool isAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
    static QByteArrayView trimmedAscii(QByteArrayView bytes)
    {
        while (!bytes.isEmpty() && isAsciiSpace(bytes.front()))
            bytes = bytes.sliced(1);
        while (!bytes.isEmpty() && isAsciiSpace(bytes.back()))
            bytes.chop(1);
        return bytes;
    }

    // Whether a piece is UTF-8, without decoding it; the same verdict the decoder gives.
    bool isUtf8(QByteArrayView piece) const { return m_allUtf8 || Utf8Check::isValid(piece); }

    qsizetype find(char c, qsizetype from) const
    {
        const void *hit = std::memchr(m_bytes.data() + from, c, size_t(m_bytes.size() - from));
        return hit ? static_cast<const char *>(hit) - m_bytes.data() : -1;
    }

    QByteArrayView slice(qsizetype from, qsizetype to) const
    {
        return m_bytes.sliced(from, to - from);
    }

    bool have(qsizetype position) const { return position < m_bytes.size(); }

    bool neverClosed(const Item &item, QString *error) const
    {
        *error = QCoreApplication::translate(
                     "DataFile", "a text that starts on line %1 of the data file is never closed")
                     .arg(line(item));
        return false;
    }

    void skipBlanks()
    {
        while (have(m_pos) && (m_bytes[m_pos] == ' ' || m_bytes[m_pos] == '\t'))
            ++m_pos;
    }

    void skipDelimiter()
    {
        if (!have(m_pos))
            return;
        const char c = m_bytes[m_pos++];
        if (c == '\r') {
            if (have(m_pos) && m_bytes[m_pos] == '\n')
                ++m_pos;
            else
                ++m_loneCarriageReturns;
        }
    }

    // The texts kept as bytes share this array's data.
    QByteArray m_source;
    QByteArrayView m_bytes;
    qsizetype m_start = 0;
    qsizetype m_pos = 0;
    int m_loneCarriageReturns = 0;
    bool m_allUtf8 = false;
};

// Typed reads of the items, each failing with a description that names the line.
class FieldReader
{
public:
    explicit FieldReader(const QByteArray &bytes)
        : m_items(bytes)
    {
    }

    bool integer(qint16 &out, QString *error)
    {
        ItemReader::Item item;
        if (!m_items.next(item, error, false, false))
            return false;
        // The usual number straight from its bytes; anything else as text, for its message.
        if (item.plainOnly && isWholeNumber(QLatin1StringView(item.plain))) {
            const int value = numberValue(QLatin1StringView(item.plain));
            if (value >= std::numeric_limits<qint16>::min()
                && value <= std::numeric_limits<qint16>::max()) {
                out = qint16(value);
                return true;
            }
        }
        ItemReader::textOf(item);
        if (item.quoted || !isWholeNumber(QStringView(item.text))) {
            *error = QCoreApplication::translate(
                         "DataFile", "line %1 of the data file holds \"%2\" where a number belongs")
                         .arg(m_items.line(item))
                         .arg(isolated(shortened(item.text)));
            return false;
        }
        const int value = numberValue(QStringView(item.text));
        if (value < std::numeric_limits<qint16>::min()
            || value > std::numeric_limits<qint16>::max()) {
            *error = QCoreApplication::translate(
                         "DataFile", "the number %1 on line %2 of the data file is out of range")
                         .arg(isolated(shortened(item.text)))
                         .arg(m_items.line(item));
            return false;
        }
        out = qint16(value);
        return true;
    }

    bool boolean(qint16 &out, QString *error)
    {
        ItemReader::Item item;
        if (!m_items.next(item, error, false, false))
            return false;
        ItemReader::textOf(item);
        if (!item.quoted && item.text.compare(QLatin1String("#TRUE#"), Qt::CaseInsensitive) == 0) {
            out = -1;
            return true;
        }
        if (!item.quoted && item.text.compare(QLatin1String("#FALSE#"), Qt::CaseInsensitive) == 0) {
            out = 0;
            return true;
        }
        *error = QCoreApplication::translate(
                     "DataFile",
                     "line %1 of the data file holds \"%2\" where #TRUE# or #FALSE# "
                     "belongs")
                     .arg(m_items.line(item))
                     .arg(isolated(shortened(item.text)));
        return false;
    }

    bool string(QString &out, QString *error)
    {
        ItemReader::Item item;
        if (!m_items.next(item, error))
            return false;
        out = std::move(item.text);
        return true;
    }

    // A task text: as the file's bytes when they are UTF-8, decoded when it is needed.
    bool text(StoredText &out, QString *error)
    {
        ItemReader::Item item;
        if (!m_items.next(item, error, true))
            return false;
        if (item.stored.hasUtf8())
            out = std::move(item.stored);
        else
            out = StoredText(item.text);
        return true;
    }

    bool date(QDate &out, QString *error)
    {
        ItemReader::Item item;
        if (!m_items.next(item, error, false, false))
            return false;
        // The usual date straight from its bytes; anything else as text, for its message.
        if (item.plainOnly) {
            const QDate d = dateOf(QLatin1StringView(item.plain));
            if (d.isValid()) {
                out = d;
                return true;
            }
        }
        ItemReader::textOf(item);
        const QDate d = dateOf(QStringView(item.text));
        if (!item.quoted && d.isValid()) {
            out = d;
            return true;
        }
        *error = QCoreApplication::translate(
                     "DataFile", "line %1 of the data file holds \"%2\" where a date belongs")
                     .arg(m_items.line(item))
                     .arg(isolated(shortened(item.text)));
        return false;
    }

private:
    // Only the ASCII digits, as the format has them.
    static bool isDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

    // An optional minus and one or more digits, nothing else. (As text, or as the bytes of an
    // ASCII item, which give the same answers.)
    template<typename View> static bool isWholeNumber(View text)
    {
        const qsizetype start = !text.isEmpty() && QChar(text.front()) == u'-' ? 1 : 0;
        if (text.size() <= start)
            return false;
        for (qsizetype i = start; i < text.size(); ++i) {
            if (!isDigit(QChar(text[i])))
                return false;
        }
        return true;
    }

    // The value of a whole number; any value past the 16 bits of an item reads as just past
    // them, however many digits it has.
    template<typename View> static int numberValue(View text)
    {
        const bool negative = QChar(text.front()) == u'-';
        constexpr int Past = std::numeric_limits<qint16>::max() + 2;
        int value = 0;
        for (qsizetype i = negative ? 1 : 0; i < text.size(); ++i)
            value = qMin(value * 10 + (QChar(text[i]).unicode() - u'0'), Past);
        return negative ? -value : value;
    }

    // The date of #yyyy-MM-dd#, nothing else; an invalid date otherwise.
    template<typename View> static QDate dateOf(View t)
    {
        const auto digits = [t](qsizetype from, qsizetype count) {
            int value = 0;
            for (qsizetype i = from; i < from + count; ++i) {
                if (!isDigit(QChar(t[i])))
                    return -1;
                value = value * 10 + (QChar(t[i]).unicode() - u'0');
            }
            return value;
        };
        if (t.size() != 12 || QChar(t[0]) != u'#' || QChar(t[5]) != u'-' || QChar(t[8]) != u'-'
            || QChar(t[11]) != u'#')
            return QDate();
        const int year = digits(1, 4);
        const int month = digits(6, 2);
        const int day = digits(9, 2);
        if (year < 0 || month < 0 || day < 0)
            return QDate();
        return QDate(year, month, day);
    }

    static QString shortened(const QString &text)
    {
        return text.size() > 40 ? text.left(40) + QStringLiteral("...") : text;
    }

    ItemReader m_items;
};

} // namespace

namespace DataFile {

QByteArray defaultContents()
{
    Notebook defaults;
    defaults.TextFontName = QStringLiteral("MS Sans Serif");
    defaults.TextFontSize = 10;
    return resetContents(defaults);
}

QByteArray resetContents(const Notebook &from)
{
    ItemWriter out(256 + from.TextFontName.size() * 3);
    headerItems(out, 1, from);
    defaultGroupItems(out);
    out.endLine();
    return out.take();
}

namespace {

void notebookItems(ItemWriter &out, const Notebook &nb)
{
    headerItems(out, nb.GroupCount, nb);
    out.endLine();
    for (int g = 1; g <= nb.GroupCount; ++g) {
        out.integer(nb.TaskCount(g));
        out.string(nb.GroupName(g));
        out.integer(nb.CurrentTask(g));
        out.endLine();
        for (int t = 1; t <= nb.TaskCount(g); ++t) {
            out.string(nb.TaskName(g, t));
            out.date(nb.AlertDate(g, t));
            out.text(nb.storedTaskText(g, t));
            out.endLine();
        }
    }
}

} // namespace

QByteArray write(const Notebook &nb)
{
    // Room for every text as ASCII plus the items around it; other characters grow the buffer.
    qsizetype expected = 256 + nb.TextFontName.size();
    for (int g = 1; g <= nb.GroupCount; ++g) {
        expected += 64 + nb.GroupName(g).size();
        for (int t = 1; t <= nb.TaskCount(g); ++t)
            expected += 64 + nb.TaskName(g, t).size() + nb.storedTaskText(g, t).sizeHint();
    }
    ItemWriter out(expected);
    notebookItems(out, nb);
    return out.take();
}

bool write(const Notebook &nb, const Sink &sink)
{
    ItemWriter out(sink);
    notebookItems(out, nb);
    return out.finish();
}

QString decode(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return fromCp1252(bytes);
}

bool read(const QByteArray &bytes, Notebook &out, QString *error)
{
    QString ignored;
    if (!error)
        error = &ignored;
    // One pass: each item decides its own encoding.
    FieldReader in(bytes);

    qint16 groupCount = 0;
    if (!in.integer(groupCount, error))
        return false;
    if (groupCount < 1) {
        *error = QCoreApplication::translate("DataFile",
                                             "the data file gives %1 groups; it needs at least one")
                     .arg(groupCount);
        return false;
    }
    Notebook nb;
    if (!in.string(nb.TextFontName, error) || !in.integer(nb.TextFontSize, error)
        || !in.boolean(nb.TextFontBold, error) || !in.boolean(nb.TextFontItalic, error)
        || !in.integer(nb.IgnoreAlerts, error) || !in.integer(nb.DeleteTasks, error))
        return false;

    nb.sizeFor(groupCount);
    nb.GroupCount = groupCount;
    for (int g = 1; g <= groupCount; ++g) {
        if (!in.integer(nb.TaskCount(g), error) || !in.string(nb.GroupName(g), error)
            || !in.integer(nb.CurrentTask(g), error))
            return false;
        if (nb.TaskCount(g) < 1 || nb.TaskCount(g) > MaxTasks) {
            *error
                = QCoreApplication::translate(
                      "DataFile", "group %1 of the data file gives %2 tasks; a group holds 1 to %3")
                      .arg(g)
                      .arg(nb.TaskCount(g))
                      .arg(MaxTasks);
            return false;
        }
        nb.CurrentTask(g) = qBound<qint16>(1, nb.CurrentTask(g), nb.TaskCount(g));
        for (int t = 1; t <= nb.TaskCount(g); ++t) {
            if (!in.string(nb.TaskName(g, t), error) || !in.date(nb.AlertDate(g, t), error)
                || !in.text(nb.storedTaskText(g, t), error))
                return false;
        }
    }
    out = std::move(nb);
    return true;
}

bool read(QIODevice &device, Notebook &out, QString *error)
{
    QString ignored;
    if (!error)
        error = &ignored;
    // Read whole: the notebook keeps the texts as these very bytes until they are needed. A
    // file is read straight into memory advised for huge pages (a private copy: a mapping of
    // the file would fault if another program shortened it while the texts still lie in it).
    QByteArray bytes;
    auto *file = qobject_cast<QFileDevice *>(&device);
    if (file && file->handle() >= 0 && !file->isSequential()) {
        if (!FileBytes::readFrom(file->handle(), file->pos(), bytes)) {
            *error = isolated(QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        file->seek(file->pos() + bytes.size());
    } else {
        bytes = device.readAll();
        if (file && file->error() != QFileDevice::NoError) {
            *error = isolated(file->errorString());
            return false;
        }
    }
    error->clear();
    return read(bytes, out, error);
}

} // namespace DataFile
