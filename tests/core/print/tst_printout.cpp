// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The printout's layout against the recording printer: header block, word wrap, page breaks.
#include "core/print/PrintToDefault.h"
#include "core/print/RecordingPrinter.h"

#include <QtTest>

using Call = RecordingPrinter::Call;

namespace {

// 10000 x 15000 twips, 100 twips a character: the margin is 1000 and a body line holds 90
// characters. Lines are 180 (header), 240 (page number) and 200 (10-point body) high.
constexpr float Width = 10000;
constexpr float Height = 15000;
// The third header line sits at y = 360. The 240-high page-number line ends at 600, and the rule
// lies 10 under it at 610. An empty 12-point line of 240 and a further 250 bring the first body
// line to 1100.
constexpr float BodyTop = 1100; // 360 + 240 + 10 + 240 + 250
constexpr float BodyLine = 200;
// Each page starts with five prints: group, task, alert date, page number, and the empty line
// printed where the rule ends.
constexpr int HeaderPrints = 5;

// The body font is 10-point italic Courier New, so each body line is 200 twips high on the
// recording printer.
ShownTask task(const QString &text)
{
    ShownTask shown;
    shown.groupCaption = QStringLiteral("Home");
    shown.taskCaption = QStringLiteral("Shopping");
    shown.alertText = QStringLiteral("None");
    shown.text = text;
    shown.fontName = QStringLiteral("Courier New");
    shown.fontSize = 10;
    shown.fontBold = false;
    shown.fontItalic = true;
    return shown;
}

// Returns the printer's whole log, including entries from earlier jobs on the same printer.
// twoJobsAreAlike relies on this.
QList<Call> printJob(RecordingPrinter &printer, const ShownTask &shown)
{
    PrintToDefault job(printer, shown);
    job.PrintTask();
    return printer.calls;
}

QString repeated(QChar c, int n)
{
    return QString(n, c);
}

// The body lines of a job's first page, as printed.
QStringList bodyLinesOf(const QList<Call> &prints)
{
    // Only the first page's header is skipped, so this holds only for texts that fit on one page.
    QStringList lines;
    for (qsizetype i = HeaderPrints; i < prints.size(); ++i)
        lines.append(prints.at(i).text);
    return lines;
}

} // namespace

class TestPrintout : public QObject
{
    Q_OBJECT

private slots:
    void headerBlock();
    void leftMargin_data();
    void leftMargin();
    void bodyLines_data();
    void bodyLines();
    void pageBreak();
    void longNamesAreNotWrapped();
    void twoJobsAreAlike();
    void numberItems();
};

void TestPrintout::headerBlock()
{
    RecordingPrinter printer(Width, Height);
    ShownTask shown = task(QStringLiteral("word"));
    shown.alertText = QStringLiteral("None");
    const QList<Call> calls = printJob(printer, shown);

    // The unit comes first, then the origin. The origin is minus a tenth of the width, so x = 0 is
    // the left edge of the body.
    QCOMPARE(calls.first().kind, Call::Unit);
    QCOMPARE(calls.at(1).kind, Call::Origin);
    QCOMPARE(calls.at(1).value, -1000.0f);

    const QList<Call> prints = printer.printed();
    // The five header prints plus the single body line "word".
    QCOMPARE(prints.size(), HeaderPrints + 1);
    struct Expected
    {
        QString text;
        float x, y;
        bool endLine;
        float size;
    };
    // The alert line is not ended, so the page number shares its y of 360 at 0.78 × 10000 = 7800.
    // The empty print stands at x = Width because the rule leaves the position at its end point.
    const QList<Expected> expected = {
        { QStringLiteral("Group:  Home"), 0, 0, true, 9 },
        { QStringLiteral("Task:  Shopping"), 0, 180, true, 9 },
        { QStringLiteral("Alert Date:  None"), 0, 360, false, 9 },
        { QStringLiteral("Page  1 "), 7800, 360, true, 12 },
        { QString(), Width, 610, true, 12 },
        { QStringLiteral("word"), 0, BodyTop, true, 10 },
    };
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QCOMPARE(prints.at(i).text, expected.at(i).text);
        QCOMPARE(prints.at(i).x, expected.at(i).x);
        QCOMPARE(prints.at(i).y, expected.at(i).y);
        QCOMPARE(prints.at(i).endLine, expected.at(i).endLine);
        QCOMPARE(prints.at(i).fontSize, expected.at(i).size);
    }

    // The rule: 10 twips under the page-number line, across the whole width, black.
    const auto rule = std::find_if(calls.begin(), calls.end(),
                                   [](const Call &c) { return c.kind == Call::Line; });
    QVERIFY(rule != calls.end());
    QCOMPARE(rule->value, 0.0f);
    QCOMPARE(rule->value2, 610.0f);
    QCOMPARE(rule->x2, Width);
    QCOMPARE(rule->y2, 610.0f);
    QCOMPARE(rule->text, QStringLiteral("0"));

    // Header in bold 9-point Arial, body in the notebook's font.
    QStringList fonts;
    for (const Call &c : calls) {
        if (c.kind == Call::FontName)
            fonts.append(c.text);
        else if (c.kind == Call::FontBold)
            fonts.append(c.value != 0 ? QStringLiteral("bold") : QStringLiteral("regular"));
        else if (c.kind == Call::FontItalic)
            fonts.append(c.value != 0 ? QStringLiteral("italic") : QStringLiteral("upright"));
        else if (c.kind == Call::FontSize)
            fonts.append(QString::number(c.value));
    }
    // The header font is set as bold upright 9-point Arial, then 12 points for the page number.
    // After that it switches to the task's font for the body.
    QCOMPARE(
        fonts,
        QStringList({ QStringLiteral("Arial"), QStringLiteral("bold"), QStringLiteral("upright"),
                      QStringLiteral("9"), QStringLiteral("12"), QStringLiteral("Courier New"),
                      QStringLiteral("regular"), QStringLiteral("italic"), QStringLiteral("10") }));
    QCOMPARE(calls.last().kind, Call::EndDoc);
}

