// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Conflict copies are told by the names sync engines give them, and nothing else is; the base of
// a merge is kept in the state folder, never beside the notebook.
#include "core/notebook/ConflictCopies.h"
#include "core/notebook/DataFile.h"
#include "core/notebook/MergeBase.h"
#include "core/notebook/Notebook.h"
#include "core/notebook/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Qt test class for conflict copies: name recognition, finding copies in a folder, and where and
// how MergeBase keeps the base notebook of a merge and its earlier bases.
class TestConflictCopies : public QObject
{
    Q_OBJECT

private slots:
    // One positive row per sync engine's naming scheme. The negative rows show that the check
    // takes only a file name, yet refuses the same pattern on another notebook's name. A
    // syncthing-style name with a three-character device part is refused while seven characters
    // pass. A wrong extension or the hidden temporary-file name is refused too.
    void names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("copy");
        QTest::newRow("syncthing")
            << QStringLiteral("Jottero.sync-conflict-20261213-101010-ABCDEFG.dat") << true;
        QTest::newRow("nextcloud")
            << QStringLiteral("Jottero (conflicted copy 2026-12-13 101010).dat") << true;
        QTest::newRow("dropbox") << QStringLiteral(
            "Jottero (Laptop's conflicted copy 2026-12-13).dat")
                                 << true;
        QTest::newRow("dropbox numbered")
            << QStringLiteral("Jottero (Laptop's conflicted copy 2026-12-13) (1).dat") << true;
        QTest::newRow("owncloud") << QStringLiteral("Jottero_conflict-20261213-101010.dat") << true;
        QTest::newRow("seafile") << QStringLiteral(
            "Jottero (SFConflict me@example.com 2026-12-13-10-10-10).dat")
                                 << true;
        QTest::newRow("the notebook") << QStringLiteral("Jottero.dat") << false;
        // Names that differ from the notebook only by a suffix or an ordinary word ("copy") are
        // not conflict copies.
        QTest::newRow("previous") << QStringLiteral("Jottero.dat~") << false;
        QTest::newRow("other") << QStringLiteral("Jottero.dat.other") << false;
        QTest::newRow("a person's copy") << QStringLiteral("Jottero copy.dat") << false;
        QTest::newRow("another notebook")
            << QStringLiteral("Notes.sync-conflict-20261213-101010-ABCDEFG.dat") << false;
        QTest::newRow("short device id")
            << QStringLiteral("Jottero.sync-conflict-20261213-101010-ABC.dat") << false;
        QTest::newRow("other extension")
            << QStringLiteral("Jottero (conflicted copy 2026-12-13 101010).txt") << false;
        QTest::newRow("temporary file") << QStringLiteral(".Jottero.dat.123.abcdefgh.tmp") << false;
    }

    void names()
    {
        QFETCH(QString, name);
        QFETCH(bool, copy);
        QCOMPARE(ConflictCopies::isConflictCopy(name), copy);
    }

    void findsOnlyCopies()
    {
        QTemporaryDir dir;
        // Four files are created, two of them conflict copies. The non-copies include the notebook
        // itself and a name with a suffix.
        const QStringList names { QStringLiteral("Jottero.dat"),
                                  QStringLiteral("Jottero (conflicted copy 2026-12-13 101010).dat"),
                                  QStringLiteral(
                                      "Jottero.sync-conflict-20261213-101010-ABCDEFG.dat"),
                                  QStringLiteral("Jottero.dat.other") };
        for (const QString &name : names) {
            QFile f(dir.filePath(name));
            // Opening for writing creates an empty file; contents are irrelevant because detection
            // goes by name alone.
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // The comparison is order-sensitive. find must return full paths in this order, which is
        // also the byte order of the two names (space before full stop).
        QCOMPARE(ConflictCopies::find(dir.path()),
                 (QStringList { dir.filePath(names.at(1)), dir.filePath(names.at(2)) }));
    }

    void baseKeptInStateFolder()
    {
        QTemporaryDir state;
        QTemporaryDir folder;
        const QString dataFile = folder.filePath(QStringLiteral("Jottero.dat"));
        // fileFor maps a state folder and a data file path to a file under merge-base/ in that
        // state folder.
        const QString file = MergeBase::fileFor(state.path(), dataFile);
        QVERIFY(file.startsWith(state.path() + QStringLiteral("/merge-base/")));
        // One notebook, one base, also through a link to its folder.
        QVERIFY(QFile::link(folder.path(), state.filePath(QStringLiteral("link"))));
        QCOMPARE(
            MergeBase::fileFor(state.path(), state.filePath(QStringLiteral("link/Jottero.dat"))),
            file);
        Notebook nb;
        QString error;
        QVERIFY(DataFile::read(DataFile::defaultContents(), nb, &error));
        // Changing a group name makes the remembered notebook differ from the default, so recall
        // cannot pass by returning defaults.
        nb.GroupName(1) = QStringLiteral("Remembered");
        // remember returns an error text; an empty one means the base was stored.
        QVERIFY(MergeBase(file).remember(nb).isEmpty());
        // The folder of the notebook holds nothing new.
        QCOMPARE(
            QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList());
        const std::optional<Notebook> recalled = MergeBase(file).recall();
        QVERIFY(recalled);
        // Notebooks are compared through their written bytes here.
        QCOMPARE(DataFile::write(*recalled), DataFile::write(nb));
        // recall on a base file that does not exist gives an empty optional.
        QVERIFY(!MergeBase(state.filePath(QStringLiteral("none"))).recall());
    }

    // After a save the base is the saved file itself, linked, not a second copy; a program that
    // rewrites the data file in place would change that base with it, so such a base is not
    // used any more, while one whose file was replaced by a rename (as every save does) stays.
    void baseLinkedToTheSavedFile()
    {
        QTemporaryDir state;
        QTemporaryDir folder;
        const QString dataFile = folder.filePath(QStringLiteral("Jottero.dat"));
        const QString file = MergeBase::fileFor(state.path(), dataFile);
        Notebook nb;
        QString error;
        QVERIFY(DataFile::read(DataFile::defaultContents(), nb, &error));
        // Each save writes the data file atomically and remembers the notebook with the new file's
        // stamp. The matching inode then shows the base is a hard link to the saved file, not a
        // copy.
        const auto save = [&](const QString &name) {
            nb.GroupName(1) = name;
            const SafeFile::SaveOutcome saved
                = SafeFile::writeFileAtomically(dataFile, DataFile::write(nb));
            QVERIFY(saved.ok);
            MergeBase base(file);
            QVERIFY(base.remember(nb, dataFile, saved.stamp).isEmpty());
            QCOMPARE(SafeFile::stampOf(file).inode, SafeFile::stampOf(dataFile).inode);
        };
        save(QStringLiteral("First"));
        QVERIFY(MergeBase(file).isLinkTo(SafeFile::stampOf(dataFile)));
        QVERIFY(MergeBase(file).fileHolds(nb));
        QCOMPARE(MergeBase(file).recall()->GroupName(1), QStringLiteral("First"));
        // The short wait gives the second base a different moment; earlier bases are named by
        // their moments.
        QTest::qWait(2);
        save(QStringLiteral("Second"));
        // The first base went among the earlier ones and still holds its notebook.
        QCOMPARE(MergeBase(file).earlier().size(), 1);
        QCOMPARE(MergeBase(file).earlier().at(0).GroupName(1), QStringLiteral("First"));
        QCOMPARE(MergeBase(file).recall()->GroupName(1), QStringLiteral("Second"));

        // Another program writes into the data file itself.
        QFile inPlace(dataFile);
        // Truncating and writing through the same path keeps the inode. The base, linked to that
        // inode, now holds the other program's bytes, and recall refuses it.
        QVERIFY(inPlace.open(QIODevice::WriteOnly | QIODevice::Truncate));
        Notebook other = nb;
        other.GroupName(1) = QStringLiteral("Theirs");
        QVERIFY(inPlace.write(DataFile::write(other)) > 0);
        inPlace.close();
        QVERIFY(!MergeBase(file).recall());
        QVERIFY(!MergeBase(file).isLinkTo(SafeFile::stampOf(dataFile)));
        QVERIFY(!MergeBase(file).fileHolds(nb));
        QVERIFY(!MergeBase(file).fileHolds(other));
        // The earlier base is a separate file, so writing in place does not touch it.
        QCOMPARE(MergeBase(file).earlier().at(0).GroupName(1), QStringLiteral("First"));

        // A base that cannot be linked (no such file any more) is written as a copy.
        QVERIFY(QFile::remove(dataFile));
        // A stamp that claims existence but names no real inode: the link cannot be made, so
        // remember falls back to writing a copy. The copy then holds the notebook without being
        // linked to anything.
        SafeFile::Stamp gone;
        gone.exists = true;
        MergeBase base(file);
        QVERIFY(base.remember(nb, dataFile, gone).isEmpty());
        QCOMPARE(MergeBase(file).recall()->GroupName(1), QStringLiteral("Second"));
        QVERIFY(MergeBase(file).fileHolds(nb));
        QVERIFY(!MergeBase(file).isLinkTo(SafeFile::stampOf(file)));
    }

    void earlierBasesNewestFirst_data()
    {
        QTest::addColumn<bool>("onDisk");
        QTest::newRow("state folder") << true;
        QTest::newRow("memory") << false;
    }

    // The same check runs against a base on disk and one kept only in memory. An empty path
    // selects memory.
    void earlierBasesNewestFirst()
    {
        QFETCH(bool, onDisk);
        QTemporaryDir state;
        MergeBase base(onDisk ? MergeBase::fileFor(state.path(),
                                                   state.filePath(QStringLiteral("x/Jottero.dat")))
                              : QString());
        Notebook nb;
        QString error;
        QVERIFY(DataFile::read(DataFile::defaultContents(), nb, &error));
        // KeptEarlier + 3 bases are remembered, named 0 up to KeptEarlier + 2. The last is the
        // current base. Of the rest only the newest KeptEarlier are kept, so 0 and 1 are dropped.
        for (int i = 0; i < MergeBase::KeptEarlier + 3; ++i) {
            nb.GroupName(1) = QString::number(i);
            QVERIFY(base.remember(nb).isEmpty());
            QTest::qWait(2); // distinct moments name the earlier ones
        }
        const QList<Notebook> earlier = base.earlier();
        QCOMPARE(earlier.size(), MergeBase::KeptEarlier);
        for (int i = 0; i < earlier.size(); ++i)
            QCOMPARE(earlier.at(i).GroupName(1), QString::number(MergeBase::KeptEarlier + 1 - i));
        QCOMPARE(base.recall()->GroupName(1), QString::number(MergeBase::KeptEarlier + 2));
    }
};

QTEST_GUILESS_MAIN(TestConflictCopies)
#include "tst_conflictcopies.moc"
