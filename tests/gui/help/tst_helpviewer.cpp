// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The help viewer: where it finds the file, what it says when it cannot, links, history and
// find, and the Help menu's Contents on the real main window.
#include "core/help/ContainedResources.h"
#include "core/help/HelpLookup.h"
#include "gui/dialogs/HelpContents.h"
#include "gui/help/HelpViewer.h"
#include "gui/help/WaitingWriter.h"
#include "gui/mainwindow/MainWindowDriver.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

namespace {

// The line before the first heading is not a topic, so the contents list holds two entries. The
// links cover an inside target, a web address and a file URL. readsNothingBesideTheHelpFile swaps
// the word PICTURE for a file URL, and "needle" is the word the find test looks for.
const QByteArray SmallHelp = "Notes for whoever reads this as text.\n"
                             "# First topic {#first}\n"
                             "Go to [the second](#second) or [outside](https://example.org/x).\n"
                             "Also [a program](file:///bin/sh) and ![a picture](PICTURE).\n"
                             "# Second topic {#second}\n"
                             "The word needle is here.\nBack to [the first](#first).\n";

// WriteOnly truncates an existing file. The result is true only if the file opened and every byte
// was written.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Polls until instance() clears. On timeout QTRY_VERIFY returns from this helper, not from the
// test.
void closeViewer()
{
    if (HelpViewer *viewer = HelpViewer::instance()) {
        viewer->close();
        QTRY_VERIFY(!HelpViewer::instance());
    }
}

// Clicks the first link whose target is `href`, where it is drawn in the browser.
bool clickLink(QTextBrowser *browser, const QString &href)
{
    QTextDocument *doc = browser->document();
    // A fragment is a run of text with one format, so a link whose formatting stays the same
    // throughout is one fragment.
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().anchorHref() != href)
                continue;
            QTextCursor cursor(doc);
            // One past the fragment's start puts the cursor between the link's first and second
            // characters. The rectangle's centre then lies on the link, not on the boundary it
            // shares with the text before it.
            cursor.setPosition(fragment.position() + 1);
            const QPoint at = browser->cursorRect(cursor).center();
            // cursorRect is in viewport coordinates, so the click is sent to the viewport.
            QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, at);
            return true;
        }
    }
    // No fragment carries that target; callers wrap the call in QVERIFY so the test fails instead
    // of clicking nowhere.
    return false;
}

} // namespace

