// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The help viewer window. It reads one help file and shows nothing from anywhere else: links
// leading outside the file are shown, never followed, and no program is ever started.
#include "gui/help/HelpViewer.h"

#include "core/help/ContainedResources.h"
#include "core/help/HelpLookup.h"
#include "core/notebook/VisibleText.h"

#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// The one viewer open at a time. The window deletes itself on close, and the QPointer then reads
// null, so the next openContents builds a new window.
QPointer<HelpViewer> theViewer;
// When not empty, these folders replace the ones HelpLookup would search, for every later load.
QStringList foldersForTesting;

// The scheme of the topic addresses. loadResource, currentTopic and the hovered-link note all test
// it to tell a topic of this file from any other link.
const QString TopicScheme = QStringLiteral("help");

// The id goes into the path: id "intro" gives help:intro, and loadResource matches the path back
// against the topic ids.
QUrl topicUrl(const QString &id)
{
    QUrl url;
    url.setScheme(TopicScheme);
    url.setPath(id);
    return url;
}

// Folders set for testing win over the search folders worked out from the notebook folder.
QStringList lookupFolders(const QString &notebookFolder)
{
    return foldersForTesting.isEmpty() ? HelpLookup::searchFolders(notebookFolder)
                                       : foldersForTesting;
}

// Screen readers see the viewer as a window of its own rather than as a bare filler.
QAccessibleInterface *helpViewerFactory(const QString &className, QObject *object)
{
    // Matches by class name, so only HelpViewer widgets get the Window role; any other object gets
    // null and is left to Qt's own factories.
    if (className == QLatin1String("HelpViewer") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    return nullptr;
}

void installHelpViewerAccessibility()
{
    // Every new viewer calls this, and the flag keeps the factory from being installed more than
    // once.
    static bool installed = false;
    if (!installed) {
        installed = true;
        QAccessible::installFactory(helpViewerFactory);
    }
}

} // namespace

HelpTopicBrowser::HelpTopicBrowser(QWidget *parent)
    : QTextBrowser(parent)
{
    // The browser never loads a link itself: anchorClicked hands each one to followLink, which
    // opens only topics of this file.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    // Pictures and style sheets a topic names are asked of the document, not of the browser.
    setDocument(new ContainedTextDocument(this));
}

QVariant HelpTopicBrowser::loadResource(int type, const QUrl &name)
{
    // A Markdown request for a topic address is answered by id from the topics last passed to
    // setTopics. An unknown id, and any other request, goes to containedResource.
    if (type == QTextDocument::MarkdownResource && name.scheme() == TopicScheme) {
        for (const HelpTopic &topic : std::as_const(m_topics)) {
            if (topic.id == name.path())
                return topic.markdown;
        }
    }
    return containedResource(type, name);
}

// Null while no viewer is open.
HelpViewer *HelpViewer::instance()
{
    return theViewer;
}

void HelpViewer::setSearchFoldersForTesting(const QStringList &folders)
{
    foldersForTesting = folders;
}

HelpViewer *HelpViewer::openContents(const QString &name, QWidget *owner,
                                     const QString &notebookFolder)
{
    // An open viewer is reused. It reloads only when the name or folder differs, or when the last
    // load found no readable file (m_filePath is empty). A missing file is therefore looked for
    // again on each request.
    HelpViewer *viewer = theViewer;
    if (!viewer) {
        viewer = new HelpViewer;
        theViewer = viewer;
        viewer->load(name, notebookFolder);
        // Only a new window is placed, so an open one stays where the user moved it.
        viewer->placeBeside(owner);
    } else if (viewer->m_name != name || viewer->m_folder != notebookFolder
               || viewer->m_filePath.isEmpty()) {
        viewer->load(name, notebookFolder);
    }
    // The viewer is brought to the front whether it is new or reused.
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
    return viewer;
}

