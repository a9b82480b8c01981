// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Finding tasks by words: folding, queries over a notebook with decoys, match positions and
// snippets, and the byte search held against a plain decode-and-compare on random notebooks.
#include "core/notebook/BackgroundSearch.h"
#include "core/notebook/DataFile.h"
#include "core/notebook/NotebookSearch.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

using namespace NotebookSearch;
using namespace Qt::StringLiterals;

// Declaring Span as a metatype lets it serve as a QTest column type and be read with QFETCH.
Q_DECLARE_METATYPE(NotebookSearch::Span)

namespace {

struct TaskSeed
{
    QString name;
    QString text;
};
struct GroupSeed
{
    QString name;
    QList<TaskSeed> tasks;
};

// dataFile writes the file text directly, with CR LF line ends. The first line holds the group
// count and font settings. Each group line holds its task count, quoted name and 1, and each task
// line holds its quoted name, a fixed date and its quoted text. Names and texts are inserted as
// they are, so they must hold no double quote.
QByteArray dataFile(const QList<GroupSeed> &groups)
{
    QByteArray out
        = QByteArray::number(groups.size()) + ",\"MS Sans Serif\",10,#FALSE#,#FALSE#,0,0\r\n";
    for (const GroupSeed &g : groups) {
        out += QByteArray::number(g.tasks.size()) + ",\"" + g.name.toUtf8() + "\",1\r\n";
        for (const TaskSeed &t : g.tasks)
            out += '"' + t.name.toUtf8() + "\",#1962-01-01#,\"" + t.text.toUtf8() + "\"\r\n";
    }
    return out;
}

Notebook load(const QList<GroupSeed> &groups)
{
    Notebook nb;
    QString error;
    // A failed read only prints a warning. The checks on GroupCount that follow are what catch it.
    if (!DataFile::read(dataFile(groups), nb, &error))
        qWarning("read failed: %s", qPrintable(error));
    return nb;
}

// Decoys: a task that holds the words in another order, names that hold a word while the text
// does not, accented and plain spellings, a letter that folds to two.
const QList<GroupSeed> Small = {
    { u"Errands"_s,
      { { u"Café visit"_s, u"meet Ana at the CAFE\r\nthen shop"_s },
        { u"Bank"_s, u"pay the rent"_s } } },
    { u"Work"_s,
      { { u"Report"_s, u"quarterly numbers, coffee break"_s },
        { u"Calls"_s, u"call the printer about paper"_s } } },
    { u"Café Noir"_s, { { u"Menu"_s, u"espresso"_s }, { u"Staff"_s, u"hire a barista"_s } } },
    { u"Straße"_s, { { u"Notes"_s, u"Œuvre complète; naïve résumé"_s } } },
    { u"Misc"_s,
      { { u"Phrase"_s, u"the quick brown fox"_s },
        { u"Scrambled"_s, u"brown and quick, the fox"_s },
        { u"Markup"_s, u"<b>bold</b> &amp; more"_s } } },
};

// titles gives "Group > Task" in hit order, so the queries compare order as well as membership.
QStringList titles(const QList<Hit> &hits)
{
    QStringList out;
    for (const Hit &hit : hits)
        out << hit.groupName + u" > "_s + hit.taskName;
    return out;
}

// One random notebook for the randomized comparison: letters plain and accented, a character
// beyond the basic plane, line breaks.
QString randomText(QRandomGenerator &random, int length)
{
    // The emoji takes two UTF-16 units. Picking either half adds the whole pair, and picking CR
    // adds CR LF. A length of 3 can therefore give up to 6 units, but never a lone surrogate or a
    // bare CR.
    static const QString alphabet
        = u"aAeEéÉcCçÇsSßoOøöÖ n\r\nxX-1"_s + QString::fromUcs4(U"\U0001F600");
    QString out;
    for (int i = 0; i < length; ++i) {
        const int at = random.bounded(int(alphabet.size()));
        if (alphabet[at].isHighSurrogate())
            out += alphabet.mid(at, 2);
        else if (alphabet[at].isLowSurrogate())
            out += alphabet.mid(at - 1, 2);
        else if (alphabet[at] == u'\r')
            out += u"\r\n"_s;
        else
            out += alphabet[at];
    }
    return out;
}

// Names hold no line breaks.
QString randomName(QRandomGenerator &random)
{
    QString name = randomText(random, 1 + random.bounded(6));
    name.remove(u'\r');
    name.remove(u'\n');
    // A name made only of line breaks would be empty once they are removed, so "n" takes its
    // place.
    return name.isEmpty() ? u"n"_s : name;
}

} // namespace

