// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The find bar: a field searched as it is typed, the found tasks, a count, and stepping from
// match to match through every task, also while the bar is closed.
#pragma once

#include "core/notebook/NotebookSearch.h"

#include <QPointer>
#include <QWidget>

class BackgroundSearch;
class MainWindow;
class QLabel;
class QLineEdit;
class QListView;
class QPlainTextEdit;
class QStandardItemModel;
class QTimer;
class QToolButton;

class FindBar final : public QWidget
{
    Q_OBJECT

public:
    // Data roles of a result row, for the delegate that draws it.
    enum Role {
        GroupNameRole = Qt::UserRole + 1,
        TaskNameRole,
        SnippetRole,
        // Matches as start, length, start, length... (UTF-16 units)
        GroupMatchesRole,
        TaskMatchesRole,
        SnippetMatchesRole,
    };

    // Finds in the notebook `window` shows; hidden until open() is called.
    FindBar(MainWindow &window, QWidget *parent);
    ~FindBar() override;

    // Shows the bar with the field focused and its text selected; remembers where the focus
    // was, to give it back when the bar closes.
    void open();
    // Hides the bar and gives the focus back.
    void close();

    // Shows the next or previous match after the one selected in the text box, going on to the
    // next or previous found task in tab order, and round from the end to the start.
    void findNext();
    void findPrevious();

    // Lays the bar over the bottom of `client` and shortens `text` to end where the bar begins;
    // when hidden, touches nothing.
    void placeIn(QWidget *client, QPlainTextEdit *text);

    // Hears every change of the notebook: results shown go stale and are searched again.
    void noteChange();

    // What the count shows ("3 of 12", "No results"), and whether results are being waited for.
    QString countText() const;
    bool searching() const { return m_waiting; }
    // Whether the search thread has nothing left to do (the texts folded after open()).
    bool prepared() const;

signals:
    // The bar was shown or hidden: the window lays its controls out again.
    void shownOrHidden();
    // Results for the field's text arrived and are shown.
    void resultsShown();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void search();
    void onFound(quint64 request, const QString &typed, quint64 changeCount,
                 const QList<NotebookSearch::Hit> &hits);
    void openRow(int row, bool focusText);
    void step(int direction);
    // Selects group g and task t; false when it cannot (an entry runs, or they are gone).
    bool showTask(int g, int t);
    // Selects the match `which` of the shown text (negative counts from the end); without one,
    // puts the cursor at the start.
    void selectMatch(int which);
    // Gives the results list its model and painter, once.
    void attachResults();
    void setCurrentRow(int row);
    void updateCount();
    int rowOf(int g, int t) const;

    MainWindow &m_window;
    QLineEdit *m_field = nullptr;
    QListView *m_list = nullptr;
    QStandardItemModel *m_model = nullptr;
    QLabel *m_count = nullptr;
    QToolButton *m_close = nullptr;
    BackgroundSearch *m_search = nullptr;
    QTimer *m_refresh = nullptr;

    QPointer<QWidget> m_returnFocus;
    // The query the results were found for, and the notebook's change count they hold for.
    NotebookSearch::Query m_query;
    QList<NotebookSearch::Hit> m_hits;
    quint64 m_resultsChangeCount = 0;
    bool m_haveResults = false;
    bool m_waiting = false;
    // A step asked for while the results were stale: taken once fresh ones arrive.
    int m_pendingStep = 0;
    // Enter was pressed in the field before its results arrived.
    bool m_openOnResults = false;
};
