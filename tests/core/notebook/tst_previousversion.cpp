// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The previous version beside the data file: the notebook as the run started, or as it was just
// before a delete; ordinary saves leave it alone, and failed saves leave both files whole.
#include "core/notebook/DataFile.h"
#include "core/notebook/DiskFaults.h"
#include "core/notebook/NotebookStore.h"
#include "core/operations/FakeWindowPort.h"
#include "core/operations/GroupOperations.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

#include <sys/stat.h>

namespace {

// Returns the marker text "<missing>" when the file cannot be opened, so a missing file never
// compares equal to real notebook bytes, while two reads of the same missing file still compare
// equal.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A failed check here returns only from this helper; the calling test carries on, but QTest has
// already marked it failed.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Uses lstat, so a symbolic link reports its own inode rather than its target's; 0 means the path
// could not be examined. Equal inodes show that one file was kept by linking rather than copied.
ino_t inodeOf(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// The notebook every test starts from: a header row, then three groups (Alpha, Beta, Gamma), each
// followed by one task row, so TaskText(1..3, 1) exist and deleting one group leaves GroupCount at
// 2.
const QByteArray ThreeGroups = "3,\"MS Sans Serif\",10,#FALSE#,#FALSE#,0,0\r\n"
                               "1,\"Alpha\",1\r\n\"A\",#1962-01-01#,\"first\"\r\n"
                               "1,\"Beta\",1\r\n\"B\",#1962-01-01#,\"second\"\r\n"
                               "1,\"Gamma\",1\r\n\"C\",#1962-01-01#,\"third\"\r\n";

} // namespace

class TestPreviousVersion : public QObject
{
    Q_OBJECT

private slots:
    // Qt's test mode points QStandardPaths at test locations, so the run does not touch the user's
    // own paths.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Each test gets a new scene, writes ThreeGroups as the data file and loads it; loading alone
    // makes no previous version, as the first check of editsKeepTheVersionTheRunStartedFrom
    // confirms.
    void init()
    {
        m_scene = std::make_unique<OperationScene>();
        QVERIFY(m_scene->isReady());
        writeFile(here(DataFileName), ThreeGroups);
        QVERIFY(store().LoadData(book(), port()));
    }

    void cleanup() { m_scene.reset(); }

    // One save and five saves must give the same previous version; only the first save of a run
    // sets it.
    void editsKeepTheVersionTheRunStartedFrom_data()
    {
        QTest::addColumn<int>("saves");
        QTest::newRow("one save") << 1;
        QTest::newRow("five saves") << 5;
    }

    void editsKeepTheVersionTheRunStartedFrom()
    {
        QFETCH(int, saves);
        QVERIFY(!QFile::exists(here(PreviousFileName)));
        // Taken before any save, while the data file is still the one the run loaded.
        const ino_t started = inodeOf(here(DataFileName));
        for (int i = 1; i <= saves; ++i) {
            book().TaskText(1, 1) = QStringLiteral("edit %1").arg(i);
            QVERIFY(store().SaveData(book(), port()));
        }
        QCOMPARE(bytesOf(here(PreviousFileName)), ThreeGroups);
        QCOMPARE(bytesOf(here(DataFileName)), DataFile::write(book()));
        // The very file the run started from, linked, not copied.
        QCOMPARE(inodeOf(here(PreviousFileName)), started);
    }

    // Comparing the inode and the nanosecond part of the modification time shows the previous
    // version was neither replaced nor rewritten in place by the four later saves.
    void ordinarySavesNeverChangeIt()
    {
        book().TaskText(1, 1) = QStringLiteral("first edit");
        QVERIFY(store().SaveData(book(), port()));
        struct stat kept;
        QVERIFY(::stat(QFile::encodeName(here(PreviousFileName)).constData(), &kept) == 0);
        for (int i = 0; i < 4; ++i) {
            book().TaskText(2, 1) = QStringLiteral("more %1").arg(i);
            QVERIFY(store().SaveData(book(), port()));
        }
        struct stat now;
        QVERIFY(::stat(QFile::encodeName(here(PreviousFileName)).constData(), &now) == 0);
        QCOMPARE(now.st_ino, kept.st_ino);
        QCOMPARE(now.st_mtim.tv_nsec, kept.st_mtim.tv_nsec);
        QCOMPARE(bytesOf(here(PreviousFileName)), ThreeGroups);
    }

    // A second Notebook, port and store on the same path stand in for a later run of the program;
    // its first save must make the first run's final file the previous version.
    void aNewRunKeepsTheFileItStartedFrom()
    {
        book().TaskText(1, 1) = QStringLiteral("saved by the first run");
        QVERIFY(store().SaveData(book(), port()));
        const QByteArray endOfFirstRun = bytesOf(here(DataFileName));

        Notebook second;
        FakePort secondPort(second);
        NotebookStore secondStore(store().dataFile());
        QVERIFY(secondStore.LoadData(second, secondPort, secondPort));
        second.TaskText(1, 1) = QStringLiteral("saved by the second run");
        QVERIFY(secondStore.SaveData(second, secondPort, secondPort));
        QCOMPARE(bytesOf(here(PreviousFileName)), endOfFirstRun);
    }

