// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window without a mouse and through a screen reader: the strips' menu and rename
// keys, the alert key, the standard shortcuts, the focus order, and accessible names.
#include "gui/mainwindow/KeyboardAccess.h"

#include "gui/mainwindow/FindBar.h"
#include "gui/mainwindow/StatusBar.h"
#include "gui/mainwindow/TabStrip.h"

#include <QAction>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPlainTextEdit>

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

} // namespace

KeyboardAccess::KeyboardAccess(const Controls &controls, Commands commands)
    : QObject(controls.window)
    , m_commands(std::move(commands))
{
    QMainWindow *window = controls.window;
    // The platform's own keys where it has them; the usual ones where it has none.
    const auto setKey
        = [window](const char *name, QKeySequence::StandardKey key, const QKeySequence &usual) {
              auto *action = window->findChild<QAction *>(QString::fromLatin1(name));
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
    if (auto *find = window->findChild<QAction *>(QStringLiteral("mnuFind")))
        find->setShortcuts(find->shortcuts() << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));

    // Stepping from match to match works with the find bar closed too.
    const auto addFindKey
        = [window, &controls](const char *name, QKeySequence::StandardKey key,
                              const QKeySequence &usual, void (FindBar::*step)()) {
              auto *action = new QAction(window);
              action->setObjectName(QString::fromLatin1(name));
              const QList<QKeySequence> platform = QKeySequence::keyBindings(key);
              action->setShortcuts(platform.isEmpty() ? QList<QKeySequence> { usual } : platform);
              action->setShortcutContext(Qt::WindowShortcut);
              window->addAction(action);
              connect(action, &QAction::triggered, controls.findBar, step);
          };
    addFindKey("FindNextKey", QKeySequence::FindNext, QKeySequence(Qt::Key_F3), &FindBar::findNext);
    addFindKey("FindPreviousKey", QKeySequence::FindPrevious, QKeySequence(Qt::SHIFT | Qt::Key_F3),
               &FindBar::findPrevious);
    // The keys people know from other programs, the same on every platform; X11's standard undo
    // keys add Alt+Backspace, which stays the text box's own.
    controls.undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    controls.redo->setShortcuts({ QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), ExtraRedoKey });
    controls.text->installEventFilter(new TextKeepsUndoKeys(controls.text));

    auto *alertKey = new QAction(window);
    alertKey->setObjectName(QStringLiteral("AlertKey"));
    alertKey->setShortcut(AlertKey);
    alertKey->setShortcutContext(Qt::WindowShortcut);
    window->addAction(alertKey);
    connect(alertKey, &QAction::triggered, this, [this, window] {
        // Like a click on the panel, from a clean stack since the entry runs a loop.
        QMetaObject::invokeMethod(
            window, [this] { m_commands.enterAlert(); }, Qt::QueuedConnection);
    });
    controls.status->panelWidget(3)->setToolTip(
        tr("Alert Date. Click to set, or press %1")
            .arg(AlertKey.toString(QKeySequence::NativeText)));

    // Queued on the window, so the menus and entries start from a clean stack.
    for (TabStrip *strip : { controls.groups, controls.tasks }) {
        connect(strip, &TabStrip::MenuKey, this, [this, window, strip] {
            QMetaObject::invokeMethod(
                window, [this, strip] { m_commands.showMenu(strip); }, Qt::QueuedConnection);
        });
        connect(strip, &TabStrip::RenameKey, this, [this, window, strip] {
            QMetaObject::invokeMethod(
                window, [this, strip] { m_commands.rename(strip); }, Qt::QueuedConnection);
        });
    }

    QWidget::setTabOrder(controls.groups, controls.tasks);
    QWidget::setTabOrder(controls.tasks, controls.text);
    controls.text->installEventFilter(new LeaveOnCtrlTab(controls.text));

    controls.groups->setAccessibleName(tr("Groups"));
    controls.tasks->setAccessibleName(tr("Tasks"));
    controls.text->setAccessibleName(tr("Task text"));
    const QString panelRoles[]
        = { tr("Status"), tr("Alert"), tr("Alert date"), tr("Date"), tr("Time") };
    for (int panel = 1; panel <= StatusBar::PanelCount; ++panel)
        controls.status->panelWidget(panel)->setAccessibleName(panelRoles[panel - 1]);
}