// Tests the help viewer against files written into three temporary places, and Help Contents on
// the real main window.
class TestHelpViewer : public QObject
{
    Q_OBJECT

private:
    // Made in initTestCase and kept for the whole run, holding the three places and the picture.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The places "current", "installed" and "beside", in the order handed to
    // setSearchFoldersForTesting; index 0 is tried first.
    QStringList m_places;
    // A 4 by 4 red PNG. readsNothingBesideTheHelpFile checks that the viewer's answer for it is
    // not red.
    QString m_picture;

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        for (const char *place : { "current", "installed", "beside" }) {
            m_places << m_dir->filePath(QString::fromLatin1(place));
            QVERIFY(QDir().mkpath(m_places.last()));
        }
        m_picture = m_dir->filePath(QStringLiteral("picture.png"));
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(m_picture));
    }

    // Removes only Small.hlp. Tests that write other names remove their own files.
    void cleanup()
    {
        closeViewer();
        HelpViewer::setSearchFoldersForTesting({});
        for (const QString &place : std::as_const(m_places))
            QFile::remove(place + QStringLiteral("/Small.hlp"));
    }

    // The notebook folder comes first, then an absolute share/jottero folder, then share/jottero
    // beside the program's bin folder (a program in /opt/j/bin gives /opt/j/share/jottero), then
    // the program's own folder. Without a notebook folder three places are left.
    void usualPlacesInOrder()
    {
        const QString notebookFolder = QStringLiteral("/somewhere/notes");
        const QStringList folders = HelpLookup::searchFolders(notebookFolder);
        QCOMPARE(folders.size(), 4);
        QCOMPARE(folders.at(0), notebookFolder);
        QVERIFY2(folders.at(1).endsWith(QStringLiteral("/share/jottero")),
                 qPrintable(folders.at(1)));
        QVERIFY(QDir::isAbsolutePath(folders.at(1)));
        // The data folder of a tree installed elsewhere, beside the program's bin folder.
        QCOMPARE(folders.at(2),
                 QDir::cleanPath(QCoreApplication::applicationDirPath()
                                 + QStringLiteral("/../share/jottero")));
        QCOMPARE(folders.at(3), QCoreApplication::applicationDirPath());
        // Without a notebook folder only the installed places are left, in the same order.
        QCOMPARE(HelpLookup::searchFolders(QString()), folders.mid(1));
    }

    void findsTheFileInEachPlace_data()
    {
        QTest::addColumn<int>("place");
        QTest::newRow("current folder") << 0;
        QTest::newRow("installed data folder") << 1;
        QTest::newRow("beside the program") << 2;
    }

    void findsTheFileInEachPlace()
    {
        QFETCH(int, place);
        // Small.hlp is written into one place only per row.
        QVERIFY(writeFile(m_places.at(place) + QStringLiteral("/Small.hlp"), SmallHelp));
        HelpViewer::setSearchFoldersForTesting(m_places);
        HelpViewer *viewer = HelpViewer::openContents(QStringLiteral("Small.hlp"), nullptr);
        QVERIFY(viewer);
        QVERIFY(viewer->isVisible());
        QCOMPARE(viewer->filePath(), m_places.at(place) + QStringLiteral("/Small.hlp"));
        auto *contents = viewer->findChild<QListWidget *>(QStringLiteral("contentsList"));
        QCOMPARE(contents->count(), 2);
        // The list shows titles without their {#id} anchors, and the first topic is selected.
        QCOMPARE(contents->item(0)->text(), QStringLiteral("First topic"));
        QCOMPARE(contents->currentRow(), 0);
        QCOMPARE(viewer->currentTopic(), QStringLiteral("first"));
        // The viewer is a window of its own, owned by no other window.
        QVERIFY(viewer->isWindow());
        QVERIFY(!viewer->parentWidget());
    }

    void anEarlierPlaceWins()
    {
        // The later place is written first, so the earlier place wins by search order, not by
        // which file is newer.
        QVERIFY(writeFile(m_places.at(2) + QStringLiteral("/Small.hlp"), SmallHelp));
        QVERIFY(writeFile(m_places.at(0) + QStringLiteral("/Small.hlp"), SmallHelp));
        HelpViewer::setSearchFoldersForTesting(m_places);
        HelpViewer *viewer = HelpViewer::openContents(QStringLiteral("Small.hlp"), nullptr);
        QCOMPARE(viewer->filePath(), m_places.at(0) + QStringLiteral("/Small.hlp"));
    }

    void reportsAMissingFileAndWhereItLooked()
    {
        // No place holds Nowhere.hlp.
        HelpViewer::setSearchFoldersForTesting(m_places);
        HelpViewer *viewer = HelpViewer::openContents(QStringLiteral("Nowhere.hlp"), nullptr);
        // A missing file still opens a visible viewer, whose page explains what went wrong.
        QVERIFY(viewer->isVisible());
        QVERIFY(viewer->filePath().isEmpty());
        const QString shown
            = viewer->findChild<QTextBrowser *>(QStringLiteral("topicView"))->toPlainText();
        // The name is wrapped in U+2068 and U+2069, and every path that was tried is listed on the
        // page.
        QVERIFY2(shown.contains(QStringLiteral("\"\u2068Nowhere.hlp\u2069\" was not found")),
                 qPrintable(shown));
        for (const QString &place : std::as_const(m_places))
            QVERIFY2(shown.contains(place + QStringLiteral("/Nowhere.hlp")), qPrintable(shown));
        QCOMPARE(viewer->findChild<QListWidget *>(QStringLiteral("contentsList"))->count(), 0);
    }

    void linksHistoryAndContentsList()
    {
        QVERIFY(writeFile(m_places.at(0) + QStringLiteral("/Small.hlp"), SmallHelp));
        HelpViewer::setSearchFoldersForTesting(m_places);
        HelpViewer *viewer = HelpViewer::openContents(QStringLiteral("Small.hlp"), nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(viewer));
        auto *browser = viewer->findChild<QTextBrowser *>(QStringLiteral("topicView"));
        auto *contents = viewer->findChild<QListWidget *>(QStringLiteral("contentsList"));
        auto *back = viewer->findChild<QPushButton *>(QStringLiteral("cmdBack"));
        auto *forward = viewer->findChild<QPushButton *>(QStringLiteral("cmdForward"));
        // The history is empty at first.
        QVERIFY(!back->isEnabled());

        // The topic changes through event handling, hence the QTRY wait.
        QVERIFY(clickLink(browser, QStringLiteral("#second")));
        QTRY_COMPARE(viewer->currentTopic(), QStringLiteral("second"));
        QCOMPARE(contents->currentRow(), 1);
        QVERIFY(browser->toPlainText().contains(QStringLiteral("needle")));
        QVERIFY(back->isEnabled());

        // Going back restores both the topic and the selected list row, and turns Forward on.
        QTest::mouseClick(back, Qt::LeftButton);
        QCOMPARE(viewer->currentTopic(), QStringLiteral("first"));
        QCOMPARE(contents->currentRow(), 0);
        QVERIFY(forward->isEnabled());
        QTest::mouseClick(forward, Qt::LeftButton);
        QCOMPARE(viewer->currentTopic(), QStringLiteral("second"));

        // Choosing in the contents list shows that topic.
        QTest::mouseClick(contents->viewport(), Qt::LeftButton, {},
                          contents->visualItemRect(contents->item(0)).center());
        QCOMPARE(viewer->currentTopic(), QStringLiteral("first"));
    }

    void linksOutsideAreShownNotFollowed_data()
    {
        QTest::addColumn<QString>("href");
        QTest::newRow("web address") << QStringLiteral("https://example.org/x");
        QTest::newRow("program") << QStringLiteral("file:///bin/sh");
    }

    void linksOutsideAreShownNotFollowed()
    {
        QFETCH(QString, href);
        QVERIFY(writeFile(m_places.at(0) + QStringLiteral("/Small.hlp"), SmallHelp));
        HelpViewer::setSearchFoldersForTesting(m_places);
        HelpViewer *viewer = HelpViewer::openContents(QStringLiteral("Small.hlp"), nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(viewer));
        auto *browser = viewer->findChild<QTextBrowser *>(QStringLiteral("topicView"));
        // With both off the browser follows no link itself, so what a click does is left to the
        // viewer.
        QVERIFY(!browser->openLinks());
        QVERIFY(!browser->openExternalLinks());
        QVERIFY(clickLink(browser, href));
        auto *note = viewer->findChild<QLabel *>(QStringLiteral("lblNote"));
        // The note says the link was not opened and names its target. The page still shows the
        // first topic; "Go to the second" is the link as rendered, without its Markdown brackets.
        QTRY_VERIFY(note->text().contains(QStringLiteral("not opened")));
        QVERIFY(note->text().contains(href));
        QCOMPARE(viewer->currentTopic(), QStringLiteral("first"));
        QVERIFY(browser->toPlainText().contains(QStringLiteral("Go to the second")));
    }

    void readsNothingBesideTheHelpFile()
    {
        QByteArray help = SmallHelp;
        // The image now names the red file on disk.
        help.replace("PICTURE", QUrl::fromLocalFile(m_picture).toEncoded());
        QVERIFY(writeFile(m_places.at(0) + QStringLiteral("/Small.hlp"), help));
        HelpViewer::setSearchFoldersForTesting(m_places);
        HelpViewer *viewer = HelpViewer::openContents(QStringLiteral("Small.hlp"), nullptr);
        // loadResource is called directly to see what the browser answers for each name.
        auto *browser = viewer->findChild<HelpTopicBrowser *>(QStringLiteral("topicView"));
        // A picture on disk is answered with a blank stand-in, never with the file's picture.
        const QVariant picture
            = browser->loadResource(QTextDocument::ImageResource, QUrl::fromLocalFile(m_picture));
        // The answer for the picture is an image that is not null but not the file's red.
        QVERIFY(!picture.isNull());
        QVERIFY(picture.value<QImage>().pixelColor(0, 0) != QColor(Qt::red));
        QVERIFY(browser->loadResource(QTextDocument::HtmlResource, QUrl::fromLocalFile(m_picture))
                    .toString()
                    .isEmpty());
        // Even the help file itself, named by a file URL, gives empty text.
        QVERIFY(
            browser
                ->loadResource(QTextDocument::MarkdownResource,
                               QUrl::fromLocalFile(m_places.at(0) + QStringLiteral("/Small.hlp")))
                .toString()
                .isEmpty());
        // The help: scheme is answered from the parsed topics: "# Second topic\n" is 15
        // characters, the heading without its anchor.
        QCOMPARE(
            browser
                ->loadResource(QTextDocument::MarkdownResource, QUrl(QStringLiteral("help:second")))
                .toString()
                .left(15),
            QStringLiteral("# Second topic\n"));
    }

    // The one rule for what rendered text may load, asked for every kind of name: our own
    // compiled-in resources are answered; for anything else nothing is opened, and the answer
    // is an empty stand-in (never null, which would send Qt to the disk).
    void resourceRule_data()
    {
        // Types are stored as ints. DIR is replaced by a temporary folder holding a named pipe
        // called PIPE, and the own names start with ":/" or "qrc:".
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("own");
        const int image = QTextDocument::ImageResource;
        const int css = QTextDocument::StyleSheetResource;
        const int html = QTextDocument::HtmlResource;
        QTest::newRow("picture, relative") << image << QStringLiteral("PIPE") << false;
        QTest::newRow("picture, absolute") << image << QStringLiteral("DIR/PIPE") << false;
        QTest::newRow("picture, file url") << image << QStringLiteral("file://DIR/PIPE") << false;
        QTest::newRow("picture, web")
            << image << QStringLiteral("https://example.org/x.png") << false;
        QTest::newRow("style sheet, relative") << css << QStringLiteral("PIPE") << false;
        QTest::newRow("style sheet, file url") << css << QStringLiteral("file://DIR/PIPE") << false;
        QTest::newRow("page, absolute") << html << QStringLiteral("DIR/PIPE") << false;
        QTest::newRow("own picture") << image << QStringLiteral(":/pictures/jottero.svg") << true;
        QTest::newRow("own picture, qrc url")
            << image << QStringLiteral("qrc:/pictures/logo.svg") << true;
        QTest::newRow("own file as text")
            << html << QStringLiteral("qrc:/pictures/use.svg") << true;
    }

    void resourceRule()
    {
        QFETCH(int, type);
        QFETCH(QString, name);
        QFETCH(bool, own);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString home = QDir::currentPath();
        // The current folder becomes the temporary one so that the relative name "PIPE" resolves
        // to the pipe.
        QVERIFY(QDir::setCurrent(dir.path()));
        WaitingWriter relative(dir.filePath(QStringLiteral("PIPE")));
        QVERIFY(relative.made() && relative.ready());
        const QUrl url(name.replace(QStringLiteral("DIR"), dir.path()));
        // The free function and a ContainedTextDocument are both asked, so the rule holds directly
        // and through a document.
        const QVariant answer = containedResource(type, url);
        ContainedTextDocument document;
        const QVariant asked = document.resource(type, url);
        // The old folder is restored before the checks, since a failed check returns at once and
        // the temporary folder is deleted on return.
        QVERIFY(QDir::setCurrent(home));
        QVERIFY(relative.untouched());
        QVERIFY(!answer.isNull());
        QVERIFY(!asked.isNull());
        if (type == QTextDocument::ImageResource) {
            const QImage picture = answer.value<QImage>();
            QVERIFY(!picture.isNull());
            // An own picture is wider than one pixel; the blank answer for anything else is not
            // null but at most one pixel wide.
            QCOMPARE(picture.size().width() > 1, own);
        } else {
            // For text resources, own files give bytes and anything else gives none.
            QCOMPARE(answer.toByteArray().isEmpty(), !own);
        }
    }

    // Topics that name pipes as pictures, style sheets and links, in Markdown and HTML: the
    // topics show, a click on each link only says where it leads, and no pipe is opened.
    void pipesNamedInTopicsAreNeverOpened()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString home = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        std::vector<std::unique_ptr<WaitingWriter>> writers;
        // One pipe for each way a topic can name a file: Markdown links, relative and absolute,
        // and pictures, relative, absolute and by file URL; an HTML img; a style-sheet link; and a
        // table background.
        for (const char *name : { "md.png", "abs.png", "url.png", "html.png", "style.css",
                                  "back.png", "link.md", "abslink.html" }) {
            writers.push_back(
                std::make_unique<WaitingWriter>(dir.filePath(QString::fromLatin1(name))));
            QVERIFY(writers.back()->made() && writers.back()->ready());
        }
        // encodeName gives the folder as local file-name bytes for the Markdown text.
        const QByteArray folder = QFile::encodeName(dir.path());
        const QByteArray help = "# Pipes {#pipes}\n"
                                "[relative](link.md) and [absolute]("
            + folder
            + "/abslink.html) and [on](#other)\n\n"
              "![a](md.png) ![b]("
            + folder + "/abs.png) ![c](file://" + folder
            + "/url.png)\n\n"
              "<img src=\"html.png\"> <link rel=\"stylesheet\" href=\"style.css\">\n\n"
              "<table background=\"back.png\"><tr><td>cell</td></tr></table>\n\n"
              "# Other {#other}\nThe other topic.\n";
        QVERIFY(writeFile(m_places.at(0) + QStringLiteral("/Small.hlp"), help));
        HelpViewer::setSearchFoldersForTesting(m_places);
        HelpViewer *viewer = HelpViewer::openContents(QStringLiteral("Small.hlp"), nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(viewer));
        auto *browser = viewer->findChild<QTextBrowser *>(QStringLiteral("topicView"));
        // grab paints the browser, so resources asked for only while drawing are requested too.
        browser->grab();
        QCOMPARE(viewer->currentTopic(), QStringLiteral("pipes"));
        auto *note = viewer->findChild<QLabel *>(QStringLiteral("lblNote"));
        for (const QString &href :
             { QStringLiteral("link.md"), QString::fromUtf8(folder + "/abslink.html") }) {
            QVERIFY(clickLink(browser, href));
            QTRY_VERIFY(note->text().contains(QStringLiteral("not opened")));
            QCOMPARE(viewer->currentTopic(), QStringLiteral("pipes"));
            // Clearing the note makes the next QTRY wait for a new note instead of passing on the
            // old text.
            note->clear();
        }
        QVERIFY(QDir::setCurrent(home));
        for (const auto &writer : writers)
            QVERIFY(writer->untouched());
        // Inside links still work after the refused ones.
        QVERIFY(clickLink(browser, QStringLiteral("#other")));
        QTRY_COMPARE(viewer->currentTopic(), QStringLiteral("other"));
    }

    // What cannot be a help file is passed over without being opened, and the viewer says why;
    // a file too large is refused once read up to the limit.
    void refusesWhatIsNotAHelpFile_data()
    {
        // "said" is the phrase the page must show for that kind.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("said");
        QTest::newRow("named pipe")
            << QStringLiteral("pipe") << QStringLiteral("not a regular file");
        QTest::newRow("folder") << QStringLiteral("folder") << QStringLiteral("not a regular file");
        QTest::newRow("device") << QStringLiteral("device") << QStringLiteral("not a regular file");
        QTest::newRow("too large") << QStringLiteral("large") << QStringLiteral("too large");
    }

    void refusesWhatIsNotAHelpFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, said);
        // Each kind is made at Odd.hlp, and only that first place is searched.
        const QString path = m_places.at(0) + QStringLiteral("/Odd.hlp");
        std::unique_ptr<WaitingWriter> writer;
        if (kind == QLatin1String("pipe")) {
            writer = std::make_unique<WaitingWriter>(path);
            QVERIFY(writer->made() && writer->ready());
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkdir(path));
        } else if (kind == QLatin1String("device")) {
            // A symbolic link to /dev/zero: the name looks like a file but leads to a device.
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        } else {
            // Eight heading bytes plus MaxHelpFileSize bytes puts the file eight bytes over the
            // limit.
            QVERIFY(writeFile(path, "# Large\n" + QByteArray(HelpLookup::MaxHelpFileSize, 'x')));
        }
        HelpViewer::setSearchFoldersForTesting({ m_places.at(0) });
        HelpViewer *viewer = HelpViewer::openContents(QStringLiteral("Odd.hlp"), nullptr);
        const QString shown
            = viewer->findChild<QTextBrowser *>(QStringLiteral("topicView"))->toPlainText();
        QVERIFY(viewer->filePath().isEmpty());
        // The page gives both the reason and the path.
        QVERIFY2(shown.contains(said), qPrintable(shown));
        QVERIFY2(shown.contains(path), qPrintable(shown));
        if (writer)
            QVERIFY(writer->untouched());
        // Both removals are tried because only one of them applies; the other fails and does
        // nothing. QFile::remove also removes the symbolic link.
        writer.reset();
        QDir().rmdir(path);
        QFile::remove(path);
    }

    // The file read itself: regular files up to the limit, nothing else, and never a blocking
    // open, even of a pipe that takes the place of the file after it was looked at.
    void readingTheFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString exact = dir.filePath(QStringLiteral("exact.hlp"));
        // A file of exactly MaxHelpFileSize bytes is read whole, so the limit includes its own
        // size.
        QVERIFY(writeFile(exact, QByteArray(HelpLookup::MaxHelpFileSize, 'y')));
        const HelpLookup::ReadOutcome whole = HelpLookup::read(exact);
        QVERIFY(whole.ok);
        QCOMPARE(whole.bytes.size(), HelpLookup::MaxHelpFileSize);

        const QString pipe = dir.filePath(QStringLiteral("pipe.hlp"));
        WaitingWriter writer(pipe);
        QVERIFY(writer.made() && writer.ready());
        const HelpLookup::ReadOutcome refused = HelpLookup::read(pipe);
        QVERIFY(!refused.ok);
        // The error names the kind of file that was refused.
        QVERIFY2(refused.error.contains(QStringLiteral("named pipe")), qPrintable(refused.error));
        QVERIFY(writer.untouched());

        const HelpLookup::ReadOutcome device = HelpLookup::read(QStringLiteral("/dev/zero"));
        QVERIFY(!device.ok);
        // /dev/zero is refused with no bytes read.
        QVERIFY(device.bytes.isEmpty());
    }

    // A name or place quoted in the viewer's sentences cannot turn the words around it.
    void quotedNamesAreIsolated()
    {
        // U+202E, the right-to-left override, starts the name.
        const QString name = QChar(0x202E) + QStringLiteral("evil.hlp");
        HelpViewer::setSearchFoldersForTesting(m_places);
        HelpViewer *viewer = HelpViewer::openContents(name, nullptr);
        const QString shown
            = viewer->findChild<QTextBrowser *>(QStringLiteral("topicView"))->toPlainText();
        // The isolates around the name stop the override at U+2069, so the rest of the sentence
        // reads as written.
        QVERIFY2(shown.contains(QStringLiteral("The help file \"") + QChar(0x2068) + name
                                + QChar(0x2069) + QStringLiteral("\" was not found.")),
                 qPrintable(shown));
    }

    void ctrlFFindsInTheTopic()
    {
        QVERIFY(writeFile(m_places.at(0) + QStringLiteral("/Small.hlp"), SmallHelp));
        HelpViewer::setSearchFoldersForTesting(m_places);
        HelpViewer *viewer = HelpViewer::openContents(QStringLiteral("Small.hlp"), nullptr);
        QVERIFY(QTest::qWaitForWindowActive(viewer));
        // The second topic holds "needle".
        viewer->showTopic(QStringLiteral("second"));
        auto *findBar = viewer->findChild<QWidget *>(QStringLiteral("findBar"));
        auto *findEdit = viewer->findChild<QLineEdit *>(QStringLiteral("findEdit"));
        auto *browser = viewer->findChild<QTextBrowser *>(QStringLiteral("topicView"));
        QVERIFY(!findBar->isVisible());
        // The key goes to the browser, yet the viewer shows the find bar; focus moves to the edit
        // through event handling, hence the wait.
        QTest::keyClick(browser, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(findBar->isVisible());
        QTRY_VERIFY(findEdit->hasFocus());
        QTest::keyClicks(findEdit, QStringLiteral("NEEDLE"));
        QTest::keyClick(findEdit, Qt::Key_Return);
        // "NEEDLE" finds "needle", so the search ignores case and selects the document's own
        // spelling.
        QCOMPARE(browser->textCursor().selectedText(), QStringLiteral("needle"));
        // Escape hides the bar, and the viewer stays open.
        QTest::keyClick(findEdit, Qt::Key_Escape);
        QVERIFY(!findBar->isVisible());
    }

    void closesByKey_data()
    {
        QTest::addColumn<QKeySequence>("key");
        QTest::newRow("Esc") << QKeySequence(Qt::Key_Escape);
        QTest::newRow("Ctrl+W") << QKeySequence(Qt::CTRL | Qt::Key_W);
    }

    void closesByKey()
    {
        QFETCH(QKeySequence, key);
        QVERIFY(writeFile(m_places.at(0) + QStringLiteral("/Small.hlp"), SmallHelp));
        HelpViewer::setSearchFoldersForTesting(m_places);
        HelpViewer *viewer = HelpViewer::openContents(QStringLiteral("Small.hlp"), nullptr);
        QVERIFY(QTest::qWaitForWindowActive(viewer));
        // Focus is moved to each widget in turn and ends on the contents list, so the key below is
        // sent from the list.
        for (const char *focus : { "topicView", "contentsList" }) {
            auto *widget = viewer->findChild<QWidget *>(QString::fromLatin1(focus));
            widget->setFocus();
            QTRY_VERIFY(widget->hasFocus());
        }
        QTest::keySequence(viewer->focusWidget(), key);
        // The viewer closes and instance() clears.
        QTRY_VERIFY(!HelpViewer::instance());
    }

    // The topic list takes about a third of the window; titles longer than that wrap and are
    // read whole, without a horizontal scroll bar.
    void contentsListFitsItsTitles()
    {
        QByteArray help;
        const QStringList titles
            = { QStringLiteral("Short"),
                QStringLiteral("Where your notes are kept, backups and the previous version"),
                QStringLiteral("Starting the program: folders, the command line, a second start") };
        // The ids are t0, t1 and t2; the longer titles do not fit in a third of the window on one
        // line.
        for (qsizetype i = 0; i < titles.size(); ++i)
            help += "# " + titles.at(i).toUtf8() + " {#t" + QByteArray::number(i) + "}\nText.\n";
        QVERIFY(writeFile(m_places.at(0) + QStringLiteral("/Titles.hlp"), help));
        HelpViewer::setSearchFoldersForTesting(m_places);
        HelpViewer *viewer = HelpViewer::openContents(QStringLiteral("Titles.hlp"), nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(viewer));
        auto *list = viewer->findChild<QListWidget *>(QStringLiteral("contentsList"));
        auto *page = viewer->findChild<QTextBrowser *>(QStringLiteral("topicView"));
        QCOMPARE(list->count(), titles.size());
        // A list 300 wide beside a page 600 wide gives 0.333, inside the required 0.25 to 0.4.
        const double share = double(list->width()) / (list->width() + page->width());
        QVERIFY2(share > 0.25 && share < 0.4, qPrintable(QString::number(share)));
        QVERIFY(!list->horizontalScrollBar()->isVisible());
        const int room = list->viewport()->width();
        for (int row = 0; row < list->count(); ++row) {
            const QRect item = list->visualItemRect(list->item(row));
            // Height 10000 gives the wrapped text all the room it needs, so text.height() is the
            // full wrapped height the item must reach.
            const QRect text = list->fontMetrics().boundingRect(QRect(0, 0, item.width(), 10000),
                                                                Qt::TextWordWrap, titles.at(row));
            QVERIFY2(item.width() <= room, qPrintable(titles.at(row)));
            QVERIFY2(item.height() >= text.height(), qPrintable(titles.at(row)));
        }
        QFile::remove(m_places.at(0) + QStringLiteral("/Titles.hlp"));
    }

    // Where the screen has room beside the window that asked, the viewer leaves it in sight,
    // narrower if need be.
    void leavesTheOwnerInSight()
    {
        QVERIFY(writeFile(m_places.at(0) + QStringLiteral("/Small.hlp"), SmallHelp));
        HelpViewer::setSearchFoldersForTesting(m_places);
        QWidget owner;
        const QRect screen = owner.screen()->availableGeometry();
        // The owner sits at the left edge, a third of the screen wide and 300 high, which leaves
        // room to its right.
        owner.setGeometry(screen.left() + 20, screen.top() + 40, screen.width() / 3, 300);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        HelpViewer *viewer = HelpViewer::openContents(QStringLiteral("Small.hlp"), &owner);
        QVERIFY(QTest::qWaitForWindowExposed(viewer));
        // The frames must not overlap, and the viewer must stay within the available screen area.
        QVERIFY(!viewer->frameGeometry().intersects(owner.frameGeometry()));
        QVERIFY(screen.contains(viewer->geometry()));
    }

    void contentsFromTheMenuTwiceShowsOneViewer()
    {
        // Jottero.hlp is in the third place only, so the path checks that the search reached it.
        QVERIFY(writeFile(m_places.at(2) + QStringLiteral("/Jottero.hlp"),
                          "# Jottero {#contents}\nHelp.\n"));
        HelpViewer::setSearchFoldersForTesting(m_places);
        Driver::WindowFixture fixture;
        QVERIFY(fixture.open({ Driver::group(QStringLiteral("G"), 1) }));
        MainWindow *window = fixture.window();
        auto *contents = window->findChild<QAction *>(QStringLiteral("mnuHelpContents"));
        QVERIFY(contents->isEnabled());
        contents->trigger();
        QTRY_VERIFY(HelpViewer::instance() && HelpViewer::instance()->isVisible());
        HelpViewer *first = HelpViewer::instance();
        QCOMPARE(first->filePath(), m_places.at(2) + QStringLiteral("/Jottero.hlp"));
        // Beside the main window where the screen has room for it.
        const QRect mainFrame = window->frameGeometry();
        const QRect screen = window->screen()->availableGeometry();
        // The position check depends on the room: right of the main window if it fits there, else
        // left of it, else just on the screen.
        if (mainFrame.right() + first->width() < screen.right())
            QVERIFY(first->x() > mainFrame.right());
        else if (mainFrame.left() - first->width() > screen.left())
            QVERIFY(first->frameGeometry().right() < mainFrame.left());
        else
            QVERIFY(screen.contains(first->geometry()));

        window->activateWindow();
        QTRY_VERIFY(window->isActiveWindow());
        // A second trigger activates the same viewer instead of making another, and only one
        // viewer is visible among the top-level widgets.
        contents->trigger();
        QTRY_VERIFY(first->isActiveWindow());
        QCOMPARE(HelpViewer::instance(), first);
        int viewers = 0;
        for (QWidget *top : QApplication::topLevelWidgets())
            viewers += qobject_cast<HelpViewer *>(top) && top->isVisible() ? 1 : 0;
        QCOMPARE(viewers, 1);

        // Closing the main window closes the viewer too.
        window->close();
        // Closing the main window clears instance().
        QTRY_VERIFY(!HelpViewer::instance());
        QFile::remove(m_places.at(2) + QStringLiteral("/Jottero.hlp"));
    }

    void withoutAHelpFileNameTheMainWindowSaysSo()
    {
        Driver::WindowFixture fixture;
        QVERIFY(fixture.open({ Driver::group(QStringLiteral("G"), 1) }));
        QString caption, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        int buttons = 0;
        // The timer fires once OpenHelpContents runs the message box's modal loop. The lambda
        // records the box and presses Return, which closes it and lets OpenHelpContents return.
        QTimer::singleShot(0, this, [&] {
            QTRY_VERIFY(qobject_cast<QMessageBox *>(QApplication::activeModalWidget()));
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            caption = box->windowTitle();
            text = box->text();
            icon = box->icon();
            buttons = box->buttons().size();
            QTest::keyClick(box, Qt::Key_Return);
        });
        // An empty help file name leads to the message box instead of a viewer.
        OpenHelpContents(fixture.window(), QString(), QString());
        QCOMPARE(caption, QStringLiteral("Jottero V2.0"));
        QCOMPARE(text, QStringLiteral("Unable to display Help Contents. Help file not found."));
        QCOMPARE(icon, QMessageBox::Information);
        // One button, and no viewer is made.
        QCOMPARE(buttons, 1);
        QVERIFY(!HelpViewer::instance());
    }
};

// Creates the application object and runs the slots in declaration order.
QTEST_MAIN(TestHelpViewer)
#include "tst_helpviewer.moc"
