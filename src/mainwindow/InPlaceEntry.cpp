// In-place entry: names typed onto tabs and alert dates typed into the status bar.
#include "mainwindow/MainWindow.h"
#include "mainwindow/StatusBar.h"
#include "mainwindow/TabStrip.h"
#include "notebook/DataStore.h"
#include "notebook/Notebook.h"
#include "platform/Clock.h"
#include "platform/DateInput.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPlainTextEdit>

namespace {

// The cursor character of the entry. Code 127 draws nothing in most Linux fonts, so the echo
// shows it as a block.
constexpr char16_t CursorCode = 127;
constexpr char16_t CursorGlyph = 0x2588;

QString shownEcho(const QString &typed, bool cursorOn)
{
    QString echo = typed + (cursorOn ? QChar(CursorCode) : QChar(u' '));
    echo.replace(QChar(CursorCode), QChar(CursorGlyph));
    return echo;
}

} // namespace

void MainWindow::onKeyPress(int character)
{
    EntryFlags &flags = m_flags;
    flags.LastKey = qint16(character);
    flags.KeyWaiting = -1;
    if (m_entryDepth > 0)
        flags.pendingKeys.push_back(qint16(character));
}

void MainWindow::onKeyDown(int keyCode, int shift)
{
    // A key's own character arrives through KeyPress of the same key event, so nothing needs
    // to be pumped here; Left arrow alone stands for Backspace.
    if (keyCode == 37 && shift == 0)
        onKeyPress(8);
}

void MainWindow::onTimer()
{
    EntryFlags &flags = m_flags;
    flags.BlinkTick = -1;
    flags.BlinkOn = flags.BlinkOn ? 0 : -1;
}

void MainWindow::onPanelClick(int panel)
{
    if (m_statusBar->panelKey(panel).isEmpty() || !m_flags.StopEntry)
        return;
    // Taking the focus from the text box lets the typed keys reach a tab strip.
    Text->setEnabled(false);
    Text->setEnabled(true);
    if (!UpTab->hasFocus() && !TaskTab->hasFocus())
        TaskTab->setFocus(Qt::OtherFocusReason);
    EnterAlertDate(qint16(UpTab->selectedPosition()), qint16(TaskTab->selectedPosition()));
}

QString MainWindow::runEntryLoop(const std::function<void(const QString &)> &echo,
                                 const std::function<void(const QString &)> &afterKey)
{
    EntryFlags &flags = m_flags;
    QString typed;
    ++m_entryDepth;
    UpTab->setCapturingTyping(true);
    TaskTab->setCapturingTyping(true);
    for (;;) {
        while (flags.pendingKeys.empty() && !flags.StopEntry) {
            // Blocks until something happens; the blink timer wakes it at least every 300 ms.
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            if (flags.BlinkTick) {
                flags.BlinkTick = 0;
                echo(shownEcho(typed, flags.BlinkOn != 0));
            }
        }
        // Keys still waiting when something else ended the entry were typed before it ended:
        // they are taken in, up to an Enter or Escape, rather than lost.
        const bool stoppedWithKeysWaiting = flags.StopEntry && !flags.pendingKeys.empty();
        if (!flags.pendingKeys.empty()) {
            flags.LastKey = flags.pendingKeys.front();
            flags.pendingKeys.pop_front();
        }
        flags.KeyWaiting = flags.pendingKeys.empty() ? 0 : -1;
        if (flags.LastKey == 27 || flags.LastKey == 13)
            flags.StopEntry = -1;
        if (flags.StopEntry
            && !(stoppedWithKeysWaiting && flags.LastKey != 27 && flags.LastKey != 13))
            break;
        if (flags.LastKey == 8)
            typed.chop(1);
        else
            typed += QChar(char16_t(flags.LastKey));
        afterKey(typed);
    }
    --m_entryDepth;
    if (m_entryDepth == 0) {
        flags.pendingKeys.clear();
        UpTab->setCapturingTyping(false);
        TaskTab->setCapturingTyping(false);
    }
    return typed;
}

void MainWindow::endOfEntry()
{
    if (m_entryDepth == 0 && m_closeAfterEntry) {
        m_closeAfterEntry = false;
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    }
}

void MainWindow::RenameTab(TabKind kind)
{
    EntryFlags &flags = m_flags;
    const int g = UpTab->selectedPosition();
    const int t = TaskTab->selectedPosition();
    TabStrip *strip = kind == TabKind::Group ? UpTab : TaskTab;
    const int position = kind == TabKind::Group ? g : t;
    // A command run during the entry may delete, sort or move what sits at these positions;
    // then they no longer name what the user is renaming, and the typed text goes nowhere.
    Notebook &nb = m_nb;
    const quint64 layout = nb.layoutGeneration();
    setStatusText(QStringLiteral("Enter new name"));
    flags.StopEntry = 0;
    flags.KeyWaiting = 0;
    flags.pendingKeys.clear();

    const QString typed = runEntryLoop(
        [&nb, strip, position, layout](const QString &echo) {
            if (layout == nb.layoutGeneration() && position >= 1 && position <= strip->count())
                strip->setCaption(position, echo);
        },
        [](const QString &) {});

    if (!typed.isEmpty() && layout == nb.layoutGeneration() && g >= 1 && g <= nb.GroupCount) {
        if (kind == TabKind::Group)
            nb.GroupName(g) = typed;
        else if (t >= 1 && t <= nb.TaskCount(g))
            nb.TaskName(g, t) = typed;
    }
    FillGroupTabs();
    setStatusText(QStringLiteral("Ready"));
    SaveData(nb, *this);
    endOfEntry();
}

void MainWindow::EnterAlertDate(qint16 group, qint16 task)
{
    EntryFlags &flags = m_flags;
    Notebook &nb = m_nb;
    const quint64 layout = nb.layoutGeneration();
    setStatusText(QStringLiteral("Enter alert date"));
    // Paint only: dispatching input here, before the entry counts as running, would lose the
    // first keys and let a second click start a nested entry.
    m_statusBar->repaint();
    flags.StopEntry = 0;
    flags.KeyWaiting = 0;
    flags.pendingKeys.clear();
    // Earlier than any date the user can mean.
    QDate candidate = ZeroDate;
    const QLocale locale;

    const QString typed
        = runEntryLoop([this](const QString &echo) { m_statusBar->setPanelText(3, echo); },
                       [&](const QString &text) {
                           const QDate today = Clock::today();
                           const std::optional<QDate> parsed
                               = DateInput::parseTypedDate(text, locale, today);
                           if (parsed)
                               candidate = *parsed;
                           if (candidate < today)
                               candidate = candidate.addYears(1);
                           setStatusText(parsed ? DateInput::formatShortDate(candidate, locale)
                                                : QStringLiteral("Not a valid date yet..."));
                       });

    if (layout == nb.layoutGeneration() && group >= 1 && group <= nb.GroupCount && task >= 1
        && task <= nb.TaskCount(group)) {
        if (typed.size() > 2 && candidate >= Clock::today())
            nb.AlertDate(group, task) = candidate;
        else
            nb.AlertDate(group, task) = NoAlertDate;
    }
    QCoreApplication::processEvents();
    FillGroupTabs();
    SaveData(nb, *this);
    endOfEntry();
}
