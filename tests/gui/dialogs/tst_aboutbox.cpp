// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The About box: its texts and places, its one button, and how it opens and closes.
#include "gui/dialogs/AboutBox.h"
#include "gui/mainwindow/MainWindowDriver.h"

#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

namespace {

// Converts a rectangle given in twips to pixels, the left edge and width through the horizontal
// conversion and the top and height through the vertical one, so the designed places below can be
// compared with widget geometry exactly.
QRect twips(int left, int top, int width, int height)
{
    return QRect(Twips::toPixelsX(left), Twips::toPixelsY(top), Twips::toPixelsX(width),
                 Twips::toPixelsY(height));
}

} // namespace

// Checks the About box in two ways: built directly against the fixture's main window and inspected
// without being shown, or opened from the Help menu's action and answered from a timer while its
// modal loop runs.
class TestAboutBox : public QObject
{
    Q_OBJECT

private:
    // Opened once in initTestCase and closed in cleanupTestCase; every test builds its box against
    // this window and its data file.
    Driver::WindowFixture m_fixture;

    // Runs `answer` on the About box once the menu has opened it; returns when it has closed.
    // The box runs its own modal loop, so the answer polls for it from a timer rather than
    // waiting inside an event handler.
    void openFromMenu(const std::function<void(AboutBox *)> &answer)
    {
        // Guards against running the answer twice, since the timer keeps firing every 10 ms until
        // it is stopped when `poll` goes out of scope.
        bool answered = false;
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, this, [&] {
            auto *box = qobject_cast<AboutBox *>(QApplication::activeModalWidget());
            // Waiting until the box is also the active window makes sure the keys and clicks sent
            // by the answer reach it and not the main window.
            if (answered || !box || !box->isActiveWindow())
                return;
            // Set before calling the answer, so a timeout arriving while the answer runs returns
            // at once.
            answered = true;
            answer(box);
            // A failed answer must not leave the test waiting on the modal box.
            if (box->isVisible() && QTest::currentTestFailed())
                box->reject();
        });
        poll.start();
        QAction *about = m_fixture.window()->findChild<QAction *>(QStringLiteral("mnuHelpAbout"));
        QVERIFY(about->isEnabled());
        // The action shows the box; the two waits then confirm that the answer ran and that no
        // modal widget is left for the next test.
        about->trigger();
        QTRY_VERIFY(answered);
        QTRY_VERIFY(!QApplication::activeModalWidget());
    }

