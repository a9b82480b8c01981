// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The data file's bytes: what the writer produces and what the reader accepts or refuses.
#include "core/notebook/DataFile.h"

#include <QRandomGenerator>
#include <QTest>

#include <utility>

namespace {

// The default notebook as one line: the header's seven items, the group's three and the task's
// three, all separated by commas.
const QByteArray DefaultFile = QByteArrayLiteral(
    "1,\"MS Sans Serif\",10,#FALSE#,#FALSE#,0,0,1,\"Group 1\",1,\"Task 1\",#1962-01-01#,\"\"\r\n");

// What the writer makes of the default: one header line (group count, font name, size, bold,
// italic, IgnoreAlerts, DeleteTasks), one line per group (task count, name, current task) and one
// per task (name, alert date, text), each ending in CRLF.
const QByteArray DefaultSaved = QByteArrayLiteral("1,\"MS Sans Serif\",10,#FALSE#,#FALSE#,0,0\r\n"
                                                  "1,\"Group 1\",1\r\n"
                                                  "\"Task 1\",#1962-01-01#,\"\"\r\n");

// On a failed read the error is only printed and a default-constructed notebook comes back. The
// test then fails at its own later comparison rather than here.
Notebook readOrFail(const QByteArray &bytes)
{
    Notebook nb;
    QString error;
    if (!DataFile::read(bytes, nb, &error))
        qWarning("read failed: %s", qPrintable(error));
    return nb;
}

// Builds the default notebook with its only group and task renamed and the task text set.
Notebook oneTask(const QString &groupName, const QString &taskName, const QString &text)
{
    Notebook nb = readOrFail(DefaultFile);
    nb.GroupName(1) = groupName;
    nb.TaskName(1, 1) = taskName;
    nb.TaskText(1, 1) = text;
    return nb;
}

} // namespace

class TestDataFile : public QObject
{
    Q_OBJECT

private slots:
    void defaultContents() { QCOMPARE(DataFile::defaultContents(), DefaultFile); }

    void defaultFileLoads()
    {
        Notebook nb;
        QString error;
        QVERIFY2(DataFile::read(DefaultFile, nb, &error), qPrintable(error));
        // Each header item lands in its own field. #FALSE# reads as 0.
        QCOMPARE(nb.GroupCount, qint16(1));
        QCOMPARE(nb.TextFontName, QStringLiteral("MS Sans Serif"));
        QCOMPARE(nb.TextFontSize, qint16(10));
        QCOMPARE(nb.TextFontBold, qint16(0));
        QCOMPARE(nb.TextFontItalic, qint16(0));
        QCOMPARE(nb.IgnoreAlerts, qint16(0));
        QCOMPARE(nb.DeleteTasks, qint16(0));
        QCOMPARE(nb.GroupName(1), QStringLiteral("Group 1"));
        QCOMPARE(nb.TaskCount(1), qint16(1));
        QCOMPARE(nb.CurrentTask(1), qint16(1));
        QCOMPARE(nb.TaskName(1, 1), QStringLiteral("Task 1"));
        // The alert date 1962-01-01 is the value the file uses for a task without an alert.
        QCOMPARE(nb.AlertDate(1, 1), NoAlertDate);
        QCOMPARE(NoAlertDate, QDate(1962, 1, 1));
        QCOMPARE(ZeroDate, QDate(1899, 12, 30));
        QCOMPARE(nb.TaskText(1, 1), QString());
        // The spare group slot past the last group exists and is empty.
        QCOMPARE(nb.groupSlots(), 3);
        QCOMPARE(nb.TaskText(2, 1), QString());
        QVERIFY(nb.AlertDate(2, 1) != NoAlertDate);
    }

    void savedDefaultIsThreeLines()
    {
        QCOMPARE(DataFile::write(readOrFail(DefaultFile)), DefaultSaved);
    }

    void resetKeepsFontAndPolicies()
    {
        Notebook nb = readOrFail(DefaultFile);
        nb.TextFontName = QStringLiteral("Arial");
        nb.TextFontSize = 12;
        nb.TextFontBold = -1;
        nb.IgnoreAlerts = 2;
        nb.DeleteTasks = 1;
        // resetContents goes back to one group and one task but keeps the header from the
        // notebook. A bold value of -1 is written as #TRUE#, and the two policy numbers are
        // written as they are.
        QCOMPARE(DataFile::resetContents(nb),
                 QByteArrayLiteral("1,\"Arial\",12,#TRUE#,#FALSE#,2,1,1,\"Group 1\",1,\"Task 1\","
                                   "#1962-01-01#,\"\"\r\n"));
    }

