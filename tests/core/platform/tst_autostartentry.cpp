// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Tests for the reminders' login entry: its Exec line, its switch and a check by the desktop's
// own validator.
#include "core/platform/AutostartEntry.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestAutostartEntry : public QObject
{
    Q_OBJECT

private slots:
    void quoting_data();
    void quoting();
    void onAndOff();
    void turnedOffByTheDesktop();
};

void TestAutostartEntry::quoting_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("quoted");
    // A path with no space or special character stays bare.
    QTest::newRow("plain") << u"/home/u/notes"_s << u"/home/u/notes"_s;
    QTest::newRow("space") << u"/home/u/my notes"_s << u"\"/home/u/my notes\""_s;
    QTest::newRow("dollar and quote") << u"/n/$HOME\"x"_s << u"\"/n/\\\\$HOME\\\\\"x\""_s;
    // A percent sign is doubled so it is not read as a field code.
    QTest::newRow("percent") << u"/n/100%"_s << u"\"/n/100%%\""_s;
    // Through both levels of escaping, one backslash in the path becomes four.
    QTest::newRow("backslash") << u"/n/a\\b"_s << u"\"/n/a\\\\\\\\b\""_s;
}

void TestAutostartEntry::quoting()
{
    QFETCH(QString, argument);
    QFETCH(QString, quoted);
    QCOMPARE(AutostartEntry::quoteExecArgument(argument), quoted);
}

void TestAutostartEntry::onAndOff()
{
    QTemporaryDir config;
    QVERIFY(config.isValid());
    const QString file = AutostartEntry::path(config.path());
    // The entry file sits under autostart/ in the given configuration folder, and its name is
    // fixed.
    QCOMPARE(file, config.filePath(u"autostart/jottero-reminders.desktop"_s));
    // A missing file counts as switched off.
    QVERIFY(!AutostartEntry::isEnabled(file));

    QString error;
    QVERIFY(AutostartEntry::setEnabled(file, true, u"/usr/bin/jottero"_s, u"/home/u/my notes"_s,
                                       &error));
    QVERIFY(AutostartEntry::isEnabled(file));
    QFile entry(file);
    QVERIFY(entry.open(QIODevice::ReadOnly));
    const QByteArray bytes = entry.readAll();
    // The Exec line is the program, then --remind, then the quoted folder. The blank in the folder
    // name is why it is quoted.
    QVERIFY(bytes.contains("\nExec=/usr/bin/jottero --remind \"/home/u/my notes\"\n"));
    QVERIFY(bytes.contains("\nX-GNOME-Autostart-enabled=true\n"));

    const QString validator = QStandardPaths::findExecutable(u"desktop-file-validate"_s);
    // The validator is optional. When it is not installed, this check is skipped rather than
    // failed.
    if (!validator.isEmpty()) {
        QProcess check;
        check.start(validator, { file });
        QVERIFY(check.waitForFinished(10000));
        // Any output from the validator, even a warning, fails the test, not only a non-zero exit.
        QCOMPARE(check.readAllStandardOutput() + check.readAllStandardError(), QByteArray());
        QCOMPARE(check.exitCode(), 0);
    }

    // The per-user notebook is named by --user, not by its folder.
    QVERIFY(AutostartEntry::setEnabled(file, true, u"/usr/bin/jottero"_s, QString(), &error));
    // A second file object rereads the file, which shows the second enable rewrote it.
    QFile again(file);
    QVERIFY(again.open(QIODevice::ReadOnly));
    QVERIFY(again.readAll().contains("\nExec=/usr/bin/jottero --remind --user\n"));

    QVERIFY(AutostartEntry::setEnabled(file, false, {}, {}, &error));
    // Switching off deletes the file rather than setting the key to false.
    QVERIFY(!QFileInfo::exists(file));
    QVERIFY(!AutostartEntry::isEnabled(file));
    // Turning off what is off is no failure.
    QVERIFY(AutostartEntry::setEnabled(file, false, {}, {}, &error));
}

void TestAutostartEntry::turnedOffByTheDesktop()
{
    QTemporaryDir config;
    const QString file = AutostartEntry::path(config.path());
    QString error;
    QVERIFY(AutostartEntry::setEnabled(file, true, u"jottero"_s, u"/n"_s, &error));
    // A desktop's session settings switch the entry off in place.
    QFile entry(file);
    QVERIFY(entry.open(QIODevice::ReadOnly));
    QByteArray bytes = entry.readAll();
    entry.close();
    // The file still exists, so isEnabled must read the key itself and not just check that the
    // file is there.
    bytes.replace("X-GNOME-Autostart-enabled=true", "X-GNOME-Autostart-enabled=false");
    QVERIFY(entry.open(QIODevice::WriteOnly | QIODevice::Truncate));
    entry.write(bytes);
    entry.close();
    QVERIFY(!AutostartEntry::isEnabled(file));
}

QTEST_GUILESS_MAIN(TestAutostartEntry)
#include "tst_autostartentry.moc"