private slots:
    void initTestCase()
    {
        // Test mode keeps QStandardPaths away from the user's real folders before the fixture
        // opens its window with a single group.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_fixture.open({ Driver::group(QStringLiteral("G"), 1) }));
    }

    void cleanupTestCase() { m_fixture.close(); }

    // Each row names a control, its exact text and its designed place in twips; the title row
    // expects a trailing space, lblUnused an empty text, and the Qt row is built from qVersion()
    // so it matches the library in use.
    void texts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("place");
        QTest::newRow("title") << "lblTitle"
                               << "Jottero " << twips(1320, 240, 3885, 240);
        QTest::newRow("version") << "lblVersion"
                                 << "Version 2.0" << twips(1320, 480, 3885, 225);
        QTest::newRow("copyright")
            << "lblCopyright" << QStringLiteral("Copyright \u00A9 2026 The Jottero developers")
            << twips(1320, 840, 3885, 210);
        QTest::newRow("publisher") << "lblPublisher"
                                   << "The Jottero developers" << twips(1440, 1200, 3255, 255);
        QTest::newRow("licence") << "lblLicence"
                                 << "Licence: GPL-3.0-or-later" << twips(1440, 1440, 3255, 255);
        QTest::newRow("qt") << "lblQt" << QStringLiteral("Qt ") + QString::fromLatin1(qVersion())
                            << twips(1440, 1680, 2415, 255);
        QTest::newRow("data file") << "lblDataFile"
                                   << "Data file in use:" << twips(1440, 1920, 2415, 255);
        QTest::newRow("nothing to say") << "lblUnused"
                                        << "" << twips(1440, 2160, 2895, 255);
        QTest::newRow("ok") << "cmdOK"
                            << "OK" << twips(4245, 2880, 1260, 345);
    }

    // Runs once per row on a fresh box that is never shown, so each geometry is the one the box
    // builds.
    void texts()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QRect, place);
        AboutBox box(m_fixture.window(), m_fixture.window()->store().dataFile());
        QWidget *control = box.findChild<QWidget *>(name);
        QVERIFY(control);
        if (auto *label = qobject_cast<QLabel *>(control)) {
            QCOMPARE(label->text(), text);
            // Plain text keeps any markup characters in a caption from being read as rich text.
            QCOMPARE(label->textFormat(), Qt::PlainText);
            // Nothing is cut: the line is as wide as its text needs.
            QVERIFY2(label->sizeHint().width() <= place.width(),
                     qPrintable(QStringLiteral("needs %1 px, has %2")
                                    .arg(label->sizeHint().width())
                                    .arg(place.width())));
        } else {
            // Any control that is not a label is taken to be a push button; only the cmdOK row
            // reaches here.
            QCOMPARE(qobject_cast<QPushButton *>(control)->text(), text);
        }
        QCOMPARE(control->geometry(), place);
    }

    void windowAndPicture()
    {
        AboutBox box(m_fixture.window(), m_fixture.window()->store().dataFile());
        QCOMPARE(box.objectName(), QStringLiteral("frmAbout"));
        QCOMPARE(box.windowTitle(), QStringLiteral("About Jottero"));
        QVERIFY(box.isModal());
        // The box has no minimize or maximize button, and with equal minimum and maximum sizes it
        // cannot be resized.
        QVERIFY(!(box.windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(box.windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(box.minimumSize(), box.maximumSize());
        auto *picIcon = box.findChild<QLabel *>(QStringLiteral("picIcon"));
        QCOMPARE(picIcon->geometry(), twips(240, 240, 900, 615));
        QVERIFY(!picIcon->pixmap().isNull());
        // The pixmap's device-independent size equals the label's size, so the picture is shown
        // unscaled on any screen scale.
        QCOMPARE(picIcon->pixmap().deviceIndependentSize().toSize(), picIcon->size());
        // The label's background and the picture's top-left pixel are the same grey, so the
        // picture's corner matches the label behind it.
        QCOMPARE(picIcon->palette().color(QPalette::Window), QColor(192, 192, 192));
        QCOMPARE(picIcon->pixmap().toImage().pixelColor(0, 0), QColor(192, 192, 192));
        for (const char *black : { "lblTitle", "lblCopyright" })
            QCOMPARE(box.findChild<QLabel *>(QString::fromLatin1(black))
                         ->palette()
                         .color(QPalette::WindowText),
                     QColor(Qt::black));
    }

    void showsTheDataFileInUse()
    {
        AboutBox box(m_fixture.window(), m_fixture.window()->store().dataFile());
        auto *path = box.findChild<QPlainTextEdit *>(QStringLiteral("lblDataPath"));
        QVERIFY(path);
        QCOMPARE(path->toPlainText(),
                 QDir(m_fixture.folder()).absoluteFilePath(QStringLiteral("Jottero.dat")));
        // The designed place, as far as it lies inside the window.
        QCOMPARE(path->geometry(), twips(255, 2880, 3780, 945).intersected(box.rect()));
        QVERIFY(path->isReadOnly());
        QCOMPARE(path->font().pointSizeF(), 6.75);
    }

    // A path too long for one line wraps by itself; selected and copied, it is the path of the
    // data file, which exists.
    void copiedPathIsThePath()
    {
        // Builds a deep folder with long parts and an empty data file in it, so the final exists
        // check has a real file to find.
        QTemporaryDir deep;
        QString folder = deep.path();
        for (const char *part : { "a folder with a rather long name", "and-another-without-spaces",
                                  "a third one", "notebooks" })
            folder += QLatin1Char('/') + QString::fromLatin1(part);
        QVERIFY(QDir().mkpath(folder));
        QFile data(QDir(folder).filePath(QStringLiteral("Jottero.dat")));
        QVERIFY(data.open(QIODevice::WriteOnly));
        data.close();

        AboutBox box(m_fixture.window(),
                     QDir(folder).absoluteFilePath(QStringLiteral("Jottero.dat")));
        // Shown and exposed so that the text is laid out at its real width before the line count
        // is read.
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        auto *path = box.findChild<QPlainTextEdit *>(QStringLiteral("lblDataPath"));
        QVERIFY(path);
        // More than one line in the first block proves that the path wrapped rather than being
        // cut.
        QVERIFY(path->document()->firstBlock().layout()->lineCount() > 1);
        // Clearing first means the compare cannot pass on stale clipboard contents.
        QApplication::clipboard()->clear();
        // The click focuses the read-only edit, so Ctrl+A and Ctrl+C reach it.
        QTest::mouseClick(path->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
        QTest::keyClick(path, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(path, Qt::Key_C, Qt::ControlModifier);
        const QString copied = QApplication::clipboard()->text();
        QCOMPARE(copied, QDir(folder).absoluteFilePath(QStringLiteral("Jottero.dat")));
        QVERIFY(QFileInfo::exists(copied));
    }

    void okIsDefaultAndFirst()
    {
        AboutBox box(m_fixture.window(), m_fixture.window()->store().dataFile());
        auto *ok = box.findChild<QPushButton *>(QStringLiteral("cmdOK"));
        QVERIFY(ok->isDefault());
        box.show();
        // The focus widget is checked only after the box is active, since focus is given on
        // activation.
        QVERIFY(QTest::qWaitForWindowActive(&box));
        QCOMPARE(box.focusWidget(), ok);
    }

    void closesBy_data()
    {
        QTest::addColumn<int>("key");
        // Space closes the box only because OK has the focus; the other three keys close it
        // whichever control has the focus.
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
        QTest::newRow("Esc") << int(Qt::Key_Escape);
        QTest::newRow("Space on OK") << int(Qt::Key_Space);
    }

    void closesBy()
    {
        QFETCH(int, key);
        QRect boxFrame;
        openFromMenu([&](AboutBox *box) {
            QVERIFY(box->isVisible());
            // Read inside the answer because the box is deleted once it closes.
            boxFrame = box->frameGeometry();
            QTest::keyClick(box->focusWidget(), Qt::Key(key));
        });
        // Created for the showing and gone with it.
        QVERIFY(!m_fixture.window()->findChild<AboutBox *>());
        // Centred on the main window.
        const QPoint offset = boxFrame.center() - m_fixture.window()->frameGeometry().center();
        // Both offsets are printed on failure so the drift can be read from the log.
        QVERIFY2(qAbs(offset.x()) <= 20 && qAbs(offset.y()) <= 30,
                 qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
    }

    void clickingOkCloses()
    {
        openFromMenu([](AboutBox *box) {
            QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("cmdOK")),
                              Qt::LeftButton);
        });
        QVERIFY(!m_fixture.window()->findChild<AboutBox *>());
    }

    void otherKeysLeaveItOpen()
    {
        bool stillOpen = false;
        openFromMenu([&](AboutBox *box) {
            // stillOpen is read before Escape, which then closes the box so openFromMenu can
            // return.
            QTest::keyClick(box->focusWidget(), Qt::Key_A);
            QTest::keyClick(box->focusWidget(), Qt::Key_F1);
            stillOpen = box->isVisible();
            QTest::keyClick(box->focusWidget(), Qt::Key_Escape);
        });
        QVERIFY(stillOpen);
    }
};

QTEST_MAIN(TestAboutBox)
#include "tst_aboutbox.moc"
