// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Tests for the command line: help, version, bad options, and the folder whose notebook opens.
#include "core/platform/CommandLine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <memory>

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void apply_data();
    void apply();
    void userFolderIsCreatedWithItsParents();
    void groupAndTaskAreNoted_data();
    void groupAndTaskAreNoted();
    void userNotebookFolder_data();
    void userNotebookFolder();
    void versionText();

private:
    // Everything below the temporary folder, to show that a refused command line creates nothing.
    QStringList tree() const;

    // init changes the working folder, so the starting one is kept here and restored in cleanup.
    QString m_startDir;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestCommandLine::init()
{
    m_startDir = QDir::currentPath();
    // The temporary folder holds "work", "notes", "-dash", "data" and the plain file "afile".
    // XDG_DATA_HOME points at "data", and the test runs inside "work", so "../notes" and similar
    // arguments stay inside the temporary folder.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    const QDir dir(m_dir->path());
    QVERIFY(dir.mkpath(QStringLiteral("work")));
    QVERIFY(dir.mkpath(QStringLiteral("notes")));
    QVERIFY(dir.mkpath(QStringLiteral("-dash")));
    QVERIFY(dir.mkpath(QStringLiteral("data")));
    QFile file(dir.filePath(QStringLiteral("afile")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toLocal8Bit());
    QVERIFY(QDir::setCurrent(dir.filePath(QStringLiteral("work"))));
}

void TestCommandLine::cleanup()
{
    // The working folder is restored before the temporary folder is removed, so the removal does
    // not delete the folder the process is standing in.
    QDir::setCurrent(m_startDir);
    m_dir.reset();
    qunsetenv("XDG_DATA_HOME");
}

// Only two levels are listed: the entries of the temporary folder and their direct children.
// "data/Jottero" shows up, but anything inside it would not.
QStringList TestCommandLine::tree() const
{
    QStringList entries;
    QDir dir(m_dir->path());
    for (const QFileInfo &info :
         dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        entries << info.fileName();
        if (info.isDir()) {
            for (const QString &inner :
                 QDir(info.filePath())
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
                entries << info.fileName() + u'/' + inner;
        }
    }
    entries.sort();
    return entries;
}

void TestCommandLine::apply_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("code");
    // The notebook's folder handed back, relative to the temporary folder; empty when the
    // command line names none (the test runs in "work").
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("out"); // the start of what goes to stdout
    QTest::addColumn<QString>("err"); // the start of what goes to stderr

    // A code of 0 means the program should exit successfully without opening anything, and 2 marks
    // a refused command line.
    const int Proceed = CommandLine::Proceed;
    const QString usage = QStringLiteral("Usage: jottero [options] [folder]\n");
    auto row = [](const char *name, const QStringList &arguments, int code, const char *folder,
                  const QString &out, const QString &err) {
        QTest::newRow(name) << arguments << code << QString::fromUtf8(folder) << out << err;
    };

    row("no arguments: the current folder", {}, Proceed, "", {}, {});
    row("--help", { QStringLiteral("--help") }, 0, "", usage, {});
    row("-h", { QStringLiteral("-h") }, 0, "", usage, {});
    row("--version", { QStringLiteral("--version") }, 0, "", QStringLiteral("Jottero 2.0\n"), {});
    row("-v", { QStringLiteral("-v") }, 0, "", QStringLiteral("Jottero 2.0\n"), {});
    // With --help, the folder argument is never checked.
    row("help wins over a folder", { QStringLiteral("--help"), QStringLiteral("../notes") }, 0, "",
        usage, {});
    row("unknown long option", { QStringLiteral("--bogus") }, 2, "", {},
        QStringLiteral("jottero: Unknown option 'bogus'.\n\n") + usage);
    row("unknown short option", { QStringLiteral("-x") }, 2, "", {},
        QStringLiteral("jottero: Unknown option 'x'.\n\n") + usage);
    // An unknown option is reported before --version prints, so stdout stays empty.
    row("unknown option beside --version",
        { QStringLiteral("--version"), QStringLiteral("--bogus") }, 2, "", {},
        QStringLiteral("jottero: Unknown option 'bogus'."));
    // -platform and its value are treated as unknown options of the program's own parser.
    row("a Qt option is not ours", { QStringLiteral("-platform"), QStringLiteral("xcb") }, 2, "",
        {}, QStringLiteral("jottero: Unknown option"));
    row("relative folder", { QStringLiteral("../notes") }, Proceed, "notes", {}, {});
    // "." comes back as the absolute path of "work", not as ".".
    row("the current folder named", { QStringLiteral(".") }, Proceed, "work", {}, {});
    // "--" ends the options, so "../-dash" is taken as a folder.
    row("folder named like an option, after --",
        { QStringLiteral("--"), QStringLiteral("../-dash") }, Proceed, "-dash", {}, {});
    row("missing folder", { QStringLiteral("../nothere") }, 2, "", {},
        QStringLiteral("jottero: no such folder: ../nothere\n"));
    // An empty argument gets the missing-folder message, with nothing after the colon.
    row("empty folder name", { QString() }, 2, "", {},
        QStringLiteral("jottero: no such folder: \n"));
    row("a file is no folder", { QStringLiteral("../afile") }, 2, "", {},
        QStringLiteral("jottero: not a folder: ../afile\n"));
    row("two folders", { QStringLiteral("../notes"), QStringLiteral("../notes") }, 2, "", {},
        QStringLiteral("jottero: only one folder can be given\n\n") + usage);
    row("--user with a folder", { QStringLiteral("--user"), QStringLiteral("../notes") }, 2, "", {},
        QStringLiteral("jottero: --user opens its own folder; give no folder with it\n\n") + usage);
    // --user resolves to XDG_DATA_HOME plus "Jottero", which here is "data/Jottero".
    row("--user", { QStringLiteral("--user") }, Proceed, "data/Jottero", {}, {});
    row("-u", { QStringLiteral("-u") }, Proceed, "data/Jottero", {}, {});
    const int Remind = CommandLine::Remind;
    row("--remind: the current folder", { QStringLiteral("--remind") }, Remind, "", {}, {});
    row("--remind with a folder", { QStringLiteral("--remind"), QStringLiteral("../notes") },
        Remind, "notes", {}, {});
    // The order of --user and --remind does not matter.
    row("--remind --user", { QStringLiteral("--user"), QStringLiteral("--remind") }, Remind,
        "data/Jottero", {}, {});
    row("--task without --group", { QStringLiteral("--task"), QStringLiteral("T") }, 2, "", {},
        QStringLiteral("jottero: --task needs --group\n\n") + usage);
    row("--group with a folder",
        { QStringLiteral("--group=G"), QStringLiteral("--task=T"), QStringLiteral("../notes") },
        Proceed, "notes", {}, {});
    // Only the start of the parser's message is pinned down.
    row("--group without a value", { QStringLiteral("--group") }, 2, "", {},
        QStringLiteral("jottero: Missing value after '--group'."));
    row("--remind with a missing folder",
        { QStringLiteral("--remind"), QStringLiteral("../nothere") }, 2, "", {},
        QStringLiteral("jottero: no such folder: ../nothere\n"));
}

void TestCommandLine::apply()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    QFETCH(QString, folder);
    QFETCH(QString, out);
    QFETCH(QString, err);

    const QStringList before = tree();
    QString outText;
    QString errText;
    QTextStream outStream(&outText);
    QTextStream errStream(&errText);
    // The out value starts as a non-empty string, so the check below shows that apply overwrites
    // it and clears it when no folder applies.
    QString notebookFolder = QStringLiteral("stale");
    // A null TaskToShow pointer is passed here, and the return value is compared as a plain int.
    QCOMPARE(CommandLine::apply(arguments, outStream, errStream, nullptr, &notebookFolder), code);
    // Expected folders are absolute paths under the temporary folder.
    QCOMPARE(notebookFolder, folder.isEmpty() ? QString() : QDir(m_dir->path()).filePath(folder));
    // The folder is handed back, never entered.
    QCOMPARE(QDir::currentPath(), QDir(m_dir->path()).filePath(QStringLiteral("work")));
    QVERIFY2(outText.startsWith(out), qPrintable(outText));
    QVERIFY2(errText.startsWith(err), qPrintable(errText));
    QCOMPARE(outText.isEmpty(), out.isEmpty());
    QCOMPARE(errText.isEmpty(), err.isEmpty());
    // Whenever usage is printed, it must mention --user.
    if (!out.isEmpty() && out.startsWith(u"Usage"))
        QVERIFY(outText.contains(u"--user"));

    // Only the per-user notebook's folder may appear, and no notebook file anywhere.
    QStringList expected = before;
    // Only the --user rows may add an entry, and that entry is "data/Jottero".
    if (folder == u"data/Jottero") {
        expected << QStringLiteral("data/Jottero");
        expected.sort();
    }
    QCOMPARE(tree(), expected);
}

