// The main window without a mouse and through a screen reader: the strips' menu and rename
// keys, the alert key, the standard shortcuts, the focus order, and accessible names.
#include "mainwindow/InPlaceEntry.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/StatusBar.h"
#include "mainwindow/TabStrip.h"
#include "notebook/VisibleText.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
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
