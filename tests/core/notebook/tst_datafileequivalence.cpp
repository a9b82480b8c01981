// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The data file's reader and writer against the straightforward former ones, kept here as the
// yardstick: random notebooks must write the same bytes, random files read the same way. The
// yardstick reads the file as one character per byte and decodes each item on its own.
#include "core/notebook/DataFile.h"
#include "core/notebook/VisibleText.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTest>

#include <limits>

namespace Former {
namespace {

// Every record the writer emits ends with CR LF. The reader accepts CR, LF or CR LF as a line end,
// so only the writer fixes this form.
constexpr char LineEnd[] = "\r\n";

// Written with QByteArray::number, so -12 becomes the three bytes -12, with no padding and no
// quotes.
QByteArray integerItem(qint16 value)
{
    return QByteArray::number(value);
}

// Any non-zero value writes #TRUE#, so 1 and -1 give the same item. Reading #TRUE# gives back -1.
QByteArray booleanItem(qint16 value)
{
    return value ? QByteArrayLiteral("#TRUE#") : QByteArrayLiteral("#FALSE#");
}

// A double quote has no other way into the format: doubling it keeps the item whole, and
// texts without one are written exactly as before.
QByteArray stringItem(const QString &text)
{
    // Worked example: the text a"b becomes "a""b". The reader's loop turns each doubled quote back
    // into one.
    QString escaped = text;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return '"' + escaped.toUtf8() + '"';
}

QByteArray dateItem(const QDate &date)
{
    // An invalid date is written as ZeroDate instead, so the item keeps the #yyyy-MM-dd# form that
    // the reader's date pattern requires.
    const QDate d = date.isValid() ? date : ZeroDate;
    // Qt's yyyy pads the year to four digits. This keeps the small years made by randomNotebook
    // inside the reader's [0-9]{4}.
    return '#' + d.toString(QStringLiteral("yyyy-MM-dd")).toLatin1() + '#';
}

QByteArray items(std::initializer_list<QByteArray> list)
{
    // Commas go only between items, never after the last one. For example {1, 2} gives 1,2 and an
    // empty list gives an empty array.
    QByteArray out;
    for (const QByteArray &item : list) {
        if (!out.isEmpty())
            out += ',';
        out += item;
    }
    return out;
}

// The order here is the order read() consumes the header fields in. write() ends this with a line
// end, while resetContents() follows it with a comma.
QByteArray headerItems(qint16 groupCount, const Notebook &nb)
{
    return items({ integerItem(groupCount), stringItem(nb.TextFontName),
                   integerItem(nb.TextFontSize), booleanItem(nb.TextFontBold),
                   booleanItem(nb.TextFontItalic), integerItem(nb.IgnoreAlerts),
                   integerItem(nb.DeleteTasks) });
}

// The items of one group with one task: task count 1, group name, current task 1, then task name,
// NoAlertDate and an empty quoted text.
QByteArray defaultGroupItems()
{
    return items({ integerItem(1), stringItem(QStringLiteral("Group 1")), integerItem(1),
                   stringItem(QStringLiteral("Task 1")), dateItem(NoAlertDate),
                   stringItem(QString()) });
}

// Characters 0x80..0x9F of Windows-1252; the rest of the upper half matches Latin-1.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Hands out the items of the file one at a time; a comma or a line end ends an item.
class ItemReader
{
public:
    // Only a reference to the text is kept, so the string passed in must outlive the reader. In
    // read() it is a local that lives through all the reads.
    explicit ItemReader(const QString &text)
        : m_text(text)
    {
    }

    // text is the decoded value with doubled quotes already collapsed. quoted lets the typed
    // readers refuse quoted numbers, booleans and dates. line is the line the item starts on.
    struct Item
    {
        QString text;
        bool quoted = false;
        int line = 0;
    };

