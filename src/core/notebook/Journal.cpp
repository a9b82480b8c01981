// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The journal's bytes, its checks and its files.
#include "core/notebook/Journal.h"

#include "core/notebook/VersionHistory.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Never changes within a version; a journal of another version is not read.
constexpr char Magic[] = "JOTTERO-JOURNAL\n";
// The magic is given its own size so that the closing zero of the string literal is never written
// or compared.
constexpr qsizetype MagicSize = 16;
constexpr quint32 Version = 1;
// Five 64-bit fields, in the order Writer::stamp writes them: device, inode, size, mtime seconds
// and mtime nanoseconds.
constexpr qsizetype StampSize = 5 * 8;
// 16 bytes of magic, a 4-byte version, the 40-byte stamp and a 4-byte CRC: 64 bytes in all.
constexpr qsizetype HeaderSize = MagicSize + 4 + StampSize + 4;
// Length and checksum before each record's contents.
constexpr qsizetype RecordPrefix = 8;
// The fixed part of a TextDelta payload as record() writes it: the kind byte, 16-bit group and
// task, then offset, removed and lengthAfter; 29 bytes before the inserted bytes.
constexpr qsizetype DeltaFixed = 1 + 2 + 2 + 3 * 8;

// CRC-32 (the polynomial of zip and PNG), so a torn or damaged record is told from a whole one.
quint32 crc32(QByteArrayView bytes, quint32 crc = 0)
{
    // Built once, on the first call: each entry is one byte's value after eight shift-and-xor
    // steps with the reflected polynomial.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t {};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    // Inverting on the way in and out lets a call continue an earlier one: crc32(b, crc32(a)) is
    // the checksum of a followed by b, which record() and parse() use to cover the length and then
    // the payload.
    crc = ~crc;
    for (const char byte : bytes)
        crc = table[(crc ^ quint8(byte)) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Appends little-endian fixed-width values to one growing buffer; out() hands back that buffer, so
// header() can checksum the bytes written so far.
class Writer
{
public:
    void u8(quint8 v) { m_out.append(char(v)); }
    void u16(quint16 v) { put(v); }
    void u32(quint32 v) { put(v); }
    void u64(quint64 v) { put(v); }
    // Signed size and mtime fields are written as their unsigned bit patterns, and Reader::stamp
    // reads them back through i64, so negative values round-trip.
    void stamp(const SafeFile::Stamp &s)
    {
        u64(s.device);
        u64(s.inode);
        u64(quint64(s.size));
        u64(quint64(s.mtimeSec));
        u64(quint64(s.mtimeNsec));
    }
    void bytes(QByteArrayView b) { m_out.append(b); }
    QByteArray &out() { return m_out; }

private:
    template<typename T> void put(T v)
    {
        char le[sizeof(T)];
        qToLittleEndian(v, le);
        m_out.append(le, sizeof(T));
    }
    QByteArray m_out;
};

// Consumes a view from front to back; a getter fails without moving on when fewer bytes remain
// than the value needs.
class Reader
{
public:
    explicit Reader(QByteArrayView bytes)
        : m_in(bytes)
    {
    }
    bool u8(quint8 &v) { return get(v); }
    bool u16(quint16 &v) { return get(v); }
    bool u32(quint32 &v) { return get(v); }
    bool u64(quint64 &v) { return get(v); }
    // `v` is assigned even on a short read, and then it is 0.
    bool i64(qint64 &v)
    {
        quint64 u = 0;
        const bool ok = get(u);
        v = qint64(u);
        return ok;
    }
    // Marks the stamp as existing before reading it; the && chain stops at the first short read
    // and leaves the later fields as they were.
    bool stamp(SafeFile::Stamp &s)
    {
        s.exists = true;
        return u64(s.device) && u64(s.inode) && i64(s.size) && i64(s.mtimeSec) && i64(s.mtimeNsec);
    }
    // The unread remainder: the inserted bytes of a delta, and for the other kinds the check that
    // nothing trails.
    QByteArrayView rest() const { return m_in.sliced(m_at); }

private:
    template<typename T> bool get(T &v)
    {
        if (m_in.size() - m_at < qsizetype(sizeof(T)))
            return false;
        v = qFromLittleEndian<T>(m_in.data() + m_at);
        m_at += sizeof(T);
        return true;
    }
    QByteArrayView m_in;
    qsizetype m_at = 0;
};

// Decodes one checksummed payload; r.kind, group and task are set only on success. Any bytes left
// over after a ShownTask or SavedAs make the record invalid, so each payload must be exactly its
// kind's size.
bool readRecord(QByteArrayView payload, Journal::Record &r)
{
    Reader in(payload);
    quint8 kind = 0;
    quint16 group = 0;
    quint16 task = 0;
    if (!in.u8(kind))
        return false;
    switch (Journal::Kind(kind)) {
    case Journal::Kind::TextDelta:
        if (!in.u16(group) || !in.u16(task) || !in.i64(r.offset) || !in.i64(r.removed)
            || !in.i64(r.lengthAfter))
            return false;
        r.inserted = in.rest().toByteArray();
        break;
    case Journal::Kind::ShownTask:
        if (!in.u16(group) || !in.u16(task) || !in.rest().isEmpty())
            return false;
        break;
    case Journal::Kind::SavedAs:
        if (!in.stamp(r.stamp) || !in.rest().isEmpty())
            return false;
        break;
    // An unknown kind byte rejects the record, and parse() stops reading there.
    default:
        return false;
    }
    r.kind = Journal::Kind(kind);
    r.group = group;
    r.task = task;
    return true;
}

// Looks up the standard text for an errno value and converts it from the local 8-bit encoding.
QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

namespace Journal {

// Magic, version, stamp, then the CRC of the 60 bytes before it; parse() checks exactly this
// layout.
QByteArray header(const SafeFile::Stamp &stamp)
{
    Writer out;
    out.bytes(QByteArrayView(Magic, MagicSize));
    out.u32(Version);
    out.stamp(stamp);
    out.u32(crc32(out.out()));
    return out.out();
}

// The payload is built first so that its size can go in front of it. For example, a ShownTask
// payload is 1 + 2 + 2 = 5 bytes, so its record is 8 + 5 = 13 bytes.
QByteArray record(const Record &r)
{
    Writer payload;
    payload.u8(quint8(r.kind));
    switch (r.kind) {
    case Kind::TextDelta:
        payload.u16(quint16(r.group));
        payload.u16(quint16(r.task));
        payload.u64(quint64(r.offset));
        payload.u64(quint64(r.removed));
        payload.u64(quint64(r.lengthAfter));
        payload.bytes(r.inserted);
        break;
    case Kind::ShownTask:
        payload.u16(quint16(r.group));
        payload.u16(quint16(r.task));
        break;
    case Kind::SavedAs:
        payload.stamp(r.stamp);
        break;
    }
    Writer out;
    out.u32(quint32(payload.out().size()));
    // The length is covered as well: a damaged length must not make a later record's bytes
    // look like this one's.
    out.u32(crc32(payload.out(), crc32(out.out())));
    out.bytes(payload.out());
    return out.out();
}

// Anything wrong in the header gives valid false and no records. Records are then read until one
// is short, fails its checksum or does not decode; everything after it is ignored, so a record
// torn by an interrupted append costs only itself.
Parsed parse(QByteArrayView bytes)
{
    Parsed parsed;
    if (bytes.size() < HeaderSize || bytes.first(MagicSize) != QByteArrayView(Magic, MagicSize))
        return parsed;
    Reader head(bytes.sliced(MagicSize, HeaderSize - MagicSize));
    quint32 version = 0;
    quint32 check = 0;
    if (!head.u32(version) || version != Version || !head.stamp(parsed.stamp) || !head.u32(check)
        || check != crc32(bytes.first(HeaderSize - 4)))
        return parsed;
    parsed.valid = true;
    qsizetype at = HeaderSize;
    for (;;) {
        if (bytes.size() - at < RecordPrefix)
            break;
        const quint32 length = qFromLittleEndian<quint32>(bytes.data() + at);
        const quint32 sum = qFromLittleEndian<quint32>(bytes.data() + at + 4);
        // Compared against the bytes still left, so a huge damaged length cannot overflow at +
        // length.
        if (qsizetype(length) > bytes.size() - at - RecordPrefix)
            break;
        const QByteArrayView payload = bytes.sliced(at + RecordPrefix, length);
        // The same chaining as record(): the 4 length bytes, then the payload.
        if (sum != crc32(payload, crc32(bytes.sliced(at, 4))))
            break;
        Record r;
        if (!readRecord(payload, r))
            break;
        parsed.records.append(std::move(r));
        at += RecordPrefix + length;
    }
    // The offset just past the last good record; for a journal holding a header only, this is 64.
    parsed.used = at;
    return parsed;
}

// Finds the common prefix, then the common suffix, limited to what the prefix left so the two
// never overlap. For example, before "abcd" and after "abXd" give prefix 2 and suffix 1: offset 2,
// removed 1, inserted "X", lengthAfter 4. Before "aa" and after "aaa" give offset 2, removed 0,
// inserted "a".
Record delta(int group, int task, QByteArrayView before, QByteArrayView after)
{
    const qsizetype most = qMin(before.size(), after.size());
    qsizetype prefix = 0;
    while (prefix < most && before[prefix] == after[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < most - prefix
           && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    Record r;
    r.kind = Kind::TextDelta;
    r.group = group;
    r.task = task;
    r.offset = prefix;
    r.removed = before.size() - prefix - suffix;
    r.inserted = after.sliced(prefix, after.size() - prefix - suffix).toByteArray();
    r.lengthAfter = after.size();
    return r;
}

QByteArray textBytes(const StoredText &text)
{
    // toUtf8 is the conversion the data file's writer uses.
    return text.hasUtf8() ? text.utf8().toByteArray() : text.text().toUtf8();
}

// Picks where a replay starts. A header stamp that matches the file means from the first record.
// Otherwise the latest SavedAs matching the file means from just after it, and searching from the
// end makes the latest save win. Anything else means the journal does not apply.
From fit(const Parsed &journal, const SafeFile::Stamp &file, qsizetype *first)
{
    *first = 0;
    if (!journal.valid || !file.exists)
        return From::None;
    if (journal.stamp == file)
        return From::Header;
    for (qsizetype i = journal.records.size() - 1; i >= 0; --i) {
        const Record &r = journal.records.at(i);
        if (r.kind == Kind::SavedAs && r.stamp == file) {
            *first = i + 1;
            return From::SavedAs;
        }
    }
    return From::None;
}

// Offsets are byte positions in the UTF-8 form of each text. Every record is checked before
// anything in `nb` changes. For example, a text of 10 bytes with offset 3, removed 2 and 4
// inserted bytes must have lengthAfter 12.
bool apply(Notebook &nb, const QList<Record> &records, qsizetype first, QString *error)
{
    // Texts are changed as bytes and stored once at the end, so a long run of records on one
    // large text costs no conversion per record; nothing is stored unless every record passed.
    struct Working
    {
        int group;
        int task;
        QByteArray bytes;
    };
    QList<Working> texts;
    QVector<QPair<int, int>> shown;
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    for (qsizetype i = first; i < records.size(); ++i) {
        const Record &r = records.at(i);
        if (r.kind == Kind::SavedAs)
            continue;
        // Groups and tasks are numbered from 1.
        if (r.group < 1 || r.group > nb.GroupCount || r.task < 1 || r.task > nb.TaskCount(r.group))
            return fail(
                QCoreApplication::translate("Journal", "record %1 names a task that does not exist")
                    .arg(i + 1));
        if (r.kind == Kind::ShownTask) {
            shown.append({ r.group, r.task });
            continue;
        }
        // A linear search, so each task's text is loaded only once, however many records name it.
        Working *text = nullptr;
        for (Working &w : texts) {
            if (w.group == r.group && w.task == r.task)
                text = &w;
        }
        if (!text) {
            texts.append({ r.group, r.task, textBytes(nb.storedTaskText(r.group, r.task)) });
            text = &texts.last();
        }
        const qsizetype size = text->bytes.size();
        if (r.offset < 0 || r.removed < 0 || r.offset > size || r.removed > size - r.offset
            || size - r.removed + r.inserted.size() != r.lengthAfter)
            return fail(
                QCoreApplication::translate("Journal", "record %1 does not fit its task's text")
                    .arg(i + 1));
        text->bytes.replace(r.offset, r.removed, r.inserted);
    }
    QList<StoredText> stored;
    for (const Working &w : texts) {
        bool valid = false;
        // Every replayed text is validated before any is stored, so a failure here also leaves
        // `nb` untouched.
        StoredText::decodeUtf8(w.bytes, &valid);
        if (!valid)
            return fail(QCoreApplication::translate("Journal", "a replayed text is not UTF-8"));
        stored.append(StoredText::fromUtf8(w.bytes, 0, w.bytes.size()));
    }
    for (qsizetype i = 0; i < texts.size(); ++i)
        nb.storedTaskText(texts.at(i).group, texts.at(i).task) = stored.at(i);
    // Applied in record order, so the last ShownTask for a group wins.
    for (const auto &[g, t] : shown)
        nb.CurrentTask(g) = qint16(t);
    return true;
}

namespace {

// Compares everything except task texts and shown tasks, which are the only changes a record can
// carry; any other difference makes changes() return false.
bool sameOutside(const Notebook &a, const Notebook &b)
{
    if (a.GroupCount != b.GroupCount || a.TextFontName != b.TextFontName
        || a.TextFontSize != b.TextFontSize || a.TextFontBold != b.TextFontBold
        || a.TextFontItalic != b.TextFontItalic || a.IgnoreAlerts != b.IgnoreAlerts
        || a.DeleteTasks != b.DeleteTasks)
        return false;
    for (int g = 1; g <= a.GroupCount; ++g) {
        if (a.TaskCount(g) != b.TaskCount(g) || a.GroupName(g) != b.GroupName(g))
            return false;
        for (int t = 1; t <= a.TaskCount(g); ++t) {
            if (a.TaskName(g, t) != b.TaskName(g, t) || a.AlertDate(g, t) != b.AlertDate(g, t))
                return false;
        }
    }
    return true;
}

// Whether two stored texts are the very same text, told without looking at their characters:
// the same bytes of the same buffer, or the same shared characters.
bool sameStorage(const StoredText &a, const StoredText &b)
{
    // A UTF-8 text and a decoded text count as different even when their characters match; the
    // caller then compares bytes.
    if (a.hasUtf8() != b.hasUtf8())
        return false;
    if (a.hasUtf8()) {
        const StoredText::SharedUtf8 x = a.sharedUtf8();
        const StoredText::SharedUtf8 y = b.sharedUtf8();
        return x.buffer.constData() == y.buffer.constData() && x.from == y.from && x.size == y.size;
    }
    return a.text().constData() == b.text().constData() && a.text().size() == b.text().size();
}

} // namespace

// Appends to `records` the ShownTask and TextDelta records that turn `written` into `now`. `bytes`
// caches, at slot g * (MaxTasks + 1) + t, the UTF-8 of texts not held as UTF-8, so that a later
// call need not encode them again. `records` must not be null.
bool changes(const Notebook &written, const Notebook &now, QVector<QByteArray> &bytes,
             QList<Record> *records)
{
    if (!sameOutside(written, now))
        return false;
    // Resizing keeps the entries that are already cached.
    bytes.resize(written.groupSlots() * (MaxTasks + 1));
    for (int g = 1; g <= now.GroupCount; ++g) {
        if (written.CurrentTask(g) != now.CurrentTask(g)) {
            Record r;
            r.kind = Kind::ShownTask;
            r.group = g;
            r.task = now.CurrentTask(g);
            records->append(r);
        }
        for (int t = 1; t <= now.TaskCount(g); ++t) {
            const StoredText &before = written.storedTaskText(g, t);
            const StoredText &after = now.storedTaskText(g, t);
            QByteArray &cached = bytes[g * (MaxTasks + 1) + t];
            if (sameStorage(before, after))
                continue;
            // The old bytes come from the UTF-8 buffer, else from the encoding cached on an
            // earlier call, else from a fresh encoding.
            QByteArray old = before.hasUtf8() ? before.utf8().toByteArray()
                                              : (cached.isNull() ? textBytes(before) : cached);
            QByteArray fresh = textBytes(after);
            if (old != fresh)
                records->append(delta(g, t, old, fresh));
            // Only texts that are not held as UTF-8 are cached, since UTF-8 ones already are
            // bytes.
            cached = after.hasUtf8() ? QByteArray() : std::move(fresh);
        }
    }
    return true;
}

// Named after the key of the data file's version-history folder, under journal/ in the state
// folder.
QString fileFor(const QString &stateHome, const QString &dataFile)
{
    const QString key = QFileInfo(VersionHistory::folderFor(stateHome, dataFile)).fileName();
    return stateHome + QStringLiteral("/journal/") + key + QStringLiteral(".journal");
}

// Returns an empty string on success, otherwise a description of the error. The missing folders
// are collected outermost first, made, then each one's parent is fsynced so the new entries are
// durable; only then is the header written atomically.
QString start(const QString &file, const SafeFile::Stamp &stamp)
{
    const QString folder = QFileInfo(file).absolutePath();
    // The folders made here are only durable once the folders that hold them are synced.
    QStringList created;
    for (QString f = folder; !f.isEmpty() && !QFileInfo::exists(f);
         f = QFileInfo(f).absolutePath()) {
        created.prepend(f);
        // The root is its own parent, which ends the climb.
        if (QFileInfo(f).absolutePath() == f)
            break;
    }
    if (!QDir().mkpath(folder))
        return QStringLiteral("the folder %1 cannot be made").arg(folder);
    for (const QString &f : created) {
        const int fd = ::open(QFile::encodeName(QFileInfo(f).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }
    const SafeFile::SaveOutcome made = SafeFile::writeFileAtomically(file, header(stamp));
    return made.ok ? QString() : made.error;
}

// Loops over short writes and EINTR, and counts a zero-byte write as EIO. fdatasync runs before
// close, so an empty result means the bytes are on disk. A close error is reported only when
// nothing failed earlier.
QString append(const QString &file, QByteArrayView bytes)
{
    const int fd
        = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return systemReason(errno);
    qsizetype done = 0;
    int error = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            break;
        }
        done += n;
    }
    if (error == 0 && ::fdatasync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    return error == 0 ? QString() : systemReason(error);
}

// Renames the journal with a suffix of the local time to the millisecond; returns the new name, or
// an empty string when the rename fails.
QString moveAside(const QString &file)
{
    const QString aside = file + QStringLiteral(".unapplied-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    return QFile::rename(file, aside) ? aside : QString();
}

} // namespace Journal
