// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Very long lines in the text box: held in pieces, kept exactly, and edited as one line.
#include "core/notebook/DataFile.h"
#include "core/notebook/DocumentText.h"
#include "core/notebook/Notebook.h"
#include "gui/mainwindow/LinePieces.h"
#include "gui/mainwindow/TextBinding.h"
#include "gui/mainwindow/TextBox.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A line of `length` characters made of `unit` repeated (cut short at the end).
QString repeated(const QString &unit, qsizetype length)
{
    QString line;
    line.reserve(length + unit.size());
    while (line.size() < length)
        line += unit;
    line.truncate(length);
    return line;
}

// Every line break as CR LF, as the box stores an edited text.
QString normalBreaks(QString text)
{
    text.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
    return text.replace(u"\n"_s, u"\r\n"_s);
}

// Where two long texts part, for a failure's message.
QString difference(const QString &actual, const QString &expected)
{
    qsizetype at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    const auto around = [at](const QString &text) {
        return text.mid(qMax<qsizetype>(0, at - 8), 24).toUtf8().toPercentEncoding(" ");
    };
    return u"sizes %1 and %2, first difference at %3: \"%4\" instead of \"%5\""_s.arg(actual.size())
        .arg(expected.size())
        .arg(at)
        .arg(QString::fromLatin1(around(actual)), QString::fromLatin1(around(expected)));
}