class tst_NotebookSearch : public QObject
{
    Q_OBJECT

private slots:
    // Folding lowers case and removes accents and combining marks. It turns ß, Æ and Œ into two
    // letters each and leaves markup and entities untouched.
    void folding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folded");
        QTest::newRow("case") << u"HeLLo"_s << u"hello"_s;
        QTest::newRow("acute") << u"Café"_s << u"cafe"_s;
        QTest::newRow("many accents") << u"ÀÉÎÕÜÿ"_s << u"aeiouy"_s;
        QTest::newRow("cedilla") << u"Ça"_s << u"ca"_s;
        QTest::newRow("slashed o") << u"Øresund"_s << u"oresund"_s;
        QTest::newRow("stroke") << u"Łódź"_s << u"lodz"_s;
        QTest::newRow("sharp s") << u"Straße"_s << u"strasse"_s;
        QTest::newRow("ligatures") << u"Æble Œuvre"_s << u"aeble oeuvre"_s;
        QTest::newRow("combining mark") << u"Cafe\u0301"_s << u"cafe"_s;
        QTest::newRow("extended additional") << u"Ẽ ỹ"_s << u"e y"_s;
        QTest::newRow("greek case") << u"ΑΒΓ"_s << u"αβγ"_s;
        QTest::newRow("markup kept") << u"<B>&amp;"_s << u"<b>&amp;"_s;
    }
    void folding()
    {
        QFETCH(QString, text);
        QFETCH(QString, folded);
        // fold returns bytes, which are read back as UTF-8 before comparing.
        QCOMPARE(QString::fromUtf8(fold(text)), folded);
    }

    void queries_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("found");
        // The expected hits follow the order of Small, by group and then by task.
        QTest::newRow("accent left out")
            << u"cafe"_s
            << QStringList { u"Errands > Café visit"_s, u"Café Noir > Menu"_s,
                             u"Café Noir > Staff"_s };
        QTest::newRow("upper case with accent")
            << u"CAFÉ"_s
            << QStringList { u"Errands > Café visit"_s, u"Café Noir > Menu"_s,
                             u"Café Noir > Staff"_s };
        // Every word must occur somewhere in the task, in any order. A quoted phrase must appear
        // as written.
        QTest::newRow("two words, either order")
            << u"rent pay"_s << QStringList { u"Errands > Bank"_s };
        QTest::newRow("words in any order")
            << u"quick brown"_s << QStringList { u"Misc > Phrase"_s, u"Misc > Scrambled"_s };
        QTest::newRow("quoted phrase")
            << u"\"quick brown\""_s << QStringList { u"Misc > Phrase"_s };
        // A quote that is not closed yet still makes the rest a phrase, so only "the quick b" in
        // that order matches.
        QTest::newRow("phrase still being typed")
            << u"\"the quick b"_s << QStringList { u"Misc > Phrase"_s };
        QTest::newRow("sharp s as two letters")
            << u"strasse"_s << QStringList { u"Straße > Notes"_s };
        QTest::newRow("ligature and diaeresis")
            << u"oeuvre naive resume"_s << QStringList { u"Straße > Notes"_s };
        QTest::newRow("group name")
            << u"noir"_s << QStringList { u"Café Noir > Menu"_s, u"Café Noir > Staff"_s };
        QTest::newRow("task name") << u"visit"_s << QStringList { u"Errands > Café visit"_s };
        QTest::newRow("text") << u"barista"_s << QStringList { u"Café Noir > Staff"_s };
        // The words may match different fields: "work" is in the group name and "paper" is in the
        // text.
        QTest::newRow("group name and text")
            << u"work paper"_s << QStringList { u"Work > Calls"_s };
        QTest::newRow("markup as text") << u"<b>"_s << QStringList { u"Misc > Markup"_s };
        QTest::newRow("entity as text") << u"&amp;"_s << QStringList { u"Misc > Markup"_s };
        QTest::newRow("one word missing") << u"quick zebra"_s << QStringList {};
        QTest::newRow("nothing typed") << u"   "_s << QStringList {};
    }
    void queries()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, found);
        const Notebook nb = load(Small);
        // Checking the group count confirms that the whole file was read before the hits are
        // compared.
        QCOMPARE(nb.GroupCount, 5);
        const QList<Hit> hits = searchNotebook(nb, typed);
        QCOMPARE(titles(hits), found);
    }

    void firstMatchAndSnippet_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("task");
        QTest::addColumn<Span>("first");
        QTest::addColumn<QString>("snippet");
        QTest::addColumn<QList<Span>>("emphasis");
        // The line break is shown as a space; positions count the stored CR LF as two.
        QTest::newRow("after a line break")
            << u"shop"_s << 1 << 1 << Span { 27, 4 } << u"meet Ana at the CAFE  then shop"_s
            << QList<Span> { { 27, 4 } };
        // "Œuvre complète; naïve " is 22 units long, so "résumé" starts at 22. It has length 6
        // even though it was matched in folded form.
        QTest::newRow("accented match")
            << u"resume"_s << 4 << 1 << Span { 22, 6 } << u"Œuvre complète; naïve résumé"_s
            << QList<Span> { { 22, 6 } };
        // Œ folds to "oe", but the span counts source characters, so "Œuvre" spans 5.
        QTest::newRow("two-letter fold inside a word")
            << u"oeuvre"_s << 4 << 1 << Span { 0, 5 } << u"Œuvre complète; naïve résumé"_s
            << QList<Span> { { 0, 5 } };
        // "noir" is only in the group name, so there is no text match. The first match is {0, 0},
        // the snippet shows the text from its start and nothing is emphasised.
        QTest::newRow("name only: the text's start")
            << u"noir"_s << 3 << 1 << Span { 0, 0 } << u"espresso"_s << QList<Span> {};
        QTest::newRow("markup stays text")
            << u"bold"_s << 5 << 3 << Span { 3, 4 } << u"<b>bold</b> &amp; more"_s
            << QList<Span> { { 3, 4 } };
    }
    void firstMatchAndSnippet()
    {
        QFETCH(QString, typed);
        QFETCH(int, group);
        QFETCH(int, task);
        QFETCH(Span, first);
        QFETCH(QString, snippet);
        QFETCH(QList<Span>, emphasis);
        const Notebook nb = load(Small);
        const QList<Hit> hits = searchNotebook(nb, typed);
        const auto hit = std::find_if(hits.begin(), hits.end(), [&](const Hit &h) {
            return h.group == group && h.task == task;
        });
        QVERIFY(hit != hits.end());
        QCOMPARE(hit->firstTextMatch, first);
        QCOMPARE(hit->snippet, snippet);
        QCOMPARE(hit->snippetMatches, emphasis);
    }

    // Each "filler words " is 13 units, so after 2000 of them "needle" starts at 26000. The
    // snippet is cut around it with an ellipsis (U+2026) at both ends.
    void snippetOfALongText()
    {
        QString text;
        for (int i = 0; i < 2000; ++i)
            text += u"filler words "_s;
        text += u"needle"_s;
        for (int i = 0; i < 2000; ++i)
            text += u" more words"_s;
        const Notebook nb = load({ { u"G"_s, { { u"T"_s, text } } } });
        const QList<Hit> hits = searchNotebook(nb, u"NEEDLE"_s);
        QCOMPARE(hits.size(), 1);
        QCOMPARE(hits[0].firstTextMatch, (Span { 2000 * 13, 6 }));
        QVERIFY(hits[0].snippet.startsWith(QChar(0x2026)));
        QVERIFY(hits[0].snippet.endsWith(QChar(0x2026)));
        QVERIFY2(hits[0].snippet.size() < 140, qPrintable(hits[0].snippet));
        QCOMPARE(hits[0].snippetMatches.size(), 1);
        // The emphasis position is counted within the shortened snippet, not within the whole
        // text.
        QCOMPARE(hits[0].snippet.mid(hits[0].snippetMatches[0].start, 6), u"needle"_s);
    }

    void matchesInText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<Span>>("matches");
        QTest::newRow("every place")
            << u"Cat cat CAT"_s << u"cat"_s << QList<Span> { { 0, 3 }, { 4, 3 }, { 8, 3 } };
        QTest::newRow("two words in order of place")
            << u"fox and dog, dog and fox"_s << u"dog fox"_s
            << QList<Span> { { 0, 3 }, { 8, 3 }, { 13, 3 }, { 21, 3 } };
        // Matches do not overlap, so "aa" in "aaaa" is found at 0 and 2 but not at 1.
        QTest::newRow("overlaps keep the first")
            << u"aaaa"_s << u"aa"_s << QList<Span> { { 0, 2 }, { 2, 2 } };
        // The emoji counts as two units and the space as one, so "Café" starts at 3.
        QTest::newRow("beyond the basic plane")
            << QString::fromUcs4(U"\U0001F600 Café") << u"cafe"_s << QList<Span> { { 3, 4 } };
        // "Straße" folds to "strasse". "as" covers the a and the first s of ß, so the span is the
        // two source characters at 3.
        QTest::newRow("half of a two-letter fold")
            << u"Straße"_s << u"as"_s << QList<Span> { { 3, 2 } };
    }
    void matchesInText()
    {
        QFETCH(QString, text);
        QFETCH(QString, typed);
        QFETCH(QList<Span>, matches);
        QCOMPARE(matchesIn(text, parseQuery(typed)), matches);
    }

    // The byte search against decoding every text and comparing folded characters.
    void randomNotebooksAgreeWithDecoding()
    {
        // The seed is fixed, so every run builds the same 60 notebooks.
        QRandomGenerator random(2026);
        int keptInAll = 0;
        for (int round = 0; round < 60; ++round) {
            QList<GroupSeed> groups;
            const int groupCount = 1 + random.bounded(4);
            for (int g = 0; g < groupCount; ++g) {
                GroupSeed seed { randomName(random), {} };
                const int taskCount = 1 + random.bounded(5);
                for (int t = 0; t < taskCount; ++t)
                    seed.tasks.append(
                        { randomName(random),
                          randomText(random, random.bounded(5) == 0 ? 0 : random.bounded(9000)) });
                groups.append(seed);
            }
            Notebook nb = load(groups);
            QCOMPARE(int(nb.GroupCount), groupCount);
            // Some texts changed since the load, so both kinds of text are searched.
            if (random.bounded(2))
                nb.setTaskText(1, 1, randomText(random, 300));
            // Read through the constant notebook only: the changeable text would drop its bytes.
            const Notebook &shown = nb;
            int kept = 0;
            for (int g = 1; g <= shown.GroupCount; ++g)
                for (int t = 1; t <= shown.TaskCount(g); ++t)
                    kept += shown.storedTaskText(g, t).hasUtf8() ? 1 : 0;
            keptInAll += kept;
            Searcher searcher;
            for (int q = 0; q < 6; ++q) {
                const int g = 1 + random.bounded(int(shown.GroupCount));
                const int t = 1 + random.bounded(int(shown.TaskCount(g)));
                const QString source = shown.TaskText(g, t) + shown.TaskName(g, t);
                const int length = 1 + random.bounded(4);
                // The start is chosen so the slice fits the source. qMax keeps the bound above
                // zero for sources shorter than the word. The slice may run from the text into the
                // name, and trimming may shorten it.
                const int at = random.bounded(qMax(1, int(source.size()) - length));
                QString word = source.mid(at, length).trimmed();
                // A quote would start a phrase and an empty word finds nothing, so such picks are
                // skipped.
                if (word.contains(u'"') || word.isEmpty())
                    continue;
                if (random.bounded(2))
                    word = word.toUpper();
                const Query query = parseQuery(word);
                QStringList expected;
                QList<Span> expectedFirst;
                // The expected hits come from decoding and folding each field. A task matches when
                // every term is in its group name, its task name or its text.
                for (int eg = 1; eg <= shown.GroupCount; ++eg) {
                    for (int et = 1; et <= shown.TaskCount(eg); ++et) {
                        bool all = true;
                        for (const QByteArray &term : query.terms)
                            all = all
                                && (fold(shown.GroupName(eg)).contains(term)
                                    || fold(shown.TaskName(eg, et)).contains(term)
                                    || fold(shown.TaskText(eg, et)).contains(term));
                        if (!all)
                            continue;
                        expected << u"%1/%2"_s.arg(eg).arg(et);
                        const QList<Span> inText = matchesIn(shown.TaskText(eg, et), query);
                        expectedFirst << (inText.isEmpty() ? Span {} : inText.first());
                    }
                }
                const QList<Hit> hits = searcher.search(takeSnapshot(shown), query);
                QStringList got;
                QList<Span> gotFirst;
                for (const Hit &hit : hits) {
                    got << u"%1/%2"_s.arg(hit.group).arg(hit.task);
                    gotFirst << hit.firstTextMatch;
                }
                QCOMPARE(got, expected);
                // The first match is compared only for single-term queries.
                if (query.terms.size() == 1)
                    QCOMPARE(gotFirst, expectedFirst);
            }
            // Nothing above decoded a stored text for good.
            int still = 0;
            for (int g = 1; g <= shown.GroupCount; ++g)
                for (int t = 1; t <= shown.TaskCount(g); ++t)
                    still += shown.storedTaskText(g, t).hasUtf8() ? 1 : 0;
            QCOMPARE(still, kept);
        }
        // Most texts were searched as their stored bytes.
        QVERIFY(keptInAll > 200);
    }

    // A text changed after a search is searched as it is now, not as it was folded before.
    void changedTextIsSearchedAfresh()
    {
        // The same Searcher is used before and after the texts change, so any folding it kept from
        // the first search must not be used for the second.
        Notebook nb = load(Small);
        Searcher searcher;
        QCOMPARE(titles(searcher.search(takeSnapshot(nb), parseQuery(u"barista"_s))),
                 QStringList { u"Café Noir > Staff"_s });
        nb.setTaskText(3, 2, u"hire a cook"_s);
        // This text is changed through the changeable TaskText reference rather than through
        // setTaskText, and the search must see this change too.
        nb.TaskText(1, 2) += u" and the barista"_s;
        QCOMPARE(titles(searcher.search(takeSnapshot(nb), parseQuery(u"barista"_s))),
                 QStringList { u"Errands > Bank"_s });
    }

    void backgroundDeliversOnlyTheNewest()
    {
        const Notebook nb = load(Small);
        BackgroundSearch search;
        QSignalSpy found(&search, &BackgroundSearch::found);
        // The three searches start one right after another, and only the last should report. Its
        // id, query and hits are checked below.
        search.start(takeSnapshot(nb), u"cafe"_s);
        search.start(takeSnapshot(nb), u"barista"_s);
        const quint64 newest = search.start(takeSnapshot(nb), u"quick"_s);
        // QTRY_COMPARE runs the event loop until the result arrives.
        QTRY_COMPARE(found.size(), 1);
        QCOMPARE(found[0][0].value<quint64>(), newest);
        QCOMPARE(found[0][1].toString(), u"quick"_s);
        QCOMPARE(titles(found[0][3].value<QList<Hit>>()),
                 (QStringList { u"Misc > Phrase"_s, u"Misc > Scrambled"_s }));
    }
};

QTEST_GUILESS_MAIN(tst_NotebookSearch)
#include "tst_notebooksearch.moc"