HelpViewer::HelpViewer()
    : QWidget(nullptr, Qt::Window)
{
    setObjectName(QStringLiteral("helpViewer"));
    // Closing destroys the window, which empties theViewer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Jottero Help"));
    // Before anything asks for the window's interface, which is then kept.
    installHelpViewerAccessibility();
    setAccessibleName(tr("Jottero Help"));

    m_back = new QPushButton(tr("< &Back"));
    m_back->setObjectName(QStringLiteral("cmdBack"));
    m_back->setEnabled(false);
    m_forward = new QPushButton(tr("&Forward >"));
    m_forward->setObjectName(QStringLiteral("cmdForward"));
    m_forward->setEnabled(false);
    auto *findButton = new QPushButton(tr("F&ind..."));
    findButton->setObjectName(QStringLiteral("cmdFind"));
    findButton->setToolTip(tr("Find in this topic (Ctrl+F)"));

    m_contents = new QListWidget;
    m_contents->setObjectName(QStringLiteral("contentsList"));
    m_contents->setAccessibleName(tr("Help topics"));
    // Long titles wrap rather than hide behind a horizontal scroll bar.
    m_contents->setWordWrap(true);
    m_contents->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Items are laid out again on each resize, so titles rewrap to the list's current width.
    m_contents->setResizeMode(QListView::Adjust);
    m_browser = new HelpTopicBrowser;
    m_browser->setObjectName(QStringLiteral("topicView"));
    m_browser->setAccessibleName(tr("Help page"));

    auto *splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(m_contents);
    splitter->addWidget(m_browser);
    // Only the topic pane grows with the window. fitContentsList replaces these starting sizes
    // once the window has its size.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({ 190, 430 });
    splitter->setChildrenCollapsible(false);

    m_findBar = new QWidget;
    m_findBar->setObjectName(QStringLiteral("findBar"));
    m_findEdit = new QLineEdit;
    m_findEdit->setObjectName(QStringLiteral("findEdit"));
    m_findEdit->setPlaceholderText(tr("Find in this topic"));
    m_findEdit->setAccessibleName(tr("Find in this topic"));
    auto *findNext = new QPushButton(tr("&Next"));
    findNext->setObjectName(QStringLiteral("cmdFindNext"));
    auto *findPrevious = new QPushButton(tr("&Previous"));
    findPrevious->setObjectName(QStringLiteral("cmdFindPrevious"));
    auto *findLayout = new QHBoxLayout(m_findBar);
    findLayout->setContentsMargins(0, 0, 0, 0);
    findLayout->addWidget(new QLabel(tr("Find:")));
    findLayout->addWidget(m_findEdit, 1);
    findLayout->addWidget(findNext);
    findLayout->addWidget(findPrevious);
    // Hidden until Ctrl+F or the Find button opens it.
    m_findBar->hide();

    m_note = new QLabel;
    m_note->setObjectName(QStringLiteral("lblNote"));
    m_note->setTextFormat(Qt::PlainText);
    // Selectable, so the address of a link shown here can be copied.
    m_note->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_back);
    buttons->addWidget(m_forward);
    buttons->addStretch(1);
    buttons->addWidget(findButton);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(splitter, 1);
    layout->addWidget(m_findBar);
    layout->addWidget(m_note);

    connect(m_back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QPushButton::clicked, m_browser, &QTextBrowser::forward);
    // Back and Forward are enabled only while the browser has history in that direction.
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QWidget::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QWidget::setEnabled);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &HelpViewer::followLink);
    // Back and Forward change the source too, so the selected list row follows them as well.
    connect(m_browser, &QTextBrowser::sourceChanged, this, &HelpViewer::syncContents);
    connect(m_browser, qOverload<const QUrl &>(&QTextBrowser::highlighted), this,
            [this](const QUrl &url) {
                // Only links leading away from the help show their address. Topic links and bare
                // fragments clear the note, and so does an empty address, which is what arrives
                // when the pointer leaves a link.
                m_note->setText(url.isEmpty() || url.scheme() == TopicScheme
                                        || url.toString().startsWith(QLatin1Char('#'))
                                    ? QString()
                                    : url.toString());
            });
    connect(m_contents, &QListWidget::currentRowChanged, this, [this](int row) {
        // clear() reports row -1, which is ignored. A row whose topic is already shown loads
        // nothing again.
        if (row >= 0 && row < m_topics.size() && m_topics.at(row).id != currentTopic())
            showTopic(m_topics.at(row).id);
    });

    auto *back = new QShortcut(QKeySequence::Back, this);
    connect(back, &QShortcut::activated, m_browser, &QTextBrowser::backward);
    auto *forward = new QShortcut(QKeySequence::Forward, this);
    connect(forward, &QShortcut::activated, m_browser, &QTextBrowser::forward);

    auto openFind = [this] {
        m_findBar->show();
        m_findEdit->setFocus(Qt::ShortcutFocusReason);
        // The previous search text is selected, so typing replaces it.
        m_findEdit->selectAll();
    };
    auto *findShortcut = new QShortcut(QKeySequence::Find, this);
    connect(findShortcut, &QShortcut::activated, this, openFind);
    connect(findButton, &QPushButton::clicked, this, openFind);
    auto *findAgain = new QShortcut(QKeySequence::FindNext, this);
    connect(findAgain, &QShortcut::activated, this, [this] { find(false); });
    // Esc closes the find bar when it has the focus, and the window otherwise; Ctrl+W and the
    // platform's close keys close the window. One shortcut per key, so none is ambiguous.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] {
        // The find bar closes only when the focus is inside it. Otherwise Esc closes the whole
        // window, even while the bar is visible.
        if (m_findBar->isVisible() && m_findBar->isAncestorOf(focusWidget())) {
            m_findBar->hide();
            m_browser->setFocus();
        } else {
            close();
        }
    });
    // The platform's close keys, with Ctrl+W added when they lack it.
    QList<QKeySequence> closeKeys = QKeySequence::keyBindings(QKeySequence::Close);
    if (!closeKeys.contains(QKeySequence(Qt::CTRL | Qt::Key_W)))
        closeKeys << QKeySequence(Qt::CTRL | Qt::Key_W);
    for (const QKeySequence &key : std::as_const(closeKeys)) {
        // If the platform counts Escape as a close key, it is skipped so the find-bar rule above
        // keeps Escape.
        if (key == QKeySequence(Qt::Key_Escape))
            continue;
        auto *closeKey = new QShortcut(key, this);
        connect(closeKey, &QShortcut::activated, this, &QWidget::close);
    }
    connect(m_findEdit, &QLineEdit::returnPressed, this, [this] { find(false); });
    connect(findNext, &QPushButton::clicked, this, [this] { find(false); });
    connect(findPrevious, &QPushButton::clicked, this, [this] { find(true); });
}

