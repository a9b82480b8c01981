// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The welcome window: its look, the ways out, and the help it can open on the way.
#include "gui/dialogs/WelcomeWindow.h"
#include "gui/help/HelpViewer.h"
#include "gui/mainwindow/MainWindowDriver.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

namespace {

// Converts a rectangle given in twips to pixels, each of its four values on its own, so width and
// height are rounded by themselves and not taken as right minus left; with the DPI fixed at 96 in
// initTestCase the expected geometry does not depend on the screen.
QRect twips(int left, int top, int width, int height)
{
    return QRect(Twips::toPixelsX(left), Twips::toPixelsY(top), Twips::toPixelsX(width),
                 Twips::toPixelsY(height));
}

// Closes a help viewer left open and waits until HelpViewer::instance() is null again, so the next
// test's checks of instance() start from no viewer.
void closeViewer()
{
    if (HelpViewer *viewer = HelpViewer::instance()) {
        viewer->close();
        QTRY_VERIFY(!HelpViewer::instance());
    }
}

} // namespace

// Drives the welcome window both as a plain object, for its layout and texts, and through
// WelcomeWindow::showModal, for the ways it closes.
class TestWelcomeWindow : public QObject
{
    Q_OBJECT

private:
    // Holds Welcome.hlp for the whole test case; its path is both the help search folder and the
    // folder handed to the window.
    std::unique_ptr<QTemporaryDir> m_helpDir;
    // Parent for every welcome window shown; closesOnATypedCharacter checks that no WelcomeWindow
    // child is left on it afterwards.
    std::unique_ptr<QWidget> m_owner;

    // Shows the welcome window modally as start-up does and runs `act` on it once it is active;
    // returns whether it closed by itself afterwards.
    bool runWelcome(const QString &helpFileName, const std::function<void(WelcomeWindow *)> &act)
    {
        // The timer keeps firing for as long as the modal loop runs, so this flag makes `act` run
        // only once.
        bool acted = false;
        // showModal blocks in its own event loop, so the test can only reach the window from a
        // timer that fires inside that loop.
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, this, [&] {
            // The active modal widget may be nothing yet, or a message box the window opened; only
            // an active WelcomeWindow is acted on.
            auto *welcome = qobject_cast<WelcomeWindow *>(QApplication::activeModalWidget());
            if (acted || !welcome || !welcome->isActiveWindow())
                return;
            acted = true;
            act(welcome);
            // Without this click a window that ignored `act` would never end its modal loop and
            // the test would hang in showModal.
            if (welcome->isVisible()) {
                // Still open: the test looks, then closes it the plain way.
                m_stayedOpen = true;
                QTest::mouseClick(welcome->findChild<QPushButton *>(QStringLiteral("use")),
                                  Qt::LeftButton);
            }
        });
        poll.start();
        // Reset before showModal; the timer cannot fire before the modal loop starts, so the flag
        // only reflects this run.
        m_stayedOpen = false;
        WelcomeWindow::showModal(m_owner.get(), helpFileName, m_helpDir->path());
        // True only when `act` ran and the window closed because of it, not because of the extra
        // click on use.
        return acted && !m_stayedOpen;
    }
    // Set by the poll in runWelcome when the window was still visible after `act`;
    // keysWithoutACharacterDoNothing reads it.
    bool m_stayedOpen = false;