    // taskLine is the exact tail the writer must end with; it is the only task line of a one-task
    // notebook.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("groupName");
        QTest::addColumn<QString>("taskName");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("taskLine");

        // Commas and CRLF inside a quoted item are written raw. Quoting alone keeps them from
        // ending the item.
        QTest::newRow("commas and line breaks")
            << "G"
            << "a, b" << QStringLiteral("one,two\r\nthree,\r\n\r\nfour")
            << QByteArray("\"a, b\",#1962-01-01#,\"one,two\r\nthree,\r\n\r\nfour\"\r\n");
        QTest::newRow("empty strings") << ""
                                       << ""
                                       << "" << QByteArray("\"\",#1962-01-01#,\"\"\r\n");
        // A quote inside an item is written twice. A name made of one quote becomes four quote
        // characters: the opening quote, the doubled one and the closing quote.
        QTest::newRow("quotes doubled")
            << "say \"hi\""
            << "\"" << QStringLiteral("a \"b\" c\"")
            << QByteArray("\"\"\"\",#1962-01-01#,\"a \"\"b\"\" c\"\"\"\r\n");
        QTest::newRow("quote then comma")
            << "G"
            << "x\",\"y" << QStringLiteral("\",")
            << QByteArray("\"x\"\",\"\"y\",#1962-01-01#,\"\"\",\"\r\n");
        // Non-ASCII characters are written as UTF-8 bytes.
        QTest::newRow("utf-8") << QStringLiteral("Einkäufe") << QStringLiteral("Größe €")
                               << QStringLiteral("日本語 ✓")
                               << QByteArray(
                                      "\"Gr\xc3\xb6\xc3\x9f"
                                      "e \xe2\x82\xac\",#1962-01-01#,"
                                      "\"\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e \xe2\x9c\x93\"\r\n");
        QTest::newRow("blanks kept")
            << "  G  "
            << " t " << QStringLiteral("  x  ") << QByteArray("\" t \",#1962-01-01#,\"  x  \"\r\n");
        // A lone LF or CR inside a text is kept as is, not turned into CRLF.
        QTest::newRow("lone line feed")
            << "G"
            << "t" << QStringLiteral("a\nb\rc") << QByteArray("\"t\",#1962-01-01#,\"a\nb\rc\"\r\n");
    }

    void roundTrip()
    {
        QFETCH(QString, groupName);
        QFETCH(QString, taskName);
        QFETCH(QString, text);
        QFETCH(QByteArray, taskLine);

        const Notebook nb = oneTask(groupName, taskName, text);
        const QByteArray bytes = DataFile::write(nb);
        QVERIFY2(bytes.endsWith(taskLine), bytes.constData());

        Notebook back;
        QString error;
        QVERIFY2(DataFile::read(bytes, back, &error), qPrintable(error));
        QCOMPARE(back.GroupName(1), groupName);
        QCOMPARE(back.TaskName(1, 1), taskName);
        QCOMPARE(back.TaskText(1, 1), text);
        // Writing what was read must give the same bytes again, not only the same fields.
        QCOMPARE(DataFile::write(back), bytes);
    }

    // A text read from a UTF-8 file is kept as its bytes until it is needed; the notebook must
    // not tell: the same characters, and the same bytes written back, as a decoded copy gives.
    void textsKeptAsBytesReadAndWriteTheSame_data()
    {
        // Each item is placed as the task text of an otherwise fixed file, so only the text's
        // reading varies between rows.
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<QString>("text");

        QTest::newRow("empty") << QByteArray("\"\"") << QString();
        QTest::newRow("plain") << QByteArray("\"abc\"") << QStringLiteral("abc");
        QTest::newRow("doubled quotes")
            << QByteArray("\"a \"\"b\"\"\"") << QStringLiteral("a \"b\"");
        QTest::newRow("only a quote") << QByteArray("\"\"\"\"") << QStringLiteral("\"");
        QTest::newRow("line ends of every kind")
            << QByteArray("\"a\r\nb\nc\rd\"") << QStringLiteral("a\r\nb\nc\rd");
        // A byte order mark inside a text is a character of it, not stripped, whether it comes
        // first or follows a doubled quote.
        QTest::newRow("byte order mark first")
            << QByteArray("\"\xEF\xBB\xBFx\"") << QChar(0xFEFF) + QStringLiteral("x");
        QTest::newRow("byte order mark after a quote")
            << QByteArray("\"\"\"\xEF\xBB\xBF\"") << QStringLiteral("\"") + QChar(0xFEFF);
        // Noncharacters and characters beyond the 16-bit range decode like any others and survive
        // the comparison.
        QTest::newRow("noncharacters")
            << QByteArray("\"\xEF\xBF\xBE\xEF\xBF\xBF\"") << QString(QChar(0xFFFE)) + QChar(0xFFFF);
        QTest::newRow("four-byte characters") << QByteArray("\"\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF\"")
                                              << QString::fromUtf16(u"\U0001F600\U0010FFFF");
        QTest::newRow("blanks inside") << QByteArray("\"  x  \"") << QStringLiteral("  x  ");
        // Blanks outside the quotes are dropped. An unquoted item is taken with its surrounding
        // blanks trimmed.
        QTest::newRow("blanks around the quotes") << QByteArray("  \"x\"  ") << QStringLiteral("x");
        QTest::newRow("not quoted")
            << QByteArray("  plain words ") << QStringLiteral("plain words");
    }

    void textsKeptAsBytesReadAndWriteTheSame()
    {
        QFETCH(QByteArray, item);
        QFETCH(QString, text);
        const QByteArray bytes
            = "1,\"F\",10,#FALSE#,#FALSE#,0,0\r\n1,\"G\",1\r\n\"T\",#1962-01-01#," + item + "\r\n";
        const Notebook read = readOrFail(bytes);
        QCOMPARE(read.TaskText(1, 1), text);
        Notebook decoded = readOrFail(bytes);
        // Assigning a decoded QString drops the stored bytes, as the check on the next line
        // confirms. The two notebooks then differ only in how the text is held.
        decoded.TaskText(1, 1) = QString(text); // no longer the bytes it was read from
        QVERIFY(!decoded.storedTaskText(1, 1).hasUtf8());
        // Both the written bytes and notebook equality must ignore whether a text is still held as
        // bytes.
        QCOMPARE(DataFile::write(read), DataFile::write(decoded));
        QCOMPARE(read, decoded);
    }

    // Moving tasks and groups carries the texts as they are, still undecoded.
    void movedTextsStayWhole()
    {
        const QByteArray bytes("2,\"F\",10,#FALSE#,#FALSE#,0,0\r\n"
                               "2,\"G\",1\r\n"
                               "\"a\",#1962-01-01#,\"first \"\"one\"\"\"\r\n"
                               "\"b\",#1962-01-01#,\"second\xC3\xA9\"\r\n"
                               "1,\"H\",1\r\n"
                               "\"c\",#1962-01-01#,\"third\"\r\n");
        Notebook nb = readOrFail(bytes);
        // This swap leaves "second\xC3\xA9" at group 1 task 1 and "first ""one""" at group 1 task
        // 2.
        nb.swapTaskTexts(1, 1, 1, 2);
        // This swap moves "third" to group 1 task 2 and "first ""one""" to group 2 task 1. Both
        // texts are still undecoded.
        nb.swapTaskTexts(1, 2, 2, 1);
        QVERIFY(nb.storedTaskText(1, 1).hasUtf8());
        QVERIFY(nb.storedTaskText(2, 1).hasUtf8());
        // Reading through a non-const notebook decodes the text and leaves it changeable. The
        // stored bytes are gone, as the later check shows.
        QCOMPARE(nb.TaskText(1, 1), QStringLiteral("second\u00E9"));
        // Reading through a const notebook decodes without touching what is stored, so the moved
        // text keeps its bytes.
        QCOMPARE(std::as_const(nb).TaskText(1, 2), QStringLiteral("third"));
        QCOMPARE(std::as_const(nb).TaskText(2, 1), QStringLiteral("first \"one\""));
        QVERIFY(!nb.storedTaskText(1, 1).hasUtf8()); // changeable now
        QVERIFY(nb.storedTaskText(2, 1).hasUtf8()); // only looked at
        // Task "c" now carries the text that began on task "a". The text was written from its
        // original bytes, quotes still doubled.
        QVERIFY(DataFile::write(nb).contains("\"c\",#1962-01-01#,\"first \"\"one\"\"\"\r\n"));
    }

    void windows1252FileIsRead()
    {
        // Written by an older system: one byte per character, not valid UTF-8.
        const QByteArray bytes("1,\"MS Sans Serif\",10,#FALSE#,#FALSE#,0,0\r\n"
                               "1,\"Eink\xe4ufe\",1\r\n"
                               "\"\x80 \x93quoted\x94\",#1962-01-01#,\"na\xefve\"\r\n");
        // The bytes are not valid UTF-8, so every item in the file is read as Windows-1252.
        const Notebook nb = readOrFail(bytes);
        QCOMPARE(nb.GroupName(1), QStringLiteral("Einkäufe"));
        QCOMPARE(nb.TaskName(1, 1), QStringLiteral("€ “quoted”"));
        QCOMPARE(nb.TaskText(1, 1), QStringLiteral("naïve"));
        // Saved again, it is UTF-8, and reads back the same.
        const Notebook again = readOrFail(DataFile::write(nb));
        // The rewrite is UTF-8, and reading it back gives an equal notebook.
        QCOMPARE(again, nb);
    }

    // A UTF-8 file in which one item was written by an editor in Windows-1252: only that item
    // is read as Windows-1252 (and saved as UTF-8); every other byte is written back as read.
    void oneLatinItemInAUtf8File_data()
    {
        // slot names the placeholder that gets the Windows-1252 bytes. decoded is what that one
        // item must read as.
        QTest::addColumn<QByteArray>("slot");
        QTest::addColumn<QByteArray>("latin");
        QTest::addColumn<QString>("decoded");
        QTest::newRow("task text")
            << QByteArray("@TEXT@") << QByteArray("na\xEFve") << QStringLiteral("na\u00EFve");
        QTest::newRow("task name")
            << QByteArray("@TASK@") << QByteArray("na\xEFve") << QStringLiteral("na\u00EFve");
        QTest::newRow("group name") << QByteArray("@GROUP@") << QByteArray("Eink\xE4ufe")
                                    << QStringLiteral("Eink\u00E4ufe");
        QTest::newRow("font name")
            << QByteArray("@FONT@") << QByteArray("Sch\xF6n") << QStringLiteral("Sch\u00F6n");
        QTest::newRow("quotes and punctuation")
            << QByteArray("@TEXT@") << QByteArray("\x93quoted\x94 \"\"x\"\"\r\n\x80 5")
            << QStringLiteral("\u201Cquoted\u201D \"x\"\r\n\u20AC 5");
        // Once an item holds one byte that is not UTF-8, the whole item is read as Windows-1252.
        // The valid pair C3 A9 therefore becomes two characters, not an é.
        QTest::newRow("valid sequence beside a lone byte")
            << QByteArray("@TEXT@") << QByteArray("caf\xC3\xA9 na\xEFve")
            << QStringLiteral("caf\u00C3\u00A9 na\u00EFve");
    }

    void oneLatinItemInAUtf8File()
    {
        QFETCH(QByteArray, slot);
        QFETCH(QByteArray, latin);
        QFETCH(QString, decoded);
        // A UTF-8 file with a placeholder in each of the font, group name, task name and task text
        // items of the first group.
        const QByteArray form(
            "2,\"@FONT@\",10,#FALSE#,#FALSE#,0,0\r\n"
            "2,\"@GROUP@\",2\r\n"
            "\"@TASK@\",#1962-01-01#,\"@TEXT@\"\r\n"
            "\"caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xE2\x82\xAC"
            "5\",#2027-03-05#,"
            "\"Prix\xC2\xA0: 10\xC2\xA0\xE2\x82\xAC\r\n\xE2\x80\xAF\xE2\x80\xA8\tend\"\r\n"
            "1,\"\xE6\x97\xA5\xE6\x9C\xAC\",1\r\n"
            "\"\xC3\xA9t\xC3\xA9\",#1962-01-01#,\"\xEF\xBB\xBFmark first\"\r\n");
        // The chosen slot is filled first. The later replacements then no longer find it and fill
        // only the remaining placeholders, with UTF-8 values.
        const auto fill = [&form](const QByteArray &slot, const QByteArray &bytes) {
            QByteArray out = form;
            out.replace(slot, bytes);
            out.replace("@FONT@", "Caf\xC3\xA9 Sans");
            out.replace("@GROUP@",
                        "Gr\xC3\xB6\xC3\x9F"
                        "e");
            out.replace("@TASK@", "\xE2\x9C\x93 done");
            out.replace("@TEXT@",
                        "\xE2\x82\xAC"
                        "5");
            return out;
        };
        // The expected saved form of the Windows-1252 item is its decoding in UTF-8 with quotes
        // doubled again. In the punctuation row, the file's ""x"" reads as "x" and is written back
        // as ""x"".
        QByteArray saved = decoded.toUtf8();
        saved.replace('"', "\"\"");

        const Notebook nb = readOrFail(fill(slot, latin));
        QCOMPARE(nb.GroupCount, qint16(2));
        const QString item = slot == "@FONT@" ? nb.TextFontName
            : slot == "@GROUP@"               ? nb.GroupName(1)
            : slot == "@TASK@"                ? nb.TaskName(1, 1)
                                              : nb.TaskText(1, 1);
        QCOMPARE(item, decoded);
        // The UTF-8 items beside the faulty one still decode as UTF-8, including no-break spaces,
        // a line separator, a tab and a leading byte order mark.
        QCOMPARE(nb.TaskName(1, 2), QStringLiteral("caf\u00E9 \u65E5\u672C \u20AC5"));
        QCOMPARE(nb.TaskText(1, 2),
                 QStringLiteral("Prix\u00A0: 10\u00A0\u20AC\r\n\u202F\u2028\tend"));
        QCOMPARE(nb.GroupName(2), QStringLiteral("\u65E5\u672C"));
        QCOMPARE(nb.TaskText(2, 1), QStringLiteral("\uFEFFmark first"));
        // The UTF-8 texts are still the file's bytes.
        QVERIFY(nb.storedTaskText(1, 2).hasUtf8());
        QVERIFY(nb.storedTaskText(2, 1).hasUtf8());
        // Only the faulty item's bytes change on saving; every other byte of the file is written
        // back unchanged.
        QCOMPARE(DataFile::write(nb), fill(slot, saved));
    }

    void asciiFileIsByteIdentical()
    {
        const QByteArray bytes("2,\"Arial\",12,#TRUE#,#TRUE#,1,2\r\n"
                               "2,\"Home\",2\r\n"
                               "\"Shop\",#2027-03-05#,\"milk, eggs\r\nbread\"\r\n"
                               "\"Call\",#1962-01-01#,\"\"\r\n"
                               "1,\"Work\",1\r\n"
                               "\"Report\",#2026-12-31#,\"draft\"\r\n");
        const Notebook nb = readOrFail(bytes);
        // #TRUE# reads as -1. Date and current-task values come through unchanged, and the rewrite
        // is byte for byte the input.
        QCOMPARE(nb.TextFontBold, qint16(-1));
        QCOMPARE(nb.AlertDate(1, 1), QDate(2027, 3, 5));
        QCOMPARE(nb.CurrentTask(1), qint16(2));
        QCOMPARE(DataFile::write(nb), bytes);
    }

    void sixtyGroupsLoad()
    {
        QByteArray bytes("60,\"MS Sans Serif\",10,#FALSE#,#FALSE#,0,0\r\n");
        // Each of the 60 groups has one task. The whole file must also be written back byte for
        // byte.
        for (int g = 1; g <= 60; ++g)
            bytes += "1,\"G" + QByteArray::number(g) + "\",1\r\n\"T\",#1962-01-01#,\"\"\r\n";
        const Notebook nb = readOrFail(bytes);
        QCOMPARE(nb.GroupCount, qint16(60));
        QCOMPARE(nb.GroupName(60), QStringLiteral("G60"));
        QCOMPARE(DataFile::write(nb), bytes);
    }

    void itemsMayRunAcrossLines()
    {
        // The reader does not care where the lines end: a comma or a line end ends an item.
        const QByteArray bytes("1\r\n\"F\"\r\n9,#false#,#TRUE#\r\n0\r\n0\r\n1,\"G\",1,\"T\","
                               "#2030-01-02#,\"x\"");
        // The flags are read without regard to case: #false# gives 0 and #TRUE# gives -1 for
        // italic. The file may also end without a final line break.
        const Notebook nb = readOrFail(bytes);
        QCOMPARE(nb.TextFontSize, qint16(9));
        QCOMPARE(nb.TextFontItalic, qint16(-1));
        QCOMPARE(nb.AlertDate(1, 1), QDate(2030, 1, 2));
        QCOMPARE(nb.TaskText(1, 1), QStringLiteral("x"));
    }

    void currentTaskIsClamped_data()
    {
        QTest::addColumn<QByteArray>("current");
        QTest::addColumn<qint16>("expected");
        QTest::newRow("zero") << QByteArray("0") << qint16(1);
        QTest::newRow("negative") << QByteArray("-4") << qint16(1);
        QTest::newRow("past the tasks") << QByteArray("3") << qint16(2);
        QTest::newRow("inside") << QByteArray("2") << qint16(2);
    }

    // The group has two tasks. A stored current task of 0 or below becomes 1, and one past the
    // tasks becomes 2, instead of being refused.
    void currentTaskIsClamped()
    {
        QFETCH(QByteArray, current);
        QFETCH(qint16, expected);
        const QByteArray bytes = "1,\"F\",10,#FALSE#,#FALSE#,0,0\r\n2,\"G\"," + current
            + "\r\n\"A\",#1962-01-01#,\"\"\r\n\"B\",#1962-01-01#,\"\"\r\n";
        QCOMPARE(readOrFail(bytes).CurrentTask(1), expected);
    }

    // Numbers and dates in every form the reader meets, ASCII or not: what is taken, and what is
    // refused with which complaint.
    void numbersAndDatesAsWritten_data()
    {
        // The size item exercises the number reader: the qint16 range from -32768 to 32767,
        // leading zeros and minus zero. Blanks around the number, including a no-break space, are
        // trimmed. A plus sign, hex, a lone minus, quotes and non-ASCII digits are refused.
        QTest::addColumn<QByteArray>("size");
        QTest::addColumn<QByteArray>("date");
        QTest::addColumn<int>("expectedSize");
        QTest::addColumn<QDate>("expectedDate");
        QTest::addColumn<QString>("complaint");
        const QByteArray day = "#2027-03-05#";
        const QDate d(2027, 3, 5);
        QTest::newRow("plain") << QByteArray("12") << day << 12 << d << QString();
        QTest::newRow("blanks around")
            << QByteArray(" \t12 ") << QByteArray(" ") + day + "\t" << 12 << d << QString();
        QTest::newRow("leading zeros") << QByteArray("0009") << day << 9 << d << QString();
        QTest::newRow("minus zero") << QByteArray("-0") << day << 0 << d << QString();
        QTest::newRow("smallest") << QByteArray("-32768") << day << -32768 << d << QString();
        QTest::newRow("largest") << QByteArray("32767") << day << 32767 << d << QString();
        QTest::newRow("past the largest")
            << QByteArray("32768") << day << 0 << d << QStringLiteral("out of range");
        QTest::newRow("many digits") << QByteArray("000000000000000000000000000000000000000001")
                                     << day << 1 << d << QString();
        QTest::newRow("far past") << QByteArray("99999999999999999999") << day << 0 << d
                                  << QStringLiteral("out of range");
        QTest::newRow("plus sign")
            << QByteArray("+5") << day << 0 << d << QStringLiteral("where a number belongs");
        QTest::newRow("lone minus")
            << QByteArray("-") << day << 0 << d << QStringLiteral("where a number belongs");
        QTest::newRow("empty") << QByteArray("") << day << 0 << d
                               << QStringLiteral("where a number belongs");
        QTest::newRow("quoted") << QByteArray("\"12\"") << day << 0 << d
                                << QStringLiteral("where a number belongs");
        QTest::newRow("arabic digit")
            << QByteArray("\xd9\xa3") << day << 0 << d << QStringLiteral("where a number belongs");
        QTest::newRow("no-break space around") << QByteArray("\xc2\xa0"
                                                             "7")
                                               << day << 7 << d << QString();
        QTest::newRow("hex") << QByteArray("0x10") << day << 0 << d
                             << QStringLiteral("where a number belongs");
        // Dates must be #YYYY-MM-DD# with two-digit month and day and a real calendar day.
        // 2027-02-29 and year zero are refused, while 2028-02-29 is taken.
        QTest::newRow("short month") << QByteArray("1") << QByteArray("#2027-3-05#") << 1 << d
                                     << QStringLiteral("where a date belongs");
        QTest::newRow("no such day") << QByteArray("1") << QByteArray("#2027-02-29#") << 1 << d
                                     << QStringLiteral("where a date belongs");
        QTest::newRow("year zero") << QByteArray("1") << QByteArray("#0000-01-01#") << 1 << d
                                   << QStringLiteral("where a date belongs");
        QTest::newRow("quoted date") << QByteArray("1") << "\"" + day + "\"" << 1 << d
                                     << QStringLiteral("where a date belongs");
        QTest::newRow("accented date") << QByteArray("1") << QByteArray("#2027-03-0\xc3\xa9#") << 1
                                       << d << QStringLiteral("where a date belongs");
        QTest::newRow("leap day") << QByteArray("1") << QByteArray("#2028-02-29#") << 1
                                  << QDate(2028, 2, 29) << QString();
    }

    void numbersAndDatesAsWritten()
    {
        QFETCH(QByteArray, size);
        QFETCH(QByteArray, date);
        QFETCH(int, expectedSize);
        QFETCH(QDate, expectedDate);
        QFETCH(QString, complaint);
        const QByteArray bytes = "1,\"F\"," + size + ",#FALSE#,#FALSE#,0,0\r\n1,\"G\",1\r\n\"T\","
            + date + ",\"x\"\r\n";
        Notebook nb;
        QString error;
        // On refusal only the error text is checked, since the notebook's fields say nothing then.
        const bool read = DataFile::read(bytes, nb, &error);
        if (complaint.isEmpty()) {
            QVERIFY2(read, qPrintable(error));
            QCOMPARE(int(nb.TextFontSize), expectedSize);
            QCOMPARE(nb.AlertDate(1, 1), expectedDate);
        } else {
            QVERIFY(!read);
            QVERIFY2(error.contains(complaint), qPrintable(error));
        }
    }

    void damagedFilesNeverBreakTheReader()
    {
        // Files cut, flipped and spliced at random (with a fixed seed): the reader either refuses
        // them or gives a notebook that is consistent and survives its own round trip.
        const QByteArray sample(
            "3,\"Arial\",12,#TRUE#,#FALSE#,1,2\r\n"
            "2,\"Home\",2\r\n\"Shop\",#2027-03-05#,\"milk, \"\"eggs\"\"\r\nbread\"\r\n"
            "\"Call\",#1962-01-01#,\"\"\r\n"
            "1,\"Work\",1\r\n\"Report\",#2026-12-31#,\"draft\"\r\n"
            "5,\"Five\",9\r\n"
            + QByteArray("\"T\",#1962-01-01#,\"x\"\r\n").repeated(5));
        Notebook whole;
        QVERIFY(DataFile::read(sample, whole, nullptr));
        // A fixed seed makes the 5000 damaged files the same on every run, so a failure can be
        // reproduced.
        QRandomGenerator random(20261212);
        // Replacement and inserted bytes come from the file's own syntax, plus an accented letter
        // in UTF-8 and a byte that is never valid UTF-8, so many edits still parse.
        const QByteArray alphabet(",\"#\r\n-0123456789TRUEFALS \xc3\xa4\xff");
        int accepted = 0;
        for (int round = 0; round < 5000; ++round) {
            QByteArray bytes = sample;
            const int edits = 1 + random.bounded(4);
            for (int e = 0; e < edits; ++e) {
                // at may equal the size, so an insertion can append. The overwrite case checks at
                // < size because there is no byte to overwrite there.
                const int at = random.bounded(int(bytes.size()) + 1);
                switch (random.bounded(4)) {
                case 0:
                    bytes.truncate(at);
                    break;
                case 1:
                    bytes.remove(at, 1 + random.bounded(8));
                    break;
                case 2:
                    bytes.insert(at, alphabet.at(random.bounded(int(alphabet.size()))));
                    break;
                default:
                    if (at < bytes.size())
                        bytes[at] = alphabet.at(random.bounded(int(alphabet.size())));
                }
            }
            Notebook nb;
            QString error;
            if (!DataFile::read(bytes, nb, &error)) {
                // Every refusal must come with a message.
                QVERIFY(!error.isEmpty());
                continue;
            }
            ++accepted;
            QVERIFY(nb.GroupCount >= 1);
            // A consistent notebook has exactly two slots beyond its groups. Every group has
            // between 1 and MaxTasks tasks and a current task within them.
            QVERIFY(nb.groupSlots() == nb.GroupCount + 2);
            for (int g = 1; g <= nb.GroupCount; ++g) {
                QVERIFY(nb.TaskCount(g) >= 1 && nb.TaskCount(g) <= MaxTasks);
                QVERIFY(nb.CurrentTask(g) >= 1 && nb.CurrentTask(g) <= nb.TaskCount(g));
            }
            Notebook again;
            // A notebook read from damaged bytes must write out bytes that read back and rewrite
            // identically.
            QVERIFY2(DataFile::read(DataFile::write(nb), again, &error), qPrintable(error));
            QCOMPARE(DataFile::write(again), DataFile::write(nb));
        }
        // The edits must leave some files readable, or the round trip was never checked.
        QVERIFY(accepted > 100);
    }

    void faultyFilesFail_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("mentions");

        // A valid one-group header, so that the group and task rows fail only where they are meant
        // to.
        const QByteArray header("1,\"F\",10,#FALSE#,#FALSE#,0,0\r\n");
        const QByteArray task("\"T\",#1962-01-01#,\"\"\r\n");
        // Six tasks in a group are refused, while the damaged-file sample's group of five is read.
        QTest::newRow("six tasks")
            << header + "6,\"G\",1\r\n" + task.repeated(6) << QStringLiteral("6 tasks");
        QTest::newRow("no tasks") << header + "0,\"G\",1\r\n" << QStringLiteral("0 tasks");
        QTest::newRow("negative task count") << header + "-2,\"G\",1\r\n"
                                             << QStringLiteral("-2 tasks");
        QTest::newRow("cut inside a task line")
            << header + "2,\"G\",1\r\n" + task + "\"T2\",#1962" << QStringLiteral("date");
        QTest::newRow("cut after a task name")
            << header + "1,\"G\",1\r\n\"T\"," << QStringLiteral("ends before");
        QTest::newRow("cut inside a text")
            << header + "1,\"G\",1\r\n\"T\",#1962-01-01#,\"abc" << QStringLiteral("never closed");
        QTest::newRow("empty file") << QByteArray() << QStringLiteral("ends before");
        QTest::newRow("zero groups")
            << QByteArray("0,\"F\",10,#FALSE#,#FALSE#,0,0\r\n") << QStringLiteral("0 groups");
        QTest::newRow("negative groups")
            << QByteArray("-3,\"F\",10,#FALSE#,#FALSE#,0,0\r\n") << QStringLiteral("-3 groups");
        // 40000 fits no 16-bit count, so it is refused as out of range rather than as a wrong
        // group count.
        QTest::newRow("count beyond 16 bits")
            << QByteArray("40000,\"F\",10,#FALSE#,#FALSE#,0,0\r\n")
            << QStringLiteral("out of range");
        QTest::newRow("font size beyond 16 bits")
            << QByteArray("1,\"F\",99999999999,#FALSE#,#FALSE#,0,0\r\n")
            << QStringLiteral("out of range");
        QTest::newRow("garbage count") << QByteArray("abc,\"F\",10,#FALSE#,#FALSE#,0,0\r\n")
                                       << QStringLiteral("where a number belongs");
        QTest::newRow("garbage flag")
            << QByteArray("1,\"F\",10,yes,#FALSE#,0,0\r\n") << QStringLiteral("#TRUE# or #FALSE#");
        QTest::newRow("impossible date") << header + "1,\"G\",1\r\n\"T\",#2026-02-30#,\"\"\r\n"
                                         << QStringLiteral("where a date belongs");
        // Anything between a closing quote and the next comma or line end is refused.
        QTest::newRow("text after a quote")
            << header + "1,\"G\"x,1\r\n" + task << QStringLiteral("after a closing quote");
        QTest::newRow("binary") << QByteArray("\x00\x01\x02\xff\xfe", 5)
                                << QStringLiteral("where a number belongs");
    }

    void faultyFilesFail()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, mentions);
        // The notebook starts as the default, so a read that filled in part of it before failing
        // would show in the comparison at the end.
        Notebook nb = readOrFail(DefaultFile);
        const Notebook before = nb;
        QString error;
        QVERIFY(!DataFile::read(bytes, nb, &error));
        QVERIFY2(error.contains(mentions), qPrintable(error));
        // Error texts are one line, with no line break anywhere in them.
        QVERIFY(!error.contains(QLatin1Char('\n')));
        QCOMPARE(nb, before);
    }
};

QTEST_GUILESS_MAIN(TestDataFile)
#include "tst_datafile.moc"
