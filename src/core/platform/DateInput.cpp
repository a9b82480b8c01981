// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Our own reading of typed dates, since Linux has no system service that parses them for us.
#include "core/platform/DateInput.h"

#include <QList>

#include <array>

namespace {

struct Token
{
    bool isNumber = false;
    QString text;
};

bool isSeparatorMark(QChar c)
{
    return c == u'/' || c == u'-' || c == u'.';
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isWordChar(QChar c)
{
    // Marks keep decomposed accents (e.g. "a" + combining diaeresis) inside the word.
    return c.isLetter() || c.isMark();
}

// Splits the text into at most three numbers and words. Between two of them there must be
// blanks and/or one of / - . ; one such mark may also end the text ("24.12.").
std::optional<QList<Token>> tokenize(const QString &typed)
{
    const QString text = typed.trimmed();
    QList<Token> tokens;
    bool separated = false;
    int marks = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c.isSpace()) {
            separated = true;
            ++i;
            continue;
        }
        // "Dec 24, 2026": a comma may follow the day when the month is given by name.
        const bool dayAfterName = c == u',' && tokens.size() == 2 && !tokens.first().isNumber;
        if (isSeparatorMark(c) || dayAfterName) {
            if (tokens.isEmpty() || ++marks > 1)
                return std::nullopt;
            separated = true;
            ++i;
            continue;
        }
        if (!tokens.isEmpty() && !separated)
            return std::nullopt;
        if (tokens.size() == 3)
            return std::nullopt;

        Token token;
        const qsizetype start = i;
        if (isAsciiDigit(c)) {
            token.isNumber = true;
            while (i < text.size() && isAsciiDigit(text.at(i)))
                ++i;
        } else if (isWordChar(c)) {
            while (i < text.size() && isWordChar(text.at(i)))
                ++i;
        } else {
            return std::nullopt;
        }
        token.text = text.mid(start, i - start);
        tokens.append(token);
        separated = false;
        marks = 0;
    }
    return tokens;
}

QString withoutTrailingDots(QString name)
{
    while (name.endsWith(u'.'))
        name.chop(1);
    return name;
}

// Month 1..12 for the word, 0 if none matches, -1 if it fits more than one month.
int matchMonth(const QString &word, const QLocale &locale, bool prefixOnly)
{
    int found = 0;
    for (int month = 1; month <= 12; ++month) {
        const std::array<QString, 4> names = {
            locale.monthName(month, QLocale::LongFormat),
            locale.standaloneMonthName(month, QLocale::LongFormat),
            locale.monthName(month, QLocale::ShortFormat),
            locale.standaloneMonthName(month, QLocale::ShortFormat),
        };
        bool matches = false;
        for (const QString &raw : names) {
            const QString name = withoutTrailingDots(raw);
            if (prefixOnly)
                matches
                    = matches || (word.size() >= 3 && name.startsWith(word, Qt::CaseInsensitive));
            else
                matches = matches || name.compare(word, Qt::CaseInsensitive) == 0;
        }
        if (matches) {
            if (found != 0)
                return -1;
            found = month;
        }
    }
    return found;
}

// Whole names and the locale's own abbreviations first, in the user's language before
// English, so a coincidence between languages resolves in favour of the user's own; then
// leading parts of names ("Sept", "Mär", "Dezem").
int monthFromName(const QString &word, const QLocale &locale)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    for (bool prefixOnly : { false, true }) {
        for (const QLocale &language : { locale, english }) {
            const int month = matchMonth(word, language, prefixOnly);
            if (month != 0)
                return month > 0 ? month : 0;
        }
    }
    return 0;
}

enum class Field { Day, Month, Year };

// Order of day, month and year in the locale's short format; quoted text is literal.
std::array<Field, 3> localeOrder(const QLocale &locale)
{
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    QList<Field> order;
    bool quoted = false;
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar c = format.at(i);
        qsizetype run = 1;
        while (i + run < format.size() && format.at(i + run) == c)
            ++run;
        if (c == u'\'') {
            // Two quotes in a row are a literal quote and do not change the quoting.
            if (run % 2 == 1)
                quoted = !quoted;
        } else if (!quoted) {
            std::optional<Field> field;
            if (c == u'd' && run <= 2) // ddd and dddd are weekday names
                field = Field::Day;
            else if (c == u'M')
                field = Field::Month;
            else if (c == u'y')
                field = Field::Year;
            if (field && !order.contains(*field))
                order.append(*field);
        }
        i += run;
    }
    if (order.size() != 3)
        return { Field::Day, Field::Month, Field::Year };
    return { order[0], order[1], order[2] };
}

