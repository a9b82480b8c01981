// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A three-way line merge: the longest common subsequence of the base with each side gives the
// lines all three share; between them, what one side alone changed is taken from that side.
#include "core/notebook/LineMerge.h"

#include <QCoreApplication>

#include <optional>
#include <vector>

namespace {

// Beyond this many cells the middle of two texts is compared no further: every line in it
// counts as changed, which keeps both versions but never loses one.
constexpr qint64 MostCells = 4'000'000;

// For each line of `a`, the line of `b` it is matched with, or -1; matched lines keep their order.
std::vector<qsizetype> matchLines(const QStringList &a, const QStringList &b)
{
    std::vector<qsizetype> match(size_t(a.size()), -1);
    qsizetype head = 0;
    while (head < a.size() && head < b.size() && a.at(head) == b.at(head)) {
        match[size_t(head)] = head;
        ++head;
    }
    qsizetype tailA = a.size();
    qsizetype tailB = b.size();
    while (tailA > head && tailB > head && a.at(tailA - 1) == b.at(tailB - 1)) {
        --tailA;
        --tailB;
        match[size_t(tailA)] = tailB;
    }
    const qsizetype n = tailA - head;
    const qsizetype m = tailB - head;
    if (n == 0 || m == 0 || qint64(n + 1) * qint64(m + 1) > MostCells)
        return match;
    // lengths[i][j]: the longest common subsequence of a[head + i ..] and b[head + j ..].
    const size_t width = size_t(m + 1);
    std::vector<quint32> lengths(size_t(n + 1) * width, 0);
    for (qsizetype i = n - 1; i >= 0; --i) {
        for (qsizetype j = m - 1; j >= 0; --j) {
            const size_t at = size_t(i) * width + size_t(j);
            lengths[at] = a.at(head + i) == b.at(head + j)
                ? lengths[at + width + 1] + 1
                : qMax(lengths[at + width], lengths[at + 1]);
        }
    }
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < n && j < m) {
        const size_t at = size_t(i) * width + size_t(j);
        if (a.at(head + i) == b.at(head + j)) {
            match[size_t(head + i)] = head + j;
            ++i;
            ++j;
        } else if (lengths[at + width] >= lengths[at + 1]) {
            ++i;
        } else {
            ++j;
        }
    }
    return match;
}

QStringList slice(const QStringList &list, qsizetype from, qsizetype to)
{
    return list.mid(from, to - from);
}

// Neighbouring lines changed on different sides make one changed stretch; where every line of
// it was changed on one side at most, each is taken from that side.
std::optional<QStringList> lineByLine(const QStringList &base, const QStringList &ours,
                                      const QStringList &theirs)
{
    if (ours.size() != base.size() || theirs.size() != base.size())
        return std::nullopt;
    QStringList out;
    for (qsizetype i = 0; i < base.size(); ++i) {
        if (ours.at(i) == base.at(i))
            out.append(theirs.at(i));
        else if (theirs.at(i) == base.at(i) || theirs.at(i) == ours.at(i))
            out.append(ours.at(i));
        else
            return std::nullopt;
    }
    return out;
}

// The text box ends lines with a carriage return and a line feed; a text with any such ending is
// merged with line feeds alone and gets them back after, so that one side's endings never make
// all its lines differ from the other's.
bool usesCarriageReturns(const QString &text)
{
    return text.contains(QLatin1String("\r\n"));
}

QString withoutCarriageReturns(QString text)
{
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

QString withCarriageReturns(QString text)
{
    return text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

LineMerge::Result mergeLines(const QStringList &base, const QStringList &ours,
                             const QStringList &theirs, const QString &start, const QString &end)
{
    const std::vector<qsizetype> inOurs = matchLines(base, ours);
    const std::vector<qsizetype> inTheirs = matchLines(base, theirs);
    QStringList out;
    bool conflict = false;
    qsizetype i = 0;
    qsizetype j = 0;
    qsizetype k = 0;
    const qsizetype nb = base.size();
    for (;;) {
        // Lines all three share, in the same places.
        while (i < nb && inOurs[size_t(i)] == j && inTheirs[size_t(i)] == k) {
            out.append(base.at(i));
            ++i;
            ++j;
            ++k;
        }
        if (i >= nb && j >= ours.size() && k >= theirs.size())
            break;
        // The next base line both sides still hold ends the changed stretch.
        qsizetype next = i;
        while (next < nb && (inOurs[size_t(next)] < 0 || inTheirs[size_t(next)] < 0))
            ++next;
        const qsizetype endOurs = next < nb ? inOurs[size_t(next)] : ours.size();
        const qsizetype endTheirs = next < nb ? inTheirs[size_t(next)] : theirs.size();
        const QStringList b = slice(base, i, next);
        const QStringList o = slice(ours, j, endOurs);
        const QStringList t = slice(theirs, k, endTheirs);
        if (o == b)
            out += t;
        else if (t == b || o == t)
            out += o;
        else if (const std::optional<QStringList> each = lineByLine(b, o, t))
            out += *each;
        else {
            out += o;
            out.append(start);
            out += t;
            out.append(end);
            conflict = true;
        }
        i = next;
        j = endOurs;
        k = endTheirs;
    }
    return { out.join(QLatin1Char('\n')), conflict };
}

} // namespace

QStringList LineMerge::lines(const QString &text)
{
    return text.split(QLatin1Char('\n'));
}

QString LineMerge::startMarker(const QString &otherLabel)
{
    return QCoreApplication::translate("LineMerge", "==== Other machine's version (%1) ====")
        .arg(otherLabel);
}

QString LineMerge::endMarker()
{
    return QCoreApplication::translate("LineMerge", "==== End of other machine's version ====");
}

LineMerge::Result LineMerge::merge(const QString &base, const QString &ours, const QString &theirs,
                                   const QString &otherLabel)
{
    if (ours == theirs || theirs == base)
        return { ours, false };
    if (ours == base)
        return { theirs, false };
    const bool returns
        = usesCarriageReturns(base) || usesCarriageReturns(ours) || usesCarriageReturns(theirs);
    Result result
        = mergeLines(lines(withoutCarriageReturns(base)), lines(withoutCarriageReturns(ours)),
                     lines(withoutCarriageReturns(theirs)), startMarker(otherLabel), endMarker());
    if (returns)
        result.text = withCarriageReturns(result.text);
    return result;
}

LineMerge::Result LineMerge::mergeTwoWay(const QString &ours, const QString &theirs,
                                         const QString &otherLabel)
{
    if (ours == theirs)
        return { ours, false };
    const bool returns = usesCarriageReturns(ours) || usesCarriageReturns(theirs);
    // The lines both hold, in order, stand in for the version both came from.
    const QStringList o = lines(withoutCarriageReturns(ours));
    const QStringList t = lines(withoutCarriageReturns(theirs));
    const std::vector<qsizetype> common = matchLines(o, t);
    QStringList base;
    for (qsizetype i = 0; i < o.size(); ++i)
        if (common[size_t(i)] >= 0)
            base.append(o.at(i));
    Result result = mergeLines(base, o, t, startMarker(otherLabel), endMarker());
    if (returns)
        result.text = withCarriageReturns(result.text);
    return result;
}
