// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window without a mouse and through a screen reader: the strips' menu and rename
// keys, the alert key, the standard shortcuts, the focus order, and accessible names.
#include "core/notebook/VisibleText.h"
#include "core/operations/NotebookHistory.h"
#include "gui/mainwindow/FindBar.h"
#include "gui/mainwindow/InPlaceEntry.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/mainwindow/StatusBar.h"
#include "gui/mainwindow/TabStrip.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QUndoStack>

namespace {

// The key that starts the alert date entry for the shown task, wherever the focus is.
const QKeySequence AlertKey(Qt::CTRL | Qt::Key_D);

// Ctrl+Tab and Ctrl+Shift+Tab move the focus out of the text box, where Tab itself is typed.
class LeaveOnCtrlTab final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (!(key->modifiers() & Qt::ControlModifier) || (key->modifiers() & Qt::AltModifier))
            return false;
        const bool backward = key->key() == Qt::Key_Backtab
            || (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier));
        if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab)
            return false;
        auto *from = static_cast<QWidget *>(watched);
        QWidget *to = from;
        do {
            to = backward ? to->previousInFocusChain() : to->nextInFocusChain();
        } while (to != from
                 && !((to->focusPolicy() & Qt::TabFocus) && to->isVisible() && to->isEnabled()
                      && to->window() == from->window()));
        if (to != from)
            to->setFocus(backward ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        return true;
    }
};

// Redo's second key; Qt's standard redo keys on X11 lack it.
const QKeySequence ExtraRedoKey(Qt::CTRL | Qt::Key_Y);

// In the text box the undo keys act on the text, as they always did: the box takes Ctrl+Y
// before the window's redo entry sees it, and makes it its own redo.
class TextKeepsUndoKeys final : public QObject
{
public:
    explicit TextKeepsUndoKeys(QPlainTextEdit *box)
        : QObject(box)
        , m_box(box)
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        const bool undoKey = key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo);
        const bool extraRedo = QKeySequence(key->keyCombination()) == ExtraRedoKey;
        if (event->type() == QEvent::ShortcutOverride) {
            if (undoKey || extraRedo)
                event->accept();
            return undoKey || extraRedo;
        }
        if (!extraRedo)
            return false;
        m_box->redo();
        return true;
    }

private:
    QPlainTextEdit *m_box;
};