    // Skips leading blanks, reads one quoted or bare item, then consumes one delimiter. It fails
    // at end of text, on an unclosed quote, or on characters after a closing quote. The line is
    // captured before reading, so messages name where the item starts.
    bool next(Item &item, QString *error)
    {
        skipBlanks();
        item = Item();
        item.line = m_line;
        // Each item a caller asks for must be present. Running out, even just after a delimiter,
        // is an error, so a truncated file is refused here.
        if (m_pos >= m_text.size()) {
            *error
                = QStringLiteral("the data file ends before its last item (line %1)").arg(m_line);
            return false;
        }
        if (m_text.at(m_pos) == QLatin1Char('"')) {
            item.quoted = true;
            ++m_pos;
            // Each pass appends the text up to the next quote. If another quote follows at once,
            // it was a doubled quote, so one quote is kept and scanning goes on. For example a""b
            // yields a, then ", then b.
            for (;;) {
                const qsizetype close = m_text.indexOf(QLatin1Char('"'), m_pos);
                if (close < 0) {
                    *error = QStringLiteral("a text that starts on line %1 of the data file is "
                                            "never closed")
                                 .arg(item.line);
                    return false;
                }
                const QStringView piece = QStringView(m_text).mid(m_pos, close - m_pos);
                // Only LF is counted inside quoted text, so a lone CR inside quotes does not
                // advance the line number. A lone CR used as a delimiter does.
                m_line += int(piece.count(QLatin1Char('\n')));
                item.text += piece;
                m_pos = close + 1;
                if (m_pos < m_text.size() && m_text.at(m_pos) == QLatin1Char('"')) {
                    item.text += QLatin1Char('"');
                    ++m_pos;
                    continue;
                }
                break;
            }
            // Decoding runs on the whole unescaped item, so each item picks UTF-8 or Windows-1252
            // on its own, whatever the rest of the file is.
            item.text = decodeItem(item.text);
            skipBlanks();
            // Blanks after the closing quote are allowed, and so is the end of the text. Anything
            // else before the next comma or line end is refused.
            if (m_pos < m_text.size() && !isDelimiter(m_text.at(m_pos))) {
                *error = QStringLiteral("line %1 of the data file has characters after a closing "
                                        "quote")
                             .arg(m_line);
                return false;
            }
        } else {
            const qsizetype start = m_pos;
            while (m_pos < m_text.size() && !isDelimiter(m_text.at(m_pos)))
                ++m_pos;
            // A bare item runs up to the next delimiter and is trimmed after decoding. Two
            // delimiters in a row therefore give an empty item.
            item.text = decodeItem(m_text.mid(start, m_pos - start)).trimmed();
        }
        skipDelimiter();
        return true;
    }

private:
    // An item held one character per byte, decoded: UTF-8 when it is, otherwise Windows-1252.
    static QString decodeItem(const QString &latin1)
    {
        // The text was built with fromLatin1, so every character is at most 0xFF and toLatin1
        // gives back the file's bytes exactly.
        const QByteArray bytes = latin1.toLatin1();
        // Stateless, so nothing carries over between items. With ConvertInitialBom, a byte order
        // mark at the start of an item stays as a character instead of being dropped.
        QStringDecoder utf8(QStringDecoder::Utf8,
                            QStringDecoder::Flag::Stateless
                                | QStringDecoder::Flag::ConvertInitialBom);
        QString text = utf8(bytes);
        // One invalid sequence makes the whole item fall back. Bytes 0x80..0x9F are looked up in
        // the table; any other byte b becomes the character with code b.
        if (!utf8.hasError())
            return text;
        text.clear();
        for (const char byte : bytes) {
            const auto c = static_cast<unsigned char>(byte);
            text += (c >= 0x80 && c < 0xA0) ? QChar(Cp1252High[c - 0x80]) : QChar(char16_t(c));
        }
        return text;
    }

    // CR and LF each end an item on their own. skipDelimiter then swallows the LF of a CR LF pair,
    // so that pair counts as one line end.
    static bool isDelimiter(QChar c)
    {
        return c == QLatin1Char(',') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
    }

    // Only spaces and tabs are skipped here. For bare items, any other surrounding whitespace is
    // left to trimmed().
    void skipBlanks()
    {
        while (m_pos < m_text.size()
               && (m_text.at(m_pos) == QLatin1Char(' ') || m_text.at(m_pos) == QLatin1Char('\t')))
            ++m_pos;
    }