// The origin is minus width / 10 rounded to the nearest whole twip, with halves to even. For
// example, 1224.6 becomes 1225, 1000.5 becomes 1000 and 1001.5 becomes 1002.
void TestPrintout::leftMargin_data()
{
    QTest::addColumn<float>("width");
    QTest::addColumn<float>("origin");
    QTest::newRow("whole") << 12240.0f << -1224.0f;
    QTest::newRow("below half") << 12244.0f << -1224.0f;
    QTest::newRow("above half") << 12246.0f << -1225.0f;
    QTest::newRow("half to even, down") << 10005.0f << -1000.0f;
    QTest::newRow("half to even, up") << 10015.0f << -1002.0f;
}

void TestPrintout::leftMargin()
{
    QFETCH(float, width);
    QFETCH(float, origin);
    RecordingPrinter printer(width, Height);
    const QList<Call> calls = printJob(printer, task(QStringLiteral("x")));
    QCOMPARE(calls.at(1).kind, Call::Origin);
    QCOMPARE(calls.at(1).value, origin);
    // The page number stands at 0.78 of the width.
    QCOMPARE(printer.printed().at(3).x, float(0.78 * double(width)));
}

void TestPrintout::bodyLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");

    // The body is 9000 twips wide at 100 twips a character. So 95 w's overflow any line and 90 a's
    // fill one exactly.
    const QString wide = repeated(QLatin1Char('w'), 95);
    const QString a89 = repeated(QLatin1Char('a'), 89);
    const QString a90 = repeated(QLatin1Char('a'), 90);

    QTest::newRow("empty text: one empty line") << QString() << QStringList({ QString() });
    QTest::newRow("one word") << QStringLiteral("hello")
                              << QStringList({ QStringLiteral("hello") });
    QTest::newRow("CR LF lines") << QStringLiteral("one\r\ntwo\r\nthree")
                                 << QStringList({ QStringLiteral("one"), QStringLiteral("two"),
                                                  QStringLiteral("three") });
    QTest::newRow("line feeds as the text box has them")
        << QStringLiteral("one two\nthree")
        << QStringList({ QStringLiteral("one two"), QStringLiteral("three") });
    QTest::newRow("tab joins two words")
        << QStringLiteral("ab\tcd ef") << QStringList({ QStringLiteral("abcd ef") });
    QTest::newRow("other control characters vanish") << QStringLiteral("a\x01"
                                                                       "b\x1f"
                                                                       "c d")
                                                     << QStringList({ QStringLiteral("abc d") });
    QTest::newRow("two line breaks give an empty line")
        << QStringLiteral("a\r\n\r\nb")
        << QStringList({ QStringLiteral("a"), QString(), QStringLiteral("b") });
    QTest::newRow("too wide word alone and unbroken")
        << (QStringLiteral("ab ") + wide + QStringLiteral(" z"))
        << QStringList({ QStringLiteral("ab "), wide, QStringLiteral("z") });
    QTest::newRow("too wide word at the start")
        << (wide + QStringLiteral(" next")) << QStringList({ wide, QStringLiteral("next") });
    // a90 fills the line, so the blank after it overflows and is put back. At the next line's
    // start it is the single blank before "bb" and is dropped.
    QTest::newRow("break at a single blank: next line starts with the word")
        << (a90 + QStringLiteral(" bb c")) << QStringList({ a90, QStringLiteral("bb c") });
    // a89 plus the blank is 9000 twips and fits. "bb" then overflows, so the line keeps its
    // trailing blank.
    QTest::newRow("break after a blank that fits")
        << (a89 + QStringLiteral(" bb c"))
        << QStringList({ a89 + QStringLiteral(" "), QStringLiteral("bb c") });
    // a89 + "a" is one token of 90 characters, 9000 twips, which fits because the test is "at
    // most".
    QTest::newRow("exact fit") << (a89 + QStringLiteral("a b"))
                               << QStringList({ a90, QStringLiteral("b") });
    QTest::newRow("single blank at a line start is dropped, two are kept")
        << QStringLiteral("a\n b\n  c d")
        << QStringList({ QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("  c d") });
    QTest::newRow("blanks inside and at the end of a line are kept")
        << QStringLiteral("a   b   \nc")
        << QStringList({ QStringLiteral("a   b   "), QStringLiteral("c") });
    // a89 + " bb" is 9200 twips, over the 9000, but "bb" is the text's last token.
    QTest::newRow("last token joins without a width test")
        << (a89 + QStringLiteral(" bb")) << QStringList({ a89 + QStringLiteral(" bb") });
    // The final line feed is the last token, so it is appended to the line rather than ending it.
    // The "\r" before it is dropped.
    QTest::newRow("final line feed reaches the printer")
        << QStringLiteral("a\r\nb\r\n")
        << QStringList({ QStringLiteral("a"), QStringLiteral("b\n") });
    // A lone line feed is both the first and the last token, so the one line is "\n".
    QTest::newRow("text of one line break")
        << QStringLiteral("\n") << QStringList({ QStringLiteral("\n") });
    QTest::newRow("non-ASCII characters belong to words")
        << QStringLiteral("na\u00efve caf\u00e9 \U0001F600x")
        << QStringList({ QStringLiteral("na\u00efve caf\u00e9 \U0001F600x") });
}

