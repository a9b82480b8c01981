// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The printout breaks its lines exactly where measuring the whole line before every added word
// breaks them, also with a font whose widths do not simply add up (kerning, ligatures), while it
// measures each word about once rather than the whole line again for every word.
#include "core/print/LinesMeasuredWhole.h"
#include "core/print/PrintToDefault.h"
#include "core/print/RecordingPrinter.h"

#include <QRandomGenerator>
#include <QtTest>

#include <functional>

using Call = RecordingPrinter::Call;

namespace {

// Widths as a proportional font with kerning and a ligature gives them: each character its own
// width, some pairs closer together, "fi" one glyph narrower than its two letters.
float kernedWidth(const QString &text)
{
    float width = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        width += c == u' ' ? 55.0f : 40.0f + float(c % 7) * 13.0f;
        if (i == 0)
            continue;
        const char16_t before = text.at(i - 1).unicode();
        if ((before == u'A' && c == u'V') || (before == u'T' && c == u'o'))
            width -= 17.0f;
        if (before == u' ' && c == u'T')
            width -= 6.0f;
        if (before == u'f' && c == u'i')
            width -= 31.0f;
    }
    return width;
}

// Passes everything to a recording printer, but measures with `width` and counts what it was
// asked to measure.
class MeasuringPrinter final : public PrinterPort
{
public:
    MeasuringPrinter(float pageWidth, std::function<float(const QString &)> width)
        : m_inner(pageWidth, 15000)
        , m_width(std::move(width))
    {
    }
    RecordingPrinter &inner() { return m_inner; }
    mutable qint64 measuredCharacters = 0;

    void setTwipsUnit() override { m_inner.setTwipsUnit(); }
    float printableWidth() const override { return m_inner.printableWidth(); }
    float printableHeight() const override { return m_inner.printableHeight(); }
    void setOriginX(float left) override { m_inner.setOriginX(left); }
    void setFontName(const QString &name) override { m_inner.setFontName(name); }
    void setFontSize(float points) override { m_inner.setFontSize(points); }
    void setFontBold(bool bold) override { m_inner.setFontBold(bold); }
    void setFontItalic(bool italic) override { m_inner.setFontItalic(italic); }
    float currentX() const override { return m_inner.currentX(); }
    float currentY() const override { return m_inner.currentY(); }
    void setCurrentX(float x) override { m_inner.setCurrentX(x); }
    void setCurrentY(float y) override { m_inner.setCurrentY(y); }
    void print(const QList<PrintItem> &items, bool endLine) override
    {
        m_inner.print(items, endLine);
    }
    float textWidth(const QString &text) const override
    {
        measuredCharacters += text.size();
        return m_width(text);
    }
    void line(float x1, float y1, float x2, float y2, int colour) override
    {
        m_inner.line(x1, y1, x2, y2, colour);
    }
    int page() const override { return m_inner.page(); }
    void newPage() override { m_inner.newPage(); }
    void endDoc() override { m_inner.endDoc(); }

private:
    RecordingPrinter m_inner;
    std::function<float(const QString &)> m_width;
};

// The body lines of every page, in order: each page starts with its header's prints.
QStringList bodyLines(const QList<Call> &calls)
{
    constexpr int HeaderPrints = 5;
    QStringList lines;
    int onPage = 0;
    for (const Call &call : calls) {
        if (call.kind == Call::NewPage)
            onPage = 0;
        if (call.kind != Call::Print)
            continue;
        if (++onPage > HeaderPrints)
            lines.append(call.text);
    }
    return lines;
}

// Seeded words: short and long ones, kerned pairs and ligatures, now and then a line break, a
// tab, a control character (dropped, so two words meet) or a word too long for any line.
QString randomText(QRandomGenerator &random, int words)
{
    static const QStringList pieces
        = { QStringLiteral("AV"),     QStringLiteral("To"),  QStringLiteral("fi"),
            QStringLiteral("office"), QStringLiteral("Tea"), QStringLiteral("x") };
    QString text;
    for (int w = 0; w < words; ++w) {
        const int kind = random.bounded(40);
        if (kind == 0)
            text += QStringLiteral("\r\n");
        else if (kind == 1)
            text += QChar(u'\t');
        else if (kind == 2)
            text += QChar(char16_t(1));
        else if (kind == 3)
            text += QString(120 + random.bounded(60), QChar(u'W'));
        else if (kind == 4)
            text += QStringLiteral("  ");
        for (int p = 0, n = 1 + random.bounded(4); p < n; ++p) {
            if (random.bounded(3) == 0)
                text += pieces.at(random.bounded(pieces.size()));
            else
                text += QChar(char16_t(u'a' + random.bounded(26)));
        }
        text += QChar(u' ');
    }
    return text;
}