    // Consumes at most one delimiter. A comma keeps the line. A CR LF pair, a lone CR or a lone LF
    // each add exactly one line.
    void skipDelimiter()
    {
        if (m_pos >= m_text.size())
            return;
        const QChar c = m_text.at(m_pos++);
        if (c == QLatin1Char('\r') && m_pos < m_text.size()
            && m_text.at(m_pos) == QLatin1Char('\n'))
            ++m_pos;
        if (c != QLatin1Char(','))
            ++m_line;
    }

    const QString &m_text;
    qsizetype m_pos = 0;
    int m_line = 1;
};

// Typed reads of the items, each failing with a description that names the line; a quoted item
// is set apart as every message sets apart file text.
class FieldReader
{
public:
    explicit FieldReader(const QString &text)
        : m_items(text)
    {
    }

    // Refuses quoted items and anything but an optional minus and digits. A plus sign or inner
    // blanks fail, while a bare " 5 " was already trimmed to 5. Then it range-checks against
    // qint16.
    bool integer(qint16 &out, QString *error)
    {
        ItemReader::Item item;
        if (!m_items.next(item, error))
            return false;
        static const QRegularExpression digits(QStringLiteral("^-?[0-9]+$"));
        if (item.quoted || !digits.match(item.text).hasMatch()) {
            *error = QStringLiteral("line %1 of the data file holds \"%2\" where a number belongs")
                         .arg(item.line)
                         .arg(isolated(shortened(item.text)));
            return false;
        }
        bool ok = false;
        const int value = item.text.toInt(&ok);
        // 40000 passes the digit pattern but exceeds 32767, so it gets the out-of-range message. A
        // digit run too long for int makes ok false and gets the same message.
        if (!ok || value < std::numeric_limits<qint16>::min()
            || value > std::numeric_limits<qint16>::max()) {
            *error = QStringLiteral("the number %1 on line %2 of the data file is out of range")
                         .arg(isolated(shortened(item.text)))
                         .arg(item.line);
            return false;
        }
        out = qint16(value);
        return true;
    }

    // Matches without regard to case, so #true# is accepted. True reads as -1 and false as 0;
    // anything else, including a quoted #TRUE#, is an error.
    bool boolean(qint16 &out, QString *error)
    {
        ItemReader::Item item;
        if (!m_items.next(item, error))
            return false;
        if (!item.quoted && item.text.compare(QLatin1String("#TRUE#"), Qt::CaseInsensitive) == 0) {
            out = -1;
            return true;
        }
        if (!item.quoted && item.text.compare(QLatin1String("#FALSE#"), Qt::CaseInsensitive) == 0) {
            out = 0;
            return true;
        }
        *error = QStringLiteral("line %1 of the data file holds \"%2\" where #TRUE# or #FALSE# "
                                "belongs")
                     .arg(item.line)
                     .arg(isolated(shortened(item.text)));
        return false;
    }

    // Takes quoted and bare items alike. A bare text comes back trimmed, so its outer whitespace
    // is lost.
    bool string(QString &out, QString *error)
    {
        ItemReader::Item item;
        if (!m_items.next(item, error))
            return false;
        out = item.text;
        return true;
    }

    // The pattern fixes four, two and two digits between hashes. QDate then refuses impossible
    // values such as month 13, so both checks must pass.
    bool date(QDate &out, QString *error)
    {
        ItemReader::Item item;
        if (!m_items.next(item, error))
            return false;
        static const QRegularExpression form(
            QStringLiteral("^#([0-9]{4})-([0-9]{2})-([0-9]{2})#$"));
        const QRegularExpressionMatch m = form.match(item.text);
        if (!item.quoted && m.hasMatch()) {
            const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
            if (d.isValid()) {
                out = d;
                return true;
            }
        }
        *error = QStringLiteral("line %1 of the data file holds \"%2\" where a date belongs")
                     .arg(item.line)
                     .arg(isolated(shortened(item.text)));
        return false;
    }

private:
    static QString shortened(const QString &text)
    {
        // Keeps error messages short: an item longer than 40 characters is cut to its first 40,
        // followed by "...".
        return text.size() > 40 ? text.left(40) + QStringLiteral("...") : text;
    }

