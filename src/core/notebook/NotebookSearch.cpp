// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Finding tasks by words over folded UTF-8 bytes.
#include "core/notebook/NotebookSearch.h"

#include "core/notebook/Notebook.h"

#include <QStringView>

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace NotebookSearch {

namespace {

// Folded forms are at most this many bytes of UTF-8 per character.
constexpr int MaxFolded = 4;

// One character's fold: up to MaxFolded UTF-8 bytes, of which size are used. A size of 0 means the
// character folds to nothing.
struct FoldedChar
{
    char bytes[MaxFolded];
    quint8 size;
};

// Appends cp to out as UTF-8, one to four bytes; put drops any byte past MaxFolded. Example:
// U+00E9 gives 0xC3 0xA9.
void appendUtf8(char32_t cp, FoldedChar &out)
{
    auto put = [&out](unsigned c) {
        if (out.size < MaxFolded)
            out.bytes[out.size++] = char(c);
    };
    if (cp < 0x80) {
        put(cp);
    } else if (cp < 0x800) {
        put(0xC0 | (cp >> 6));
        put(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        put(0xE0 | (cp >> 12));
        put(0x80 | ((cp >> 6) & 0x3F));
        put(0x80 | (cp & 0x3F));
    } else {
        put(0xF0 | (cp >> 18));
        put(0x80 | ((cp >> 12) & 0x3F));
        put(0x80 | ((cp >> 6) & 0x3F));
        put(0x80 | (cp & 0x3F));
    }
}

// Combining marks fold to nothing, so "e" followed by a separate acute mark searches as "e".
bool isCombiningMark(char32_t cp)
{
    return (cp >= 0x0300 && cp <= 0x036F) || (cp >= 0x1AB0 && cp <= 0x1AFF)
        || (cp >= 0x1DC0 && cp <= 0x1DFF) || (cp >= 0x20D0 && cp <= 0x20FF)
        || (cp >= 0xFE20 && cp <= 0xFE2F);
}

// Only characters in these ranges are reduced toward a plain letter by computeFold; all others are
// only case-folded.
bool isLatinLetterBlock(char32_t cp)
{
    return (cp >= 0x00C0 && cp <= 0x024F) || (cp >= 0x1E00 && cp <= 0x1EFF);
}

// Latin letters whose base letter their decomposition does not give.
char32_t latinBase(char32_t cp, const char **expansion)
{
    *expansion = nullptr;
    // An expansion returns 0 with the two letters in expansion. A listed letter returns its
    // lowercase base. Any other character returns itself, which tells computeFold to try its
    // decomposition.
    switch (cp) {
    case 0x00DF: // ß
    case 0x1E9E:
        *expansion = "ss";
        return 0;
    case 0x00C6: // Æ
    case 0x00E6:
        *expansion = "ae";
        return 0;
    case 0x0152: // Œ
    case 0x0153:
        *expansion = "oe";
        return 0;
    case 0x00D8: // Ø
    case 0x00F8:
        return U'o';
    case 0x0110: // Đ
    case 0x0111:
    case 0x00D0: // Ð
    case 0x00F0:
        return U'd';
    case 0x0141: // Ł
    case 0x0142:
        return U'l';
    case 0x0126: // Ħ
    case 0x0127:
        return U'h';
    case 0x0166: // Ŧ
    case 0x0167:
        return U't';
    case 0x0131: // dotless i
        return U'i';
    default:
        return cp;
    }
}

FoldedChar computeFold(char32_t cp)
{
    // Zero-initialised, so size starts at 0 and a combining mark returns an empty fold.
    FoldedChar out {};
    if (isCombiningMark(cp))
        return out;
    if (isLatinLetterBlock(cp)) {
        const char *expansion = nullptr;
        char32_t base = latinBase(cp, &expansion);
        if (expansion) {
            for (const char *c = expansion; *c; ++c)
                out.bytes[out.size++] = *c;
            return out;
        }
        if (base == cp) {
            // The letter's decomposition, marks left out: é -> e, ǆ -> dž -> dz.
            const QString decomposed = QChar::decomposition(cp);
            if (!decomposed.isEmpty()) {
                for (const char32_t part : decomposed.toUcs4()) {
                    // Each part is folded again, so marks in the decomposition vanish and a letter
                    // part is lowered. Bytes past MaxFolded are dropped.
                    const FoldedChar piece = computeFold(part);
                    for (int i = 0; i < piece.size && out.size < MaxFolded; ++i)
                        out.bytes[out.size++] = piece.bytes[i];
                }
                return out;
            }
        }
        // With no expansion and no decomposition, the base letter, or the character itself, is
        // only case-folded.
        cp = base;
    }
    appendUtf8(QChar::toCaseFolded(cp), out);
    return out;
}

// Folds of the characters below U+2000, worked out once; the rest are folded as met.
constexpr char32_t TableEnd = 0x2000;

const std::array<FoldedChar, TableEnd> &foldTable()
{
    // Built on the first call only; a function-local static is initialised once even with
    // concurrent callers.
    static const auto table = [] {
        std::array<FoldedChar, TableEnd> t {};
        for (char32_t cp = 0; cp < TableEnd; ++cp)
            t[cp] = computeFold(cp);
        return t;
    }();
    return table;
}

inline FoldedChar foldOf(char32_t cp)
{
    if (cp < TableEnd)
        return foldTable()[cp];
    if (cp >= 0x1E00 && cp <= 0x1EFF)
        return computeFold(cp);
    // Above the table, combining marks still vanish and everything else is just case-folded, with
    // no base-letter handling.
    FoldedChar out {};
    if (isCombiningMark(cp))
        return out;
    appendUtf8(QChar::toCaseFolded(cp), out);
    return out;
}

// Decodes the character at `p` (valid UTF-8 expected; a stray byte reads as itself).
inline char32_t decodeAt(const unsigned char *p, const unsigned char *end, int *length)
{
    const unsigned c = p[0];
    // The length comes from the lead byte. Example: E2 80 A6 gives n = 3 and cp = ((2 << 6 | 0) <<
    // 6) | 0x26 = U+2026.
    int n = c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    // A byte below 0xC0 (ASCII or a stray continuation byte) or a sequence cut short by the end is
    // returned as its own value with length 1. The following bytes are not checked.
    if (c < 0xC0 || p + n > end) {
        *length = 1;
        return c;
    }
    char32_t cp = c & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
    for (int i = 1; i < n; ++i)
        cp = (cp << 6) | (p[i] & 0x3F);
    *length = n;
    return cp;
}

// Source bytes between two marks, at least; describe walks forward from the nearest mark instead
// of from the text's start.
constexpr qsizetype MarkEvery = 4096;

// A-Z map to a-z; every other byte below 128 maps to itself.
struct AsciiLower
{
    std::array<char, 128> map {};
    constexpr AsciiLower()
    {
        for (int c = 0; c < 128; ++c)
            map[c] = char(c >= 'A' && c <= 'Z' ? c + 32 : c);
    }
};
constexpr AsciiLower asciiLower;

// Appends the folded form of `bytes` to `out`, noting marks for mapping back when asked.
template<typename MarkSink> void foldUtf8(QByteArrayView bytes, QByteArray &out, MarkSink &&mark)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *begin = p;
    const auto *end = p + bytes.size();
    // Written through a pointer into room made ahead: a folded text is rarely longer than its
    // source, and the room grows when one is.
    const qsizetype base = out.size();
    out.resize(base + bytes.size() + 64);
    char *dst = out.data() + base;
    char *limit = out.data() + out.size();
    qsizetype units = 0;
    // The first mark is at source byte 0. Later marks fall on the first character start at or past
    // each step, since a character may run over the step.
    qsizetype nextMark = 0;
    while (p < end) {
        if (p - begin >= nextMark) {
            // A mark records the folded offset, the source byte and the UTF-16 units before that
            // point.
            mark(dst - out.constData(), p - begin, units);
            nextMark = (p - begin) + MarkEvery;
        }
        // After a resize the buffer may move, so dst and limit are rebuilt from the offset written
        // so far.
        if (limit - dst < MarkEvery + MaxFolded) {
            const qsizetype written = dst - out.constData();
            out.resize(out.size() + (end - p) + MarkEvery + 64);
            dst = out.data() + written;
            limit = out.data() + out.size();
        }
        // Up to the next mark: plain ASCII one table look-up a byte, the rest decoded.
        const unsigned char *stop = std::min(end, begin + nextMark);
        while (p < stop) {
            const unsigned char c = *p;
            if (c < 0x80) {
                *dst++ = asciiLower.map[c];
                ++units;
                ++p;
                continue;
            }
            int length = 1;
            const char32_t cp = decodeAt(p, end, &length);
            const FoldedChar f = foldOf(cp);
            // Out of room: p is not advanced, and the outer loop grows the buffer and decodes this
            // character again.
            if (limit - dst < MaxFolded)
                break;
            std::memcpy(dst, f.bytes, f.size);
            dst += f.size;
            // Supplementary characters take two UTF-16 units, so units stays in QString offsets.
            units += cp > 0xFFFF ? 2 : 1;
            p += length;
        }
    }
    // Drops the unused room.
    out.resize(dst - out.constData());
}

// The same for characters; `units` of each folded byte are noted in `sourceOf` when given.
void foldChars(QStringView text, QByteArray &out, QList<qsizetype> *sourceOf)
{
    out.reserve(out.size() + text.size() + 16);
    for (qsizetype i = 0; i < text.size();) {
        char32_t cp = text[i].unicode();
        qsizetype n = 1;
        // A lone surrogate is folded on its own as one unit.
        if (QChar::isHighSurrogate(cp) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(text[i], text[i + 1]);
            n = 2;
        }
        FoldedChar f;
        if (cp < 0x80) {
            f.bytes[0] = asciiLower.map[cp];
            f.size = 1;
        } else {
            f = foldOf(cp);
        }
        out.append(f.bytes, f.size);
        // One source index per folded byte: the first UTF-16 unit of the character it came from.
        if (sourceOf)
            for (int k = 0; k < f.size; ++k)
                sourceOf->append(i);
        i += n;
    }
}

inline qsizetype findIn(QByteArrayView haystack, QByteArrayView needle, qsizetype from = 0)
{
    // An empty needle, or one longer than what is left after from, finds nothing.
    if (needle.isEmpty() || from + needle.size() > haystack.size())
        return -1;
    const void *at = ::memmem(haystack.data() + from, size_t(haystack.size() - from), needle.data(),
                              size_t(needle.size()));
    return at ? static_cast<const char *>(at) - haystack.data() : -1;
}

// A piece of text shown on one line: every line break and tab becomes a space, one for one.
QString oneLine(QString text)
{
    // Replacing one for one keeps the length, so offsets into the text stay valid.
    for (QChar &c : text)
        if (c == u'\r' || c == u'\n' || c == u'\t' || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            c = u' ';
    return text;
}

// Counted in UTF-16 units of the snippet.
constexpr qsizetype SnippetBefore = 30;
constexpr qsizetype SnippetAfter = 90;

} // namespace

Query parseQuery(const QString &typed)
{
    Query query;
    query.typed = typed;
    const auto addTerm = [&query](QStringView part) {
        const QByteArray folded = fold(part);
        // Terms are folded once here. Duplicates, and terms that fold to nothing (only marks), are
        // dropped.
        if (!folded.isEmpty() && !query.terms.contains(folded))
            query.terms.append(folded);
    };
    qsizetype i = 0;
    while (i < typed.size()) {
        if (typed[i].isSpace()) {
            ++i;
            continue;
        }
        if (typed[i] == u'"') {
            // A phrase runs to the closing quote, or to the end while it is still being typed.
            const qsizetype close = typed.indexOf(u'"', i + 1);
            const qsizetype end = close < 0 ? typed.size() : close;
            addTerm(QStringView(typed).mid(i + 1, end - i - 1));
            // Skips the closing quote; without one, end is the text's end and the loop stops.
            i = end + 1;
            continue;
        }
        qsizetype end = i;
        // A quote ends a word, so ab"cd" gives the terms ab and cd.
        while (end < typed.size() && !typed[end].isSpace() && typed[end] != u'"')
            ++end;
        addTerm(QStringView(typed).mid(i, end - i));
        i = end;
    }
    return query;
}

QByteArray fold(QStringView text)
{
    QByteArray out;
    foldChars(text, out, nullptr);
    return out;
}

QList<Span> matchesIn(QStringView text, const Query &query)
{
    QList<Span> found;
    if (query.isEmpty() || text.isEmpty())
        return found;
    QByteArray folded;
    QList<qsizetype> sourceOf;
    sourceOf.reserve(text.size());
    foldChars(text, folded, &sourceOf);
    // The end of the character a folded byte belongs to.
    const auto sourceEnd = [&](qsizetype foldedEnd) {
        // foldedEnd - 1 is the match's last folded byte. Its character's end, stepping over a low
        // surrogate, ends the span, so a match ending inside a fold such as "ss" covers the whole
        // character.
        const qsizetype last = sourceOf[foldedEnd - 1];
        qsizetype end = last + 1;
        if (end < text.size() && text[last].isHighSurrogate() && text[end].isLowSurrogate())
            ++end;
        return end;
    };
    QList<Span> all;
    for (const QByteArray &term : query.terms) {
        // Each term's matches are found left to right without overlapping one another; different
        // terms may overlap.
        for (qsizetype at = findIn(folded, term); at >= 0;
             at = findIn(folded, term, at + term.size())) {
            const qsizetype start = sourceOf[at];
            all.append({ start, sourceEnd(at + term.size()) - start });
        }
    }
    // By start, and at equal starts the longest first.
    std::sort(all.begin(), all.end(), [](const Span &a, const Span &b) {
        return a.start != b.start ? a.start < b.start : a.length > b.length;
    });
    qsizetype reached = 0;
    // A span starting inside one already kept is dropped. Example: "new" and "new york" both at 0:
    // only "new york" is kept.
    for (const Span &span : all) {
        if (span.start < reached)
            continue;
        found.append(span);
        reached = span.start + span.length;
    }
    return found;
}

Snapshot takeSnapshot(const Notebook &nb)
{
    Snapshot snapshot;
    // changeCount lets a caller tell whether the notebook changed since the snapshot.
    snapshot.changeCount = nb.changeCount();
    for (int g = 1; g <= nb.GroupCount; ++g) {
        // Tasks beyond MaxTasks are left out of the search.
        for (int t = 1; t <= nb.TaskCount(g) && t <= MaxTasks; ++t) {
            TaskEntry entry;
            entry.group = g;
            entry.task = t;
            entry.groupName = nb.GroupName(g);
            entry.taskName = nb.TaskName(g, t);
            const StoredText &text = nb.storedTaskText(g, t);
            // A text with UTF-8 storage is taken as a buffer with an offset and size; any other is
            // taken as a QString.
            if (text.hasUtf8()) {
                const StoredText::SharedUtf8 shared = text.sharedUtf8();
                entry.utf8 = shared.buffer;
                entry.from = shared.from;
                entry.size = shared.size;
                entry.hasUtf8 = true;
            } else {
                entry.text = text.text();
            }
            snapshot.tasks.append(std::move(entry));
        }
    }
    return snapshot;
}

void Searcher::prepare(const Snapshot &snapshot, const std::function<bool()> &cancelled)
{
    // Starts a new round; the entries folded here are stamped with it.
    ++m_round;
    for (const TaskEntry &entry : snapshot.tasks) {
        if (cancelled && cancelled())
            return;
        // Empty texts are never folded or cached.
        if ((entry.hasUtf8 ? entry.size : entry.text.size()) > 0)
            foldedText(entry);
    }
}

const Searcher::Folded &Searcher::foldedText(const TaskEntry &entry)
{
    // The key is the address where the text's data begins.
    const void *key = entry.hasUtf8 ? static_cast<const void *>(entry.utf8.constData() + entry.from)
                                    : static_cast<const void *>(entry.text.constData());
    auto it = m_cache.find(key);
    // The entry holds its buffer, so no other text can begin at the same address meanwhile; a
    // shared buffer is never written while shared, so the same address means the same text.
    const bool same = it != m_cache.end()
        && (entry.hasUtf8 ? it->utf8Holder.constData() == entry.utf8.constData()
                    && it->sourceSize == entry.size
                          : it->textHolder.constData() == entry.text.constData()
                    && it->sourceSize == entry.text.size());
    if (!same) {
        Folded folded;
        folded.sourceSize = entry.hasUtf8 ? entry.size : entry.text.size();
        if (entry.hasUtf8) {
            folded.utf8Holder = entry.utf8;
            foldUtf8(QByteArrayView(entry.utf8).sliced(entry.from, entry.size), folded.folded,
                     [&folded](qsizetype f, qsizetype b, qsizetype u) {
                         folded.marks.append({ f, b, u });
                     });
            // An empty text yields no marks. One at 0 is added so that describe's search among the
            // marks always finds a mark.
            if (folded.marks.isEmpty())
                folded.marks.append({ 0, 0, 0 });
        } else {
            folded.textHolder = entry.text;
            // describe reads marks only for UTF-8 entries; this single mark keeps the shape the
            // same.
            folded.marks.append({ 0, 0, 0 });
            foldChars(entry.text, folded.folded, nullptr);
        }
        // insert replaces a stale entry under the same key.
        it = m_cache.insert(key, std::move(folded));
    }
    // Stamps the entry for pruning at the end of search.
    it->usedIn = m_round;
    return *it;
}

QList<Hit> Searcher::search(const Snapshot &snapshot, const Query &query,
                            const std::function<bool()> &cancelled)
{
    QList<Hit> hits;
    // A new round. A cache entry used by prepare but not by this search is pruned at the end.
    ++m_round;
    if (query.isEmpty())
        return hits;
    for (const TaskEntry &entry : snapshot.tasks) {
        if (cancelled && cancelled())
            return hits;
        // Names are short and folded on each search, not cached.
        const QByteArray groupName = fold(entry.groupName);
        const QByteArray taskName = fold(entry.taskName);
        const Folded *text = nullptr;
        bool all = true;
        qsizetype first = -1;
        qsizetype firstEnd = -1;
        for (const QByteArray &term : query.terms) {
            const bool inNames = groupName.contains(term) || taskName.contains(term);
            const qsizetype size = entry.hasUtf8 ? entry.size : entry.text.size();
            // The text is folded, or fetched from the cache, on the first term.
            if (!text && size > 0)
                text = &foldedText(entry);
            // Only the first occurrence of each term counts.
            const qsizetype at = text ? findIn(text->folded, term) : -1;
            // first keeps the earliest text match among all terms, for the snippet.
            if (at >= 0 && (first < 0 || at < first)) {
                first = at;
                firstEnd = at + term.size();
            }
            // Every term must occur in the group name, the task name or the text; a term found
            // only in a name does not move first.
            if (!inNames && at < 0) {
                all = false;
                break;
            }
        }
        if (!all)
            continue;
        hits.append(describe(entry, text, first, firstEnd, query));
    }
    // Texts no longer in the notebook let their folded forms go.
    for (auto it = m_cache.begin(); it != m_cache.end();)
        it = it->usedIn == m_round ? std::next(it) : m_cache.erase(it);
    return hits;
}

Hit Searcher::describe(const TaskEntry &entry, const Folded *folded, qsizetype firstFolded,
                       qsizetype firstFoldedEnd, const Query &query) const
{
    Hit hit;
    hit.group = entry.group;
    hit.task = entry.task;
    hit.groupName = entry.groupName;
    hit.taskName = entry.taskName;
    hit.groupNameMatches = matchesIn(entry.groupName, query);
    hit.taskNameMatches = matchesIn(entry.taskName, query);

    // Where the first match lies in the source: the byte and unit offsets of the characters
    // whose folded forms hold its first and last byte.
    qsizetype startByte = 0, endByte = 0, startUnit = 0, endUnit = 0;
    // With no match in the text (all terms in names), the offsets stay 0 and the snippet starts at
    // the text's beginning.
    if (firstFolded >= 0 && folded) {
        if (entry.hasUtf8) {
            // The last mark at or before the match. The first mark is at folded offset 0, so the
            // decrement never leaves the list.
            auto mark
                = std::upper_bound(folded->marks.begin(), folded->marks.end(), firstFolded,
                                   [](qsizetype f, const Folded::Mark &m) { return f < m.folded; });
            --mark;
            const auto *base
                = reinterpret_cast<const unsigned char *>(entry.utf8.constData()) + entry.from;
            const auto *end = base + entry.size;
            qsizetype f = mark->folded, b = mark->sourceByte, u = mark->sourceUnit;
            bool startFound = false;
            while (b < entry.size) {
                int length = 1;
                const char32_t cp = base[b] < 0x80 ? base[b] : decodeAt(base + b, end, &length);
                // Folded sizes are taken as foldUtf8 took them, so f runs in step with the folded
                // offsets.
                const qsizetype foldedSize = cp < 0x80 ? 1 : foldOf(cp).size;
                const qsizetype unitSize = cp > 0xFFFF ? 2 : 1;
                // Example: "Straße" with term "ss" folds to "strasse", match 4 to 6. At ß, f is 4
                // and 4 + 2 > 4, so the start is byte 4, unit 4. f then reaches 6, ending at byte
                // 6, unit 5.
                if (!startFound && f + foldedSize > firstFolded) {
                    startFound = true;
                    startByte = b;
                    startUnit = u;
                }
                f += foldedSize;
                b += length;
                u += unitSize;
                if (startFound && f >= firstFoldedEnd) {
                    endByte = b;
                    endUnit = u;
                    break;
                }
            }
        } else {
            // QString texts map the match back through matchesIn, taking the earliest span.
            const QList<Span> spans = matchesIn(entry.text, query);
            if (!spans.isEmpty()) {
                startUnit = startByte = spans.first().start;
                endUnit = endByte = spans.first().start + spans.first().length;
            }
        }
        hit.firstTextMatch = { startUnit, endUnit - startUnit };
    }

    // The snippet: some characters before the match and more after it, on one line.
    QString piece;
    bool cutBefore = false, cutAfter = false;
    if (entry.hasUtf8) {
        const QByteArrayView bytes = QByteArrayView(entry.utf8).sliced(entry.from, entry.size);
        const auto boundary = [&bytes](qsizetype at) {
            at = qBound(qsizetype(0), at, bytes.size());
            // Steps back over continuation bytes so that a cut falls on a character start.
            while (at > 0 && at < bytes.size() && (quint8(bytes[at]) & 0xC0) == 0x80)
                --at;
            return at;
        };
        // Up to four bytes a character: enough bytes for the characters wanted, cut after.
        const qsizetype from = boundary(startByte - SnippetBefore * 4);
        const qsizetype to = boundary(endByte + SnippetAfter * 4);
        piece = StoredText::decodeUtf8(bytes.sliced(from, to - from));
        cutBefore = from > 0;
        cutAfter = to < bytes.size();
        // The match's offset in the decoded piece, in UTF-16 units.
        const qsizetype matchAt
            = StoredText::decodeUtf8(bytes.sliced(from, startByte - from)).size();
        const qsizetype keepFrom = qMax(qsizetype(0), matchAt - SnippetBefore);
        cutBefore = cutBefore || keepFrom > 0;
        // The piece is cut to 30 units before the match and 90 after its end; either cut adds an
        // ellipsis.
        const qsizetype keepTo = qMin(piece.size(), matchAt + (endUnit - startUnit) + SnippetAfter);
        cutAfter = cutAfter || keepTo < piece.size();
        piece = piece.mid(keepFrom, keepTo - keepFrom);
    } else {
        // The QString path cuts the same units straight from the text.
        const qsizetype keepFrom = qMax(qsizetype(0), startUnit - SnippetBefore);
        const qsizetype keepTo = qMin(entry.text.size(), endUnit + SnippetAfter);
        cutBefore = keepFrom > 0;
        cutAfter = keepTo < entry.text.size();
        piece = entry.text.mid(keepFrom, keepTo - keepFrom);
    }
    // A surrogate pair cut in two at either end is left out.
    if (!piece.isEmpty() && piece.front().isLowSurrogate())
        piece.remove(0, 1);
    if (!piece.isEmpty() && piece.back().isHighSurrogate())
        piece.chop(1);
    const QString ellipsis(QChar(0x2026));
    hit.snippet = (cutBefore ? ellipsis : QString()) + oneLine(piece).trimmed()
        + (cutAfter ? ellipsis : QString());
    // Found again in the finished snippet, so the spans are in snippet offsets, ellipsis included.
    hit.snippetMatches = matchesIn(hit.snippet, query);
    return hit;
}

QList<Hit> searchNotebook(const Notebook &nb, const QString &typed)
{
    // A fresh Searcher: nothing is cached between calls.
    Searcher searcher;
    return searcher.search(takeSnapshot(nb), parseQuery(typed));
}

} // namespace NotebookSearch
