// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Tests for reading typed alert dates and the short date format used to show them.
#include "core/platform/DateInput.h"

#include <QTest>

namespace {

// The locales and "today" are fixed, so the results do not depend on the machine's locale or
// clock.
const QLocale US(QLocale::English, QLocale::UnitedStates);
const QLocale DE(QLocale::German, QLocale::Germany);
const QDate Today(2026, 12, 12);

} // namespace

class TestDateInput : public QObject
{
    Q_OBJECT

private slots:
    void parseTypedDate_data();
    void parseTypedDate();
    void shortDateFormat_data();
    void shortDateFormat();
    void formattedDatesReadBack_data();
    void formattedDatesReadBack();
    void qdateArithmetic_data();
    void qdateArithmetic();
};

void TestDateInput::parseTypedDate_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    // An invalid QDate in this column means the parser must return no value.
    QTest::addColumn<QDate>("expected"); // invalid: no date

    const QDate christmas(2026, 12, 24);
    const QDate none;
    auto row = [](const char *name, const QLocale &locale, const char *text, QDate expected) {
        QTest::newRow(name) << locale << QString::fromUtf8(text) << expected;
    };

    // Locale order: month first in the US, day first in Germany.
    row("us m/d/yyyy", US, "12/24/2026", christmas);
    // In the US locale, the first number is the month and a two-digit year is accepted.
    row("us m/d/yy", US, "12/24/26", christmas);
    row("us single digits", US, "1/2/2027", QDate(2027, 1, 2));
    // Day-first order fails in the US locale because 24 cannot be a month.
    row("us day-first is no date", US, "24/12/2026", none);
    row("de d.m.yyyy", DE, "24.12.2026", christmas);
    row("de d.m.yy", DE, "24.12.26", christmas);
    row("de single digits", DE, "1.2.2027", QDate(2027, 2, 1));
    // The reverse holds in Germany: with day-first order, 24 cannot be a month.
    row("de month-first is no date", DE, "12.24.2026", none);

    // Two-digit years around the century window.
    row("us yy 00", US, "1/2/00", QDate(2000, 1, 2));
    // Two-digit years 00 to 29 fall in the 2000s and 30 to 99 in the 1900s, so 29 gives 2029 and
    // 30 gives 1930.
    row("us yy 29", US, "1/2/29", QDate(2029, 1, 2));
    row("us yy 30", US, "1/2/30", QDate(1930, 1, 2));
    row("us yy 99", US, "1/2/99", QDate(1999, 1, 2));
    row("de yy 29", DE, "1.2.29", QDate(2029, 2, 1));
    row("de yy 30", DE, "1.2.30", QDate(1930, 2, 1));
    // A four-digit year is kept as typed, even one inside the two-digit window.
    row("us four-digit year kept", US, "1/2/1929", QDate(1929, 1, 2));
    // Only two- or four-digit years are accepted.
    row("us one-digit year", US, "1/2/7", none);
    row("us three-digit year", US, "1/2/026", none);
    row("us five-digit year", US, "1/2/20261", none);

    // Missing year: today's year, even when that date has already passed.
    row("us no year", US, "12/24", christmas);
    // Today is 2026-12-12, so "3/1" gives 2026-03-01 even though that date has already passed.
    row("us no year earlier", US, "3/1", QDate(2026, 3, 1));
    row("de no year", DE, "24.12", christmas);
    // One trailing dot is accepted, with or without a year.
    row("de no year trailing dot", DE, "24.12.", christmas);
    row("de trailing dot with year", DE, "24.12.2026.", christmas);

    // Separators.
    row("us dashes", US, "12-24-2026", christmas);
    // Dashes, dots, slashes and blanks all separate parts in either locale, and runs of blanks and
    // blanks at the edges are skipped.
    row("us dots", US, "12.24.2026", christmas);
    row("us blank", US, "12 24 2026", christmas);
    row("us blank runs and edges", US, "   12   24  2026 ", christmas);
    row("de slashes", DE, "24/12/2026", christmas);
    row("de dot and blank", DE, "24. 12. 2026", christmas);
    // Two marks in a row, or a mark at the start, are rejected.
    row("us two marks in a row", US, "12//24/2026", none);
    row("us leading mark", US, "/12/24", none);
    row("us comma", US, "12,24,2026", none);
    // A comma is accepted only right after the day that follows a month name.
    row("us comma after a named month's day", US, "Dec 24, 2026", christmas);
    row("us comma after a number", US, "24 Dec, 2026", none);
    // Digits and letters must be separated.
    row("us numbers run into letters", US, "24Dec2026", none);

    // ISO year-month-day whatever the locale.
    row("us iso", US, "2026-12-24", christmas);
    // A four-digit first part means year, month, day in any locale, with dashes or slashes.
    row("de iso", DE, "2026-12-24", christmas);
    row("us iso small parts", US, "2027-1-2", QDate(2027, 1, 2));
    row("de iso slashes", DE, "2027/1/2", QDate(2027, 1, 2));
    row("iso without day", US, "2026-12", none);
    // The month in this form takes at most two digits.
    row("iso three-digit month", US, "2026-012-24", none);

    // Month names, English everywhere and the locale's own language.
    row("us short name first", US, "Dec 24 2026", christmas);
    // English month names, short or long, work in any locale, in any letter case, and with a
    // trailing dot.
    row("us long name first", US, "December 24 2026", christmas);
    row("us name second", US, "24 December 2026", christmas);
    row("us name yy", US, "24 Dec 26", christmas);
    row("us name no year", US, "dec 24", christmas);
    row("us name upper case dot", US, "DEC. 24 2026", christmas);
    // A month name after a leading four-digit year is read as year, month, day.
    row("us name after iso year", US, "2026 Dec 24", christmas);
    row("us three-letter march", US, "Mar 3", QDate(2026, 3, 3));
    // German names are not accepted in the US locale.
    row("us german name", US, "24 Dezember 2026", none);
    // German abbreviations with dots, umlauts and upper case all work in the German locale.
    row("de abbreviation with dots", DE, "24. Dez. 2026", christmas);
    row("de long name", DE, "24. Dezember 2026", christmas);
    row("de umlaut no year", DE, "3 März", QDate(2026, 3, 3));
    row("de umlaut upper case", DE, "3. MÄRZ 2027", QDate(2027, 3, 3));
    row("de three letters", DE, "3 Mär 27", QDate(2027, 3, 3));
    row("de sept", DE, "24. Sept. 2026", QDate(2026, 9, 24));
    row("de okt", DE, "1 Okt", QDate(2026, 10, 1));
    row("de english name", DE, "24 December 2026", christmas);
    row("de english mar", DE, "Mar 3 2027", QDate(2027, 3, 3));
    // Here 12 is read as the day and 24 as a two-digit year, giving 2024-12-12.
    row("name with month number", US, "Dec 12 24", QDate(2024, 12, 12));
    // A name after all the numbers is rejected.
    row("name last", US, "24 2026 Dec", none);
    // With a name and one number, the number is taken as the day, and 2026 is far too large for
    // one.
    row("name with day too big", US, "Dec 2026", none);
    row("two names", US, "Dec December 24", none);
    row("unknown word", US, "Foo 24 2026", none);
    // Two letters are too few to match a month.
    row("too short to be a name", US, "De 24", none);

    // Impossible dates.
    row("us 31 april", US, "4/31/2026", none);
    // Each row names a day or month outside the calendar. A 29th of February passes only in a leap
    // year.
    row("us 30 february", US, "2/30/2026", none);
    row("us 29 february common year", US, "2/29/2027", none);
    row("us 29 february leap year", US, "2/29/2028", QDate(2028, 2, 29));
    row("us month 13", US, "13/1/2026", none);
    row("us month 0", US, "0/5/2026", none);
    row("us day 0", US, "5/0/2026", none);
    row("de 31 april name", DE, "31. Apr. 2026", none);
    row("de 30 february", DE, "30.02.2026", none);
    row("iso month 13", DE, "2026-13-01", none);
    // Year 0 is rejected.
    row("iso year 0", US, "0000-01-01", none);

    // Not dates at all.
    row("empty", US, "", none);
    // Each row leaves extra text or too few parts, so none of them gives a date.
    row("blanks", US, "   ", none);
    row("lone number", US, "12", none);
    row("lone name", US, "Dec", none);
    row("words", US, "tomorrow", none);
    row("extra number", US, "12/24/2026/5", none);
    row("extra number after blank", DE, "24.12.2026 5", none);
    row("trailing letters", US, "12/24/2026x", none);
    row("trailing word", US, "12/24/2026 abc", none);
    row("other character", US, "12/24/2026!", none);
    // A three-digit day is rejected, just as a three-digit month is.
    row("long day", US, "12/024/2026", none);
}

