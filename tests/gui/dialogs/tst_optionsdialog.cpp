// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The options dialog on a real main window: what it shows at opening, what Apply, OK and Cancel
// store, the font chooser, the save failure box and the keyboard.
#include "core/layout/Twips.h"
#include "core/notebook/DataFile.h"
#include "core/notebook/DiskFaults.h"
#include "core/notebook/Notebook.h"
#include "core/notebook/NotebookStore.h"
#include "core/platform/Clock.h"
#include "gui/dialogs/FontChooser.h"
#include "gui/dialogs/OptionsDialog.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/mainwindow/MainWindowDriver.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <csignal>
#include <sys/resource.h>

namespace {

// Today in every test, so that "a week overdue" does not depend on the day the tests run.
const QDate Today(2024, 3, 20);

QByteArray header(int groups, const QByteArray &face, int size, bool bold, bool italic, int ignore,
                  int del)
{
    // The fields are joined with commas and no spaces, and the line ends in CRLF, because the
    // tests compare whole saved files byte for byte. Note the order: `ignore` comes before `del`.
    // For example, header(1, "DejaVu Sans", 12, false, false, 2, 1) gives 1,"DejaVu
    // Sans",12,#FALSE#,#FALSE#,2,1 followed by CRLF.
    return QByteArray::number(groups) + ",\"" + face + "\"," + QByteArray::number(size) + ','
        + (bold ? "#TRUE#" : "#FALSE#") + ',' + (italic ? "#TRUE#" : "#FALSE#") + ','
        + QByteArray::number(ignore) + ',' + QByteArray::number(del) + "\r\n";
}

// One group "A" whose tasks carry the given alerts (an invalid date for none).
QByteArray oneGroup(const QList<QDate> &alerts)
{
    // The group line holds the task count, the name "A" and a trailing 1. Two alerts, for example,
    // give 2,"A",1 followed by CRLF, and then one line per task.
    QByteArray out = QByteArray::number(alerts.size()) + ",\"A\",1\r\n";
    for (qsizetype t = 0; t < alerts.size(); ++t) {
        // An invalid date becomes NoAlertDate, so every task line still carries a date field
        // between # signs.
        const QDate alert = alerts.at(t).isValid() ? alerts.at(t) : NoAlertDate;
        // Tasks are named from 1 (T1, T2, ...) and all have the text "text", so tests can tell
        // them apart only by name and date.
        out += "\"T" + QByteArray::number(t + 1) + "\",#"
            + alert.toString(QStringLiteral("yyyy-MM-dd")).toLatin1() + "#,\"text\"\r\n";
    }
    return out;
}

// When the file cannot be opened, the result is the marker "<missing>", so a comparison shows
// plainly that the file was absent instead of matching an empty expectation.
QByteArray readFile(const QString &folder)
{
    QFile f(QDir(folder).filePath(QString::fromLatin1(DataFileName)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QByteArray firstLine(const QByteArray &bytes)
{
    // Keeps the first line with its CRLF. If no CRLF is found, indexOf gives -1 and left(1) keeps
    // only the first byte.
    return bytes.left(bytes.indexOf("\r\n") + 2);
}

FontChooser *activeChooser()
{
    // Null when no modal widget is active or when the active one is not a FontChooser.
    // answerChooser relies on this to see whether the chooser is open.
    return qobject_cast<FontChooser *>(QApplication::activeModalWidget());
}

QPushButton *chooserButton(FontChooser *chooser, QDialogButtonBox::StandardButton which)
{
    // The chooser's OK and Cancel buttons are looked up through its button box. The result is null
    // when there is no box or no such button.
    auto *box = chooser->findChild<QDialogButtonBox *>();
    return box ? box->button(which) : nullptr;
}

// Types `size` into the chooser's size field as a user would, replacing what it held.
void typeSize(FontChooser *chooser, const QString &size)
{
    QLineEdit *field = chooser->sizeField();
    QVERIFY(field);
    // Focus is given first so the key events behave as a user's typing would. selectAll and Delete
    // then clear the old text before the new size is typed.
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, size);
}

// A face that is installed, as "Arial" or its metric twin.
QString arial()
{
    // hasFamily is checked at run time, so the tests pick whichever of the two faces the machine
    // has installed.
    return QFontDatabase::hasFamily(QStringLiteral("Arial")) ? QStringLiteral("Arial")
                                                             : QStringLiteral("Liberation Sans");
}

} // namespace

// Each test writes a data file into a fresh temporary folder through openWindow, builds the
// notebook, store, undo stack and main window over it, and drives the options dialog with real
// clicks and keys. The Driver::when callbacks answer modal dialogs that appear while a click is
// still being handled.
class TestOptionsDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Test mode sends QStandardPaths to test locations, so nothing the tests write lands in
        // the user's real folders.
        QStandardPaths::setTestModeEnabled(true);
        // The clock is fixed at noon on Today, so the overdue arithmetic in
        // applyDeletesTasksAWeekOverdue does not depend on the hour.
        Clock::setNowForTesting(QDateTime(Today, QTime(12, 0)));
        // At 96 DPI one pixel is 15 twips (1440 twips per inch), which is the divisor that
        // layoutFollowsTheTwips uses.
        Twips::setDpiForTesting(96);
    }

