// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The line merge of one text: tables of three-way and two-way cases, with their exact results.
#include "core/notebook/LineMerge.h"

#include <QTest>

namespace {

const QString Label = QStringLiteral("2026-12-13 10:10");

QString start()
{
    return LineMerge::startMarker(Label);
}

QString end()
{
    return LineMerge::endMarker();
}

} // namespace

class TestLineMerge : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives base, ours and theirs, the exact text expected and whether a conflict is
    // reported. Where the two sides clash, the expected text has our lines first, then the start
    // marker, their lines and the end marker, each on a line of its own.
    void threeWay_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("ours");
        QTest::addColumn<QString>("theirs");
        QTest::addColumn<QString>("merged");
        QTest::addColumn<bool>("conflict");
        const QString b = QStringLiteral("one\ntwo\nthree\nfour\nfive");
        // With no side changed, the base comes back as it is and no conflict is reported.
        QTest::newRow("nothing changed") << b << b << b << b << false;
        QTest::newRow("ours only") << b << QStringLiteral("one\nTWO\nthree\nfour\nfive") << b
                                   << QStringLiteral("one\nTWO\nthree\nfour\nfive") << false;
        QTest::newRow("theirs only") << b << b << QStringLiteral("one\ntwo\nthree\nfour")
                                     << QStringLiteral("one\ntwo\nthree\nfour") << false;
        QTest::newRow("same change on both")
            << b << QStringLiteral("zero\none\ntwo\nthree\nfour\nfive")
            << QStringLiteral("zero\none\ntwo\nthree\nfour\nfive")
            << QStringLiteral("zero\none\ntwo\nthree\nfour\nfive") << false;
        QTest::newRow("different places") << b << QStringLiteral("ONE\ntwo\nthree\nfour\nfive")
                                          << QStringLiteral("one\ntwo\nthree\nfour\nFIVE")
                                          << QStringLiteral("ONE\ntwo\nthree\nfour\nFIVE") << false;
        // Ours inserts a line after "three" and theirs drops "one". The two edits touch different
        // lines, so both are applied without a conflict.
        QTest::newRow("add and delete apart")
            << b << QStringLiteral("one\ntwo\nthree\nthree and a half\nfour\nfive")
            << QStringLiteral("two\nthree\nfour\nfive")
            << QStringLiteral("two\nthree\nthree and a half\nfour\nfive") << false;
        // Both sides rewrite line two, to TWO and to Deux. The result keeps "one", then TWO, then
        // the marked block holding Deux, and then the untouched lines.
        QTest::newRow("same line changed differently")
            << b << QStringLiteral("one\nTWO\nthree\nfour\nfive")
            << QStringLiteral("one\nDeux\nthree\nfour\nfive")
            << QStringLiteral("one\nTWO\n%1\nDeux\n%2\nthree\nfour\nfive").arg(start(), end())
            << true;
        // Each side appends after "a", so both additions sit at one place and clash. The result is
        // "a", then "mine", then the marked block holding "yours".
        QTest::newRow("both added at the end")
            << QStringLiteral("a") << QStringLiteral("a\nmine") << QStringLiteral("a\nyours")
            << QStringLiteral("a\nmine\n%1\nyours\n%2").arg(start(), end()) << true;
        // Ours deletes "two", so it gives no lines of its own to the clash. Only the marked block
        // with their "two!" follows "one".
        QTest::newRow("deleted here, changed there")
            << b << QStringLiteral("one\nthree\nfour\nfive")
            << QStringLiteral("one\ntwo!\nthree\nfour\nfive")
            << QStringLiteral("one\n%1\ntwo!\n%2\nthree\nfour\nfive").arg(start(), end()) << true;
        // A null base shares no line with x or y, so the whole texts clash.
        QTest::newRow("from empty") << QString() << QStringLiteral("x") << QStringLiteral("y")
                                    << QStringLiteral("x\n%1\ny\n%2").arg(start(), end()) << true;
        QTest::newRow("carriage returns")
            << QStringLiteral("a\r\nb") << QStringLiteral("A\r\nb") << QStringLiteral("a\r\nB")
            << QStringLiteral("A\r\nB") << false;
        // In a conflict, the marker lines are joined with CR LF as well, just like the text around
        // them.
        QTest::newRow("carriage returns in a conflict")
            << QStringLiteral("a\r\nb") << QStringLiteral("A\r\nb") << QStringLiteral("a!\r\nb")
            << QStringLiteral("A\r\n%1\r\na!\r\n%2\r\nb").arg(start(), end()) << true;
        // Base and theirs use LF and ours uses CR LF. In this row the merged text uses CR LF
        // throughout, so their changed line B is joined with ours' ending.
        QTest::newRow("endings of the text box and of another program")
            << QStringLiteral("a\nb") << QStringLiteral("A\r\nb") << QStringLiteral("a\nB")
            << QStringLiteral("A\r\nB") << false;
        // The final line feed is present in all three texts, and the merged text still ends with
        // one. Ours' added "c" and theirs' "z" are both applied.
        QTest::newRow("trailing line feed kept")
            << QStringLiteral("a\nb\n") << QStringLiteral("a\nb\nc\n") << QStringLiteral("z\nb\n")
            << QStringLiteral("z\nb\nc\n") << false;
    }

    // Both the merged text and the conflict flag must match the row.
    void threeWay()
    {
        QFETCH(QString, base);
        QFETCH(QString, ours);
        QFETCH(QString, theirs);
        QFETCH(QString, merged);
        QFETCH(bool, conflict);
        const LineMerge::Result result = LineMerge::merge(base, ours, theirs, Label);
        QCOMPARE(result.text, merged);
        QCOMPARE(result.conflict, conflict);
    }

    // The two-way merge has no base. Lines both texts share anchor the merge, and whatever differs
    // at one place becomes a conflict.
    void twoWay_data()
    {
        QTest::addColumn<QString>("ours");
        QTest::addColumn<QString>("theirs");
        QTest::addColumn<QString>("merged");
        QTest::addColumn<bool>("conflict");
        QTest::newRow("equal") << QStringLiteral("a\nb") << QStringLiteral("a\nb")
                               << QStringLiteral("a\nb") << false;
        // "top" appears only before the shared lines and "bottom" only after them, so each is
        // taken with no clash.
        QTest::newRow("lines added apart")
            << QStringLiteral("top\na\nb") << QStringLiteral("a\nb\nbottom")
            << QStringLiteral("top\na\nb\nbottom") << false;
        QTest::newRow("same place differs")
            << QStringLiteral("a\nmine\nb") << QStringLiteral("a\nyours\nb")
            << QStringLiteral("a\nmine\n%1\nyours\n%2\nb").arg(start(), end()) << true;
        // With no shared line, the whole of ours comes first and all of theirs goes into the
        // marked block.
        QTest::newRow("nothing shared")
            << QStringLiteral("x") << QStringLiteral("y")
            << QStringLiteral("x\n%1\ny\n%2").arg(start(), end()) << true;
    }

    void twoWay()
    {
        QFETCH(QString, ours);
        QFETCH(QString, theirs);
        QFETCH(QString, merged);
        QFETCH(bool, conflict);
        const LineMerge::Result result = LineMerge::mergeTwoWay(ours, theirs, Label);
        QCOMPARE(result.text, merged);
        QCOMPARE(result.conflict, conflict);
    }

    // A marker names the other version's time, so Find can go from one conflict to the next.
    void markersNameTheOtherVersion()
    {
        QVERIFY(start().contains(Label));
        QVERIFY(start().contains(QStringLiteral("Other machine's version")));
        QVERIFY(end().contains(QStringLiteral("End of other machine's version")));
        // The expected texts above place the start marker between two line feeds, which holds only
        // if the marker itself has no line break.
        QVERIFY(!start().contains(QLatin1Char('\n')));
    }
};

QTEST_GUILESS_MAIN(TestLineMerge)
#include "tst_linemerge.moc"