HelpViewer::~HelpViewer() = default;

void HelpViewer::closeEvent(QCloseEvent *event)
{
    // Every close is accepted, so WA_DeleteOnClose then deletes the window.
    event->accept();
}

void HelpViewer::load(const QString &name, const QString &notebookFolder)
{
    // Everything from the previous file is cleared first. After a failed lookup or read, only the
    // message shows, and the empty m_filePath makes openContents try again.
    m_name = name;
    m_folder = notebookFolder;
    m_filePath.clear();
    m_topics.clear();
    m_contents->clear();
    m_browser->setTopics({});
    m_browser->clearHistory();
    m_note->clear();

    // The program's locale, as Main set it: the help in the language of the menus.
    const HelpLookup::Result found
        = HelpLookup::find(name, lookupFolders(notebookFolder), QLocale());
    // An empty path means no folder held the file; showMissing lists where it was looked for.
    if (found.path.isEmpty()) {
        showMissing(name, found);
        return;
    }
    const HelpLookup::ReadOutcome read = HelpLookup::read(found.path);
    if (!read.ok) {
        m_browser->setPlainText(
            tr("The help file %1 could not be read: %2.").arg(isolated(found.path), read.error));
        return;
    }
    m_filePath = found.path;
    // The bytes are taken as UTF-8.
    m_topics = parseHelpDocument(QString::fromUtf8(read.bytes));
    m_browser->setTopics(m_topics);
    for (const HelpTopic &topic : std::as_const(m_topics))
        m_contents->addItem(topic.title);
    // A hidden window is sized later: on first opening, placeBeside fits the list once the window
    // has its size.
    if (isVisible())
        fitContentsList();
    if (!m_topics.isEmpty())
        showTopic(m_topics.first().id);
    else
        m_browser->setPlainText(tr("The help file %1 is empty.").arg(isolated(found.path)));
    // Cleared after the first topic is shown, so Back can never lead to the previous file or to an
    // empty page.
    m_browser->clearHistory();
}

