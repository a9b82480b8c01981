// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's entry commands: names typed onto tabs and alert dates typed into the status
// bar, and the key, timer and panel events that feed the entry.
#include "core/notebook/Notebook.h"
#include "core/notebook/NotebookStore.h"
#include "core/operations/NotebookHistory.h"
#include "core/platform/Clock.h"
#include "core/platform/DateInput.h"
#include "gui/mainwindow/InPlaceEntry.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/mainwindow/StatusBar.h"
#include "gui/mainwindow/TabStrip.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>

void MainWindow::onKeyPress(char32_t character)
{
    m_entry->keyTyped(character);
}

void MainWindow::onKeyDown(int keyCode, int shift)
{
    // A key's own character arrives through KeyPress of the same key event, so nothing needs
    // to be pumped here; Left arrow alone stands for Backspace.
    if (keyCode == 37 && shift == 0)
        onKeyPress(InPlaceEntry::Backspace);
}

void MainWindow::onTimer()
{
    m_entry->blink();
}

void MainWindow::onPanelClick(int panel)
{
    if (m_statusBar->panelKey(panel).isEmpty() || !m_entry->stopped())
        return;
    // Taking the focus from the text box lets the typed keys reach a tab strip.
    Text->setEnabled(false);
    Text->setEnabled(true);
    if (!UpTab->hasFocus() && !TaskTab->hasFocus())
        TaskTab->setFocus(Qt::OtherFocusReason);
    EnterAlertDate(qint16(UpTab->selectedPosition()), qint16(TaskTab->selectedPosition()));
}

void MainWindow::endOfEntry()
{
    if (m_entry->takeCloseRequest())
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void MainWindow::RenameTab(TabKind kind)
{
    const int g = UpTab->selectedPosition();
    const int t = TaskTab->selectedPosition();
    const QPointer<TabStrip> strip = kind == TabKind::Group ? UpTab : TaskTab;
    const int position = kind == TabKind::Group ? g : t;
    // A command run during the entry may delete, sort or move what sits at these positions;
    // then they no longer name what the user is renaming, and the typed text goes nowhere.
    Notebook &nb = m_nb;
    const quint64 layout = nb.layoutGeneration();
    setStatusText(QStringLiteral("Enter new name"));

    const QPointer<MainWindow> self(this);
    const std::optional<QString> typed = m_entry->run(
        [&nb, strip, position, layout](const QString &echo, const QString &) {
            if (strip && layout == nb.layoutGeneration() && position >= 1
                && position <= strip->count())
                strip->setTypedCaption(position, echo);
        },
        [](const QString &) {});
    // The window may have been deleted while the entry waited.
    if (!typed || !self)
        return;

    if (!typed->isEmpty() && layout == nb.layoutGeneration() && g >= 1 && g <= nb.GroupCount) {
        if (kind == TabKind::Group)
            m_history->renameGroup(qint16(g), *typed);
        else if (t >= 1 && t <= nb.TaskCount(g))
            m_history->renameTask(qint16(g), qint16(t), *typed);
    }
    FillGroupTabs();
    setStatusText(QStringLiteral("Ready"));
    m_store.SaveData(nb, *this);
    endOfEntry();
}

void MainWindow::EnterAlertDate(qint16 group, qint16 task)
{
    Notebook &nb = m_nb;
    const quint64 layout = nb.layoutGeneration();
    setStatusText(QStringLiteral("Enter alert date"));
    // Paint only: dispatching input here, before the entry counts as running, would lose the
    // first keys and let a second click start a nested entry.
    m_statusBar->repaint();
    // Earlier than any date the user can mean.
    QDate candidate = ZeroDate;
    const QLocale locale;

    const QPointer<MainWindow> self(this);
    const std::optional<QString> typed
        = m_entry->run([this](const QString &echo,
                              const QString &typed) { m_statusBar->showAlertEcho(echo, typed); },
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
    if (!typed || !self)
        return;

    if (layout == nb.layoutGeneration() && group >= 1 && group <= nb.GroupCount && task >= 1
        && task <= nb.TaskCount(group)) {
        // Escape or an unreadable date removes the alert; that too can be taken back.
        m_history->setAlert(group, task,
                            typed->size() > 2 && candidate >= Clock::today() ? candidate
                                                                             : NoAlertDate);
    }
    QCoreApplication::processEvents();
    if (!self)
        return;
    FillGroupTabs();
    m_store.SaveData(nb, *this);
    endOfEntry();
}
