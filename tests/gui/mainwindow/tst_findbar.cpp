// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The find bar in the real window: opening and closing by keys, results as keys are typed,
// opening a result, stepping from match to match across tasks and groups, plain-text results,
// and the room it takes.
#include "gui/mainwindow/FindBar.h"
#include "gui/mainwindow/MainWindowDriver.h"

#include <QAbstractItemModel>
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

struct Task
{
    QString name;
    QString text;
};
struct Group
{
    QString name;
    QList<Task> tasks;
};

QByteArray dataFile(const QList<Group> &groups)
{
    QByteArray out
        = QByteArray::number(groups.size()) + ",\"MS Sans Serif\",10,#FALSE#,#FALSE#,0,0\r\n";
    for (const Group &g : groups) {
        out += QByteArray::number(g.tasks.size()) + ",\"" + g.name.toUtf8() + "\",1\r\n";
        for (const Task &t : g.tasks)
            out += '"' + t.name.toUtf8() + "\",#1962-01-01#,\"" + t.text.toUtf8() + "\"\r\n";
    }
    return out;
}

QString longLead()
{
    QString lead;
    for (int i = 0; i < 150; ++i)
        lead += u"line %1 of filler\r\n"_s.arg(i);
    return lead;
}

// "fern" is in two places of Home > Plants, in the name of Office > Ferns only, and at the end
// of a long text in the last group, whose tab lies beyond the strip's right end at start.
QList<Group> notebook()
{
    QList<Group> groups = {
        { u"Home"_s,
          { { u"Mail"_s, u"post the letters"_s },
            { u"Plants"_s, u"water the ferns, then the fern pots"_s } } },
        { u"Office"_s,
          { { u"Printer"_s, u"call about paper"_s }, { u"Ferns"_s, u"no match here"_s } } },
    };
    for (int i = 3; i <= 11; ++i)
        groups.append(
            { u"A group with a long name, number %1"_s.arg(i), { { u"Idle"_s, u"f e r n"_s } } });
    groups.append(
        { u"Far away"_s,
          { { u"Old"_s, u"x"_s }, { u"Deep"_s, longLead() + u"the fern at the end"_s } } });
    groups.append({ u"Tags"_s, { { u"<b>Bold</b> &amp; co"_s, u"<i>x</i> find-me &lt;"_s } } });
    return groups;
}

} // namespace

class tst_FindBar : public QObject
{
    Q_OBJECT

private:
    Driver::WindowFixture m_fixture;
    MainWindow *window() const { return m_fixture.window(); }
    FindBar *bar() const { return window()->findBar(); }
    QLineEdit *field() const { return window()->findChild<QLineEdit *>(u"txtFind"_s); }
    QListView *list() const { return window()->findChild<QListView *>(u"lstFindResults"_s); }
    QString count() const { return window()->findChild<QLabel *>(u"lblFindCount"_s)->text(); }

    void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : window(), Qt::Key(k), modifiers);
    }

    // Opens the bar with Ctrl+F and types `typed` key by key; waits for its results.
    bool typeQuery(const QString &typed)
    {
        key(Qt::Key_F, Qt::ControlModifier);
        if (QApplication::focusWidget() != field())
            return false;
        QTest::keyClicks(field(), typed);
        return QTest::qWaitFor([this] { return !bar()->searching() && !count().isEmpty(); });
    }

    QStringList rows() const
    {
        QStringList out;
        const QAbstractItemModel *model = list()->model();
        for (int r = 0; r < model->rowCount(); ++r)
            out << model->index(r, 0).data(Qt::AccessibleTextRole).toString();
        return out;
    }

