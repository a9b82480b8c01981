// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Every caption and prompt drawn whole: the status bar's prompts at the default window size and
// the options, About and welcome windows, in the desktop's font and in an 11-point one. Run by
// CTest offscreen and, by e2e_looks.sh, under the GTK platform theme on a real X server.
#include "gui/dialogs/AboutBox.h"
#include "gui/dialogs/OptionsDialog.h"
#include "gui/dialogs/WelcomeWindow.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/mainwindow/MainWindowDriver.h"
#include "gui/mainwindow/StatusBar.h"
#include "gui/mainwindow/TabStrip.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Why a control's caption is not drawn whole, or empty when it is: the room the style gives the
// text against the text's width in the control's own font.
QString cutCaption(const QWidget *control)
{
    const QFontMetrics metrics = control->fontMetrics();
    QString text;
    QRect room;
    if (const auto *box = qobject_cast<const QGroupBox *>(control)) {
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.lineWidth = 1;
        option.textAlignment = box->alignment();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        text = box->title();
        room = box->style()
                   ->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box)
                   .intersected(box->rect());
    } else if (const auto *button = qobject_cast<const QAbstractButton *>(control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        text = button->text();
        const bool radio = qobject_cast<const QRadioButton *>(control);
        room = button->style()->subElementRect(radio ? QStyle::SE_RadioButtonContents
                                                     : QStyle::SE_PushButtonContents,
                                               &option, button);
    } else if (const auto *label = qobject_cast<const QLabel *>(control)) {
        text = label->text();
        room = label->contentsRect();
    }
    text.remove(QRegularExpression(u"&(?!&)"_s));
    if (text.isEmpty())
        return QString();
    const int needed = metrics.horizontalAdvance(text);
    if (needed <= room.width() && metrics.height() <= room.height() + 1)
        return QString();
    return u"%1 \"%2\" needs %3 x %4 px, has %5 x %6"_s.arg(control->objectName(), text)
        .arg(needed)
        .arg(metrics.height())
        .arg(room.width())
        .arg(room.height());
}

// Every visible caption in `window`, with those that are cut.
QStringList cutCaptions(const QWidget *window)
{
    QStringList cut;
    for (const QWidget *control : window->findChildren<QWidget *>()) {
        if (!control->isVisibleTo(window) || control->objectName().startsWith(u"qt_"_s))
            continue;
        const QString why = cutCaption(control);
        if (!why.isEmpty())
            cut << why;
        // A control reaching past its parent is cut by it.
        const QWidget *parent = control->parentWidget();
        if (parent && !parent->rect().contains(control->geometry()))
            cut << u"%1 lies partly outside %2"_s.arg(control->objectName(), parent->objectName());
    }
    return cut;
}

} // namespace

class TestCaptionFit : public QObject
{
    Q_OBJECT

private:
    Driver::WindowFixture m_fixture;
    QFont m_desktopFont;

    MainWindow *openDefaultWindow()
    {
        if (!m_fixture.open({ Driver::group(u"Group 1"_s, 1) }))
            return nullptr;
        MainWindow *w = m_fixture.window();
        // The default window's client area at 96 DPI, as the first start opens it.
        w->resize(431, 408 - w->menuWidget()->height());
        return w;
    }

    // Panel 1's label, shown whole: visible and at least as wide as its text.
    static QString panelOneCut(MainWindow *w)
    {
        QWidget *panel = w->statusPanels()->panelWidget(1);
        auto *label = panel->findChild<QLabel *>();
        if (!label || !label->isVisible())
            return u"panel 1 is not shown"_s;
        const int needed = label->fontMetrics().horizontalAdvance(label->text());
        if (label->contentsRect().width() < needed)
            return u"\"%1\" needs %2 px, panel 1 gives %3"_s.arg(label->text())
                .arg(needed)
                .arg(label->contentsRect().width());
        if (!w->statusPanels()->rect().contains(panel->geometry()))
            return u"panel 1 lies outside the status bar"_s;
        return QString();
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        m_desktopFont = QApplication::font();
    }

    void init()
    {
        QFETCH_GLOBAL(qreal, points);
        QFont font = m_desktopFont;
        if (points > 0)
            font.setPointSizeF(points);
        QApplication::setFont(font);
    }

    void cleanup()
    {
        Driver::cancelPendingPolls();
        m_fixture.close();
        QApplication::setFont(m_desktopFont);
    }

    void initTestCase_data()
    {
        QTest::addColumn<qreal>("points");
        QTest::newRow("desktop font") << qreal(0);
        QTest::newRow("11 points") << qreal(11);
    }