// Each body line starts at x = 0, stands 200 twips under the one before, and is ended.
void TestPrintout::bodyLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    RecordingPrinter printer(Width, Height);
    printJob(printer, task(text));
    const QList<Call> prints = printer.printed();
    QCOMPARE(bodyLinesOf(prints), lines);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Call &line = prints.at(HeaderPrints + i);
        QCOMPARE(line.x, 0.0f);
        QCOMPARE(line.y, BodyTop + BodyLine * float(i));
        QVERIFY(line.endLine);
    }
    // One page, ended once.
    QCOMPARE(std::count_if(printer.calls.begin(), printer.calls.end(),
                           [](const Call &c) { return c.kind == Call::NewPage; }),
             0);
    QCOMPARE(printer.calls.last().kind, Call::EndDoc);
}

void TestPrintout::pageBreak()
{
    // 0.92 x 15000 = 13800: the line printed at y = 13700 leaves y = 13900 and is the page's
    // last, which makes 64 body lines a page.
    QStringList source;
    for (int i = 1; i <= 70; ++i)
        source.append(QStringLiteral("L%1").arg(i));
    RecordingPrinter printer(Width, Height);
    printJob(printer, task(source.join(QStringLiteral("\r\n"))));

    const QList<Call> &calls = printer.calls;
    const auto newPage = std::find_if(calls.begin(), calls.end(),
                                      [](const Call &c) { return c.kind == Call::NewPage; });
    QVERIFY(newPage != calls.end());
    // The NewPage entry carries the position the last body line left.
    QCOMPARE(newPage->y, 13900.0f);
    QCOMPARE(std::count_if(calls.begin(), calls.end(),
                           [](const Call &c) { return c.kind == Call::NewPage; }),
             1);
    const auto previous = std::prev(newPage);
    QCOMPARE(previous->kind, Call::Print);
    QCOMPARE(previous->text, QStringLiteral("L64"));
    QCOMPARE(previous->y, 13700.0f);

    QList<Call> page1;
    QList<Call> page2;
    // Prints are split by the page they were stamped with.
    for (const Call &c : printer.printed())
        (c.page == 1 ? page1 : page2).append(c);
    // 64 body lines fill the first page, and the remaining 6 go on the second.
    QCOMPARE(page1.size(), HeaderPrints + 64);
    QCOMPARE(page2.size(), HeaderPrints + 6);
    // The header again, with the next page number, at the top.
    QCOMPARE(page2.at(0).text, QStringLiteral("Group:  Home"));
    QCOMPARE(page2.at(0).y, 0.0f);
    QCOMPARE(page2.at(2).text, QStringLiteral("Alert Date:  None"));
    QCOMPARE(page2.at(3).text, QStringLiteral("Page  2 "));
    QCOMPARE(page2.at(3).x, 7800.0f);
    QCOMPARE(page2.at(3).y, 360.0f);
    QCOMPARE(page2.at(HeaderPrints).text, QStringLiteral("L65"));
    QCOMPARE(page2.at(HeaderPrints).y, BodyTop);
    QCOMPARE(page2.last().text, QStringLiteral("L70"));
    QCOMPARE(page2.last().y, BodyTop + 5 * BodyLine);
}