void TestDateInput::parseTypedDate()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QFETCH(QDate, expected);

    // Today supplies the year when the text has none.
    const std::optional<QDate> parsed = DateInput::parseTypedDate(text, locale, Today);
    // A value is expected exactly when the table's date is valid, and then it must be that date.
    QCOMPARE(parsed.has_value(), expected.isValid());
    if (parsed)
        QCOMPARE(*parsed, expected);
}

void TestDateInput::shortDateFormat_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("christmas");

    // Every expected format has a four-digit year. The row name marks French as a locale whose
    // short format already has one.
    QTest::newRow("us") << US << QStringLiteral("M/d/yyyy") << QStringLiteral("12/24/2026");
    QTest::newRow("de") << DE << QStringLiteral("dd.MM.yyyy") << QStringLiteral("24.12.2026");
    QTest::newRow("already four digits")
        << QLocale(QLocale::French, QLocale::France) << QStringLiteral("dd/MM/yyyy")
        << QStringLiteral("24/12/2026");
}

void TestDateInput::shortDateFormat()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, format);
    QFETCH(QString, christmas);

    QCOMPARE(DateInput::shortDateFormat(locale), format);
    // The same formats are then applied to 2026-12-24.
    QCOMPARE(DateInput::formatShortDate(QDate(2026, 12, 24), locale), christmas);
}