void HelpViewer::showMissing(const QString &name, const HelpLookup::Result &found)
{
    QString report = name.isEmpty() ? tr("No help file was named.")
                                    : tr("The help file \"%1\" was not found.").arg(isolated(name));
    if (!found.looked.isEmpty()) {
        report += tr("\n\nLooked for it in these places:\n");
        // passedOver runs in step with looked. value(i) gives an empty string past its end, so
        // such a place is printed without ": " and a reason.
        for (qsizetype i = 0; i < found.looked.size(); ++i) {
            const QString why = found.passedOver.value(i);
            report += QStringLiteral("    ") + isolated(found.looked.at(i))
                + (why.isEmpty() ? QString() : QStringLiteral(": ") + why) + QLatin1Char('\n');
        }
    }
    // Shown as plain text: the name and the folders are not ours to interpret.
    m_browser->setPlainText(report);
}

void HelpViewer::placeBeside(QWidget *owner)
{
    // Beside the program's main window, even when a window it owns asked.
    QWidget *anchor = owner ? owner->window() : nullptr;
    // Climbs from window to parent window up to the top-level one.
    while (anchor && anchor->parentWidget())
        anchor = anchor->parentWidget()->window();
    QScreen *screen = anchor ? anchor->screen() : QGuiApplication::primaryScreen();
    // With no screen at all, a 1024 by 768 area is assumed.
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // Our own frame is not known before the window manager has framed us: allow for one.
    const QSize frame(12, 40);
    constexpr int Gap = 8;
    // Never larger than the screen's free area less the allowance for the frame.
    QSize size = preferredSize().boundedTo(available.size() - frame);
    if (!anchor) {
        resize(size);
        fitContentsList();
        move(available.center() - QPoint(size.width() / 2, size.height() / 2));
        return;
    }
    // Once shown, the frame geometry includes the title bar; a hidden window has only its plain
    // geometry.
    const QRect beside = anchor->isVisible() ? anchor->frameGeometry() : anchor->geometry();
    const int rightRoom = available.right() - beside.right() - Gap - frame.width();
    const int leftRoom = beside.left() - available.left() - Gap - frame.width();
    // Where neither side has room for the whole window, a narrower one that leaves the main
    // window in sight is better than one over it, as long as it stays usable.
    const int usable = qMin(size.width(), fontMetrics().averageCharWidth() * 60);
    // Right is chosen when the window fits there, or when it fits on neither side and the right
    // has at least as much room. Example: width 900, rightRoom 500, leftRoom 300 gives right. If
    // usable is 420, the width shrinks to 500; if usable is 600, the window keeps 900 and covers
    // the anchor.
    bool right = rightRoom >= size.width() || (leftRoom < size.width() && rightRoom >= leftRoom);
    const int room = right ? rightRoom : leftRoom;
    bool covers = false;
    if (room < size.width()) {
        if (room >= usable)
            size.setWidth(room);
        else
            covers = true;
    }
    resize(size);
    fitContentsList();
    const QSize outer = size + frame;
    // On the right, the window starts Gap pixels past the anchor; on the left, its outer frame
    // ends Gap pixels before it.
    int x = right ? beside.right() + 1 + Gap : beside.left() - Gap - outer.width();
    if (covers)
        x = right ? available.right() + 1 - outer.width() : available.left();
    // Level with the anchor's top, kept within the screen's free area.
    const int y = qBound(available.top(), beside.top(), available.bottom() + 1 - outer.height());
    move(x, y);
}