void TestCommandLine::userFolderIsCreatedWithItsParents()
{
    const QString dataHome = m_dir->path() + QStringLiteral("/deep/down/share");
    // This overrides the value set in init with a chain of folders that do not exist yet. cleanup
    // unsets it again.
    qputenv("XDG_DATA_HOME", dataHome.toLocal8Bit());
    QString text;
    QTextStream stream(&text);
    QString notebookFolder;
    // One stream takes both stdout and stderr, so the empty check below covers both.
    QCOMPARE(
        CommandLine::apply({ QStringLiteral("--user") }, stream, stream, nullptr, &notebookFolder),
        CommandLine::Proceed);
    QCOMPARE(notebookFolder, dataHome + QStringLiteral("/Jottero"));
    // The folder must hold no entries, so --user writes no notebook file into it.
    QVERIFY(QDir(dataHome + QStringLiteral("/Jottero")).isEmpty());
    QVERIFY(text.isEmpty());
}

void TestCommandLine::userNotebookFolder_data()
{
    QTest::addColumn<QString>("xdgDataHome");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("expected");

    const QString home = QStringLiteral("/home/ann");
    // userNotebookFolder takes the environment value and the home folder as arguments, so no real
    // environment is read.
    QTest::newRow("set") << QStringLiteral("/srv/data") << home
                         << QStringLiteral("/srv/data/Jottero");
    // A trailing slash does not produce a doubled separator.
    QTest::newRow("trailing slash")
        << QStringLiteral("/srv/data/") << home << QStringLiteral("/srv/data/Jottero");
    QTest::newRow("unset") << QString() << home << QStringLiteral("/home/ann/.local/share/Jottero");
    // A relative value is treated like an unset one and falls back to home/.local/share.
    QTest::newRow("relative is ignored")
        << QStringLiteral("data") << home << QStringLiteral("/home/ann/.local/share/Jottero");
}