    ItemReader m_items;
};

} // namespace

// Takes the font and setting fields from the given notebook but forces the group count to 1. The
// default group follows on the same line, so the file is a single line.
QByteArray resetContents(const Notebook &from)
{
    return headerItems(1, from) + ',' + defaultGroupItems() + LineEnd;
}

// A header line, then for each group a line of task count, name and current task, followed by one
// line per task. Groups and tasks are numbered from 1.
QByteArray write(const Notebook &nb)
{
    QByteArray out = headerItems(nb.GroupCount, nb) + LineEnd;
    for (int g = 1; g <= nb.GroupCount; ++g) {
        out += items({ integerItem(nb.TaskCount(g)), stringItem(nb.GroupName(g)),
                       integerItem(nb.CurrentTask(g)) })
            + LineEnd;
        for (int t = 1; t <= nb.TaskCount(g); ++t)
            out += items({ stringItem(nb.TaskName(g, t)), dateItem(nb.AlertDate(g, t)),
                           stringItem(nb.TaskText(g, t)) })
                + LineEnd;
    }
    return out;
}

// The same rule as the per-item decoding but over the whole byte array. Without ConvertInitialBom,
// a leading byte order mark is skipped rather than kept.
QString decode(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    text.clear();
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto c = static_cast<unsigned char>(byte);
        text += (c >= 0x80 && c < 0xA0) ? QChar(Cp1252High[c - 0x80]) : QChar(char16_t(c));
    }
    return text;
}

bool read(const QByteArray &bytes, Notebook &out, QString *error)
{
    // A null error pointer is swapped for a local, so every later write through error is valid.
    QString ignored;
    if (!error)
        error = &ignored;
    // A leading byte order mark only says the file is UTF-8.
    const QByteArray body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.sliced(3) : bytes;
    const QString text = QString::fromLatin1(body);
    FieldReader in(text);

    qint16 groupCount = 0;
    if (!in.integer(groupCount, error))
        return false;
    // A count of zero or less is refused before any other field is read.
    if (groupCount < 1) {
        *error = QStringLiteral("the data file gives %1 groups; it needs at least one")
                     .arg(groupCount);
        return false;
    }
    // The notebook is built in a local and moved into out only on success, so out is left as it
    // was on every error path.
    Notebook nb;
    if (!in.string(nb.TextFontName, error) || !in.integer(nb.TextFontSize, error)
        || !in.boolean(nb.TextFontBold, error) || !in.boolean(nb.TextFontItalic, error)
        || !in.integer(nb.IgnoreAlerts, error) || !in.integer(nb.DeleteTasks, error))
        return false;

    // sizeFor is called before any per-group accessor is used, in the same order randomNotebook
    // uses.
    nb.sizeFor(groupCount);
    nb.GroupCount = groupCount;
    for (int g = 1; g <= groupCount; ++g) {
        if (!in.integer(nb.TaskCount(g), error) || !in.string(nb.GroupName(g), error)
            || !in.integer(nb.CurrentTask(g), error))
            return false;
        // Checked before any task of the group is read, so an absurd count fails here instead of
        // reading on. The allowed range is 1 to MaxTasks.
        if (nb.TaskCount(g) < 1 || nb.TaskCount(g) > MaxTasks) {
            *error
                = QStringLiteral("group %1 of the data file gives %2 tasks; a group holds 1 to %3")
                      .arg(g)
                      .arg(nb.TaskCount(g))
                      .arg(MaxTasks);
            return false;
        }
        // Clamped, not refused. With 3 tasks, 0 becomes 1 and 9 becomes 3.
        nb.CurrentTask(g) = qBound<qint16>(1, nb.CurrentTask(g), nb.TaskCount(g));
        for (int t = 1; t <= nb.TaskCount(g); ++t) {
            if (!in.string(nb.TaskName(g, t), error) || !in.date(nb.AlertDate(g, t), error)
                || !in.string(nb.TaskText(g, t), error))
                return false;
        }
    }
    out = std::move(nb);
    return true;
}

} // namespace Former

