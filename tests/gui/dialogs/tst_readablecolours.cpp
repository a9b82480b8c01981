// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Every text of the welcome window, the About box, the options dialog, the font chooser and the
// help window is readable on a dark desktop: the contrast of each text's colour on the colour
// behind it, as the widgets hold them, reaches 4.5:1 (3:1 for large text). On a light desktop the
// layout's own colours stay. Run by CTest offscreen and, by e2e_looks.sh, under a dark GTK theme.
#include "core/layout/Contrast.h"
#include "gui/dialogs/AboutBox.h"
#include "gui/dialogs/FontChooser.h"
#include "gui/dialogs/OptionsDialog.h"
#include "gui/dialogs/WelcomeWindow.h"
#include "gui/help/HelpViewer.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/mainwindow/MainWindowDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

using namespace Qt::StringLiterals;

namespace {

// The colours of a dark desktop theme (Adwaita's dark variant).
QPalette darkPalette()
{
    QPalette dark;
    const QColor window(53, 53, 53), text(238, 238, 236), base(45, 45, 45);
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive }) {
        dark.setColor(group, QPalette::Window, window);
        dark.setColor(group, QPalette::WindowText, text);
        dark.setColor(group, QPalette::Base, base);
        dark.setColor(group, QPalette::AlternateBase, window);
        dark.setColor(group, QPalette::Text, text);
        dark.setColor(group, QPalette::Button, window);
        dark.setColor(group, QPalette::ButtonText, text);
        dark.setColor(group, QPalette::Highlight, QColor(21, 83, 158));
        dark.setColor(group, QPalette::HighlightedText, Qt::white);
        dark.setColor(group, QPalette::PlaceholderText, QColor(146, 149, 149));
        dark.setColor(group, QPalette::ToolTipBase, window);
        dark.setColor(group, QPalette::ToolTipText, text);
    }
    return dark;
}

bool isDark(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightnessF() < 0.5;
}

// The colour the widget's text lies on: its own where it paints its background (buttons, edit
// fields, filled labels), else that of the nearest parent that paints one.
QColor behind(const QWidget *widget, QPalette::ColorRole role)
{
    if (role != QPalette::Window || widget->autoFillBackground())
        return widget->palette().color(role);
    for (const QWidget *w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (w->autoFillBackground() || w->isWindow())
            return w->palette().color(w->backgroundRole());
    }
    return widget->palette().color(role);
}

// Texts with too little contrast in `window`, each with its ratio.
QStringList unreadable(const QWidget *window)
{
    QStringList found;
    const auto check = [&](const QWidget *w, const QString &text, QPalette::ColorRole fg,
                           QPalette::ColorRole bg) {
        if (text.trimmed().isEmpty())
            return;
        const QColor front = w->palette().color(fg);
        const QColor back = behind(w, bg);
        const double ratio = Contrast::ratio(front, back);
        const QFont font = w->font();
        if (ratio < Contrast::neededRatio(font.pointSizeF(), font.bold()))
            found << u"%1 \"%2\": %3 on %4 is %5:1"_s
                         .arg(w->objectName(), text, front.name(), back.name())
                         .arg(ratio, 0, 'f', 2);
    };
    for (const QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window) || !w->isEnabled())
            continue;
        if (const auto *label = qobject_cast<const QLabel *>(w))
            check(w, label->text(), w->foregroundRole(), w->backgroundRole());
        else if (const auto *box = qobject_cast<const QGroupBox *>(w))
            check(w, box->title(), QPalette::WindowText, QPalette::Window);
        else if (const auto *button = qobject_cast<const QAbstractButton *>(w))
            check(w, button->text(), w->foregroundRole(),
                  qobject_cast<const QPushButton *>(w) ? QPalette::Button : QPalette::Window);
        else if (const auto *edit = qobject_cast<const QPlainTextEdit *>(w))
            check(edit->viewport(), edit->toPlainText(), QPalette::Text,
                  edit->viewport()->backgroundRole());
        else if (const auto *line = qobject_cast<const QLineEdit *>(w))
            check(w, line->text(), QPalette::Text, QPalette::Base);
        else if (const auto *browser = qobject_cast<const QTextBrowser *>(w))
            check(browser->viewport(), browser->toPlainText().left(40), QPalette::Text,
                  QPalette::Base);
    }
    return found;
}

} // namespace

class TestReadableColours : public QObject
{
    Q_OBJECT

private:
    Driver::WindowFixture m_fixture;
    QPalette m_desktop;

    template<typename Window> void checkShown(Window &window)
    {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(unreadable(&window), QStringList());
    }

private slots:
    void initTestCase_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("desktop colours") << false;
        QTest::newRow("dark colours") << true;
    }

    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        m_desktop = QApplication::palette();
        // Run under a dark desktop theme, the theme must really have been applied.
        if (qEnvironmentVariableIsSet("JOTTERO_TEST_DARK_DESKTOP"))
            QVERIFY(isDark(m_desktop));
        QVERIFY(m_fixture.open({ Driver::group(u"G"_s, 1) }));
    }

    void init()
    {
        QFETCH_GLOBAL(bool, dark);
        QApplication::setPalette(dark ? darkPalette() : m_desktop);
    }

    void cleanup()
    {
        Driver::cancelPendingPolls();
        QApplication::setPalette(m_desktop);
    }

    void cleanupTestCase() { m_fixture.close(); }

    void welcome()
    {
        QWidget owner;
        WelcomeWindow window(&owner, QString(), QString());
        checkShown(window);
        // Where they are readable, the layout's own colours stay.
        if (!isDark(QApplication::palette())) {
            const auto colour = [&](const char *name) {
                return window.findChild<QLabel *>(QString::fromLatin1(name))
                    ->palette()
                    .color(QPalette::WindowText);
            };
            QCOMPARE(colour("lblWelcome"), QColor(0, 0, 192));
            QCOMPARE(colour("lblName"), QColor(0, 128, 0));
        }
    }

    void about()
    {
        AboutBox box(m_fixture.window(), m_fixture.window()->store().dataFile());
        checkShown(box);
        if (!isDark(QApplication::palette()))
            QCOMPARE(box.findChild<QLabel *>(u"lblTitle"_s)->palette().color(QPalette::WindowText),
                     QColor(Qt::black));
    }

    void options()
    {
        OptionsDialog dialog(m_fixture.window(), m_fixture.window()->currentOptions());
        checkShown(dialog);
    }

    void fontChooser()
    {
        FontChooser chooser(m_fixture.window());
        chooser.setChoice(u"DejaVu Sans"_s, 10, false, false);
        checkShown(chooser);
    }

    void help()
    {
        QTemporaryDir folder;
        QFile file(folder.filePath(u"Colours.hlp"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("# Contents {#contents}\nSome help text.\n\n# Second topic {#second}\nMore.\n");
        file.close();
        HelpViewer::setSearchFoldersForTesting({ folder.path() });
        HelpViewer *viewer = HelpViewer::openContents(u"Colours.hlp"_s, m_fixture.window());
        QVERIFY(QTest::qWaitForWindowExposed(viewer));
        QCOMPARE(unreadable(viewer), QStringList());
        viewer->close();
        QTRY_VERIFY(!HelpViewer::instance());
        HelpViewer::setSearchFoldersForTesting({});
    }
};

QTEST_MAIN(TestReadableColours)
#include "tst_readablecolours.moc"