void TestCommandLine::userNotebookFolder()
{
    QFETCH(QString, xdgDataHome);
    QFETCH(QString, home);
    QFETCH(QString, expected);
    QCOMPARE(CommandLine::userNotebookFolder(xdgDataHome, home), expected);
}

void TestCommandLine::versionText()
{
    // Both strings must match exactly.
    QCOMPARE(CommandLine::versionText(), QStringLiteral("Jottero 2.0"));
    QCOMPARE(CommandLine::applicationId(), QStringLiteral("jottero"));
}

void TestCommandLine::groupAndTaskAreNoted_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("task");
    QTest::newRow("none") << QStringList() << QString() << QString();
    QTest::newRow("both, separate values")
        << QStringList { QStringLiteral("--group"), QStringLiteral("Home"),
                         QStringLiteral("--task"), QStringLiteral("Taxes") }
        << QStringLiteral("Home") << QStringLiteral("Taxes");
    // After "=", values that look like options are kept literally, including a blank inside.
    QTest::newRow("names like options, with =")
        << QStringList { QStringLiteral("--group=-x y"), QStringLiteral("--task=--task") }
        << QStringLiteral("-x y") << QStringLiteral("--task");
    QTest::newRow("group only") << QStringList { QStringLiteral("--group=G") }
                                << QStringLiteral("G") << QString();
}

void TestCommandLine::groupAndTaskAreNoted()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, group);
    QFETCH(QString, task);
    QString text;
    QTextStream stream(&text);
    // Both fields start out stale, so the "none" row shows that apply clears them to empty.
    CommandLine::TaskToShow show { QStringLiteral("stale"), QStringLiteral(" stale") };
    // No folder pointer is passed here.
    QCOMPARE(CommandLine::apply(arguments, stream, stream, &show), CommandLine::Proceed);
    QCOMPARE(show.group, group);
    QCOMPARE(show.task, task);
    QVERIFY(text.isEmpty());
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