QSize HelpViewer::preferredSize() const
{
    // About 80 characters of text beside a topic list a third of the window wide, and tall
    // enough for the whole list where the screen allows.
    const QFontMetrics metrics = fontMetrics();
    // At least 760 pixels, or 120 average characters: 80 for the text, which takes two thirds of
    // the width. An average character of 7 pixels gives 840.
    const int width = qMax(760, metrics.averageCharWidth() * 80 * 3 / 2);
    // The list's third of what the window's margins leave, less its frame, its scroll bar and
    // the items' own margins.
    const int listWidth = (width - 24) / 3 - 2 * m_contents->frameWidth()
        - m_contents->verticalScrollBar()->sizeHint().width() - 8;
    int listHeight = 2 * m_contents->frameWidth();
    // Each title adds its wrapped height plus 4. The 100000-pixel height keeps the measure from
    // cutting a title off.
    for (const HelpTopic &topic : m_topics)
        listHeight += metrics
                          .boundingRect(QRect(0, 0, qMax(1, listWidth), 100000), Qt::TextWordWrap,
                                        topic.title)
                          .height()
            + 4;
    // Everything the layout needs besides the list: buttons, find bar, note and margins. 80 pixels
    // are assumed when there is no layout.
    const int chrome
        = layout() ? layout()->sizeHint().height() - m_contents->sizeHint().height() : 80;
    // Never shorter than 560 pixels.
    return { width, qMax(560, listHeight + qMax(0, chrome)) };
}

void HelpViewer::fitContentsList()
{
    // About a third of the window; titles too long for it wrap.
    auto *splitter = qobject_cast<QSplitter *>(m_contents->parentWidget());
    if (!splitter)
        return;
    // Before the splitter has its own size, the window width less 24 is used instead.
    const int total = qMax(splitter->width(), width() - 24);
    // A total of 900 gives the list 300 and the topic 600.
    const int list = total / 3;
    splitter->setSizes({ list, total - list });
}

QString HelpViewer::currentTopic() const
{
    const QUrl source = m_browser->source();
    // Empty while the browser shows a plain-text message rather than a topic.
    return source.scheme() == TopicScheme ? source.path() : QString();
}

void HelpViewer::showTopic(const QString &id)
{
    m_note->clear();
    // Giving the resource type makes the browser ask loadResource for help:id and record the topic
    // in its history.
    m_browser->setSource(topicUrl(id), QTextDocument::MarkdownResource);
    // The list is brought in step here as well, not only through sourceChanged.
    syncContents();
}

void HelpViewer::followLink(const QUrl &url)
{
    QString id;
    // For a relative or topic link, the fragment wins over the path, so "#setup" and "help:setup"
    // both name topic setup. Any other scheme leaves the id empty and ends in the note.
    if (url.scheme().isEmpty() || url.scheme() == TopicScheme)
        id = url.fragment().isEmpty() ? url.path() : url.fragment();
    // Only ids of the loaded topics open. Anything else, including an empty id, is only reported.
    for (const HelpTopic &topic : std::as_const(m_topics)) {
        if (!id.isEmpty() && topic.id == id) {
            showTopic(id);
            return;
        }
    }
    m_note->setText(
        tr("This link leads outside the help and is not opened: %1").arg(isolated(url.toString())));
}

void HelpViewer::find(bool backward)
{
    const QString text = m_findEdit->text();
    // An empty search does nothing and keeps the current note.
    if (text.isEmpty())
        return;
    const QTextDocument::FindFlags flags
        = backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    if (m_browser->find(text, flags)) {
        m_note->clear();
        return;
    }
    // Go round: start again from the other end of the topic.
    QTextCursor cursor = m_browser->textCursor();
    // The cursor moves to the end for a backward search and to the start for a forward one.
    cursor.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
    m_browser->setTextCursor(cursor);
    // A second miss means the text is nowhere in the topic.
    if (m_browser->find(text, flags))
        m_note->clear();
    else
        m_note->setText(tr("Not found in this topic: %1").arg(isolated(text)));
}

void HelpViewer::syncContents()
{
    const QString id = currentTopic();
    // When no row matches, as while a message is shown, the selection stays as it was.
    for (int row = 0; row < m_topics.size(); ++row) {
        if (m_topics.at(row).id == id) {
            // Blocked so that setting the row does not call showTopic again and add the topic to
            // the history a second time.
            const QSignalBlocker blocker(m_contents);
            m_contents->setCurrentRow(row);
            return;
        }
    }
}