    void cleanup()
    {
        // Polls registered with Driver::when that never fired are dropped, because their lambdas
        // capture locals of the finished test by reference.
        Driver::cancelPendingPolls();
        // The window goes before the folder. The window is built over the store, which was given a
        // path inside that folder.
        m_window.reset();
        m_dir.reset();
    }

    void loadSelectsTheStoredOptions_data()
    {
        // deleteTasks and ignoreAlerts are the stored numbers; the two button names are the radio
        // buttons that should then be checked, one in each frame.
        QTest::addColumn<int>("deleteTasks");
        QTest::addColumn<int>("ignoreAlerts");
        QTest::addColumn<QString>("deleteButton");
        QTest::addColumn<QString>("ignoreButton");
        QTest::newRow("month, never") << 2 << 0 << "Del2"
                                      << "Rem0";
        QTest::newRow("week, 2 days") << 1 << 1 << "Del1"
                                      << "Rem1";
        QTest::newRow("never, 1 week") << 0 << 2 << "Del0"
                                       << "Rem2";
        // Values outside 0..2, above or below, select the third button of each frame, as the last
        // two rows show.
        QTest::newRow("5 reads as the third") << 5 << 5 << "Del2"
                                              << "Rem2";
        QTest::newRow("negative reads as the third") << -1 << -3 << "Del2"
                                                     << "Rem2";
    }

    void loadSelectsTheStoredOptions()
    {
        QFETCH(int, deleteTasks);
        QFETCH(int, ignoreAlerts);
        QFETCH(QString, deleteButton);
        QFETCH(QString, ignoreButton);
        // header takes the ignore value before the delete value, so the arguments are given in
        // that order here.
        QVERIFY(openWindow(header(1, "MS Sans Serif", 10, false, false, ignoreAlerts, deleteTasks)
                           + oneGroup({ QDate() })));
        OptionsDialog *dialog = openDialog();
        QVERIFY(dialog);
        // All six options are visited, so exactly the two expected ones must be checked and the
        // other four must be clear.
        for (const char *name : { "Del0", "Del1", "Del2", "Rem0", "Rem1", "Rem2" }) {
            auto *option = dialog->findChild<QRadioButton *>(QString::fromLatin1(name));
            QVERIFY2(option, name);
            const bool expected
                = option->objectName() == deleteButton || option->objectName() == ignoreButton;
            QCOMPARE(option->isChecked(), expected);
        }
        // Only the first row also checks the captions shown, through checkedCaption.
        if (deleteTasks == 2 && ignoreAlerts == 0) {
            QCOMPARE(checkedCaption(dialog, "Frame1"), QStringLiteral("1 month or more overdue"));
            QCOMPARE(checkedCaption(dialog, "Frame2"), QStringLiteral("Never"));
        }
    }