QString fromUtf8(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

class TestLongLines : public QObject
{
    Q_OBJECT

    std::unique_ptr<Notebook> m_nb;
    std::unique_ptr<TextBox> m_box;
    std::unique_ptr<TextBinding> m_binding;

    // A notebook of one group whose first task holds `text`, read from the file's bytes, shown
    // in a text box.
    bool open(const QByteArray &bytes)
    {
        m_binding.reset();
        m_box.reset();
        m_nb = std::make_unique<Notebook>();
        if (!DataFile::read(bytes, *m_nb, nullptr))
            return false;
        m_box = std::make_unique<TextBox>();
        m_box->resize(600, 400);
        m_binding = std::make_unique<TextBinding>(m_box.get(), *m_nb);
        m_binding->show(1, 1);
        return true;
    }

    static QByteArray fileWith(const QString &text)
    {
        Notebook nb;
        nb.sizeFor(1);
        nb.GroupCount = 1;
        nb.GroupName(1) = u"G"_s;
        nb.TaskCount(1) = 2;
        nb.CurrentTask(1) = 1;
        nb.TaskName(1, 1) = u"long"_s;
        nb.TaskText(1, 1) = text;
        nb.TaskName(1, 2) = u"short"_s;
        nb.TaskText(1, 2) = u"other"_s;
        return DataFile::write(nb);
    }

    QTextDocument *document() const { return m_box->document(); }

    QString stored()
    {
        m_binding->flush();
        return m_nb->TaskText(1, 1);
    }

    // Where the box's cursor is in the text as it reads, pieces joined.
    qsizetype textPosition(int position) const
    {
        return DocumentText::plain(*document()).textPosition(position);
    }

    void putCursor(qsizetype at, qsizetype anchor = -1)
    {
        const DocumentText::Plain plain = DocumentText::plain(*document());
        QTextCursor cursor(document());
        cursor.setPosition(plain.documentPosition(anchor < 0 ? at : anchor));
        cursor.setPosition(plain.documentPosition(at), QTextCursor::KeepAnchor);
        m_box->setTextCursor(cursor);
    }

    // The text positions where one piece ends and the next begins.
    QList<qsizetype> joins() const { return DocumentText::plain(*document()).joins; }

private slots:
    void initTestCase() { QApplication::clipboard()->clear(); }

    void cutsFallBetweenGraphemes_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("letters") << repeated(u"abcdefghij"_s, 50001);
        QTest::newRow("words") << repeated(u"word "_s, 60000);
        QTest::newRow("surrogate pairs, odd start")
            << u"x"_s + repeated(fromUtf8("\xF0\x9F\x98\x80"), 40000);
        QTest::newRow("surrogate pairs") << repeated(fromUtf8("\xF0\x9F\x90\xA2"), 40000);
        QTest::newRow("combining marks") << repeated(fromUtf8("e\xCC\x81\xCC\xA7"), 30001);
        QTest::newRow("marks far beyond a piece")
            << u"a"_s + repeated(fromUtf8("\xCC\x81"), 5000) + repeated(u"b"_s, 30000);
        QTest::newRow("flags") << repeated(fromUtf8("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA"), 40000);
    }

    void cutsFallBetweenGraphemes()
    {
        QFETCH(QString, line);
        const QList<qsizetype> cuts = DocumentText::cuts(line);
        QVERIFY(!cuts.isEmpty());
        qsizetype previous = 0;
        for (const qsizetype at : cuts) {
            QVERIFY(at > previous);
            QVERIFY(at < line.size());
            QVERIFY2(!line[at].isLowSurrogate(), qPrintable(u"cut at %1"_s.arg(at)));
            QVERIFY2(!line[at].isMark(), qPrintable(u"cut at %1"_s.arg(at)));
            QVERIFY(at - previous <= 8 * DocumentText::PieceLength || line[at - 1].isMark());
            previous = at;
        }
        QVERIFY(line.size() - cuts.last() >= DocumentText::PieceLength / 2);
        // Where there are spaces, each piece ends after one, as a wrapped line does.
        if (line.contains(u' ')) {
            for (const qsizetype at : cuts)
                QCOMPARE(line[at - 1], u' ');
        }
    }

    void shortLinesAreOneBlockEach()
    {
        QVERIFY(!DocumentText::hasLongLine(repeated(u"ab\r\n"_s, 100000)));
        QVERIFY(!DocumentText::hasLongLine(repeated(u"x"_s, DocumentText::LongLine)));
        QVERIFY(DocumentText::hasLongLine(repeated(u"x"_s, DocumentText::LongLine + 1)));
        const QString text = u"one\r\n"_s + repeated(u"x"_s, DocumentText::LongLine) + u"\rtwo"_s;
        QVERIFY(open(fileWith(text)));
        QCOMPARE(document()->blockCount(), 3);
        QVERIFY(joins().isEmpty());
    }

    // Loaded, edited and edited back, then written: the same bytes, however the pieces fall.
    void roundTripsByteForByte_data()
    {
        QTest::addColumn<QString>("text");
        const QString nbsp = fromUtf8("\xC2\xA0");
        const QString narrow = fromUtf8("\xE2\x80\xAF");
        const QString separator = fromUtf8("\xE2\x80\xA8");
        QTest::newRow("no-break spaces") << repeated(
            u"Prix"_s + nbsp + u": 10"_s + nbsp + fromUtf8("\xE2\x82\xAC ") + narrow, 100000);
        QTest::newRow("no-break spaces only") << repeated(nbsp, 50000);
        QTest::newRow("line separators")
            << repeated(u"one"_s + separator + u"two "_s, 60000) + separator;
        QTest::newRow("tabs") << repeated(u"\tcell\t\t"_s, 70000) + u"\t"_s;
        QTest::newRow("CR LF around")
            << u"\r\nabove\r\n"_s + repeated(u"middle "_s, 45000) + u"\r\n\r\nbelow\r\n"_s;
        QTest::newRow("lone CR and LF around")
            << u"a\r"_s + repeated(u"q"_s, 30000) + u"\n"_s + repeated(u"r "_s, 30000) + u"\r"_s;
        QTest::newRow("surrogate pairs")
            << u"x"_s + repeated(fromUtf8("\xF0\x9F\x98\x80"), 60002) + u"\r\nend"_s;
        QTest::newRow("surrogate pairs with spaces")
            << repeated(fromUtf8("\xF0\x9F\x98\x80\xF0\x9F\x90\xA2 "), 60000);
        QTest::newRow("combining marks")
            << repeated(fromUtf8("e\xCC\x81") + u"a"_s + fromUtf8("\xCC\xA7\xCC\x88"), 50000);
        QTest::newRow("marks at every cut")
            << repeated(u"z"_s + repeated(fromUtf8("\xCC\x81"), 100), 45000);
        QTest::newRow("a million characters") << repeated(u"0123456789abcdef"_s, 1000000);
        QTest::newRow("two long lines")
            << repeated(u"a b "_s, 25000) + u"\r\n"_s + repeated(u"c"_s, 25000) + u"\r\n"_s;
    }

    void roundTripsByteForByte()
    {
        QFETCH(QString, text);
        const QByteArray file = fileWith(text);
        QVERIFY(open(file));
        QVERIFY(!joins().isEmpty());
        // No piece begins inside a character or a grapheme.
        for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
            if (DocumentText::continues(block)) {
                QVERIFY(!block.text().isEmpty());
                QVERIFY(!block.text().front().isLowSurrogate());
                QVERIFY(!block.text().front().isMark());
            }
        }
        const QString shown = normalBreaks(text);
        QVERIFY2(DocumentText::stored(*document()) == shown,
                 qPrintable(difference(DocumentText::stored(*document()), shown)));
        // Left unedited: written back as it was read.
        m_binding->show(1, 2);
        m_binding->show(1, 1);
        QCOMPARE(DataFile::write(*m_nb), file);
        // Edited at a join and back to itself: line breaks are written as CR LF, every
        // character as it was.
        const qsizetype join = joins().at(joins().size() / 2);
        putCursor(join);
        QTest::keyClick(m_box.get(), Qt::Key_X);
        QTest::keyClick(m_box.get(), Qt::Key_Backspace);
        QTest::keyClick(m_box.get(), Qt::Key_Y);
        QTest::keyClick(m_box.get(), Qt::Key_Left);
        QTest::keyClick(m_box.get(), Qt::Key_Delete);
        QVERIFY(m_binding->edited());
        QCOMPARE(stored(), shown);
        QCOMPARE(DataFile::write(*m_nb), fileWith(shown));
    }

    void keysActAsInOneLine()
    {
        const QString line = repeated(u"abcdefghij"_s, 30000);
        QVERIFY(open(fileWith(line)));
        const QList<qsizetype> at = joins();
        QVERIFY(at.size() >= 2);
        QString model = line;

        // Backspace at a piece's start takes the character before the join.
        putCursor(at[0]);
        QTextCursor cursor = m_box->textCursor();
        cursor.setPosition(cursor.position() + 1);
        m_box->setTextCursor(cursor);
        QVERIFY(m_box->textCursor().atBlockStart());
        QTest::keyClick(m_box.get(), Qt::Key_Backspace);
        model.remove(at[0] - 1, 1);
        QCOMPARE(stored(), model);
        QCOMPARE(textPosition(m_box->textCursor().position()), at[0] - 1);

        // Delete at a piece's end takes the character after the join.
        putCursor(joins()[1]);
        QVERIFY(m_box->textCursor().atBlockEnd());
        const qsizetype second = joins()[1];
        QTest::keyClick(m_box.get(), Qt::Key_Delete);
        model.remove(second, 1);
        QCOMPARE(stored(), model);

        // Right and Left cross a join as one character.
        putCursor(second);
        QTest::keyClick(m_box.get(), Qt::Key_Right);
        QCOMPARE(textPosition(m_box->textCursor().position()), second + 1);
        QTest::keyClick(m_box.get(), Qt::Key_Left);
        QTest::keyClick(m_box.get(), Qt::Key_Left);
        QCOMPARE(textPosition(m_box->textCursor().position()), second - 1);
        QTest::keyClick(m_box.get(), Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(m_box.get(), Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(m_box->textCursor().selectedText().size(), 3);

        // Enter inside a later piece starts a line of its own, not a piece.
        const qsizetype inside = joins()[1] + 7;
        putCursor(inside);
        QTest::keyClick(m_box.get(), Qt::Key_Return);
        model.insert(inside, u"\r\n"_s);
        QCOMPARE(stored(), model);
        QVERIFY(!DocumentText::continues(m_box->textCursor().block()));
        // And is undone as one step.
        QTest::keyClick(m_box.get(), Qt::Key_Z, Qt::ControlModifier);
        model.remove(inside, 2);
        QCOMPARE(stored(), model);
        QTest::keyClick(m_box.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        model.insert(inside, u"\r\n"_s);
        QCOMPARE(stored(), model);
    }

    // Enter at a join, the cursor at either side of the break between the pieces, with and
    // without a selection of just that break: a line break there.
    void enterAtAJoin_data()
    {
        QTest::addColumn<bool>("pieceStart");
        QTest::addColumn<bool>("selectBreak");
        QTest::newRow("piece end") << false << false;
        QTest::newRow("piece start") << true << false;
        QTest::newRow("break selected") << true << true;
    }

    void enterAtAJoin()
    {
        QFETCH(bool, pieceStart);
        QFETCH(bool, selectBreak);
        const QString line = repeated(u"abcdefghij"_s, 30000);
        QVERIFY(open(fileWith(line)));
        const qsizetype join = joins().at(2);
        putCursor(join);
        QTextCursor cursor = m_box->textCursor();
        QVERIFY(cursor.atBlockEnd());
        if (pieceStart)
            cursor.setPosition(cursor.position() + 1,
                               selectBreak ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
        m_box->setTextCursor(cursor);
        QTest::keyClick(m_box.get(), Qt::Key_Return);
        QString model = line;
        model.insert(join, u"\r\n"_s);
        QVERIFY2(stored() == model, qPrintable(difference(stored(), model)));
        QTest::keyClick(m_box.get(), Qt::Key_Return);
        model.insert(join + 2, u"\r\n"_s);
        QVERIFY2(stored() == model, qPrintable(difference(stored(), model)));
        for (int undo = 0; undo < 4; ++undo)
            QTest::keyClick(m_box.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(stored(), line);
    }

    // A composed character committed over a selection from one piece into the next.
    void composedOverAJoin()
    {
        const QString line = repeated(u"abcdefghij"_s, 30000);
        QVERIFY(open(fileWith(line)));
        const qsizetype join = joins().at(3);
        putCursor(join + 4, join - 4);
        QInputMethodEvent commit;
        commit.setCommitString(u"\u00E9\n"_s);
        QApplication::sendEvent(m_box.get(), &commit);
        QString model = line;
        model.replace(join - 4, 8, u"\u00E9\r\n"_s);
        QVERIFY2(stored() == model, qPrintable(difference(stored(), model)));
        QTest::keyClick(m_box.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(stored(), line);
    }

    void clipboardJoinsThePieces()
    {
        const QString line = repeated(u"0123456789"_s, 30000);
        QVERIFY(open(fileWith(u"above\r\n"_s + line + u"\r\nbelow"_s)));
        const qsizetype join = joins().at(1);
        putCursor(join + 10, join - 10);
        QTest::keyClick(m_box.get(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(),
                 QStringView(u"above\n"_s + line).sliced(join - 10, 20).toString());
        // The whole text: the lines' own breaks and nothing at the joins.
        m_box->selectAll();
        QTest::keyClick(m_box.get(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), u"above\n"_s + line + u"\nbelow"_s);
        // Pasting a very long line with a line break into a piece: the pasted lines are held in
        // pieces too, and the break is a line break.
        const QString pasted = repeated(u"pq "_s, 40000) + u"\n"_s + repeated(u"rs"_s, 30000);
        QApplication::clipboard()->setText(pasted);
        putCursor(join + 3);
        const int blocksBefore = document()->blockCount();
        QTest::keyClick(m_box.get(), Qt::Key_V, Qt::ControlModifier);
        QString expected = u"above\r\n"_s + line + u"\r\nbelow"_s;
        expected.insert(join + 3 + 1, QString(pasted).replace(u"\n"_s, u"\r\n"_s));
        QVERIFY2(stored() == expected, qPrintable(difference(stored(), expected)));
        QVERIFY(document()->blockCount() > blocksBefore + 25);
        for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
            QVERIFY(block.length() <= DocumentText::LongLine);
        QTest::keyClick(m_box.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(stored(), u"above\r\n"_s + line + u"\r\nbelow"_s);
    }

    // Text dropped from elsewhere onto a piece, with a line break in it: a line break there.
    void dropIntoAPiece()
    {
        const QString line = repeated(u"abcdefghij"_s, 30000);
        QVERIFY(open(fileWith(line)));
        m_box->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_box.get()));
        // The second piece's first visible line, a few characters in.
        QTextBlock piece = document()->firstBlock().next();
        QVERIFY(DocumentText::continues(piece));
        m_box->setTextCursor(QTextCursor(piece));
        m_box->ensureCursorVisible();
        QTextCursor inside(piece);
        inside.setPosition(piece.position() + 3);
        const QPoint at = m_box->cursorRect(inside).center() + QPoint(1, 0);
        const int target = m_box->cursorForPosition(at).position();
        QVERIFY(target > piece.position() && target < piece.position() + 10);
        QMimeData data;
        data.setText(u"dropped\nlines"_s);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_box->viewport(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_box->viewport(), &move);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_box->viewport(), &drop);
        QString model = line;
        const qsizetype logical = target - 1; // one join before the second piece
        model.insert(logical, u"dropped\r\nlines"_s);
        QVERIFY2(stored() == model, qPrintable(difference(stored(), model)));
    }

    // Text moved within the box (a drag), from a stretch over joins to another piece and back.
    void movedAcrossJoins()
    {
        const QString line = repeated(u"abc def "_s, 30000);
        QVERIFY(open(fileWith(u"first\r\n"_s + line)));
        LinePieces *pieces = LinePieces::of(document());
        QVERIFY(pieces && pieces->any());
        const QList<qsizetype> at = joins();
        QVERIFY(at.size() > 10);
        // From just before the second join to just after the third, to the middle of the ninth
        // piece; then the first line's break and the start of the long line, to its end.
        QString model = u"first\n"_s + line;
        const auto moveText = [&](qsizetype from, qsizetype to, qsizetype target) {
            const DocumentText::Plain plain = DocumentText::plain(*document());
            QTextCursor source(document());
            source.setPosition(plain.documentPosition(from));
            source.setPosition(plain.documentPosition(to), QTextCursor::KeepAnchor);
            QTextCursor destination(document());
            destination.setPosition(plain.documentPosition(target));
            const QString text = model.sliced(from, to - from);
            pieces->move(source, destination, text);
            model.remove(from, to - from);
            model.insert(target > from ? target - (to - from) : target, text);
            QVERIFY2(stored() == QString(model).replace(u"\n"_s, u"\r\n"_s),
                     qPrintable(difference(stored(), QString(model).replace(u"\n"_s, u"\r\n"_s))));
        };
        moveText(at[1] - 2, at[2] + 3, at[8] + 100);
        moveText(3, 9, model.size());
        // Each move is one undo step.
        QTest::keyClick(m_box.get(), Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(m_box.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(stored(), u"first\r\n"_s + line);
    }

    void plainTextMapsPositions()
    {
        const QString line = repeated(u"abc "_s, 30000);
        QVERIFY(open(fileWith(u"x\r\n"_s + line)));
        const DocumentText::Plain plain = DocumentText::plain(*document());
        QCOMPARE(plain.text, u"x\n"_s + line);
        QVERIFY(!plain.joins.isEmpty());
        for (const qsizetype join : plain.joins) {
            const int position = plain.documentPosition(join);
            QVERIFY(document()->findBlock(position).next().isValid());
            QCOMPARE(plain.textPosition(position), join);
            QCOMPARE(plain.textPosition(position + 1), join);
            QCOMPARE(plain.textPosition(plain.documentPosition(join + 1)), join + 1);
        }
    }

    // Random keys on texts with long lines, compared after every step with a plain string edited
    // the way the keys should edit it.
    void randomKeysMatchAPlainModel()
    {
        const quint32 seed = qEnvironmentVariableIsSet("JOTTERO_SEED")
            ? quint32(qEnvironmentVariableIntValue("JOTTERO_SEED"))
            : 20261213u;
        constexpr int Texts = 4;
        constexpr int Steps = 250;
        for (int n = 0; n < Texts; ++n)
            randomRun(seed + quint32(n), Steps);
    }

private:
    void randomRun(quint32 seed, int steps);
};

void TestLongLines::randomRun(quint32 seed, int steps)
{
    QRandomGenerator random(seed);
    const QStringList alphabet
        = { u"a"_s,  u"b"_s,      u"c"_s,      u" "_s,
            u"\t"_s, u"\u00A0"_s, u"\u2028"_s, fromUtf8("\xF0\x9F\x98\x80") };
    const auto randomText = [&](qsizetype length) {
        QString text;
        while (text.size() < length)
            text += alphabet[random.bounded(int(alphabet.size()))];
        return text;
    };
    // Lines long and short, joined by line breaks (LF here: the stored form has CR LF).
    QString model;
    const int lines = random.bounded(1, 4);
    for (int i = 0; i < lines; ++i) {
        if (i > 0)
            model += u'\n';
        model += randomText(random.bounded(2) ? random.bounded(20)
                                              : DocumentText::LongLine + random.bounded(20000));
    }
    if (!DocumentText::hasLongLine(model))
        model += u'\n' + randomText(DocumentText::LongLine + 1);
    const auto toStored = [](QString text) {
        return text.replace(u"\n"_s, u"\r\n"_s);
    };
    QVERIFY(open(fileWith(toStored(model))));
    m_box->setFocus();

    qsizetype cursor = 0;
    qsizetype anchor = 0;
    QString clipboard;
    QSet<QString> seen { model };
    QList<QString> redo;
    const auto selectionStart = [&] {
        return qMin(cursor, anchor);
    };
    const auto replaceSelection = [&](const QString &with) {
        const qsizetype start = selectionStart();
        model.replace(start, qAbs(cursor - anchor), with);
        cursor = anchor = start + with.size();
        redo.clear();
        seen.insert(model);
    };
    const auto previous = [&](qsizetype at) {
        return at >= 2 && model[at - 1].isLowSurrogate() && model[at - 2].isHighSurrogate()
            ? at - 2
            : qMax<qsizetype>(0, at - 1);
    };
    const auto next = [&](qsizetype at) {
        return at + 1 < model.size() && model[at].isHighSurrogate()
                && model[at + 1].isLowSurrogate()
            ? at + 2
            : qMin(model.size(), at + 1);
    };
    // A position near a join half of the time, on a character's first half always.
    const auto somewhere = [&] {
        const QList<qsizetype> at = joins();
        qsizetype where = random.bounded(model.size() + 1);
        if (!at.isEmpty() && random.bounded(2))
            where = qBound<qsizetype>(0, at[random.bounded(int(at.size()))] + random.bounded(-3, 4),
                                      model.size());
        if (where > 0 && where < model.size() && model[where].isLowSurrogate())
            --where;
        return where;
    };

    QStringList done;
    for (int step = 0; step < steps; ++step) {
        const int action = random.bounded(14);
        QString what;
        switch (action) {
        case 0: { // a click somewhere, or a drag over a stretch
            cursor = anchor = somewhere();
            if (random.bounded(2))
                anchor = somewhere();
            putCursor(cursor, anchor);
            what = u"put %1..%2"_s.arg(anchor).arg(cursor);
            break;
        }
        case 1:
        case 2: { // a character typed
            const QString typed = alphabet[random.bounded(int(alphabet.size()))];
            what = u"type U+%1"_s.arg(uint(typed.toUcs4().front()), 4, 16, QChar(u'0'));
            if (typed == u"\u2028"_s)
                break; // Shift+Enter is a line break in the box, not this character.
            QKeyEvent press(QEvent::KeyPress, typed == u"\t"_s ? Qt::Key_Tab : Qt::Key_unknown,
                            Qt::NoModifier, typed);
            QApplication::sendEvent(m_box.get(), &press);
            replaceSelection(typed);
            break;
        }
        case 3:
            what = u"Backspace"_s;
            QTest::keyClick(m_box.get(), Qt::Key_Backspace);
            if (cursor == anchor)
                anchor = previous(cursor);
            // Nothing to take (at the start) is no edit: the redo steps stay.
            if (anchor != cursor)
                replaceSelection(QString());
            break;
        case 4:
            what = u"Delete"_s;
            QTest::keyClick(m_box.get(), Qt::Key_Delete);
            if (cursor == anchor)
                anchor = next(cursor);
            if (anchor != cursor)
                replaceSelection(QString());
            break;
        case 5:
            what = u"Enter"_s;
            QTest::keyClick(m_box.get(), Qt::Key_Return);
            replaceSelection(u"\n"_s);
            break;
        case 6:
            what = u"Shift+Left"_s;
            QTest::keyClick(m_box.get(), Qt::Key_Left, Qt::ShiftModifier);
            cursor = previous(cursor);
            break;
        case 7:
            what = u"Shift+Right"_s;
            QTest::keyClick(m_box.get(), Qt::Key_Right, Qt::ShiftModifier);
            cursor = next(cursor);
            break;
        case 8:
            if (cursor != anchor)
                continue;
            what = random.bounded(2) ? u"Left"_s : u"Right"_s;
            QTest::keyClick(m_box.get(), what == u"Left"_s ? Qt::Key_Left : Qt::Key_Right);
            cursor = anchor = what == u"Left"_s ? previous(cursor) : next(cursor);
            break;
        case 9:
            if (cursor == anchor)
                continue;
            what = u"cut"_s;
            QTest::keyClick(m_box.get(), Qt::Key_X, Qt::ControlModifier);
            // The clipboard has the box's plain text: no-break spaces as spaces, line separators
            // as line breaks.
            clipboard = model.sliced(selectionStart(), qAbs(cursor - anchor))
                            .replace(u'\u00A0', u' ')
                            .replace(u'\u2028', u'\n');
            QCOMPARE(QApplication::clipboard()->text(), clipboard);
            replaceSelection(QString());
            break;
        case 10:
            if (clipboard.isEmpty())
                continue;
            what = u"paste"_s;
            QTest::keyClick(m_box.get(), Qt::Key_V, Qt::ControlModifier);
            replaceSelection(clipboard);
            break;
        case 11:
        case 12: {
            what = u"undo"_s;
            const bool available = document()->isUndoAvailable();
            QTest::keyClick(m_box.get(), Qt::Key_Z, Qt::ControlModifier);
            const QString now = stored();
            // A text the box held before, never one with breaks at the joins.
            QVERIFY2(seen.contains(QString(now).replace(u"\r\n"_s, u"\n"_s)),
                     qPrintable(u"seed %1 step %2: undo gave a new text"_s.arg(seed).arg(step)));
            // (A step may change no character: a line break put over a line break.)
            if (available)
                redo.append(model);
            model = QString(now).replace(u"\r\n"_s, u"\n"_s);
            cursor = textPosition(m_box->textCursor().position());
            anchor = textPosition(m_box->textCursor().anchor());
            break;
        }
        case 13: {
            what = u"redo"_s;
            QTest::keyClick(m_box.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            if (!redo.isEmpty())
                model = redo.takeLast();
            cursor = textPosition(m_box->textCursor().position());
            anchor = textPosition(m_box->textCursor().anchor());
            break;
        }
        }
        done.append(what);
        const QString where = u"seed %1 step %2 (%3)"_s.arg(seed).arg(step).arg(
            done.sliced(qMax<qsizetype>(0, done.size() - 6)).join(u", "_s));
        QVERIFY2(stored() == toStored(model),
                 qPrintable(where + u": "_s + difference(stored(), toStored(model))));
        QVERIFY2(textPosition(m_box->textCursor().position()) == cursor,
                 qPrintable(where
                            + u": cursor at %1, expected %2"_s
                                  .arg(textPosition(m_box->textCursor().position()))
                                  .arg(cursor)));
        QVERIFY2(textPosition(m_box->textCursor().anchor()) == anchor,
                 qPrintable(where + u": anchor differs"_s));
    }
}

QTEST_MAIN(TestLongLines)
#include "tst_longlines.moc"