private slots:
    void init() { QVERIFY(m_fixture.open(dataFile(notebook()))); }
    void cleanup() { m_fixture.close(); }

    void namedForScreenReaders()
    {
        QVERIFY(field() && list());
        QCOMPARE(field()->accessibleName(), u"Find in all tasks"_s);
        QCOMPARE(list()->accessibleName(), u"Found tasks"_s);
        auto *find = window()->findChild<QAction *>(u"mnuFind"_s);
        QVERIFY(find);
        QCOMPARE(find->text(), u"&Find..."_s);
        auto *edit = window()->findChild<QMenu *>(u"mnuEdit"_s);
        QVERIFY(edit);
        QCOMPARE(edit->title(), u"&Edit"_s);
        // Between File and Help.
        const QList<QAction *> menus = window()->menuBar()->actions();
        const auto at = [&menus](const char *name) {
            for (qsizetype i = 0; i < menus.size(); ++i)
                if (menus[i]->menu() && menus[i]->menu()->objectName() == QLatin1String(name))
                    return int(i);
            return -1;
        };
        QVERIFY(at("mnuFile") >= 0);
        QCOMPARE(at("mnuEdit"), at("mnuFile") + 1);
        QCOMPARE(at("mnuHelp"), at("mnuEdit") + 1);
    }

    void opensAndClosesByKeys_data()
    {
        QTest::addColumn<int>("keyCode");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Ctrl+F") << int(Qt::Key_F) << int(Qt::ControlModifier);
        QTest::newRow("Ctrl+Shift+F")
            << int(Qt::Key_F) << int(Qt::ControlModifier | Qt::ShiftModifier);
    }
    void opensAndClosesByKeys()
    {
        QFETCH(int, keyCode);
        QFETCH(int, modifiers);
        window()->taskTab()->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), window()->taskTab());
        QVERIFY(bar()->isHidden());
        // The clear button, a theme picture, is looked up only when the bar first opens.
        QVERIFY(!field()->isClearButtonEnabled());
        key(keyCode, Qt::KeyboardModifiers(modifiers));
        QVERIFY(bar()->isVisible());
        QVERIFY(field()->isClearButtonEnabled());
        QCOMPARE(QApplication::focusWidget(), field());
        // Esc from the list as well as from the field.
        key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), list());
        key(Qt::Key_Escape);
        QVERIFY(bar()->isHidden());
        QCOMPARE(QApplication::focusWidget(), window()->taskTab());
    }

    void resultsFollowEachKey()
    {
        key(Qt::Key_F, Qt::ControlModifier);
        QTest::keyClicks(field(), u"fer"_s);
        QTRY_VERIFY(!bar()->searching());
        // "f e r n" is no match for "fer"; the name "Ferns" is.
        QCOMPARE(rows(),
                 (QStringList {
                     u"Home, Plants, water the ferns, then the fern pots"_s,
                     u"Office, Ferns, no match here"_s,
                     u"Far away, Deep, \u2026ller  line 149 of filler  the fern at the end"_s }));
        QCOMPARE(count(), u"1 of 3"_s);
        QTest::keyClicks(field(), u"n pots"_s);
        QTRY_VERIFY(!bar()->searching());
        QCOMPARE(rows(), (QStringList { u"Home, Plants, water the ferns, then the fern pots"_s }));
        QCOMPARE(count(), u"1 of 1"_s);
        QTest::keyClicks(field(), u"zz"_s);
        QTRY_COMPARE(count(), u"No results"_s);
        QCOMPARE(rows(), QStringList {});
        key(Qt::Key_Down);
        QCOMPARE(count(), u"No results"_s);
    }

    void arrowsMoveThroughResults()
    {
        QVERIFY(typeQuery(u"fern"_s));
        QCOMPARE(count(), u"1 of 3"_s);
        key(Qt::Key_Down);
        key(Qt::Key_Down);
        QCOMPARE(count(), u"3 of 3"_s);
        key(Qt::Key_Down);
        QCOMPARE(count(), u"3 of 3"_s);
        key(Qt::Key_Up);
        QCOMPARE(count(), u"2 of 3"_s);
        key(Qt::Key_Return);
        QCOMPARE(window()->upTab()->selectedCaption(), u"Office"_s);
        QCOMPARE(window()->taskTab()->selectedCaption(), u"Ferns"_s);
        QVERIFY(!window()->textBox()->textCursor().hasSelection());
    }

    // The last group's tab lies beyond the strip's end; Enter brings it into view, shows the
    // task and selects the match, scrolled into the box's view.
    void enterOpensTaskScrolledOutOfView()
    {
        TabStrip *strip = window()->upTab();
        QVERIFY(strip->tabRect(11).left() >= strip->width());
        QVERIFY(typeQuery(u"\"FERN AT\""_s));
        QCOMPARE(count(), u"1 of 1"_s);
        key(Qt::Key_Return);
        QCOMPARE(window()->selectedGroup(), 12);
        QCOMPARE(window()->selectedTask(), 2);
        QCOMPARE(window()->taskTab()->selectedCaption(), u"Deep"_s);
        QTRY_VERIFY(strip->rect().contains(strip->tabRect(11)));
        QPlainTextEdit *box = window()->textBox();
        QCOMPARE(box->textCursor().selectedText(), u"fern at"_s);
        QCOMPARE(QApplication::focusWidget(), box);
        QVERIFY(box->verticalScrollBar()->value() > 0);
        QVERIFY(box->viewport()->rect().contains(box->cursorRect()));
    }

    void clickOpensTask()
    {
        QVERIFY(typeQuery(u"fern"_s));
        const QRect row = list()->visualRect(list()->model()->index(0, 0));
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, row.center());
        QCOMPARE(window()->upTab()->selectedCaption(), u"Home"_s);
        QCOMPARE(window()->taskTab()->selectedCaption(), u"Plants"_s);
        const QTextCursor cursor = window()->textBox()->textCursor();
        QCOMPARE(cursor.selectionStart(), 10);
        QCOMPARE(cursor.selectedText(), u"fern"_s);
    }

    // F3 and Shift+F3 with the bar closed: every match in every found task, in tab order, round
    // from the end to the start; a task found by its name alone is one stop without a selection.
    void stepsThroughEveryMatch()
    {
        QVERIFY(typeQuery(u"fern"_s));
        key(Qt::Key_Escape);
        QVERIFY(bar()->isHidden());
        struct Stop
        {
            int key;
            Qt::KeyboardModifiers modifiers;
            int group, task, start;
            QString selected;
        };
        const Qt::KeyboardModifiers none = Qt::NoModifier, shift = Qt::ShiftModifier;
        const int deep = int(longLead().size()) - 150 + 4;
        const QList<Stop> stops = {
            { Qt::Key_F3, none, 1, 2, 10, u"fern"_s },
            { Qt::Key_F3, none, 1, 2, 26, u"fern"_s },
            { Qt::Key_F3, none, 2, 2, 0, QString() },
            { Qt::Key_F3, none, 12, 2, deep, u"fern"_s },
            { Qt::Key_F3, none, 1, 2, 10, u"fern"_s },
            { Qt::Key_F3, shift, 12, 2, deep, u"fern"_s },
            { Qt::Key_F3, shift, 2, 2, 0, QString() },
            { Qt::Key_F3, shift, 1, 2, 26, u"fern"_s },
            { Qt::Key_F3, shift, 1, 2, 10, u"fern"_s },
            { Qt::Key_F3, shift, 12, 2, deep, u"fern"_s },
        };
        for (const Stop &stop : stops) {
            key(stop.key, stop.modifiers);
            QTRY_COMPARE(window()->selectedGroup(), stop.group);
            QCOMPARE(window()->selectedTask(), stop.task);
            const QTextCursor cursor = window()->textBox()->textCursor();
            QCOMPARE(cursor.selectedText(), stop.selected);
            QCOMPARE(cursor.selectionStart(), stop.start);
        }
        QVERIFY(bar()->isHidden());
    }

    // An edit to a found text is searched again before the next step.
    void stepsSeeEdits()
    {
        QVERIFY(typeQuery(u"fern"_s));
        key(Qt::Key_Return);
        QCOMPARE(window()->taskTab()->selectedCaption(), u"Plants"_s);
        QPlainTextEdit *box = window()->textBox();
        box->moveCursor(QTextCursor::End);
        QTest::keyClicks(box, u" fern"_s);
        QTextCursor cursor = box->textCursor();
        cursor.setPosition(27);
        box->setTextCursor(cursor);
        key(Qt::Key_F3);
        QTRY_COMPARE(box->textCursor().selectionStart(), 36);
        QCOMPARE(box->textCursor().selectedText(), u"fern"_s);
    }

    // The user's text is never read as markup: the line is drawn with every character of the
    // name, and read out as typed.
    void markupShownAsText()
    {
        QVERIFY(typeQuery(u"find-me"_s));
        QCOMPARE(rows(), (QStringList { u"Tags, <b>Bold</b> &amp; co, <i>x</i> find-me &lt;"_s }));
        const QModelIndex index = list()->model()->index(0, 0);
        list()->setCurrentIndex({});
        list()->clearSelection();
        const QRect rect = list()->visualRect(index);
        const QImage image = list()->viewport()->grab(rect).toImage();
        const QString title = u"Tags \u203A <b>Bold</b> &amp; co"_s;
        const int expected = list()->fontMetrics().horizontalAdvance(title);
        const int lineHeight = list()->fontMetrics().height();
        const QRgb background = image.pixel(image.width() - 1, 1);
        int inkRight = -1;
        for (int x = image.width() - 1; x >= 0 && inkRight < 0; --x)
            for (int y = 2; y < 2 + lineHeight && y < image.height(); ++y)
                if (image.pixel(x, y) != background) {
                    inkRight = x;
                    break;
                }
        // The title begins 4 pixels in; markup read as such would drop "<b>", "</b>" and "amp;".
        QVERIFY2(
            qAbs(inkRight - (4 + expected)) <= 4,
            qPrintable(u"ink ends at %1, the plain title at %2"_s.arg(inkRight).arg(4 + expected)));
        QAccessibleInterface *listAccess = QAccessible::queryAccessibleInterface(list());
        QVERIFY(listAccess);
        bool heard = false;
        for (int i = 0; i < listAccess->childCount(); ++i)
            heard = heard
                || listAccess->child(i)->text(QAccessible::Name)
                    == u"Tags, <b>Bold</b> &amp; co, <i>x</i> find-me &lt;"_s;
        QVERIFY(heard);
    }

    // Closed, the bar leaves every control where it was; open, it takes room from the text box
    // alone, at the bottom, covering neither strip.
    void takesRoomFromTheTextBoxOnly()
    {
        QWidget *box = window()->textBox();
        const QRect textBefore = box->geometry();
        const QRect upBefore = window()->upTab()->geometry();
        const QRect taskBefore = window()->taskTab()->geometry();
        key(Qt::Key_F, Qt::ControlModifier);
        QVERIFY(bar()->isVisible());
        QCOMPARE(window()->upTab()->geometry(), upBefore);
        QCOMPARE(window()->taskTab()->geometry(), taskBefore);
        QCOMPARE(box->y(), textBefore.y());
        QVERIFY(box->height() < textBefore.height());
        QCOMPARE(bar()->y(), box->geometry().bottom() + 1);
        QCOMPARE(bar()->geometry().bottom(), window()->centralWidget()->height() - 1);
        QVERIFY(!bar()->geometry().intersects(upBefore));
        QVERIFY(!bar()->geometry().intersects(taskBefore));
        window()->resize(window()->width() + 40, window()->height() + 30);
        QTRY_COMPARE(bar()->geometry().bottom(), window()->centralWidget()->height() - 1);
        QCOMPARE(bar()->y(), box->geometry().bottom() + 1);
        window()->resize(window()->width() - 40, window()->height() - 30);
        QTRY_COMPARE(bar()->geometry().bottom(), window()->centralWidget()->height() - 1);
        window()->findChild<QToolButton *>(u"cmdFindClose"_s)->click();
        QVERIFY(bar()->isHidden());
        QCOMPARE(box->geometry(), textBefore);
    }
};

QTEST_MAIN(tst_FindBar)
#include "tst_findbar.moc"