    void layoutFollowsTheTwips_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        // Rectangles are in twips, relative to the control's parent, so the Rem and Del buttons
        // are placed inside their frames. At 96 DPI, Frame2's 240, 240, 3135, 1455 becomes 16, 16,
        // 209, 97 pixels.
        QTest::addColumn<QRect>("twips");
        QTest::newRow("Frame2") << "Frame2"
                                << "Ignore alerts :" << QRect(240, 240, 3135, 1455);
        QTest::newRow("Rem0") << "Rem0"
                              << "Never" << QRect(120, 240, 2055, 375);
        QTest::newRow("Rem1") << "Rem1"
                              << "more than 2 weekdays old" << QRect(120, 600, 2775, 375);
        QTest::newRow("Rem2") << "Rem2"
                              << "more than 1 week old" << QRect(120, 960, 2895, 375);
        QTest::newRow("Frame1") << "Frame1"
                                << "Delete tasks :" << QRect(240, 2040, 3135, 1455);
        QTest::newRow("Del0") << "Del0"
                              << "Never" << QRect(120, 240, 2055, 375);
        QTest::newRow("Del1") << "Del1"
                              << "1 week or more overdue" << QRect(120, 600, 2895, 375);
        QTest::newRow("Del2") << "Del2"
                              << "1 month or more overdue" << QRect(120, 960, 2895, 375);
        QTest::newRow("cmdChangeFont") << "cmdChangeFont"
                                       << "Change Font" << QRect(240, 3840, 1335, 375);
        QTest::newRow("cmdOK") << "cmdOK"
                               << "OK" << QRect(240, 4680, 975, 375);
        QTest::newRow("cmdCancel") << "cmdCancel"
                                   << "Cancel" << QRect(1320, 4680, 975, 375);
        QTest::newRow("cmdApply") << "cmdApply"
                                  << "Apply" << QRect(2400, 4680, 975, 375);
    }

    void layoutFollowsTheTwips()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QRect, twips);
        QVERIFY(openWindow(DataFile::defaultContents()));
        OptionsDialog *dialog = openDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->objectName(), QStringLiteral("frmOptions"));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Jottero - Options"));
        // 3630 twips (242 pixels) or as wide as the reminder's caption needs, and 5760 twips
        // high: the designed form and the reminder's row below it.
        QVERIFY2(dialog->width() >= 242, qPrintable(QString::number(dialog->width())));
        QCOMPARE(dialog->height(), 384);
        // Equal minimum and maximum sizes fix the dialog's size, so the user cannot resize it.
        QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
        QVERIFY(!(dialog->windowFlags() & Qt::WindowMinMaxButtonsHint));
        QVERIFY(dialog->isModal());

        auto *control = dialog->findChild<QWidget *>(name);
        QVERIFY(control);
        // Integer division by 15 matches the pixel rounding. For example, Rem1's 2775-twip width
        // becomes 185 pixels.
        QCOMPARE(control->geometry(),
                 QRect(twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15));
        // A group box shows its caption in "title"; buttons show theirs in "text".
        const QString shown
            = control->property(qobject_cast<QGroupBox *>(control) ? "title" : "text").toString();
        QCOMPARE(shown, caption);
    }

    void remindCheckBoxHasARowOfItsOwn()
    {
        QVERIFY(openWindow(DataFile::defaultContents()));
        OptionsDialog *dialog = openDialog();
        QVERIFY(dialog);
        auto *remind = dialog->findChild<QCheckBox *>(QStringLiteral("chkRemindAtLogin"));
        QVERIFY(remind);
        QCOMPARE(remind->text(), QStringLiteral("Remind me of due tasks when I log in"));
        QVERIFY(!remind->isChecked());
        // Below the buttons, 240 twips from the left, its whole caption shown inside the form.
        QCOMPARE(remind->geometry().topLeft(), QPoint(16, 344));
        // 25 pixels is 375 twips, the same height as the buttons' row.
        QCOMPARE(remind->height(), 25);
        QVERIFY(remind->width() >= remind->sizeHint().width());
        QVERIFY(dialog->rect().contains(remind->geometry()));
        const auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("cmdOK"));
        // OK spans pixels 312 to 336 (4680 twips, 25 high), so a top of 344 leaves the check box
        // on a row below it.
        QVERIFY(remind->geometry().top() >= ok->geometry().bottom());
    }

    // A real click turns the login entry on; the entry is valid and names this notebook's
    // folder; the dialog opened again shows it on, and a click and Apply remove it.
    void remindAtLoginWritesAndRemovesTheEntry()
    {
        QVERIFY(
            openWindow(header(1, "MS Sans Serif", 10, false, false, 0, 0) + oneGroup({ QDate() })));
        // The entry goes under a temporary folder, which keeps it out of the real autostart
        // location.
        QTemporaryDir config;
        QVERIFY(config.isValid());
        const QString file = config.filePath(QStringLiteral("autostart/jottero-reminders.desktop"));
        // The folder name has a space, so the test also checks that the Exec line quotes it.
        const QString folder = m_dir->path() + QStringLiteral("/with space");
        // The entry names the file to write, the program to run and the notebook folder to pass to
        // it.
        m_window->setReminderEntry({ file, QStringLiteral("/usr/bin/jottero"), folder });

        QPointer<OptionsDialog> dialog = openDialog();
        QVERIFY(dialog);
        auto *remind = dialog->findChild<QCheckBox *>(QStringLiteral("chkRemindAtLogin"));
        QVERIFY(!remind->isChecked());
        QTest::mouseClick(remind, Qt::LeftButton);
        QVERIFY(remind->isChecked());
        QVERIFY(!QFileInfo::exists(file)); // nothing before OK
        click(dialog, "cmdOK");
        // The dialog closes and is deleted through the event loop, so the test waits until the
        // QPointer turns null.
        QTRY_VERIFY(dialog.isNull());
        QVERIFY(QFileInfo::exists(file));
        QFile entry(file);
        QVERIFY(entry.open(QIODevice::ReadOnly));
        QVERIFY(entry.readAll().contains("\nExec=/usr/bin/jottero --remind \"" + folder.toUtf8()
                                         + "\"\n"));
        // The desktop-file validator is optional; when it is not installed, this part of the test
        // is skipped.
        const QString validator
            = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        if (!validator.isEmpty()) {
            QProcess check;
            check.start(validator, { file });
            QVERIFY(check.waitForFinished(10000));
            // Any output at all, warnings included, fails the test, as well as a non-zero exit
            // code.
            QCOMPARE(check.readAllStandardOutput() + check.readAllStandardError(), QByteArray());
            QCOMPARE(check.exitCode(), 0);
        }

        dialog = openDialog();
        QVERIFY(dialog);
        remind = dialog->findChild<QCheckBox *>(QStringLiteral("chkRemindAtLogin"));
        QVERIFY(remind->isChecked());
        QTest::mouseClick(remind, Qt::LeftButton);
        QVERIFY(!remind->isChecked());
        click(dialog, "cmdApply");
        QTRY_VERIFY(!QFileInfo::exists(file));
        // Apply removed the entry yet left the dialog open; Cancel then closes it without undoing
        // what Apply did.
        QVERIFY(dialog->isVisible());
        click(dialog, "cmdCancel");
        QTRY_VERIFY(dialog.isNull());
        // Other options are untouched by the reminder.
        QCOMPARE(readFile(m_dir->path()),
                 header(1, "MS Sans Serif", 10, false, false, 0, 0) + oneGroup({ QDate() }));
    }

    void menuOpensAFreshDialogCentredOnTheWindow()
    {
        QVERIFY(
            openWindow(header(1, "MS Sans Serif", 10, false, false, 0, 0) + oneGroup({ QDate() })));
        // The action is found by object name, so renaming it in the main window breaks this test.
        auto *entry = m_window->findChild<QAction *>(QStringLiteral("mnuViewOptions"));
        QVERIFY(entry);
        QCOMPARE(entry->text(), QStringLiteral("&Options..."));
        QVERIFY(entry->isEnabled());

        // The dialog is opened twice to show that each opening makes a new dialog, and that each
        // is destroyed on Cancel.
        for (int opening = 0; opening < 2; ++opening) {
            QPointer<QWidget> seen;
            QPoint centre;
            bool cancelled = false;
            // The answer is registered before trigger(), so the Cancel click happens whether or
            // not trigger() returns before the dialog closes.
            Driver::when(
                [] {
                    QWidget *w = QApplication::activeModalWidget();
                    return w && w->objectName() == QLatin1String("frmOptions");
                },
                [&] {
                    seen = QApplication::activeModalWidget();
                    // The centre is read before Cancel, because the widget is gone afterwards.
                    centre = seen->frameGeometry().center();
                    QTest::mouseClick(seen->findChild<QPushButton *>(QStringLiteral("cmdCancel")),
                                      Qt::LeftButton);
                    cancelled = true;
                });
            entry->trigger();
            QTRY_VERIFY(cancelled);
            QTRY_VERIFY(seen.isNull()); // destroyed once closed
            const QPoint mainCentre = m_window->frameGeometry().center();
            // A tolerance of 2 pixels in Manhattan distance allows for rounding when centring
            // sizes with odd pixel counts.
            QVERIFY2((centre - mainCentre).manhattanLength() <= 2,
                     qPrintable(QStringLiteral("dialog centre %1,%2, window centre %3,%4")
                                    .arg(centre.x())
                                    .arg(centre.y())
                                    .arg(mainCentre.x())
                                    .arg(mainCentre.y())));
        }
    }

    void fractionalSizeIsRoundedHalfToEven_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("stored");
        // Only exact halves go to the even neighbour (10.5 to 10, 11.5 to 12). Other fractions
        // round to the nearest whole size (12.25 to 12, 12.75 to 13).
        QTest::newRow("10.5") << "10.5" << 10;
        QTest::newRow("11.5") << "11.5" << 12;
        QTest::newRow("12.25") << "12.25" << 12;
        QTest::newRow("12.75") << "12.75" << 13;
        QTest::newRow("9") << "9" << 9;
    }

    void fractionalSizeIsRoundedHalfToEven()
    {
        QFETCH(QString, typed);
        QFETCH(int, stored);
        const QByteArray groups = oneGroup({ QDate() });
        // Starting at size 20 makes every typed size a change the test can see.
        QVERIFY(openWindow(header(1, "DejaVu Sans", 20, false, false, 0, 0) + groups));
        OptionsDialog *dialog = openDialog();
        QVERIFY(dialog);

        QVERIFY(answerChooser([&](FontChooser *chooser) {
            QCOMPARE(chooser->sizeField()->text(), QStringLiteral("20"));
            typeSize(chooser, typed);
            // The chooser keeps the typed fraction exactly; rounding happens only when the size is
            // applied.
            QCOMPARE(chooser->currentFont().pointSizeF(), typed.toDouble());
            QTest::mouseClick(chooserButton(chooser, QDialogButtonBox::Ok), Qt::LeftButton);
        }));
        // The dialog also holds the unrounded value until Apply.
        QCOMPARE(dialog->heldSize(), typed.toDouble());
        // Nothing reaches the notebook or the text box before Apply.
        QCOMPARE(m_notebook->TextFontSize, qint16(20));
        QCOMPARE(m_window->textBox()->font().pointSizeF(), 20.0);

        click(dialog, "cmdApply");
        // The test waits for Apply to reach the notebook, then checks the text box and the saved
        // header.
        QTRY_COMPARE(m_notebook->TextFontSize, qint16(stored));
        QCOMPARE(m_window->textBox()->font().pointSizeF(), double(stored));
        QCOMPARE(readFile(m_dir->path()),
                 header(1, "DejaVu Sans", stored, false, false, 0, 0) + groups);
        QVERIFY(dialog->isVisible()); // Apply leaves the dialog open
    }

    void chooserRefusesABadSize_data()
    {
        QTest::addColumn<QString>("typed");
        // Each row is a size the chooser must refuse: empty, zero, letters only, a lone minus
        // sign, a lone point.
        QTest::newRow("empty") << "";
        QTest::newRow("zero") << "0";
        QTest::newRow("letters") << "abc";
        QTest::newRow("minus sign") << "-";
        QTest::newRow("only a point") << ".";
    }

    void chooserRefusesABadSize()
    {
        QFETCH(QString, typed);
        QVERIFY(
            openWindow(header(1, "DejaVu Sans", 12, false, false, 0, 0) + oneGroup({ QDate() })));
        OptionsDialog *dialog = openDialog();
        QVERIFY(dialog);
        bool stayedOpen = false;
        QVERIFY(answerChooser([&](FontChooser *chooser) {
            typeSize(chooser, typed);
            QTest::mouseClick(chooserButton(chooser, QDialogButtonBox::Ok), Qt::LeftButton);
            // This is read right after OK. If the chooser is still visible and still the active
            // modal, OK refused the size.
            stayedOpen = chooser->isVisible() && activeChooser() == chooser;
            // Cancel closes the chooser so that answerChooser can return.
            QTest::mouseClick(chooserButton(chooser, QDialogButtonBox::Cancel), Qt::LeftButton);
        }));
        QVERIFY(stayedOpen);
        // The refused size never reaches the dialog, which still holds the stored 12.
        QCOMPARE(dialog->heldSize(), 12.0);
        click(dialog, "cmdOK");
        // The dialog is found as a child of the main window, so its absence means OK closed and
        // destroyed it.
        QTRY_VERIFY(!m_window->findChild<OptionsDialog *>());
        QCOMPARE(m_notebook->TextFontSize, qint16(12));
    }

    // Hiding the effects the data file does not store leaves the sample in sight, tall
    // enough to show the chosen font.
    void chooserShowsASample()
    {
        QVERIFY(
            openWindow(header(1, "DejaVu Sans", 12, false, false, 0, 0) + oneGroup({ QDate() })));
        QVERIFY(openDialog());
        int height = 0;
        int needed = 0;
        bool inSight = false;
        QVERIFY(answerChooser([&](FontChooser *chooser) {
            // The sample is looked up by the object name Qt gives the QFontDialog sample edit. If
            // it is absent, height stays 0 and the checks below fail.
            auto *sample
                = chooser->findChild<QLineEdit *>(QStringLiteral("qt_fontDialog_sampleEdit"));
            if (sample) {
                height = sample->height();
                needed = sample->fontMetrics().height();
                // The sample counts as in sight only if its whole rectangle, mapped into the
                // chooser, lies inside the chooser.
                inSight = sample->isVisible()
                    && chooser->rect().contains(
                        QRect(sample->mapTo(chooser, QPoint(0, 0)), sample->size()));
            }
            QTest::mouseClick(chooserButton(chooser, QDialogButtonBox::Cancel), Qt::LeftButton);
        }));
        QVERIFY2(height > 10, qPrintable(QString::number(height)));
        // The field must be at least as tall as one line of the chosen font.
        QVERIFY2(height >= needed, qPrintable(QStringLiteral("%1 < %2").arg(height).arg(needed)));
        QVERIFY(inSight);
    }

    void applyDeletesTasksAWeekOverdue()
    {
        // T1 is 8 days overdue and goes; T2, 7 days overdue, stays; T3 has no alert.
        const QList<QDate> alerts { Today.addDays(-8), Today.addDays(-7), QDate() };
        QVERIFY(openWindow(header(1, "MS Sans Serif", 10, false, false, 0, 0) + oneGroup(alerts)));
        OptionsDialog *dialog = openDialog();
        QVERIFY(dialog);
        // Del0 checked means the file's delete value 0 is read as "Never".
        QVERIFY(dialog->findChild<QRadioButton *>(QStringLiteral("Del0"))->isChecked());

        QTest::mouseClick(dialog->findChild<QRadioButton *>(QStringLiteral("Del1")),
                          Qt::LeftButton);
        click(dialog, "cmdApply");
        // Group 1 keeps two tasks once Apply has run. T2, at exactly 7 days overdue, is on the
        // side that stays.
        QTRY_COMPARE(m_notebook->TaskCount(1), qint16(2));
        QCOMPARE(Driver::captions(m_window->taskTab()),
                 QStringList({ QStringLiteral("T2"), QStringLiteral("T3") }));
        // The saved header's last field is now 1, and T2's date 2024-03-13 is Today minus 7 days.
        QCOMPARE(readFile(m_dir->path()),
                 header(1, "MS Sans Serif", 10, false, false, 0, 1) + "2,\"A\",1\r\n"
                     + "\"T2\",#2024-03-13#,\"text\"\r\n" + "\"T3\",#1962-01-01#,\"text\"\r\n");
        // Apply does not close the dialog, even though it deleted tasks.
        QVERIFY(dialog->isVisible());
    }

    void cancelAfterApplyKeepsWhatWasApplied()
    {
        const QByteArray groups = oneGroup({ QDate() });
        QVERIFY(openWindow(header(1, "MS Sans Serif", 10, false, false, 0, 0) + groups));
        QPointer<OptionsDialog> dialog = openDialog();
        QVERIFY(dialog);
        QTest::mouseClick(dialog->findChild<QRadioButton *>(QStringLiteral("Rem2")),
                          Qt::LeftButton);
        QTest::mouseClick(dialog->findChild<QRadioButton *>(QStringLiteral("Del1")),
                          Qt::LeftButton);
        click(dialog, "cmdApply");
        // Waiting here makes sure Apply has been stored before the later change is made.
        QTRY_COMPARE(m_notebook->DeleteTasks, qint16(1));
        // A change after Apply is dropped by Cancel; what Apply stored stays.
        QTest::mouseClick(dialog->findChild<QRadioButton *>(QStringLiteral("Del2")),
                          Qt::LeftButton);
        click(dialog, "cmdCancel");
        QTRY_VERIFY(dialog.isNull());
        // These are the values from Apply: Rem2 gives 2 and Del1 gives 1. The Del2 click that
        // followed was dropped by Cancel.
        QCOMPARE(m_notebook->IgnoreAlerts, qint16(2));
        QCOMPARE(m_notebook->DeleteTasks, qint16(1));
        QCOMPARE(readFile(m_dir->path()),
                 header(1, "MS Sans Serif", 10, false, false, 2, 1) + groups);
    }

    void chosenFontIsForgottenOnCancel_data()
    {
        QTest::addColumn<bool>("acceptChooser");
        // One case accepts the chooser and then cancels the options dialog; the other cancels the
        // chooser itself.
        QTest::newRow("chooser accepted, options cancelled") << true;
        QTest::newRow("chooser cancelled") << false;
    }

    void chosenFontIsForgottenOnCancel()
    {
        QFETCH(bool, acceptChooser);
        // The start font is italic and not bold, so a bold font chosen later is easy to tell
        // apart.
        const QByteArray before
            = header(1, "DejaVu Serif", 14, false, true, 0, 0) + oneGroup({ QDate() });
        QVERIFY(openWindow(before));
        const QFont textFont = m_window->textBox()->font();
        QCOMPARE(textFont.family(), QStringLiteral("DejaVu Serif"));
        QPointer<OptionsDialog> dialog = openDialog();
        QVERIFY(dialog);

        QVERIFY(answerChooser([&](FontChooser *chooser) {
            QCOMPARE(chooser->currentFont().family(), QStringLiteral("DejaVu Serif"));
            QVERIFY(chooser->currentFont().italic());
            QFont font(arial());
            font.setPointSize(18);
            font.setBold(true);
            // The font is set through the chooser directly instead of by clicking through its
            // lists.
            chooser->setCurrentFont(font);
            QCOMPARE(chooser->currentFont().family(), arial());
            const auto which = acceptChooser ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel;
            QTest::mouseClick(chooserButton(chooser, which), Qt::LeftButton);
        }));
        // The dialog takes the chooser's font only when the chooser is accepted; otherwise it
        // keeps the notebook's font.
        QCOMPARE(dialog->heldFace(), acceptChooser ? arial() : QStringLiteral("DejaVu Serif"));
        QCOMPARE(dialog->heldBold(), acceptChooser);

        // Escape on the dialog acts as Cancel, so nothing held is stored.
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_VERIFY(dialog.isNull());
        QCOMPARE(m_window->textBox()->font(), textFont);
        QCOMPARE(m_notebook->TextFontName, QStringLiteral("DejaVu Serif"));
        QCOMPARE(m_notebook->TextFontSize, qint16(14));
        QCOMPARE(m_notebook->TextFontBold, qint16(0));
        // The file must be byte for byte as it was written, so no save happened.
        QCOMPARE(readFile(m_dir->path()), before);

        // Reopened, the dialog and its chooser start from the notebook's font again.
        dialog = openDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->heldFace(), QStringLiteral("DejaVu Serif"));
        QVERIFY(answerChooser([&](FontChooser *chooser) {
            QCOMPARE(chooser->currentFont().family(), QStringLiteral("DejaVu Serif"));
            QCOMPARE(chooser->sizeField()->text(), QStringLiteral("14"));
            QVERIFY(!chooser->currentFont().bold());
            QTest::mouseClick(chooserButton(chooser, QDialogButtonBox::Cancel), Qt::LeftButton);
        }));
    }

    void storedFontSurvivesAPolicyChange_data()
    {
        QTest::addColumn<QByteArray>("face");
        QTest::addColumn<int>("size");
        QTest::addColumn<double>("shown");
        QTest::addColumn<bool>("openChooser");
        // "shown" is the size the text box shows for the stored size: 0 and -4 both show 10.0, and
        // 2000 shows 500.0. The file keeps the stored value.
        QTest::newRow("face not installed") << QByteArray("MS Sans Serif") << 10 << 10.0 << false;
        QTest::newRow("face not installed, chooser accepted unchanged")
            << QByteArray("MS Sans Serif") << 10 << 10.0 << true;
        QTest::newRow("size 0") << QByteArray("DejaVu Sans") << 0 << 10.0 << false;
        QTest::newRow("negative size") << QByteArray("DejaVu Sans") << -4 << 10.0 << true;
        QTest::newRow("absurd size") << QByteArray("DejaVu Sans") << 2000 << 500.0 << false;
        QTest::newRow("absurd size, chooser accepted unchanged")
            << QByteArray("MS Sans Serif") << 2000 << 500.0 << true;
    }

    void storedFontSurvivesAPolicyChange()
    {
        QFETCH(QByteArray, face);
        QFETCH(int, size);
        QFETCH(double, shown);
        QFETCH(bool, openChooser);
        const QByteArray groups = oneGroup({ QDate() });
        // The stored font is bold, and the text box must still show it bold after Apply.
        QVERIFY(openWindow(header(1, face, size, true, false, 0, 0) + groups));
        QCOMPARE(m_window->textBox()->font().pointSizeF(), shown);
        OptionsDialog *dialog = openDialog();
        QVERIFY(dialog);
        if (openChooser) {
            QVERIFY(answerChooser([&](FontChooser *chooser) {
                // The chooser starts from the shown size, not the stored one. Accepting it
                // unchanged must still leave the stored size in the file.
                QCOMPARE(chooser->sizeField()->text(), QString::number(shown));
                QTest::mouseClick(chooserButton(chooser, QDialogButtonBox::Ok), Qt::LeftButton);
            }));
        }
        QTest::mouseClick(dialog->findChild<QRadioButton *>(QStringLiteral("Rem1")),
                          Qt::LeftButton);
        click(dialog, "cmdApply");
        QTRY_COMPARE(m_notebook->IgnoreAlerts, qint16(1));
        const QByteArray saved = readFile(m_dir->path());
        // The first line is checked alone first, so a failure points at the header. Only the
        // ignore field has changed, to 1.
        QCOMPARE(firstLine(saved), header(1, face, size, true, false, 1, 0));
        QCOMPARE(saved, header(1, face, size, true, false, 1, 0) + groups);
        QCOMPARE(m_notebook->TextFontName, QString::fromLatin1(face));
        QCOMPARE(m_window->textBox()->font().pointSizeF(), shown);
        QVERIFY(m_window->textBox()->font().bold());
    }

    void saveFailureShowsTheBoxAndKeepsTheSettings_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("Apply") << "cmdApply";
        QTest::newRow("OK") << "cmdOK";
    }

    void saveFailureShowsTheBoxAndKeepsTheSettings()
    {
        QFETCH(QString, button);
        // A long text makes the file larger than the size limit below.
        QByteArray before = header(1, "MS Sans Serif", 10, false, false, 0, 0) + "1,\"A\",1\r\n"
            + "\"T1\",#1962-01-01#,\"" + QByteArray(4000, 'x') + "\"\r\n";
        QVERIFY(openWindow(before));
        QPointer<OptionsDialog> dialog = openDialog();
        QVERIFY(dialog);
        QTest::mouseClick(dialog->findChild<QRadioButton *>(QStringLiteral("Del2")),
                          Qt::LeftButton);
        QTest::mouseClick(dialog->findChild<QRadioButton *>(QStringLiteral("Rem1")),
                          Qt::LeftButton);

        QString boxText;
        QMessageBox::StandardButtons boxButtons;
        // The save failure box is answered with Cancel, and its text and buttons are recorded for
        // the checks below.
        Driver::when([] { return qobject_cast<QMessageBox *>(QApplication::activeModalWidget()); },
                     [&] {
                         auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                         boxText = box->text();
                         boxButtons = box->standardButtons();
                         box->button(QMessageBox::Cancel)->click();
                     });
        {
            // The limit object lives only for this block, spanning the click and the wait for the
            // box.
            const FileSizeLimit limit(1024);
            click(dialog, qPrintable(button));
            QTRY_VERIFY(!boxText.isEmpty());
        }
        QVERIFY2(boxText.startsWith(QStringLiteral("The program cannot save changes becouse ")),
                 qPrintable(boxText));
        QCOMPARE(boxButtons, QMessageBox::Retry | QMessageBox::Cancel);
        // The new choices stay in the notebook even though they could not be written.
        QCOMPARE(m_notebook->DeleteTasks, qint16(2));
        QCOMPARE(m_notebook->IgnoreAlerts, qint16(1));
        QCOMPARE(readFile(m_dir->path()), before); // the last good file stays
        // After the failed save and Cancel, OK still closes the dialog, while Apply leaves it
        // open.
        if (button == QLatin1String("cmdOK"))
            QTRY_VERIFY(dialog.isNull());
        else
            QVERIFY(dialog && dialog->isVisible());
    }

    void keyboard()
    {
        const QByteArray before
            = header(1, "MS Sans Serif", 10, false, false, 0, 0) + oneGroup({ QDate() });
        QVERIFY(openWindow(before));
        QPointer<OptionsDialog> dialog = openDialog();
        QVERIFY(dialog);
        // The dialog must be the active window so that the key events below reach it.
        QVERIFY(QTest::qWaitForWindowActive(dialog));

        // Enter on an option button presses no button: nothing is applied, no chooser opens.
        auto *del1 = dialog->findChild<QRadioButton *>(QStringLiteral("Del1"));
        QTest::mouseClick(del1, Qt::LeftButton);
        del1->setFocus();
        // Both Return and keypad Enter are tried, so neither may press a default button.
        QTest::keyClick(del1, Qt::Key_Return);
        QTest::keyClick(del1, Qt::Key_Enter, Qt::KeypadModifier);
        // Pending events are run first, so any action the keys had started would already have
        // taken effect.
        QCoreApplication::processEvents();
        // The dialog is still the active modal, so no chooser opened.
        QCOMPARE(QApplication::activeModalWidget(), dialog.data());
        QCOMPARE(m_notebook->DeleteTasks, qint16(0));

        // Enter on the focused Apply presses Apply, and the dialog stays.
        auto *apply = dialog->findChild<QPushButton *>(QStringLiteral("cmdApply"));
        apply->setFocus();
        QTest::keyClick(apply, Qt::Key_Return);
        // DeleteTasks becomes 1 from the Del1 click made earlier.
        QTRY_COMPARE(m_notebook->DeleteTasks, qint16(1));
        QVERIFY(dialog->isVisible());

        // Esc is Cancel: the later change is dropped, the dialog closes.
        QTest::mouseClick(dialog->findChild<QRadioButton *>(QStringLiteral("Del2")),
                          Qt::LeftButton);
        // Escape is sent to whatever holds focus, which is the Del2 button just clicked.
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(dialog.isNull());
        QCOMPARE(m_notebook->DeleteTasks, qint16(1));

        // Enter on the focused OK applies and closes.
        dialog = openDialog();
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        QTest::mouseClick(dialog->findChild<QRadioButton *>(QStringLiteral("Rem2")),
                          Qt::LeftButton);
        auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("cmdOK"));
        ok->setFocus();
        QTest::keyClick(ok, Qt::Key_Return);
        QTRY_VERIFY(dialog.isNull());
        QCOMPARE(m_notebook->IgnoreAlerts, qint16(2));
        // The file holds both choices: Del1 from the earlier Apply (1) and Rem2 from this OK (2).
        QCOMPARE(readFile(m_dir->path()),
                 header(1, "MS Sans Serif", 10, false, false, 2, 1) + oneGroup({ QDate() }));
    }