ShownTask task(const QString &text)
{
    ShownTask shown;
    shown.groupCaption = QStringLiteral("Home");
    shown.taskCaption = QStringLiteral("Notes");
    shown.alertText = QStringLiteral("None");
    shown.text = text;
    shown.fontName = QStringLiteral("Arial");
    shown.fontSize = 10;
    return shown;
}

} // namespace

class TestPrintLineBreaks : public QObject
{
    Q_OBJECT

private slots:
    void sameLinesAsMeasuringWholeLines_data()
    {
        QTest::addColumn<bool>("kerned");
        QTest::addColumn<float>("pageWidth");
        QTest::addColumn<quint32>("seed");
        for (const bool kerned : { false, true }) {
            for (const float pageWidth : { 900.0f, 4000.0f, 11520.0f }) {
                for (quint32 seed = 1; seed <= 8; ++seed) {
                    QTest::addRow("%s, width %.0f, seed %u", kerned ? "kerned" : "even",
                                  double(pageWidth), seed)
                        << kerned << pageWidth << seed;
                }
            }
        }
    }

    void sameLinesAsMeasuringWholeLines()
    {
        QFETCH(bool, kerned);
        QFETCH(float, pageWidth);
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        const QString text = randomText(random, 600);
        const std::function<float(const QString &)> width
            = kerned ? std::function<float(const QString &)>(kernedWidth) : [](const QString &s) {
                  return float(s.size()) * 100.0f;
              };
        MeasuringPrinter printer(pageWidth, width);
        const ShownTask shown = task(text);
        PrintToDefault job(printer, shown);
        job.PrintTask();

        const float margin = float(qint16(std::nearbyint(pageWidth / 10.0f)));
        const QStringList expected = linesMeasuredWhole(text, width, pageWidth - margin);
        QCOMPARE(bodyLines(printer.inner().calls), expected);
    }

    // Each page is told as the job starts it, before its header is printed.
    void pagesAreToldAsTheyStart()
    {
        QRandomGenerator random(3);
        MeasuringPrinter printer(900, kernedWidth);
        const ShownTask shown = task(randomText(random, 3000));
        PrintToDefault job(printer, shown);
        QList<int> told;
        QList<int> printsWhenTold;
        job.setPageStarted([&](int page) {
            told.append(page);
            printsWhenTold.append(int(printer.inner().printed().size()));
        });
        job.PrintTask();
        int pages = 1;
        for (const Call &call : printer.inner().calls)
            pages += call.kind == Call::NewPage ? 1 : 0;
        QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
        QList<int> expected;
        for (int page = 1; page <= pages; ++page)
            expected.append(page);
        QCOMPARE(told, expected);
        QCOMPARE(printsWhenTold.first(), 0);
    }

    // Each word measured about once: the characters measured grow with the text, not with the
    // text times the line's length.
    void measuresEachWordAboutOnce()
    {
        QRandomGenerator random(7);
        const QString text = randomText(random, 20000);
        MeasuringPrinter printer(11520, kernedWidth);
        const ShownTask shown = task(text);
        PrintToDefault job(printer, shown);
        job.PrintTask();
        QVERIFY(bodyLines(printer.inner().calls).size() > 100);
        // Measuring the whole line before each word takes about 20 times the text here.
        QVERIFY2(printer.measuredCharacters < 4 * text.size(),
                 qPrintable(QStringLiteral("%1 characters measured for a text of %2")
                                .arg(printer.measuredCharacters)
                                .arg(text.size())));
    }
};

QTEST_GUILESS_MAIN(TestPrintLineBreaks)
#include "tst_printlinebreaks.moc"
