// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Loading the data file: the bytes read whole from any offset, a large file read into memory
// advised for huge pages that the texts then share, and a reload of the file just saved (or a
// start on the file the base holds) that does not write the base for merging again.
#include "core/notebook/DataFile.h"
#include "core/notebook/FileBytes.h"
#include "core/notebook/MergeBase.h"
#include "core/notebook/NotebookStore.h"
#include "core/operations/FakeWindowPort.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &c : bytes)
        c = char(random.bounded(256));
    return bytes;
}

// A notebook file of one group whose single task text is `chars` letters long.
QByteArray notebookOfSize(qsizetype chars)
{
    QByteArray text(chars, 'x');
    for (qsizetype i = 0; i < chars; i += 61)
        text[i] = '\n';
    return "1,\"MS Sans Serif\",10,#FALSE#,#FALSE#,0,0\r\n1,\"Group 1\",1\r\n\"Task 1\","
           "#1962-01-01#,\""
        + text + "\"\r\n";
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The flags the kernel lists for the mapping that holds `address`, from /proc/self/smaps.
QByteArray mappingFlags(const void *address)
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return {};
    const auto at = quintptr(address);
    bool inside = false;
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        const qsizetype dash = line.indexOf('-');
        const qsizetype space = line.indexOf(' ');
        if (dash > 0 && space > dash && line.at(space - 1) != ':') {
            bool ok1 = false;
            bool ok2 = false;
            const quintptr from = line.left(dash).toULongLong(&ok1, 16);
            const quintptr to = line.mid(dash + 1, space - dash - 1).toULongLong(&ok2, 16);
            inside = ok1 && ok2 && from <= at && at < to;
        } else if (inside && line.startsWith("VmFlags:")) {
            return line.mid(8).trimmed();
        }
    }
    return {};
}

struct FileStamp
{
    ino_t inode = 0;
    qint64 mtimeNs = -1;
    bool operator==(const FileStamp &) const = default;
};

FileStamp stampOf(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return { st.st_ino, qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec };
}

} // namespace

class TestFileLoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void wholeFileFromAnyOffset_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("offset");
        QTest::newRow("empty") << 0 << 0;
        QTest::newRow("one byte") << 1 << 0;
        QTest::newRow("one byte, read from its end") << 1 << 1;
        QTest::newRow("a piece less than a page") << 4095 << 0;
        QTest::newRow("just below a huge page") << 2 * 1024 * 1024 - 1 << 0;
        QTest::newRow("several huge pages and an odd rest") << 5 * 1024 * 1024 + 17 << 0;
        QTest::newRow("several huge pages from an odd offset") << 5 * 1024 * 1024 + 17 << 3001;
        QTest::newRow("offset past the end") << 100 << 200;
    }

    void wholeFileFromAnyOffset()
    {
        QFETCH(int, size);
        QFETCH(int, offset);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bytes"));
        const QByteArray bytes = randomBytes(size, quint32(size + offset));
        writeFile(path, bytes);
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(fd >= 0);
        QByteArray read = "left as it was";
        QVERIFY(FileBytes::readFrom(fd, offset, read));
        // The file offset is not moved.
        QCOMPARE(::lseek(fd, 0, SEEK_CUR), off_t(0));
        ::close(fd);
        QCOMPARE(read.size(), qMax(0, size - offset));
        QVERIFY(read == bytes.mid(offset));
    }

    void aFailedReadLeavesTheBufferAsItWas()
    {
        QTemporaryDir dir;
        // A folder opens but cannot be read.
        const int fd = ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(fd >= 0);
        QByteArray read = "left as it was";
        QVERIFY(!FileBytes::readFrom(fd, 0, read));
        ::close(fd);
        QCOMPARE(read, QByteArray("left as it was"));
    }

    void aLargeFileIsReadIntoHugePageMemoryTheTextsShare()
    {
        QFile setting(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
        if (!setting.open(QIODevice::ReadOnly) || setting.readAll().contains("[never]"))
            QSKIP("this kernel gives no huge pages");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Jottero.dat"));
        const QByteArray bytes = notebookOfSize(12 * 1024 * 1024);
        writeFile(path, bytes);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        Notebook nb;
        QString error;
        QVERIFY2(DataFile::read(file, nb, &error), qPrintable(error));
        QCOMPARE(file.pos(), file.size());
        // The text is the file's bytes, not a copy of them.
        const StoredText::SharedUtf8 shared = nb.storedTaskText(1, 1).sharedUtf8();
        QCOMPARE(shared.buffer.size(), bytes.size());
        QVERIFY(shared.buffer == bytes);
        // The middle of the buffer lies in a mapping advised for huge pages ("hg").
        const char *middle = shared.buffer.constData() + shared.buffer.size() / 2;
        const QByteArray flags = mappingFlags(middle);
        QVERIFY2(!flags.isEmpty(), "the buffer's mapping is not listed");
        QVERIFY2(flags.split(' ').contains("hg"), flags.constData());
        // And it reads as the same notebook as the bytes themselves.
        Notebook fromBytes;
        QVERIFY(DataFile::read(bytes, fromBytes, &error));
        QCOMPARE(DataFile::write(nb), DataFile::write(fromBytes));
    }

    void aReloadOfTheSavedFileDoesNotWriteTheBaseAgain()
    {
        OperationScene scene;
        QVERIFY(scene.isReady());
        QTemporaryDir state;
        const QString dataFile = QDir(scene.folder()).filePath(QString::fromLatin1(DataFileName));
        const QString baseFile = state.filePath(QStringLiteral("merge-base/notebook.dat"));
        const QString earlier = baseFile + QStringLiteral(".earlier");
        writeFile(dataFile, notebookOfSize(1000));
        NotebookStore &store = scene.store;
        store.setMergeBase(MergeBase(baseFile));
        FakePort &port = scene.port;
        Notebook &nb = scene.nb;
        QVERIFY(store.LoadData(nb, port));
        QVERIFY(QFileInfo::exists(baseFile));
        nb.TaskText(1, 1) = QStringLiteral("changed");
        nb.contentChanged();
        QVERIFY(store.SaveData(nb, port));
        const FileStamp saved = stampOf(baseFile);
        const QStringList earlierAfterSave = QDir(earlier).entryList(QDir::Files);

        // Adding or deleting a group saves, then loads what it saved.
        QVERIFY(store.LoadData(nb, port));
        QCOMPARE(stampOf(baseFile), saved);
        QCOMPARE(QDir(earlier).entryList(QDir::Files), earlierAfterSave);
        // The base is that notebook all the same, in memory and in its file.
        QCOMPARE(DataFile::write(*store.mergeBase().recall()), DataFile::write(nb));
        QVERIFY(*MergeBase(baseFile).recall() == nb);

        // The next start after a clean end finds the base holding the file and leaves it.
        {
            NotebookStore next(dataFile);
            next.setMergeBase(MergeBase(baseFile));
            Notebook again;
            QVERIFY(next.LoadData(again, port));
            QCOMPARE(stampOf(baseFile), saved);
            QCOMPARE(QDir(earlier).entryList(QDir::Files), earlierAfterSave);
            QCOMPARE(DataFile::write(*next.mergeBase().recall()), DataFile::write(again));
        }

        // A file another program wrote is a new base, written out.
        QByteArray theirs = notebookOfSize(1000);
        theirs.replace("Group 1", "Theirs!");
        const QString temp = QDir(scene.folder()).filePath(QStringLiteral("their.tmp"));
        writeFile(temp, theirs);
        QVERIFY(
            ::rename(QFile::encodeName(temp).constData(), QFile::encodeName(dataFile).constData())
            == 0);
        QVERIFY(store.LoadData(nb, port));
        QCOMPARE(nb.GroupName(1), QStringLiteral("Theirs!"));
        QVERIFY(!(stampOf(baseFile) == saved));
        QCOMPARE(MergeBase(baseFile).recall()->GroupName(1), QStringLiteral("Theirs!"));
    }
};

QTEST_GUILESS_MAIN(TestFileLoad)
#include "tst_fileload.moc"