private:
    bool openWindow(const QByteArray &bytes)
    {
        // The old window is destroyed before the notebook, store and undo stack it was built over
        // are replaced below.
        m_window.reset();
        m_dir = std::make_unique<QTemporaryDir>();
        if (!m_dir->isValid())
            return false;
        QFile file(m_dir->filePath(QString::fromLatin1(DataFileName)));
        // A short write counts as a failure, so the window never loads a partial file.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return false;
        // The file is closed so that the bytes are on disk before the store reads them.
        file.close();
        m_notebook = std::make_unique<Notebook>();
        m_store
            = std::make_unique<NotebookStore>(m_dir->filePath(QString::fromLatin1(DataFileName)));
        m_history = std::make_unique<QUndoStack>();
        m_window = std::make_unique<MainWindow>(*m_notebook, *m_store, *m_history);
        // LoadData fills the notebook from the file before the window's Load is called. A false
        // result ends the setup, and the caller's QVERIFY fails.
        if (!m_store->LoadData(*m_notebook, *m_window))
            return false;
        m_window->Load();
        m_window->show();
        // The result is true only once the window is active, so that key and mouse events reach
        // it.
        return QTest::qWaitForWindowActive(m_window.get());
    }

    // A fresh dialog over the main window, shown modal without blocking the test.
    OptionsDialog *openDialog()
    {
        // The dialog is opened with open() instead of exec(), which makes it modal while letting
        // the test continue. The result is null if the dialog is never exposed.
        OptionsDialog *dialog = m_window->createOptionsDialog();
        dialog->open();
        return QTest::qWaitForWindowExposed(dialog) ? dialog : nullptr;
    }

    static void click(QWidget *dialog, const char *name)
    {
        // A missing button records the failure with its name.
        auto *button = dialog->findChild<QPushButton *>(QString::fromLatin1(name));
        QVERIFY2(button, name);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Presses Change Font and lets `answer` act on the chooser while it is open; true once the
    // chooser has closed.
    bool answerChooser(const std::function<void(FontChooser *)> &answer)
    {
        // The options dialog must already be open as a child of the main window; without one the
        // result is false and no click is made.
        auto *dialog = m_window->findChild<OptionsDialog *>();
        if (!dialog)
            return false;
        bool answered = false;
        // The answer is registered before Change Font is clicked, so it runs while the chooser is
        // open even if the click does not return until the chooser closes.
        Driver::when([] { return activeChooser() != nullptr; },
                     [&] {
                         FontChooser *chooser = activeChooser();
                         answer(chooser);
                         // If the answer left the chooser open, it is rejected here so the wait
                         // below can end.
                         if (chooser->isVisible())
                             chooser->reject();
                         answered = true;
                     });
        click(dialog, "cmdChangeFont");
        // The wait lasts up to 10 seconds for the answer to have run and for no chooser to remain
        // active.
        return QTest::qWaitFor([&] { return answered && !activeChooser(); }, 10000);
    }

    static QString checkedCaption(QWidget *dialog, const char *frame)
    {
        // The result is the caption of the checked option in the named frame, or an empty string
        // if none is checked.
        for (auto *option : dialog->findChild<QGroupBox *>(QString::fromLatin1(frame))
                                ->findChildren<QRadioButton *>()) {
            if (option->isChecked())
                return option->text();
        }
        return {};
    }

    // Fields are destroyed in reverse order, so the window goes first, before the undo stack,
    // store, notebook and folder it depends on.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Notebook> m_notebook;
    std::unique_ptr<NotebookStore> m_store;
    std::unique_ptr<QUndoStack> m_history;
    // openWindow replaces every field, and cleanup resets the window and folder between tests.
    std::unique_ptr<MainWindow> m_window;
};

QTEST_MAIN(TestOptionsDialog)
#include "tst_optionsdialog.moc"