// What the program shows in the alert-date entry must read back as the same date.
void TestDateInput::formattedDatesReadBack_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QDate>("date");

    // These locales are chosen for their different short date formats. Each of them must read back
    // its own output.
    const QList<QPair<const char *, QLocale>> locales = {
        { "en_US", US },
        { "de_DE", DE },
        { "en_GB", QLocale(QLocale::English, QLocale::UnitedKingdom) },
        { "ja_JP", QLocale(QLocale::Japanese, QLocale::Japan) },
        { "ko_KR", QLocale(QLocale::Korean, QLocale::SouthKorea) },
        { "hu_HU", QLocale(QLocale::Hungarian, QLocale::Hungary) },
    };
    // The 1920s would come back as 2020s with a two-digit year, so the year must stay wide.
    const QList<QDate> dates = { QDate(2026, 12, 24), QDate(1925, 1, 2), QDate(2031, 2, 28) };
    // Each locale is crossed with each date, in rows named like "en_US 2026-12-24".
    for (const auto &[name, locale] : locales) {
        for (const QDate &date : dates)
            QTest::addRow("%s %s", name, qPrintable(date.toString(Qt::ISODate))) << locale << date;
    }
}

void TestDateInput::formattedDatesReadBack()
{
    QFETCH(QLocale, locale);
    QFETCH(QDate, date);

    // The text that would be shown is parsed again with the same locale, and the shown text
    // becomes the failure message.
    const QString shown = DateInput::formatShortDate(date, locale);
    const std::optional<QDate> parsed = DateInput::parseTypedDate(shown, locale, Today);
    QVERIFY2(parsed.has_value(), qPrintable(shown));
    QCOMPARE(*parsed, date);
}

// Alert dates move by whole years and months; these are the end-of-month results relied on.
void TestDateInput::qdateArithmetic_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<int>("years");
    QTest::addColumn<int>("months");
    QTest::addColumn<QDate>("expected");

    // QDate clamps to the end of the month. The leap day plus a year gives 28 February.
    QTest::newRow("leap day plus a year") << QDate(2028, 2, 29) << 1 << 0 << QDate(2029, 2, 28);
    // 31 January plus a month also clamps, giving 28 February.
    QTest::newRow("31 january plus a month") << QDate(2027, 1, 31) << 0 << 1 << QDate(2027, 2, 28);
}

void TestDateInput::qdateArithmetic()
{
    QFETCH(QDate, start);
    QFETCH(int, years);
    QFETCH(int, months);
    QFETCH(QDate, expected);

    // Years are added before months, as the rows expect.
    QCOMPARE(start.addYears(years).addMonths(months), expected);
}

QTEST_GUILESS_MAIN(TestDateInput)
#include "tst_dateinput.moc"