// A name inside a menu caption shows its ampersands instead of making them accelerators.
QString asMenuText(QString name)
{
    return name.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

void MainWindow::setUpKeyboardAccess()
{
    // The platform's own keys where it has them; the usual ones where it has none.
    const auto setKey
        = [this](const char *name, QKeySequence::StandardKey key, const QKeySequence &usual) {
              auto *action = findChild<QAction *>(QString::fromLatin1(name));
              if (!action)
                  return;
              const QList<QKeySequence> platform = QKeySequence::keyBindings(key);
              if (platform.isEmpty())
                  action->setShortcut(usual);
              else
                  action->setShortcuts(platform);
          };
    setKey("mnuFileExit", QKeySequence::Quit, QKeySequence(Qt::CTRL | Qt::Key_Q));
    setKey("mnuPrint", QKeySequence::Print, QKeySequence(Qt::CTRL | Qt::Key_P));
    setKey("mnuHelpContents", QKeySequence::HelpContents, QKeySequence(Qt::Key_F1));
    setKey("mnuFind", QKeySequence::Find, QKeySequence(Qt::CTRL | Qt::Key_F));
    if (auto *find = findChild<QAction *>(QStringLiteral("mnuFind")))
        find->setShortcuts(find->shortcuts() << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));

    // Stepping from match to match works with the find bar closed too.
    const auto addFindKey = [this](const char *name, QKeySequence::StandardKey key,
                                   const QKeySequence &usual, void (FindBar::*step)()) {
        auto *action = new QAction(this);
        action->setObjectName(QString::fromLatin1(name));
        const QList<QKeySequence> platform = QKeySequence::keyBindings(key);
        action->setShortcuts(platform.isEmpty() ? QList<QKeySequence> { usual } : platform);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        connect(action, &QAction::triggered, m_findBar, step);
    };
    addFindKey("FindNextKey", QKeySequence::FindNext, QKeySequence(Qt::Key_F3), &FindBar::findNext);
    addFindKey("FindPreviousKey", QKeySequence::FindPrevious, QKeySequence(Qt::SHIFT | Qt::Key_F3),
               &FindBar::findPrevious);
    // The keys people know from other programs, the same on every platform; X11's standard undo
    // keys add Alt+Backspace, which stays the text box's own.
    mnuUndo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    mnuRedo->setShortcuts({ QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), ExtraRedoKey });
    Text->installEventFilter(new TextKeepsUndoKeys(Text));
    QUndoStack &stack = m_history->stack();
    for (auto changed : { &QUndoStack::canUndoChanged, &QUndoStack::canRedoChanged })
        connect(&stack, changed, this, &MainWindow::updateUndoEntries);
    for (auto changed : { &QUndoStack::undoTextChanged, &QUndoStack::redoTextChanged })
        connect(&stack, changed, this, &MainWindow::updateUndoEntries);
    updateUndoEntries();

    auto *alertKey = new QAction(this);
    alertKey->setObjectName(QStringLiteral("AlertKey"));
    alertKey->setShortcut(AlertKey);
    alertKey->setShortcutContext(Qt::WindowShortcut);
    addAction(alertKey);
    connect(alertKey, &QAction::triggered, this, [this] {
        // Like a click on the panel, from a clean stack since the entry runs a loop.
        QMetaObject::invokeMethod(
            this, [this] { onPanelClick(3); }, Qt::QueuedConnection);
    });
    m_statusBar->panelWidget(3)->setToolTip(QStringLiteral("Alert Date. Click to set, or press ")
                                            + AlertKey.toString(QKeySequence::NativeText));

    for (TabStrip *strip : { UpTab, TaskTab }) {
        connect(strip, &TabStrip::MenuKey, this, [this, strip] {
            QMetaObject::invokeMethod(
                this,
                [this, strip] {
                    if (strip == UpTab)
                        stopEntry();
                    const QRect tab = strip->tabRect(strip->selectedPosition() - 1);
                    showStripMenu(strip, strip->mapToGlobal(tab.center()));
                },
                Qt::QueuedConnection);
        });
        connect(strip, &TabStrip::RenameKey, this, [this, strip] {
            QMetaObject::invokeMethod(
                this,
                [this, strip] {
                    if (m_entry->stopped())
                        RenameTab(strip == UpTab ? TabKind::Group : TabKind::Task);
                },
                Qt::QueuedConnection);
        });
    }

    setTabOrder(UpTab, TaskTab);
    setTabOrder(TaskTab, Text);
    Text->installEventFilter(new LeaveOnCtrlTab(Text));

    UpTab->setAccessibleName(QStringLiteral("Groups"));
    TaskTab->setAccessibleName(QStringLiteral("Tasks"));
    Text->setAccessibleName(QStringLiteral("Task text"));
    const char *const panelRoles[] = { "Status", "Alert", "Alert date", "Date", "Time" };
    for (int panel = 1; panel <= StatusBar::PanelCount; ++panel)
        m_statusBar->panelWidget(panel)->setAccessibleName(
            QString::fromLatin1(panelRoles[panel - 1]));
}

void MainWindow::updateUndoEntries()
{
    const QUndoStack &stack = m_history->stack();
    const bool entry = m_entry->running();
    mnuUndo->setEnabled(stack.canUndo() && !entry);
    mnuRedo->setEnabled(stack.canRedo() && !entry);
    // The step's name holds the user's names: shown as they are, never as accelerators.
    const auto caption = [](const QString &verb, const QString &step) {
        return step.isEmpty() ? verb : verb + QLatin1Char(' ') + asMenuText(step);
    };
    mnuUndo->setText(caption(QStringLiteral("Undo"), stack.undoText()));
    mnuRedo->setText(caption(QStringLiteral("Redo"), stack.redoText()));
}

void MainWindow::showStripMenu(TabStrip *strip, const QPoint &at)
{
    if (strip == UpTab) {
        mnuDeleteMember->setText(QStringLiteral("Selected Group (")
                                 + asMenuText(isolated(UpTab->selectedCaption()))
                                 + QStringLiteral(")"));
        mnuUpTab->exec(at);
    } else {
        mnuDelTask->setTitle(QStringLiteral("Delete ")
                             + asMenuText(isolated(TaskTab->selectedCaption())));
        mnuTaskTab->exec(at);
    }
}