// Each header caption goes out in one print, however far past the right edge. The body still
// starts at BodyTop.
void TestPrintout::longNamesAreNotWrapped()
{
    ShownTask shown = task(QStringLiteral("x"));
    shown.groupCaption = repeated(QLatin1Char('G'), 200);
    shown.taskCaption = QStringLiteral("A task name with blanks that runs far past the right edge ")
        + repeated(QLatin1Char('t'), 150);
    shown.alertText = QStringLiteral("12/24/2026");
    RecordingPrinter printer(Width, Height);
    printJob(printer, shown);
    const QList<Call> prints = printer.printed();
    QCOMPARE(prints.at(0).text, QStringLiteral("Group:  ") + shown.groupCaption);
    QCOMPARE(prints.at(1).text, QStringLiteral("Task:  ") + shown.taskCaption);
    QCOMPARE(prints.at(1).y, 180.0f);
    QCOMPARE(prints.at(2).text, QStringLiteral("Alert Date:  12/24/2026"));
    QCOMPARE(prints.at(2).y, 360.0f);
    QCOMPARE(prints.at(HeaderPrints).text, QStringLiteral("x"));
    QCOMPARE(prints.at(HeaderPrints).y, BodyTop);
}

// The same printer runs the job twice. The second half of the log must repeat the first, which
// needs endDoc to reset the page and position.
void TestPrintout::twoJobsAreAlike()
{
    QStringList source;
    for (int i = 1; i <= 100; ++i)
        source.append(QStringLiteral("line %1 with a few words").arg(i));
    const ShownTask shown = task(source.join(QLatin1Char('\n')));
    RecordingPrinter printer(Width, Height);
    const QList<Call> first = printJob(printer, shown);
    const QList<Call> both = printJob(printer, shown);
    // The 100 lines take two pages, so the reset to page 1 is actually exercised.
    QCOMPARE(both.size(), 2 * first.size());
    for (qsizetype i = 0; i < first.size(); ++i) {
        const Call &a = first.at(i);
        const Call &b = both.at(first.size() + i);
        QCOMPARE(b.kind, a.kind);
        QCOMPARE(b.text, a.text);
        QCOMPARE(b.x, a.x);
        QCOMPARE(b.y, a.y);
        QCOMPARE(b.page, a.page);
    }
    // The second job starts on page 1 again.
    const QList<Call> prints = printer.printed();
    // prints.size() / 2 is the second job's first print, and 3 further on is its page number.
    QCOMPARE(prints.at(prints.size() / 2 + 3).text, QStringLiteral("Page  1 "));
    QCOMPARE(prints.last().page, 2);
}

// Non-negative numbers get a leading blank where a sign would stand. Every number gets a trailing
// blank.
void TestPrintout::numberItems()
{
    QCOMPARE(numberItemText(1), QStringLiteral(" 1 "));
    QCOMPARE(numberItemText(12), QStringLiteral(" 12 "));
    QCOMPARE(numberItemText(-3), QStringLiteral("-3 "));
}

QTEST_GUILESS_MAIN(TestPrintout)
#include "tst_printout.moc"