    void promptsAtTheDefaultSize()
    {
        MainWindow *w = openDefaultWindow();
        QVERIFY(w);
        QCOMPARE(panelOneCut(w), QString());
        TabStrip *tasks = w->taskTab();
        tasks->setFocus();

        // Renaming: F2 on the task strip, as a user starts it. The entry runs its own loop, so
        // what happens inside it is checked from polls.
        QString renamePrompt, renameCut = u"not reached"_s;
        QTest::keyClick(tasks, Qt::Key_F2);
        Driver::when([w] { return w->entryRunning(); },
                     [&] {
                         renamePrompt = w->panelText(1);
                         renameCut = panelOneCut(w);
                         QTest::keyClick(tasks, Qt::Key_Escape);
                     });
        Driver::runQueuedCommands(w);
        QTRY_VERIFY(!w->entryRunning());
        QCOMPARE(renamePrompt, u"Enter new name"_s);
        QCOMPARE(renameCut, QString());

        // The alert date: Ctrl+D, then a text that is no date.
        QString alertPrompt, alertCut = u"not reached"_s, invalidCut = u"not reached"_s;
        bool echoShown = false;
        QTest::keyClick(tasks, Qt::Key_D, Qt::ControlModifier);
        Driver::when([w] { return w->entryRunning(); },
                     [&] {
                         alertPrompt = w->panelText(1);
                         alertCut = panelOneCut(w);
                         QTest::keyClick(tasks, Qt::Key_X);
                         Driver::when(
                             [w] { return w->panelText(1) == u"Not a valid date yet..."_s; },
                             [&] {
                                 invalidCut = panelOneCut(w);
                                 // Panel 3 stays in sight: it shows what is typed.
                                 echoShown = w->statusPanels()->panelWidget(3)->isVisible();
                                 QTest::keyClick(tasks, Qt::Key_Return);
                             });
                     });
        Driver::runQueuedCommands(w);
        QTRY_VERIFY(!w->entryRunning());
        QCOMPARE(alertPrompt, u"Enter alert date"_s);
        QCOMPARE(alertCut, QString());
        QCOMPARE(invalidCut, QString());
        QVERIFY(echoShown);

        // Once the message is short again, the panels are back: all of them in the desktop's
        // font; in 11 points the default window has room for "Ready" beside the alert panels
        // only.
        QTRY_COMPARE(w->panelText(1), u"Ready"_s);
        QCOMPARE(panelOneCut(w), QString());
        QFETCH_GLOBAL(qreal, points);
        for (int panel = 1; panel <= (points > 0 ? 3 : StatusBar::PanelCount); ++panel)
            QVERIFY2(w->statusPanels()->panelWidget(panel)->isVisible(),
                     qPrintable(QString::number(panel)));
    }

    void optionsCaptions()
    {
        MainWindow *w = openDefaultWindow();
        QVERIFY(w);
        OptionsDialog dialog(w, w->currentOptions());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY2(cutCaptions(&dialog).isEmpty(), qPrintable(cutCaptions(&dialog).join(u'\n')));
        // Grown or not, the controls keep their designed order.
        const auto at = [&](const char *name) {
            return dialog.findChild<QWidget *>(QString::fromLatin1(name))->geometry();
        };
        QVERIFY(at("Frame2").bottom() < at("Frame1").top());
        QVERIFY(at("Frame1").bottom() < at("cmdChangeFont").top());
        QVERIFY(at("cmdChangeFont").bottom() < at("cmdOK").top());
        QVERIFY(at("cmdOK").right() < at("cmdCancel").left());
        QVERIFY(at("cmdCancel").right() < at("cmdApply").left());
        QCOMPARE(at("cmdOK").top(), at("cmdApply").top());
    }

    void aboutCaptions()
    {
        MainWindow *w = openDefaultWindow();
        QVERIFY(w);
        AboutBox box(w, w->store().dataFile());
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QVERIFY2(cutCaptions(&box).isEmpty(), qPrintable(cutCaptions(&box).join(u'\n')));
    }

    void welcomeCaptions()
    {
        QWidget owner;
        WelcomeWindow welcome(&owner, QString(), QString());
        welcome.show();
        QVERIFY(QTest::qWaitForWindowExposed(&welcome));
        QVERIFY2(cutCaptions(&welcome).isEmpty(), qPrintable(cutCaptions(&welcome).join(u'\n')));
    }
};

QTEST_MAIN(TestCaptionFit)
#include "tst_captionfit.moc"