namespace {

// Characters that matter to the format or to the encodings, and some plain ones.
const char16_t Alphabet[]
    = { u'a', u'Z',   u'0',   u' ',   u'\t',  u',',   u'"',   u'"',   u'\r', u'\n', u'#',
        u'-', 0x00E9, 0x00A0, 0x0085, 0x20AC, 0xFEFF, 0xD83D, 0xDE00, 0,     u'1',  u'9' };

// Appends a random number of characters, from 0 to maxLength. One pick in eight adds a character
// outside the BMP, which takes two UTF-16 units, so size() can exceed maxLength.
QString randomText(QRandomGenerator &random, int maxLength)
{
    QString text;
    const int length = random.bounded(maxLength + 1);
    for (int i = 0; i < length; ++i) {
        if (random.bounded(8) == 0) {
            text += QString::fromUtf16(u"\U0001F600");
        } else {
            text += QChar(Alphabet[random.bounded(int(std::size(Alphabet)))]);
        }
    }
    return text;
}

Notebook randomNotebook(QRandomGenerator &random)
{
    Notebook nb;
    const qint16 groups = qint16(1 + random.bounded(4));
    nb.TextFontName = randomText(random, 6);
    // Ranges from -40 to 39, so negative numbers and their minus sign are exercised.
    nb.TextFontSize = qint16(random.bounded(-40, 40));
    // Gives -1, 0 or 1, so the non-canonical true value 1 is also written and read.
    nb.TextFontBold = qint16(random.bounded(3) - 1);
    nb.TextFontItalic = qint16(random.bounded(2) * -1);
    nb.IgnoreAlerts = qint16(random.bounded(3));
    nb.DeleteTasks = qint16(random.bounded(3));
    nb.sizeFor(groups);
    nb.GroupCount = groups;
    for (int g = 1; g <= groups; ++g) {
        nb.GroupName(g) = randomText(random, 5);
        nb.TaskCount(g) = qint16(1 + random.bounded(MaxTasks));
        nb.CurrentTask(g) = qint16(1 + random.bounded(nb.TaskCount(g)));
        for (int t = 1; t <= nb.TaskCount(g); ++t) {
            nb.TaskName(g, t) = randomText(random, 5);
            // One alert in four is NoAlertDate. Days stop at 28, so every other date is valid in
            // any month of years 1 to 9998.
            nb.AlertDate(g, t) = random.bounded(4) == 0
                ? NoAlertDate
                : QDate(random.bounded(1, 9999), random.bounded(1, 13), random.bounded(1, 29));
            // One text in three may reach 300 characters; the rest stay short.
            nb.TaskText(g, t) = randomText(random, random.bounded(3) == 0 ? 300 : 20);
        }
    }
    return nb;
}

// A file, mostly well formed, with bytes changed, dropped or added that the format cares about.
QByteArray randomFile(QRandomGenerator &random)
{
    // Starts from a well-formed file, so most cases get deep into parsing before an edit matters.
    QByteArray bytes = Former::write(randomNotebook(random));
    static const char Bytes[]
        = { ',',    '"',    '\r',   '\n',   ' ',    '#',    '5',    '-',    'x',
            '\xE9', '\xC3', '\xA9', '\x80', '\xA0', '\xEF', '\xBB', '\xBF', '\0' };
    // Makes up to three edits. Each edit replaces a byte, removes one to three bytes, or inserts a
    // byte.
    const int changes = random.bounded(4);
    for (int i = 0; i < changes && !bytes.isEmpty(); ++i) {
        const int at = random.bounded(int(bytes.size()));
        const char byte = Bytes[random.bounded(int(std::size(Bytes)))];
        switch (random.bounded(3)) {
        case 0:
            bytes[at] = byte;
            break;
        case 1:
            bytes.remove(at, 1 + random.bounded(3));
            break;
        default:
            bytes.insert(at, byte);
            break;
        }
    }
    // One file in ten gets a byte order mark in front, and one in ten is cut at a random length,
    // from empty to whole.
    if (random.bounded(10) == 0)
        bytes.prepend("\xEF\xBB\xBF");
    if (random.bounded(10) == 0)
        bytes.truncate(random.bounded(int(bytes.size()) + 1));
    return bytes;
}

} // namespace