private slots:
    void initTestCase()
    {
        // Keeps the program's standard paths apart from the user's own while the tests run.
        QStandardPaths::setTestModeEnabled(true);
        Twips::setDpiForTesting(96);
        m_helpDir = std::make_unique<QTemporaryDir>();
        QFile help(m_helpDir->filePath(QStringLiteral("Welcome.hlp")));
        QVERIFY(help.open(QIODevice::WriteOnly));
        // A Contents topic with the anchor contents, which helpOpensTheHelpAndCloses expects the
        // viewer to open on.
        help.write("# Contents {#contents}\nHow to use the program.\n");
        help.close();
        HelpViewer::setSearchFoldersForTesting({ m_helpDir->path() });
        m_owner = std::make_unique<QWidget>();
        m_owner->setWindowTitle(QStringLiteral("Jottero V2.0"));
    }

    // helpOpensTheHelpAndCloses leaves its viewer open, so it is closed here before the next test
    // asks whether one exists.
    void cleanup() { closeViewer(); }

    void look()
    {
        WelcomeWindow welcome(m_owner.get(), QStringLiteral("Welcome.hlp"), m_helpDir->path());
        QCOMPARE(welcome.objectName(), QStringLiteral("frmSplash"));
        QVERIFY(welcome.windowTitle().isEmpty());
        QVERIFY(welcome.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(welcome.isModal());
        // Size, frame, logo and buttons are all checked against twips boxes, so the layout is
        // compared at 96 DPI.
        QCOMPARE(welcome.size(), twips(0, 0, 7380, 4245).size());
        QCOMPARE(welcome.minimumSize(), welcome.maximumSize());
        QCOMPARE(welcome.findChild<QFrame *>(QStringLiteral("Frame1"))->geometry(),
                 twips(150, 0, 7080, 4050));
        auto *logo = welcome.findChild<QLabel *>(QStringLiteral("imgLogo"));
        QCOMPARE(logo->geometry(), twips(360, 120, 2055, 1335));
        // The logo's pixmap is drawn for the label's own size in device-independent pixels, not
        // scaled when painted.
        QCOMPARE(logo->pixmap().deviceIndependentSize().toSize(), logo->size());

        auto *use = welcome.findChild<QPushButton *>(QStringLiteral("use"));
        auto *help = welcome.findChild<QPushButton *>(QStringLiteral("help"));
        QCOMPARE(use->geometry(), twips(2160, 3120, 715, 600));
        QCOMPARE(help->geometry(), twips(4320, 3120, 715, 600));
        QVERIFY(use->text().isEmpty());
        QVERIFY(help->text().isEmpty());
        QVERIFY(!use->icon().isNull());
        QVERIFY(!help->icon().isNull());
        QVERIFY(use->isDefault());
        // Tab goes from use straight to help.
        QCOMPARE(use->nextInFocusChain(), help);
    }

    void texts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("family");
        QTest::addColumn<qreal>("points");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QRect>("box");
        // An invalid colour: rows with it skip the colour check in texts(), just as a null QRect
        // skips the geometry check.
        const QColor plain;
        QTest::newRow("welcome") << "lblWelcome"
                                 << "Welcome to"
                                 << "Arial" << 26.25 << true << false << QColor(0, 0, 192)
                                 << twips(2880, 240, 3735, 735);
        // The leading space is part of the expected label text.
        QTest::newRow("name") << "lblName"
                              << " Jottero"
                              << "Times New Roman" << 36.0 << true << true << QColor(0, 128, 0)
                              << QRect();
        QTest::newRow("version") << "lblV"
                                 << "V1.0"
                                 << "Arial" << 15.75 << true << false << plain << QRect();
        QTest::newRow("invite 1") << "lblInvite1"
                                  << "Since you are using this program for the first time you may"
                                  << "Arial" << 12.0 << true << false << plain << QRect();
        QTest::newRow("invite 2") << "lblInvite2"
                                  << "want to read a brief help text"
                                  << "Arial" << 14.25 << false << false << plain
                                  << twips(240, 2400, 6615, 375);
        QTest::newRow("invite 3") << "lblInvite3"
                                  << "(If you choose not to you can always do it later)"
                                  << "Arial" << 9.75 << false << false << plain
                                  << twips(120, 2760, 6855, 255);
        QTest::newRow("copyright")
            << "lblCopyright" << QStringLiteral("Copyright \u00A9 2026 The Jottero developers")
            << "Arial" << 8.25 << false << false << plain << twips(3480, 3840, 3495, 195);
    }

    void texts()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, family);
        QFETCH(qreal, points);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        QFETCH(QColor, colour);
        QFETCH(QRect, box);
        WelcomeWindow welcome(m_owner.get(), QStringLiteral("Welcome.hlp"), m_helpDir->path());
        auto *label = welcome.findChild<QLabel *>(name);
        QVERIFY(label);
        QCOMPARE(label->text(), text);
        QCOMPARE(label->font().family(), family);
        QCOMPARE(label->font().pointSizeF(), points);
        QCOMPARE(label->font().bold(), bold);
        QCOMPARE(label->font().italic(), italic);
        if (colour.isValid())
            QCOMPARE(label->palette().color(QPalette::WindowText), colour);
        if (!box.isNull())
            QCOMPARE(label->geometry(), box);
        // Whatever its box, the text is never cut off.
        QVERIFY(label->width() >= label->sizeHint().width());
        QVERIFY(label->height() >= label->fontMetrics().height());
    }

    void closesOnATypedCharacter_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("letter") << int(Qt::Key_X) << "x";
        QTest::newRow("capital") << int(Qt::Key_Q) << "Q";
        QTest::newRow("digit") << int(Qt::Key_7) << "7";
        QTest::newRow("space") << int(Qt::Key_Space) << " ";
        QTest::newRow("punctuation") << int(Qt::Key_Period) << ".";
        QTest::newRow("accented") << int(Qt::Key_Eacute) << QStringLiteral("\u00E9");
        QTest::newRow("Enter") << int(Qt::Key_Return) << "\r";
    }

    // Every key here carries text, including Enter as a carriage return, and each closes the
    // window on its own.
    void closesOnATypedCharacter()
    {
        QFETCH(int, key);
        QFETCH(QString, text);
        const bool closed = runWelcome(QStringLiteral("Welcome.hlp"), [&](WelcomeWindow *w) {
            // Events are built by hand rather than with keyClick so the text carried is exactly
            // the row's, such as é for Key_Eacute.
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
            // Falls back to the window itself when no child has the focus.
            QApplication::sendEvent(w->focusWidget() ? w->focusWidget() : w, &press);
            QApplication::sendEvent(w->focusWidget() ? w->focusWidget() : w, &release);
        });
        QVERIFY(closed);
        QVERIFY(!HelpViewer::instance());
        // Created for the showing and gone with it.
        QVERIFY(!m_owner->findChild<WelcomeWindow *>());
    }

    void keysWithoutACharacterDoNothing_data()
    {
        QTest::addColumn<int>("key");
        for (Qt::Key key :
             { Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_F1, Qt::Key_F5,
               Qt::Key_F12, Qt::Key_Shift, Qt::Key_Home, Qt::Key_PageDown })
            QTest::newRow(qPrintable(QKeySequence(key).toString())) << int(key);
    }

    // keyClick sends these keys with no text; the window stays, so runWelcome closes it with use
    // and sets m_stayedOpen.
    void keysWithoutACharacterDoNothing()
    {
        QFETCH(int, key);
        bool visibleAfterKey = false;
        runWelcome(QStringLiteral("Welcome.hlp"), [&](WelcomeWindow *w) {
            QTest::keyClick(w->focusWidget(), Qt::Key(key));
            visibleAfterKey = w->isVisible();
        });
        QVERIFY(visibleAfterKey);
        QVERIFY(m_stayedOpen);
        QVERIFY(!HelpViewer::instance());
    }

    void useGoesOn()
    {
        // The use button alone closes the window and opens no help.
        QVERIFY(runWelcome(QStringLiteral("Welcome.hlp"), [](WelcomeWindow *w) {
            QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("use")), Qt::LeftButton);
        }));
        QVERIFY(!HelpViewer::instance());
    }

    void helpOpensTheHelpAndCloses_data()
    {
        QTest::addColumn<bool>("byEsc");
        QTest::newRow("help button") << false;
        QTest::newRow("Esc") << true;
    }

    // Both the help button and Esc close the window and open the help on its Contents topic.
    void helpOpensTheHelpAndCloses()
    {
        QFETCH(bool, byEsc);
        QVERIFY(runWelcome(QStringLiteral("Welcome.hlp"), [&](WelcomeWindow *w) {
            if (byEsc)
                QTest::keyClick(w->focusWidget(), Qt::Key_Escape);
            else
                QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("help")),
                                  Qt::LeftButton);
        }));
        // The viewer outlives the welcome window that asked for it.
        HelpViewer *viewer = HelpViewer::instance();
        QVERIFY(viewer);
        QVERIFY(viewer->isVisible());
        // The viewer is a top-level window, so it stays after the welcome window is gone.
        QVERIFY(!viewer->parentWidget());
        QCOMPARE(viewer->filePath(), m_helpDir->filePath(QStringLiteral("Welcome.hlp")));
        QCOMPARE(viewer->currentTopic(), QStringLiteral("contents"));
    }

    // With an empty help file name, the help button shows a message box while the welcome window
    // is still open, and the window closes once that box is dismissed.
    void withoutAHelpFileNameItSaysSoAndStillCloses()
    {
        // Starts as a non-empty string so the later comparison with an empty caption proves the
        // box was really seen.
        QString caption = QStringLiteral("unset"), text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        bool welcomeOpenDuringBox = false;
        QTimer poll;
        poll.setInterval(10);
        // A second timer, running in the message box's own modal loop; the one in runWelcome
        // ignores the box since it is not a WelcomeWindow.
        connect(&poll, &QTimer::timeout, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isActiveWindow())
                return;
            caption = box->windowTitle();
            text = box->text();
            icon = box->icon();
            welcomeOpenDuringBox = m_owner->findChild<WelcomeWindow *>()
                && m_owner->findChild<WelcomeWindow *>()->isVisible();
            // Return dismisses the box so the help button's handler can go on and close the
            // welcome window.
            QTest::keyClick(box, Qt::Key_Return);
        });
        poll.start();
        QVERIFY(runWelcome(QString(), [](WelcomeWindow *w) {
            QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("help")), Qt::LeftButton);
        }));
        QCOMPARE(caption, QString());
        QCOMPARE(text, QStringLiteral("Unable to display Help Contents. Help file not found."));
        QCOMPARE(icon, QMessageBox::Information);
        QVERIFY(welcomeOpenDuringBox);
        QVERIFY(!HelpViewer::instance());
    }

    // With the first-run flag false nothing may be shown; if a window did appear, the single-shot
    // timer would accept it so the test still ends.
    void onlyOnAFirstRun()
    {
        bool shown = false;
        QTimer::singleShot(0, this, [&] {
            if (auto *w = qobject_cast<WelcomeWindow *>(QApplication::activeModalWidget())) {
                shown = true;
                w->accept();
            }
        });
        WelcomeWindow::showOnFirstRun(m_owner.get(), false, m_helpDir->path());
        // Lets the zero-delay timer fire, in case showOnFirstRun returned without a modal loop of
        // its own.
        QTest::qWait(0);
        QVERIFY(!shown);
    }
};

QTEST_MAIN(TestWelcomeWindow)
#include "tst_welcomewindow.moc"
