// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// With real fonts on a real printer, the printout breaks its lines exactly where measuring the
// whole line before every added word breaks them, although it adds most words up from their
// letters: over seeded texts full of kerned pairs, ligatures and accented letters, in several
// families, styles, sizes and page widths.
#include "core/print/LinesMeasuredWhole.h"
#include "core/print/PrintToDefault.h"
#include "modules/print/QtPrinter.h"

#include <QPageLayout>
#include <QPrinter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Measures and keeps positions with a real printer (never begun, so nothing is drawn) and
// records the body lines.
class LinePrinter final : public PrinterPort
{
public:
    explicit LinePrinter(QPrinter &printer)
        : m_inner(printer)
    {
    }
    QStringList lines;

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
        // The header prints five times on each page; the body's lines are one string each.
        constexpr int HeaderPrints = 5;
        if (++m_onPage > HeaderPrints)
            lines.append(std::get<QString>(items.value(0, QString())));
        m_inner.print(items, endLine);
    }
    float textWidth(const QString &text) const override { return m_inner.textWidth(text); }
    void line(float x1, float y1, float x2, float y2, int colour) override
    {
        m_inner.line(x1, y1, x2, y2, colour);
    }
    int page() const override { return m_inner.page(); }
    void newPage() override
    {
        m_onPage = 0;
        m_inner.newPage();
    }
    void endDoc() override { m_inner.endDoc(); }

private:
    QtPrinter m_inner;
    int m_onPage = 0;
};

// Seeded words made of pieces that kern or join in most fonts, accented and other Latin
// letters, digits and signs; now and then a line break, two blanks or a word longer than a line.
QString randomText(QRandomGenerator &random, int words)
{
    static const QStringList pieces = {
        QStringLiteral("AV"),      QStringLiteral("AW"),           QStringLiteral("To"),
        QStringLiteral("Ty"),      QStringLiteral("Yo"),           QStringLiteral("fi"),
        QStringLiteral("ffl"),     QStringLiteral("fl"),           QStringLiteral("LT"),
        QStringLiteral("P."),      QStringLiteral("r,"),           QStringLiteral("\u00ab\u00bb"),
        QStringLiteral("\u00c5V"), QStringLiteral("\u0141\u00f8"), QStringLiteral("'A'"),
        QStringLiteral("W"),       QStringLiteral("(f)"),          QStringLiteral("\u01c4"),
        QStringLiteral("e\u0301"),
    };
    QString text;
    for (int w = 0; w < words; ++w) {
        const int kind = int(random.bounded(50));
        if (kind == 0)
            text += QStringLiteral("\n");
        else if (kind == 1)
            text += QStringLiteral("  ");
        else if (kind == 2)
            text += QString(int(40 + random.bounded(120)), QChar(u'm'));
        for (int p = 0, n = 1 + int(random.bounded(4)); p < n; ++p) {
            const int pick = int(random.bounded(6));
            if (pick == 0)
                text += pieces.at(random.bounded(pieces.size()));
            else if (pick == 1)
                text += QChar(char16_t(0xc0 + random.bounded(0x180)));
            else if (pick == 2)
                text += QChar(char16_t(u'!' + random.bounded(0x5e)));
            else
                text += QChar(char16_t(u'a' + random.bounded(26)));
        }
        text += QChar(u' ');
    }
    return text;
}

} // namespace

class TestPrintFontBreaks : public QObject
{
    Q_OBJECT

private slots:
    void sameLinesAsMeasuringWholeLines_data();
    void sameLinesAsMeasuringWholeLines();

private:
    QTemporaryDir m_dir;
};

void TestPrintFontBreaks::sameLinesAsMeasuringWholeLines_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<float>("size");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<int>("pageWidthMm");
    QTest::addColumn<quint32>("seed");
    const QStringList families
        = { QStringLiteral("Arial"),           QStringLiteral("Liberation Serif"),
            QStringLiteral("DejaVu Sans"),     QStringLiteral("DejaVu Serif"),
            QStringLiteral("Times New Roman"), QStringLiteral("Courier New") };
    quint32 seed = 1;
    for (const QString &family : families) {
        for (const float size : { 8.0f, 10.0f, 13.5f }) {
            const bool bold = seed % 2 == 0;
            const bool italic = seed % 3 == 0;
            const int pageWidthMm = 90 + int(seed % 4) * 40;
            QTest::addRow("%s %.1f%s%s, %d mm, seed %u", qPrintable(family), double(size),
                          bold ? " bold" : "", italic ? " italic" : "", pageWidthMm, seed)
                << family << size << bold << italic << pageWidthMm << seed;
            ++seed;
        }
    }
}

void TestPrintFontBreaks::sameLinesAsMeasuringWholeLines()
{
    QFETCH(QString, family);
    QFETCH(float, size);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(int, pageWidthMm);
    QFETCH(quint32, seed);

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_dir.filePath(QStringLiteral("unused.pdf")));
    printer.setPageLayout(QPageLayout(QPageSize(QSizeF(pageWidthMm, 250), QPageSize::Millimeter),
                                      QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                                      QPageLayout::Millimeter));

    QRandomGenerator random(seed);
    ShownTask shown;
    shown.groupCaption = QStringLiteral("Home");
    shown.taskCaption = QStringLiteral("Notes");
    shown.alertText = QStringLiteral("None");
    shown.text = randomText(random, 3000);
    shown.fontName = family;
    shown.fontSize = size;
    shown.fontBold = bold;
    shown.fontItalic = italic;

    LinePrinter lines(printer);
    PrintToDefault job(lines, shown);
    job.PrintTask();

    // The same rule, every line measured whole in the body font on the same printer.
    QtPrinter measure(printer);
    measure.setTwipsUnit();
    measure.setFontName(family);
    measure.setFontSize(size);
    measure.setFontBold(bold);
    measure.setFontItalic(italic);
    const float width = measure.printableWidth();
    const float margin = float(qint16(std::nearbyint(width / 10.0f)));
    const QStringList expected = linesMeasuredWhole(
        shown.text, [&](const QString &s) { return measure.textWidth(s); }, width - margin);
    QVERIFY(expected.size() > 100);
    QCOMPARE(lines.lines, expected);
}

QTEST_MAIN(TestPrintFontBreaks)
#include "tst_printfontbreaks.moc"
