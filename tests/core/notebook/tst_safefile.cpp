// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Atomic replacement, refusal of odd files and change stamps, on real files and real faults.
#include "core/notebook/DiskFaults.h"
#include "core/notebook/SafeFile.h"
#include "core/notebook/VisibleText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <ctime>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Gives "<missing>" for an unreadable path, as the other test file's bytesOf does.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Dates a file an hour back, as a file left by an earlier run is.
void makeOld(const QString &path)
{
    // The first entry leaves the access time alone through UTIME_OMIT. The second sets the
    // modification time to whole seconds an hour ago: with now at 1000000 s, the file is dated
    // 996400 s.
    const timespec times[2] = { { 0, UTIME_OMIT }, { ::time(nullptr) - 3600, 0 } };
    QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0);
}

// A process id above the system's largest, so that no process can have it.
qint64 pidNoProcessHas()
{
    QFile max(QStringLiteral("/proc/sys/kernel/pid_max"));
    // Falls back when the file cannot be read or holds no positive number. With pid_max at 32768,
    // the result is 32769.
    const qint64 limit = max.open(QIODevice::ReadOnly) ? max.readAll().trimmed().toLongLong() : 0;
    return (limit > 0 ? limit : 4194304) + 1;
}

} // namespace

class TestSafeFile : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // QTemporaryDir removes itself and its contents when destroyed, so cleanup's reset clears
        // each test's files.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }
    void cleanup() { m_dir.reset(); }

    void replacesWholeAndKeepsMode()
    {
        const QString path = m_dir->filePath(QStringLiteral("Jottero.dat"));
        writeFile(path, "old");
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0640) == 0);
        const SafeFile::SaveOutcome out = SafeFile::writeFileAtomically(path, "new contents");
        QVERIFY2(out.ok, qPrintable(out.error));
        QCOMPARE(readAll(path), QByteArray("new contents"));
        struct stat st;
        QVERIFY(::stat(QFile::encodeName(path).constData(), &st) == 0);
        // Masking with 07777 keeps only the permission, set-id and sticky bits, leaving out the
        // file-type bits of st_mode.
        QCOMPARE(st.st_mode & 07777, mode_t(0640));
        QCOMPARE(out.stamp, SafeFile::stampOf(path));
        // No temporary file may remain beside the replaced one.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList({ QStringLiteral("Jottero.dat") }));
    }

    void symlinkToARegularFileIsFollowed()
    {
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("real")));
        const QString target = m_dir->filePath(QStringLiteral("real/notes.dat"));
        const QString link = m_dir->filePath(QStringLiteral("Jottero.dat"));
        writeFile(target, "old");
        // The link target is relative, so it resolves inside the temporary folder.
        QVERIFY(QFile::link(QStringLiteral("real/notes.dat"), link));
        QVERIFY(SafeFile::writeFileAtomically(link, "new").ok);
        // The write goes through the link to its target; the link itself is not replaced by a
        // regular file.
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(readAll(target), QByteArray("new"));
        const SafeFile::ReadOutcome read = SafeFile::readRegularFile(link);
        QVERIFY(read.ok);
        QCOMPARE(read.bytes, QByteArray("new"));
    }

    void danglingSymlinkCreatesItsTarget()
    {
        const QString link = m_dir->filePath(QStringLiteral("Jottero.dat"));
        // The link points to a name that does not exist yet; the save must create that file beside
        // the link and leave the link in place.
        QVERIFY(QFile::link(QStringLiteral("later.dat"), link));
        QVERIFY(SafeFile::writeFileAtomically(link, "made").ok);
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(readAll(m_dir->filePath(QStringLiteral("later.dat"))), QByteArray("made"));
    }

    void oddFilesAreRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        // Each message names only the file, not the whole temporary path, and states what kind of
        // entry it is.
        QTest::newRow("named pipe") << "fifo"
                                    << "Jottero.dat is a named pipe, not a regular file";
        QTest::newRow("symlink to a device")
            << "device"
            << "Jottero.dat is a character device, not a regular file";
        QTest::newRow("socket") << "socket"
                                << "Jottero.dat is a socket, not a regular file";
        QTest::newRow("folder") << "folder"
                                << "Jottero.dat is a folder, not a regular file";
    }

    void oddFilesAreRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        const QString path = m_dir->filePath(QStringLiteral("Jottero.dat"));
        const QByteArray name = QFile::encodeName(path);
        int socketFd = -1;
        if (kind == QLatin1String("fifo")) {
            QVERIFY(::mkfifo(name.constData(), 0600) == 0);
        } else if (kind == QLatin1String("device")) {
            // A link to /dev/null checks that the check follows the link and judges the device it
            // points to.
            QVERIFY(QFile::link(QStringLiteral("/dev/null"), path));
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkdir(path));
        } else {
            socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address {};
            address.sun_family = AF_UNIX;
            // sun_path must hold the name and a terminating zero, which the zero-initialised
            // address provides, so the name must be strictly shorter than the array.
            if (size_t(name.size()) >= sizeof address.sun_path)
                QSKIP("The temporary folder's path is too long for a socket address");
            std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
            QVERIFY(::bind(socketFd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0);
        }

        QString error;
        QVERIFY(!SafeFile::checkReadableRegularFile(path, &error));
        QCOMPARE(error, reason);
        // Reading refuses at once instead of waiting for a writer or reading a device forever.
        const SafeFile::ReadOutcome read = SafeFile::readRegularFile(path);
        QVERIFY(!read.ok);
        QCOMPARE(read.error, reason);
        // Writing never replaces it with a regular file.
        const SafeFile::SaveOutcome saved = SafeFile::writeFileAtomically(path, "notebook");
        QVERIFY(!saved.ok);
        QCOMPARE(saved.error, reason);
        struct stat st;
        // stat follows the link, so for the device row this checks the target too. The /dev/null
        // check below then confirms the device itself was not replaced.
        QVERIFY(::stat(name.constData(), &st) == 0);
        QVERIFY(!S_ISREG(st.st_mode));
        struct stat devNull;
        QVERIFY(::stat("/dev/null", &devNull) == 0);
        QVERIFY(S_ISCHR(devNull.st_mode));
        if (socketFd >= 0)
            ::close(socketFd);
    }

    void folderRefusingNewFilesKeepsTheFileWhole()
    {
        const QString path = m_dir->filePath(QStringLiteral("Jottero.dat"));
        writeFile(path, "old and whole");
        SafeFile::SaveOutcome out;
        {
            // The refusal holds only inside this block. When the file system cannot impose it for
            // this user, for example when running as root, the test is skipped.
            const RefusingFolder refusing(m_dir->path());
            if (!refusing.active())
                QSKIP("This file system cannot make a folder refuse new files to this user");
            out = SafeFile::writeFileAtomically(path, QByteArray(5000, 'n'));
        }
        QVERIFY(!out.ok);
        // The text up to the parenthesis is fixed; what follows depends on the system's reason and
        // is not compared.
        QVERIFY2(out.error.startsWith(
                     QStringLiteral("the folder of Jottero.dat does not allow new files (")),
                 qPrintable(out.error));
        QCOMPARE(readAll(path), QByteArray("old and whole"));
    }

    void sizeLimitFailsWithTheSystemReason()
    {
        const QString path = m_dir->filePath(QStringLiteral("Jottero.dat"));
        writeFile(path, "old");
        SafeFile::SaveOutcome out;
        {
            // 5000 bytes against a 1000-byte limit makes the temporary file's write fail. The
            // limit is lifted at the end of the block, before the checks below.
            const FileSizeLimit limit(1000);
            out = SafeFile::writeFileAtomically(path, QByteArray(5000, 'n'));
        }
        QVERIFY(!out.ok);
        // The system's reason is wrapped in U+2068 and U+2069, the Unicode first-strong-isolate
        // and pop-directional-isolate marks, so it keeps its own text direction inside a message.
        QCOMPARE(out.error, QStringLiteral("\u2068File too large\u2069"));
        QCOMPARE(readAll(path), QByteArray("old"));
        // Neither the old contents nor the folder's listing may change: the failed temporary file
        // is gone.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList({ QStringLiteral("Jottero.dat") }));
    }

    void fullDiskFailsWithTheSystemReason()
    {
        const QString folder = m_dir->filePath(QStringLiteral("small"));
        // When the small file system cannot be mounted, the test is skipped; the size-limit test
        // covers the same failure path without root.
        const SmallDisk disk(folder, 64);
        if (!disk.mounted())
            QSKIP("Mounting a small file system needs root; the size limit test covers the rest");
        const QString path = folder + QStringLiteral("/Jottero.dat");
        writeFile(path, "old");
        // 200 KiB is written, more than the small file system can take.
        const SafeFile::SaveOutcome out
            = SafeFile::writeFileAtomically(path, QByteArray(200 * 1024, 'n'));
        QVERIFY(!out.ok);
        QCOMPARE(out.error, QStringLiteral("\u2068No space left on device\u2069"));
        QCOMPARE(readAll(path), QByteArray("old"));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                 QStringList({ QStringLiteral("Jottero.dat") }));
    }

    void onlyOurOwnOldLeftoversAreRemoved()
    {
        const QDir dir(m_dir->path());
        // dead is a process number no process can have; alive is the test's parent, which exists
        // while the test runs.
        const QString dead = QString::number(pidNoProcessHas());
        const QString alive = QString::number(::getppid());
        // Written by interrupted saves of an earlier run whose program is gone.
        const QStringList leftovers
            = { QStringLiteral(".Jottero.dat.") + dead + QStringLiteral(".a1B2c3D4.tmp"),
                QStringLiteral(".Jottero.dat.") + dead + QStringLiteral(".ZZZZZZZZ.tmp") };
        // The user's own files, and temporary files of a program that still runs.
        const QStringList kept = {
            QStringLiteral("Jottero.dat.other"),
            QStringLiteral("Jottero.dat.abc"),
            QStringLiteral("Jottero.dat.a1B2c3"),
            QStringLiteral("Jottero.dat.backup"),
            QStringLiteral("Jottero.dat.2024v1"),
            QStringLiteral("Jottero.dat.sync01"),
            QStringLiteral("Jottero.dat.ORIGIN"),
            QStringLiteral("Jottero.dat.XXXXXX"),
            QStringLiteral("Jottero.dat~.backup"),
            QStringLiteral("Notes.dat.a1B2c3"),
            QStringLiteral(".Jottero.dat.a1B2c3D4.tmp"),
            QStringLiteral(".Jottero.dat.") + alive + QStringLiteral(".a1B2c3D4.tmp"),
            QStringLiteral(".Jottero.dat.") + dead + QStringLiteral(".a1B2c3D4.tmp~"),
        };
        for (const QString &name : leftovers + kept) {
            writeFile(dir.filePath(name), name.toUtf8());
            // Every file is dated an hour back, so age alone cannot be why the kept ones stay.
            makeOld(dir.filePath(name));
        }
        QVERIFY(SafeFile::writeFileAtomically(dir.filePath(QStringLiteral("Jottero.dat")), "n").ok);
        QStringList expected = kept;
        expected << QStringLiteral("Jottero.dat");
        expected.sort();
        // Only the two leftovers are gone, and every kept file still holds its own name as its
        // contents.
        QCOMPARE(dir.entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
        for (const QString &name : kept)
            QCOMPARE(readAll(dir.filePath(name)), name.toUtf8());
    }

    // A save in progress of a program that has just ended its run (or whose file times are
    // late) is not taken for a leftover: only files last written before this run began go.
    void leftoversOfThisRunAreKept()
    {
        const QDir dir(m_dir->path());
        // The process number is dead, but the file is not dated back, so its time falls within
        // this run and it must stay.
        const QString fresh = QStringLiteral(".Jottero.dat.") + QString::number(pidNoProcessHas())
            + QStringLiteral(".q1w2e3r4.tmp");
        writeFile(dir.filePath(fresh), "in progress");
        QVERIFY(SafeFile::writeFileAtomically(dir.filePath(QStringLiteral("Jottero.dat")), "n").ok);
        QCOMPARE(readAll(dir.filePath(fresh)), QByteArray("in progress"));
    }

    void temporaryNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ours");
        // Accepted names are: a dot, the exact data file name, a dot, a decimal process number
        // other than 0, a dot, exactly eight ASCII letters or digits, then .tmp with nothing
        // after. Each rejected row breaks one of these.
        QTest::newRow("ours") << ".Jottero.dat.4242.Zz09aQbc.tmp" << true;
        QTest::newRow("one-digit process") << ".Jottero.dat.7.Zz09aQbc.tmp" << true;
        QTest::newRow("not hidden") << "Jottero.dat.4242.Zz09aQbc.tmp" << false;
        QTest::newRow("seven letters") << ".Jottero.dat.4242.Zz09aQb.tmp" << false;
        QTest::newRow("nine letters") << ".Jottero.dat.4242.Zz09aQbcd.tmp" << false;
        QTest::newRow("no process") << ".Jottero.dat..Zz09aQbc.tmp" << false;
        QTest::newRow("process zero") << ".Jottero.dat.0.Zz09aQbc.tmp" << false;
        QTest::newRow("letters for process") << ".Jottero.dat.42a.Zz09aQbc.tmp" << false;
        QTest::newRow("punctuation") << ".Jottero.dat.4242.Zz_9aQbc.tmp" << false;
        QTest::newRow("other ending") << ".Jottero.dat.4242.Zz09aQbc.tmp~" << false;
        QTest::newRow("another file") << ".Jottero.daX.4242.Zz09aQbc.tmp" << false;
        QTest::newRow("previous version's") << ".Jottero.dat~.4242.Zz09aQbc.tmp" << false;
        QTest::newRow("old six letters") << "Jottero.dat.Zz09aQ" << false;
        QTest::newRow("backup") << "Jottero.dat.backup" << false;
        QTest::newRow("year") << "Jottero.dat.2024v1" << false;
        QTest::newRow("sync") << "Jottero.dat.sync01" << false;
        QTest::newRow("capitals") << "Jottero.dat.ORIGIN" << false;
        QTest::newRow("kept other version") << "Jottero.dat.other" << false;
    }

    void temporaryNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, ours);
        QCOMPARE(SafeFile::isTemporaryName(name, QStringLiteral("Jottero.dat")), ours);
    }

    // The files a save makes while it runs have the name the clean-up recognises.
    void savesMakeTemporaryFilesOfThatName()
    {
        const QString path = m_dir->filePath(QStringLiteral("Jottero.dat"));
        writeFile(path, "old");
        QStringList seen;
        // writeFileAtomically calls this while its temporary file exists; the listing taken then
        // shows what a save leaves on disk mid-way. QDir::System also lists entries that are not
        // regular files.
        const auto produce = [&](const SafeFile::Sink &sink) {
            seen = QDir(m_dir->path())
                       .entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
            return sink("new");
        };
        // The third argument names where the previous version is kept, which is why Jottero.dat~
        // exists after the save.
        QVERIFY(SafeFile::writeFileAtomically(path, produce, path + QLatin1Char('~')).ok);
        // At that moment the folder holds only the temporary file, which sorts first because of
        // its leading dot, and the old data file; the previous version is not there yet.
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen.at(1), QStringLiteral("Jottero.dat"));
        qint64 pid = 0;
        QVERIFY2(SafeFile::isTemporaryName(seen.at(0), QStringLiteral("Jottero.dat"), &pid),
                 qPrintable(seen.at(0)));
        // The process number in the temporary name is this process's own, which is what lets the
        // clean-up spare the files of a program that still runs.
        QCOMPARE(pid, qint64(::getpid()));
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 QStringList({ QStringLiteral("Jottero.dat"), QStringLiteral("Jottero.dat~") }));
    }

    void stampSeesAnotherProgramsChange_data()
    {
        QTest::addColumn<QString>("change");
        // Each row changes the file so that a check on size alone, or on time alone, would miss
        // it.
        QTest::newRow("rewritten in place, same size") << "inplace";
        QTest::newRow("replaced by a new file") << "replace";
        QTest::newRow("grown") << "grow";
    }

    void stampSeesAnotherProgramsChange()
    {
        QFETCH(QString, change);
        const QString path = m_dir->filePath(QStringLiteral("Jottero.dat"));
        const SafeFile::SaveOutcome saved = SafeFile::writeFileAtomically(path, "version 1");
        QVERIFY(saved.ok);
        QCOMPARE(SafeFile::stampOf(path), saved.stamp);
        const QByteArray name = QFile::encodeName(path);
        if (change == QLatin1String("inplace")) {
            writeFile(path, "version 2");
            // Same size; a clock that did not move on would hide the rewrite, so it is moved.
            const timespec times[2] = { { 0, UTIME_OMIT }, { saved.stamp.mtimeSec + 5, 0 } };
            QVERIFY(::utimensat(AT_FDCWD, name.constData(), times, 0) == 0);
        } else if (change == QLatin1String("replace")) {
            const QString other = m_dir->filePath(QStringLiteral("other"));
            writeFile(other, "version 1");
            // The new file has the same bytes and the exact modification time of the saved one, so
            // the stamp must tell the two files apart by more than size and time.
            const timespec times[2]
                = { { 0, UTIME_OMIT }, { saved.stamp.mtimeSec, saved.stamp.mtimeNsec } };
            QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(other).constData(), times, 0) == 0);
            QVERIFY(::rename(QFile::encodeName(other).constData(), name.constData()) == 0);
        } else {
            // This row changes only the size; the time may well stay the same.
            writeFile(path, "version 1 and more");
        }
        QVERIFY(SafeFile::stampOf(path) != saved.stamp);
    }

    void visibleOneLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // Markup is left as it is; only characters that would break or hide a line are shown as
        // escapes.
        QTest::newRow("plain") << "a <b>b</b>"
                               << "a <b>b</b>";
        QTest::newRow("line ends") << "a\r\nb\nc"
                                   << "a\\r\\nb\\nc";
        QTest::newRow("nul and others")
            << QString::fromUtf16(u"a\0b\x01\x1b\x7f\t", 7) << "a\\0b\\x01\\x1b\\x7f\\t";
        QTest::newRow("unicode line separator") << QString(QChar(0x2028)) << "\\u2028";
        // Text longer than the limit is cut to 300 characters and marked with "...": 400 x become
        // 300 x followed by "...".
        QTest::newRow("long") << QString(400, QLatin1Char('x'))
                              << QString(300, QLatin1Char('x')) + QStringLiteral("...");
    }

    void visibleOneLine()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(::visibleOneLine(text), shown);
    }

private:
    // A new folder for each test function and data row; it is removed at cleanup.
    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_GUILESS_MAIN(TestSafeFile)
#include "tst_safefile.moc"