// Each slot runs DataFile and Former on the same input, using generators with fixed seeds so that
// a failure repeats on every run.
class TestDataFileEquivalence : public QObject
{
    Q_OBJECT

private slots:
    void writesTheSameBytes()
    {
        QRandomGenerator random(2024);
        for (int i = 0; i < 3000; ++i) {
            const Notebook nb = randomNotebook(random);
            // Both writers must agree byte for byte, for the normal file and for the reset form.
            QCOMPARE(DataFile::write(nb), Former::write(nb));
            QCOMPARE(DataFile::resetContents(nb), Former::resetContents(nb));
        }
    }

    // Long texts are converted in slices: pairs and quotes at every offset around the seams.
    void writesLongTextsTheSameBytes()
    {
        QRandomGenerator random(9);
        for (int i = 0; i < 40; ++i) {
            Notebook nb = randomNotebook(random);
            QString text = randomText(random, 300);
            // Builds a text of at least 40000 UTF-16 units from short pieces, so surrogate pairs
            // and quotes fall at many offsets.
            while (text.size() < 40000)
                text += randomText(random, 300);
            nb.TaskText(1, 1) = text;
            QCOMPARE(DataFile::write(nb), Former::write(nb));
        }
    }

    void readsTheSameNotebookOrError()
    {
        QRandomGenerator random(77);
        int accepted = 0;
        int refused = 0;
        for (int i = 0; i < 20000; ++i) {
            const QByteArray bytes = randomFile(random);
            Notebook now;
            Notebook before;
            QString nowError;
            QString beforeError;
            const bool nowOk = DataFile::read(bytes, now, &nowError);
            const bool beforeOk = Former::read(bytes, before, &beforeError);
            // On a mismatch the file is printed percent-encoded, so the failing input can be
            // rebuilt.
            QVERIFY2(nowOk == beforeOk, bytes.toPercentEncoding().constData());
            QCOMPARE(nowError, beforeError);
            // On refusal both notebooks must still be default-constructed, since Former::read
            // never touches out when it fails.
            QVERIFY2(now == before, bytes.toPercentEncoding().constData());
            // Texts kept as the file's bytes are written as the decoded ones would be.
            if (nowOk)
                QCOMPARE(DataFile::write(now), Former::write(before));
            ++(nowOk ? accepted : refused);

            // From a device, in slices: the same notebook or the same error.
            QBuffer device;
            device.setData(bytes);
            QVERIFY(device.open(QIODevice::ReadOnly));
            Notebook sliced;
            QString slicedError;
            // The device read is held to the answer Former gives for the whole byte array: same
            // success, same message and same notebook.
            QCOMPARE(DataFile::read(device, sliced, &slicedError), beforeOk);
            QCOMPARE(slicedError, beforeError);
            QVERIFY(sliced == before);
        }
        // Both kinds of file were tried, in numbers.
        QVERIFY(accepted > 1000);
        QVERIFY(refused > 1000);
    }