std::optional<int> dayOrMonthFrom(const Token &token)
{
    if (!token.isNumber || token.text.size() > 2)
        return std::nullopt;
    return token.text.toInt();
}

std::optional<int> yearFrom(const Token &token)
{
    if (!token.isNumber)
        return std::nullopt;
    const int value = token.text.toInt();
    if (token.text.size() == 4)
        return value;
    if (token.text.size() == 2)
        return value < 30 ? 2000 + value : 1900 + value;
    return std::nullopt;
}

std::optional<QDate> makeDate(std::optional<int> year, std::optional<int> month,
                              std::optional<int> day)
{
    if (!year || !month || !day || !QDate::isValid(*year, *month, *day))
        return std::nullopt;
    return QDate(*year, *month, *day);
}

std::optional<QDate> fromNumbers(const QList<Token> &tokens, const QLocale &locale,
                                 const QDate &today)
{
    // A four-digit first number can only be a year, so the order is year-month-day.
    if (tokens[0].text.size() == 4) {
        if (tokens.size() != 3)
            return std::nullopt;
        return makeDate(yearFrom(tokens[0]), dayOrMonthFrom(tokens[1]), dayOrMonthFrom(tokens[2]));
    }

    std::optional<int> year;
    std::optional<int> month;
    std::optional<int> day;
    if (tokens.size() == 2)
        year = today.year();
    qsizetype next = 0;
    for (Field field : localeOrder(locale)) {
        if (field == Field::Year && tokens.size() == 2)
            continue;
        const Token &token = tokens[next++];
        if (field == Field::Year)
            year = yearFrom(token);
        else if (field == Field::Month)
            month = dayOrMonthFrom(token);
        else
            day = dayOrMonthFrom(token);
    }
    return makeDate(year, month, day);
}

std::optional<QDate> fromNamedMonth(const QList<Token> &tokens, qsizetype wordAt,
                                    const QLocale &locale, const QDate &today)
{
    const int month = monthFromName(tokens[wordAt].text, locale);
    if (month == 0)
        return std::nullopt;

    if (wordAt == 0) { // "Dec 24", "Dec 24 2026"
        const std::optional<int> year
            = tokens.size() == 3 ? yearFrom(tokens[2]) : std::optional<int>(today.year());
        return makeDate(year, month, dayOrMonthFrom(tokens[1]));
    }
    if (wordAt == 1) {
        if (tokens[0].text.size() == 4) { // "2026 Dec 24"
            if (tokens.size() != 3)
                return std::nullopt;
            return makeDate(yearFrom(tokens[0]), month, dayOrMonthFrom(tokens[2]));
        }
        // "24 Dec", "24. Dez. 2026"
        const std::optional<int> year
            = tokens.size() == 3 ? yearFrom(tokens[2]) : std::optional<int>(today.year());
        return makeDate(year, month, dayOrMonthFrom(tokens[0]));
    }
    return std::nullopt;
}

} // namespace

namespace DateInput {

std::optional<QDate> parseTypedDate(const QString &text, const QLocale &locale, const QDate &today)
{
    const std::optional<QList<Token>> tokens = tokenize(text);
    if (!tokens || tokens->size() < 2)
        return std::nullopt;

    qsizetype wordAt = -1;
    for (qsizetype i = 0; i < tokens->size(); ++i) {
        if (tokens->at(i).isNumber)
            continue;
        if (wordAt >= 0)
            return std::nullopt;
        wordAt = i;
    }
    if (wordAt < 0)
        return fromNumbers(*tokens, locale, today);
    return fromNamedMonth(*tokens, wordAt, locale, today);
}

QString shortDateFormat(const QLocale &locale)
{
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    QString result;
    bool quoted = false;
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar c = format.at(i);
        if (c == u'\'') {
            quoted = !quoted;
            result += c;
            ++i;
        } else if (!quoted && c == u'y') {
            while (i < format.size() && format.at(i) == u'y')
                ++i;
            result += QStringLiteral("yyyy");
        } else {
            result += c;
            ++i;
        }
    }
    return result;
}

QString formatShortDate(const QDate &date, const QLocale &locale)
{
    return locale.toString(date, shortDateFormat(locale));
}

} // namespace DateInput