    // Two ordinary saves first, so that the previous version (still ThreeGroups) differs from what
    // the delete should keep.
    void deletingAGroupKeepsTheVersionJustBefore()
    {
        book().TaskText(1, 1) = QStringLiteral("first edit");
        QVERIFY(store().SaveData(book(), port()));
        book().TaskText(3, 1) = QStringLiteral("last edit before the delete");
        QVERIFY(store().SaveData(book(), port()));
        const QByteArray beforeDelete = bytesOf(here(DataFileName));
        QCOMPARE(bytesOf(here(PreviousFileName)), ThreeGroups);

        // The fake port is given the same group, 2, that is passed to DeleteGroup.
        port().group = 2;
        DeleteGroup(book(), store(), port(), 2);
        QCOMPARE(book().GroupCount, qint16(2));
        QCOMPARE(bytesOf(here(PreviousFileName)), beforeDelete);
        QCOMPARE(bytesOf(here(DataFileName)), DataFile::write(book()));

        // Later ordinary saves leave it as the delete made it.
        book().TaskText(1, 1) = QStringLiteral("after the delete");
        QVERIFY(store().SaveData(book(), port()));
        QCOMPARE(bytesOf(here(PreviousFileName)), beforeDelete);
    }

    // A reset, like a delete, keeps the file as it was just before it, and must do so without
    // showing any message.
    void resettingKeepsTheVersionJustBefore()
    {
        book().TaskText(1, 1) = QStringLiteral("first edit");
        QVERIFY(store().SaveData(book(), port()));
        const QByteArray beforeReset = bytesOf(here(DataFileName));
        store().ResetNotebook(book(), port());
        QCOMPARE(book().GroupCount, qint16(1));
        QCOMPARE(bytesOf(here(PreviousFileName)), beforeReset);
        QVERIFY(port().messages.isEmpty());
    }

    // The first row has no previous version yet, since only init's load has run; the second has
    // one from the save made first.
    void failedSavesLeaveBothFilesWhole_data()
    {
        QTest::addColumn<bool>("deleting");
        QTest::newRow("first save of the run") << false;
        QTest::newRow("save of a delete") << true;
    }

    void failedSavesLeaveBothFilesWhole()
    {
        QFETCH(bool, deleting);
        if (deleting) {
            book().TaskText(1, 1) = QStringLiteral("saved before");
            QVERIFY(store().SaveData(book(), port()));
        }
        // In the first row this may be the "<missing>" marker, which must still be what is read
        // afterwards.
        const QByteArray file = bytesOf(here(DataFileName));
        const QByteArray previous = bytesOf(here(PreviousFileName));
        book().TaskText(2, 1) = QString(8000, QLatin1Char('x'));
        {
            // The limit is held only for this block. Under it, the 8000-character task text makes
            // the new file too large to write.
            const FileSizeLimit limit(1024);
            if (deleting)
                DeleteGroup(book(), store(), port(), 3);
            else
                QVERIFY(!store().SaveData(book(), port()));
        }
        // Exactly one question reports the failure. The file count then shows no temporary file
        // was left behind: only Jottero.dat without a previous version, or Jottero.dat and
        // Jottero.dat~ with one.
        QCOMPARE(port().questions.size(), 1);
        QCOMPARE(bytesOf(here(DataFileName)), file);
        QCOMPARE(bytesOf(here(PreviousFileName)), previous);
        QCOMPARE(QDir(m_scene->folder())
                     .entryList({ QStringLiteral("Jottero.dat*") }, QDir::Files | QDir::Hidden)
                     .size(),
                 deleting ? 2 : 1);
    }

    void aPreviousVersionThatCannotBeReplacedFailsTheSave()
    {
        // Something that is no file stands in the way: the save says so and changes nothing.
        QVERIFY(QDir(m_scene->folder()).mkdir(here(PreviousFileName)));
        book().TaskText(1, 1) = QStringLiteral("typed");
        QVERIFY(!store().SaveData(book(), port()));
        QCOMPARE(port().questions.size(), 1);
        QVERIFY2(port().questions.first().startsWith(
                     QStringLiteral("The program cannot save changes becouse the previous "
                                    "version cannot be kept as Jottero.dat~ (")),
                 qPrintable(port().questions.first()));
        // The data file keeps the loaded bytes, the folder is left where it was, and no other
        // file, temporary or otherwise, remains.
        QCOMPARE(bytesOf(here(DataFileName)), ThreeGroups);
        QVERIFY(QFileInfo(here(PreviousFileName)).isDir());
        QCOMPARE(QDir(m_scene->folder()).entryList(QDir::Files | QDir::Hidden),
                 QStringList({ QStringLiteral("Jottero.dat") }));
    }

private:
    // These accessors reach into m_scene, so they are valid only between init and cleanup.
    Notebook &book() { return m_scene->nb; }
    FakePort &port() { return m_scene->port; }
    NotebookStore &store() { return m_scene->store; }
    // A file in the scene's folder.
    QString here(const char *name) const
    {
        return QDir(m_scene->folder()).filePath(QString::fromLatin1(name));
    }

    // Made anew by init and destroyed by cleanup for each test function and data row.
    std::unique_ptr<OperationScene> m_scene;
};

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestPreviousVersion)
#include "tst_previousversion.moc"