    // A UTF-8 file with one item written by a Windows-1252 editor: that item is read as
    // Windows-1252 and saved as UTF-8, every other byte of the file is written back as it was.
    void oneForeignItemLeavesTheRestByteForByte()
    {
        QRandomGenerator random(1252);
        // The placeholder goes into one chosen text field, so the written file can be spliced at
        // exactly that item.
        const QByteArray Placeholder("@@@"); // never in a random text
        // One byte that cannot be UTF-8 where it stands, among others that could be.
        static const char Foreign[] = { 'a',    ' ',    ',',    '"',    '\r',   '\n',   '\xC3',
                                        '\xA9', '\x80', '\x93', '\x94', '\xE9', '\xA0', '\xFF' };
        for (int i = 0; i < 2000; ++i) {
            Notebook nb = randomNotebook(random);
            const int g = 1 + random.bounded(int(nb.GroupCount));
            const int t = 1 + random.bounded(int(nb.TaskCount(g)));
            const int which = random.bounded(4);
            // Returns a reference to the field chosen by which, so the same field is set in nb and
            // later checked in back.
            const auto item = [&](Notebook &of) -> QString & {
                switch (which) {
                case 0:
                    return of.TextFontName;
                case 1:
                    return of.GroupName(g);
                case 2:
                    return of.TaskName(g, t);
                default:
                    return of.TaskText(g, t);
                }
            };
            item(nb) = QString::fromLatin1(Placeholder);
            QByteArray foreign = "na\xEFve";
            // Inserts up to eleven more bytes at random places.
            const int extra = random.bounded(12);
            for (int k = 0; k < extra; ++k)
                foreign.insert(random.bounded(int(foreign.size()) + 1),
                               Foreign[random.bounded(int(std::size(Foreign)))]);
            // The expected reading of the item on its own, using the same UTF-8-or-fallback rule.
            const QString decoded = Former::decode(foreign);
            // asStored is the raw bytes with quotes doubled, as a foreign editor would store them.
            // asSaved is the decoded text in UTF-8, doubled the same way.
            QByteArray asStored = foreign;
            asStored.replace('"', "\"\"");
            QByteArray asSaved = decoded.toUtf8();
            asSaved.replace('"', "\"\"");

            const QByteArray written = DataFile::write(nb);
            // The placeholder must occur exactly once, or the splice would touch more than the one
            // item.
            QCOMPARE(written.count(Placeholder), 1);
            const QByteArray file = QByteArray(written).replace(Placeholder, asStored);
            const QByteArray expected = QByteArray(written).replace(Placeholder, asSaved);

            Notebook back;
            QString error;
            QVERIFY2(DataFile::read(file, back, &error), qPrintable(error));
            QCOMPARE(item(back), decoded);
            // Writing back may change only the spliced item; every other byte of the file must
            // match.
            QCOMPARE(DataFile::write(back), expected);
            QByteArray streamed;
            // The streaming form of write must report success, and its pieces joined together must
            // equal the single-buffer result.
            QVERIFY(DataFile::write(back, [&streamed](QByteArrayView piece) {
                streamed += piece;
                return true;
            }));
            QCOMPARE(streamed, expected);
        }
    }

    void decodesTheSameText()
    {
        QRandomGenerator random(5);
        for (int i = 0; i < 2000; ++i) {
            const QByteArray bytes = randomFile(random);
            QCOMPARE(DataFile::decode(bytes), Former::decode(bytes));
        }
    }

    // Texts larger than one slice of the device, with doubled quotes across the seams.
    void readsLargeFilesFromADevice()
    {
        QRandomGenerator random(31);
        for (int i = 0; i < 6; ++i) {
            Notebook nb = randomNotebook(random);
            for (int t = 1; t <= nb.TaskCount(1); ++t) {
                QString text;
                // Each task text of group 1 grows past 1500000 UTF-16 units, with every unit equal
                // to either of the two removed values taken out.
                while (text.size() < 1500000)
                    text += randomText(random, 300).remove(QChar(0xD83D)).remove(QChar(0xDE00));
                nb.TaskText(1, t) = text;
            }
            const QByteArray bytes = Former::write(nb);
            QBuffer device;
            device.setData(bytes);
            QVERIFY(device.open(QIODevice::ReadOnly));
            Notebook sliced;
            Notebook whole;
            QString error;
            QVERIFY2(DataFile::read(device, sliced, &error), qPrintable(error));
            // Former reads the whole byte array at once and serves as the reference for the device
            // read.
            QVERIFY(Former::read(bytes, whole, &error));
            QVERIFY(sliced == whole);
        }
    }

    void manyQuotesTakeOnePass()
    {
        // Only the result is checked here; the time is in the benchmarks.
        const QString quotes(200000, QLatin1Char('"'));
        Notebook nb;
        QVERIFY(DataFile::read(DataFile::defaultContents(), nb, nullptr));
        nb.TaskText(1, 1) = quotes;
        const QByteArray bytes = DataFile::write(nb);
        // Each of the 200000 quotes is doubled, and the text's own item adds its two enclosing
        // quotes. The check also requires exactly six more quotes elsewhere in the file.
        QCOMPARE(bytes.count('"'), 2 * quotes.size() + 2 + 6);
        Notebook back;
        QVERIFY(DataFile::read(bytes, back, nullptr));
        QCOMPARE(back.TaskText(1, 1), quotes);
    }
};

// QTEST_GUILESS_MAIN runs the slots without creating a GUI application object.
QTEST_GUILESS_MAIN(TestDataFileEquivalence)
#include "tst_datafileequivalence.moc"
