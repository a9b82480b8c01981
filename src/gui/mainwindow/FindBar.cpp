// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The find bar and the drawing of its result lines.
#include "gui/mainwindow/FindBar.h"

#include "core/notebook/BackgroundSearch.h"
#include "core/notebook/DocumentText.h"
#include "core/notebook/Notebook.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/mainwindow/TabStrip.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using NotebookSearch::Hit;
using NotebookSearch::Span;

namespace {

constexpr int VisibleRows = 3;
// The title line joins group and task with this separator. Its length in UTF-16 units is used in
// paint to shift the task's match offsets, so the text drawn and the offsets computed must use
// this same string.
const QString PathSeparator = QStringLiteral(" \u203A ");

// Turns spans into the start, length, start, length list that the match roles hold, adding `shift`
// to each start; for example spans (2,3) and (7,1) give 2,3,7,1.
QList<int> flatten(const QList<Span> &spans, qsizetype shift = 0)
{
    QList<int> out;
    for (const Span &span : spans)
        out << int(span.start + shift) << int(span.length);
    return out;
}

// Two lines a result: "Group › Task", then the snippet. Drawn with text layouts over plain
// text, so nothing of the user's text is ever read as markup; the matches are emphasised with
// format ranges.
class ResultDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Lets the style draw the row's background, selection and focus, then lays the two lines over
    // it: the title at the top, and the snippet one font height lower and 8 pixels in.
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        // The text is cleared so the style draws no display text of its own under the two lines
        // drawn here.
        opt.text.clear();
        const QWidget *view = opt.widget;
        QStyle *style = view ? view->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, view);

        const bool selected = opt.state & QStyle::State_Selected;
        const QPalette::ColorGroup group
            = (opt.state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
        const QColor ink
            = opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
        const QString groupName = index.data(FindBar::GroupNameRole).toString();
        const QString taskName = index.data(FindBar::TaskNameRole).toString();
        const QString title = groupName + PathSeparator + taskName;
        QList<int> titleMatches = index.data(FindBar::GroupMatchesRole).value<QList<int>>();
        const QList<int> taskMatches = index.data(FindBar::TaskMatchesRole).value<QList<int>>();
        // Task matches count from the start of the task name, so each start moves by the group
        // name's length plus the separator's. With group "Home" (4 units) and the 3-unit
        // separator, a task match 0,2 becomes 7,2. A trailing start without a length is ignored.
        for (qsizetype i = 0; i + 1 < taskMatches.size(); i += 2)
            titleMatches << int(taskMatches[i] + groupName.size() + PathSeparator.size())
                         << taskMatches[i + 1];

        // Lines are laid out unwrapped and very wide, so the clip keeps long titles and snippets
        // inside this row's inset area.
        const QRect area = opt.rect.adjusted(4, 2, -4, -2);
        const int lineHeight = opt.fontMetrics.height();
        painter->save();
        painter->setClipRect(area);
        painter->setPen(ink);
        drawLine(painter, title, titleMatches, area.topLeft(), opt, selected, true);
        QStyleOptionViewItem dim = opt;
        drawLine(painter, index.data(FindBar::SnippetRole).toString(),
                 index.data(FindBar::SnippetMatchesRole).value<QList<int>>(),
                 area.topLeft() + QPoint(8, lineHeight), dim, selected, false);
        painter->restore();
    }

    // Must match the row height the constructor uses to size the list (font height times two plus
    // 4), since the list assumes uniform item sizes.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return { 100, option.fontMetrics.height() * 2 + 4 };
    }

private:
    // Draws one unwrapped line with each start,length pair bold and underlined. On unselected rows
    // the pairs also get a faint highlight-coloured background (alpha 70), which is left off on
    // selected rows. Snippet lines are drawn at 0.8 opacity unless selected, and the opacity is
    // put back to 1.0 afterwards so the next drawing is not dimmed.
    static void drawLine(QPainter *painter, const QString &text, const QList<int> &matches,
                         QPointF at, const QStyleOptionViewItem &opt, bool selected, bool title)
    {
        QFont font = opt.font;
        QTextLayout layout(text, font);
        QTextOption textOption;
        textOption.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(textOption);
        QList<QTextLayout::FormatRange> formats;
        for (qsizetype i = 0; i + 1 < matches.size(); i += 2) {
            QTextLayout::FormatRange range;
            range.start = matches[i];
            range.length = matches[i + 1];
            range.format.setFontWeight(QFont::Bold);
            range.format.setFontUnderline(true);
            if (!selected) {
                QColor mark = opt.palette.color(QPalette::Highlight);
                mark.setAlpha(70);
                range.format.setBackground(mark);
            }
            formats.append(range);
        }
        layout.setFormats(formats);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        // A width far beyond any row keeps the whole text on this single line; the caller's clip
        // cuts off what does not fit.
        if (line.isValid())
            line.setLineWidth(1e6);
        layout.endLayout();
        if (!title)
            painter->setOpacity(selected ? 1.0 : 0.8);
        layout.draw(painter, at);
        painter->setOpacity(1.0);
    }
};

} // namespace

FindBar::FindBar(MainWindow &window, QWidget *parent)
    : QWidget(parent)
    , m_window(window)
{
    setObjectName(QStringLiteral("FindBar"));
    setAutoFillBackground(true);
    // The bar stays hidden until open(), and placeIn does nothing while it is hidden.
    hide();

    auto *label = new QLabel(tr("F&ind:"), this);
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("txtFind"));
    m_field->setAccessibleName(tr("Find in all tasks"));
    label->setBuddy(m_field);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("lblFindCount"));
    m_count->setTextFormat(Qt::PlainText);
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("cmdFindClose"));
    m_close->setText(QStringLiteral("\u2715"));
    m_close->setAutoRaise(true);
    m_close->setAccessibleName(tr("Close the find bar"));
    m_close->setToolTip(tr("Close (Esc)"));
    // With tab focus only, clicking the button does not take the focus away from the field.
    m_close->setFocusPolicy(Qt::TabFocus);

    m_model = new QStandardItemModel(this);
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("lstFindResults"));
    m_list->setAccessibleName(tr("Found tasks"));
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setUniformItemSizes(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int rowHeight = fontMetrics().height() * 2 + 4;
    // The list is exactly VisibleRows two-line rows tall, plus its frame at top and bottom.
    m_list->setFixedHeight(rowHeight * VisibleRows + 2 * m_list->frameWidth());

    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(label);
    top->addWidget(m_field, 1);
    top->addWidget(m_count);
    top->addWidget(m_close);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(4, 3, 4, 3);
    column->setSpacing(2);
    column->addLayout(top);
    column->addWidget(m_list);
    // Focusing the bar focuses the field. Tab then goes from the field to the results, then to the
    // close button.
    setFocusProxy(m_field);
    setTabOrder(m_field, m_list);
    setTabOrder(m_list, m_close);

    m_search = new BackgroundSearch(this);
    connect(m_search, &BackgroundSearch::found, this, &FindBar::onFound);
    m_refresh = new QTimer(this);
    m_refresh->setSingleShot(true);
    // A burst of notebook changes keeps restarting this timer through noteChange, so a single
    // search runs 300 ms after the last change; search() stops it.
    m_refresh->setInterval(300);
    connect(m_refresh, &QTimer::timeout, this, &FindBar::search);

    // Every edit of the field starts a search right away. Its answer comes back through
    // BackgroundSearch::found into onFound, which drops answers for text no longer in the field.
    connect(m_field, &QLineEdit::textChanged, this, &FindBar::search);
    connect(m_close, &QToolButton::clicked, this, &FindBar::close);
    connect(m_list, &QListView::clicked, this,
            [this](const QModelIndex &index) { openRow(index.row(), true); });
    // The field and the list are filtered for Escape, Enter and the arrow keys; see eventFilter.
    m_field->installEventFilter(this);
    m_list->installEventFilter(this);
    updateCount();
}

FindBar::~FindBar() = default;

void FindBar::attachResults()
{
    // Joining the list to its model and painter is most of the list's cost, so it waits for
    // the first opening of the bar instead of being paid at every start.
    if (m_list->model())
        return;
    // The current-row connection must come after setModel, because the list's selection model only
    // belongs to this model once it is set.
    m_list->setModel(m_model);
    m_list->setItemDelegate(new ResultDelegate(m_list));
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &FindBar::updateCount);
}

void FindBar::open()
{
    // Only a focus outside the bar is remembered, so reopening while the bar already has the focus
    // keeps the earlier target. The QPointer empties itself if that widget is deleted.
    QWidget *focus = QApplication::focusWidget();
    if (focus && !isAncestorOf(focus))
        m_returnFocus = focus;
    if (isHidden()) {
        attachResults();
        // The clear button's picture comes from the icon theme, whose files are read at the
        // first look-up: a cost for the first opening of the bar rather than for every start.
        m_field->setClearButtonEnabled(true);
        show();
        emit shownOrHidden();
        // The texts are folded while the first word is being thought of.
        m_window.flushEdits();
        m_search->prepare(NotebookSearch::takeSnapshot(m_window.shownNotebook()));
    }
    m_field->setFocus(Qt::ShortcutFocusReason);
    m_field->selectAll();
    // Results found for an older change count of the notebook are searched again on reopening;
    // unchanged results are kept as they are.
    if (!m_query.typed.isEmpty() && m_resultsChangeCount != m_window.shownNotebook().changeCount())
        search();
}

void FindBar::close()
{
    if (isHidden())
        return;
    // The focus is handed back only when it was inside the bar; a focus elsewhere is left where it
    // is.
    const bool hadFocus = isAncestorOf(QApplication::focusWidget());
    hide();
    emit shownOrHidden();
    if (hadFocus) {
        // With no remembered widget left, the focus goes to the text box.
        QWidget *back = m_returnFocus ? m_returnFocus.data() : m_window.textBox();
        back->setFocus(Qt::OtherFocusReason);
    }
}

void FindBar::placeIn(QWidget *client, QPlainTextEdit *text)
{
    if (isHidden())
        return;
    // The bar is never taller than the space from the text box's top to the client's bottom. With
    // client height 600, text y 40 and hint 120, the bar sits at y 480, and a text box reaching
    // below that is cut to height 440.
    const int room = qMax(0, client->height() - text->y());
    const int height = qMin(sizeHint().height(), room);
    setGeometry(0, client->height() - height, client->width(), height);
    raise();
    if (text->y() + text->height() > y())
        text->resize(text->width(), qMax(0, y() - text->y()));
}

void FindBar::noteChange()
{
    // While hidden or with an empty query nothing is refreshed; open() searches again if the
    // change count moved meanwhile.
    if (!isHidden() && !m_query.typed.isEmpty())
        m_refresh->start();
}

void FindBar::search()
{
    m_refresh->stop();
    const QString typed = m_field->text();
    m_query = NotebookSearch::parseQuery(typed);
    // The parsed query can be empty even when the field is not, for example when only spaces are
    // typed.
    if (m_query.isEmpty()) {
        // Nothing to look for: no search, and any one running is stale.
        m_search->start({}, QString());
        m_waiting = false;
        // The empty result is delivered directly with the field's own text, so the check in
        // onFound passes and the list and count are cleared.
        onFound(m_search->latest(), typed, m_window.shownNotebook().changeCount(), {});
        return;
    }
    // The text box's pending edit belongs to what is searched.
    m_window.flushEdits();
    m_waiting = true;
    m_search->start(NotebookSearch::takeSnapshot(m_window.shownNotebook()), typed);
}

void FindBar::onFound(quint64, const QString &typed, quint64 changeCount, const QList<Hit> &hits)
{
    // A late answer for older text is dropped and m_waiting stays set; the answer for the current
    // text will follow.
    if (typed != m_field->text())
        return;
    m_waiting = false;
    m_haveResults = true;
    m_hits = hits;
    m_resultsChangeCount = changeCount;
    attachResults();
    // The model is rebuilt from scratch for every answer; the delegate draws from the separate
    // name, snippet and match roles.
    m_model->clear();
    for (const Hit &hit : hits) {
        auto *item = new QStandardItem;
        item->setData(hit.groupName + PathSeparator + hit.taskName + QStringLiteral("  ")
                          + hit.snippet,
                      Qt::DisplayRole);
        // Screen readers get commas in place of the separator sign.
        item->setData(hit.groupName + QStringLiteral(", ") + hit.taskName + QStringLiteral(", ")
                          + hit.snippet,
                      Qt::AccessibleTextRole);
        item->setData(hit.groupName, GroupNameRole);
        item->setData(hit.taskName, TaskNameRole);
        item->setData(hit.snippet, SnippetRole);
        item->setData(QVariant::fromValue(flatten(hit.groupNameMatches)), GroupMatchesRole);
        item->setData(QVariant::fromValue(flatten(hit.taskNameMatches)), TaskMatchesRole);
        item->setData(QVariant::fromValue(flatten(hit.snippetMatches)), SnippetMatchesRole);
        item->setEditable(false);
        m_model->appendRow(item);
    }
    // The result of the shown task is the current one, else the first.
    int row = rowOf(m_window.selectedGroup(), m_window.selectedTask());
    // When the shown task is not among the hits, the first row becomes current, or no row when
    // there are no hits.
    setCurrentRow(row >= 0 ? row : (hits.isEmpty() ? -1 : 0));
    updateCount();
    emit resultsShown();
    if (m_openOnResults) {
        m_openOnResults = false;
        // With no current row this asks for row 0, and openRow ignores it when there are no hits.
        openRow(qMax(0, m_list->currentIndex().row()), true);
        return;
    }
    if (m_pendingStep != 0) {
        const int direction = m_pendingStep;
        m_pendingStep = 0;
        // step checks staleness again, so a change made while waiting leads to another search
        // before the step is taken.
        step(direction);
    }
}

int FindBar::rowOf(int g, int t) const
{
    // Linear scan over the hits; -1 when group g and task t are not among them.
    for (qsizetype i = 0; i < m_hits.size(); ++i)
        if (m_hits[i].group == g && m_hits[i].task == t)
            return int(i);
    return -1;
}

void FindBar::setCurrentRow(int row)
{
    // A negative row clears the current index, which leaves the count showing 1 of n.
    if (row < 0) {
        m_list->setCurrentIndex({});
        return;
    }
    const QModelIndex index = m_model->index(row, 0);
    m_list->setCurrentIndex(index);
    m_list->scrollTo(index);
}

bool FindBar::prepared() const
{
    return m_search->idle();
}

QString FindBar::countText() const
{
    return m_count->text();
}

void FindBar::updateCount()
{
    QString text;
    // The count is empty until results exist for non-blank text. The current row is shown from 1:
    // row 2 of 12 hits gives "3 of 12", and no current row gives "1 of 12".
    if (m_field->text().trimmed().isEmpty() || !m_haveResults)
        text = QString();
    else if (m_hits.isEmpty())
        text = tr("No results");
    else
        text = tr("%1 of %2").arg(qMax(1, m_list->currentIndex().row() + 1)).arg(m_hits.size());
    m_count->setText(text);
    m_count->setAccessibleName(text.isEmpty() ? tr("Results") : tr("Results: %1").arg(text));
}

void FindBar::openRow(int row, bool focusText)
{
    if (row < 0 || row >= m_hits.size())
        return;
    const Hit hit = m_hits[row];
    if (!showTask(hit.group, hit.task))
        return;
    setCurrentRow(row);
    // Opening a row always selects the first match in that task's text.
    selectMatch(0);
    if (focusText)
        m_window.textBox()->setFocus(Qt::OtherFocusReason);
}

bool FindBar::showTask(int g, int t)
{
    if (m_window.entryRunning())
        return false;
    const Notebook &nb = m_window.shownNotebook();
    // Groups and tasks count from 1. A hit pointing past the current counts, for a group or task
    // deleted since the search, is refused.
    if (g < 1 || g > nb.GroupCount || t < 1 || t > nb.TaskCount(g))
        return false;
    if (m_window.selectedGroup() != g)
        m_window.selectGroup(g);
    if (m_window.selectedTask() != t)
        m_window.taskTab()->select(t);
    // Selecting may not take effect, so success is judged by what is actually selected afterwards.
    return m_window.selectedGroup() == g && m_window.selectedTask() == t;
}

void FindBar::selectMatch(int which)
{
    QPlainTextEdit *box = m_window.textBox();
    // Searched with the pieces of a very long line joined, as the line reads.
    const DocumentText::Plain shown = DocumentText::plain(*box->document());
    // Matches are found in the plain text, and their bounds are mapped back to document positions
    // for the cursor.
    const QList<Span> matches = NotebookSearch::matchesIn(shown.text, m_query);
    QTextCursor cursor(box->document());
    if (!matches.isEmpty()) {
        const Span &span = matches[which < 0 ? matches.size() + which : which];
        cursor.setPosition(shown.documentPosition(span.start));
        cursor.setPosition(shown.documentPosition(span.start + span.length),
                           QTextCursor::KeepAnchor);
    }
    // Without a match the cursor is a fresh one at position 0, so any selection is dropped and the
    // start is shown.
    box->setTextCursor(cursor);
    box->ensureCursorVisible();
}

void FindBar::findNext()
{
    step(1);
}

void FindBar::findPrevious()
{
    step(-1);
}

void FindBar::step(int direction)
{
    // Stepping with a blank field opens the bar instead, so a query can be typed.
    if (m_field->text().trimmed().isEmpty()) {
        open();
        return;
    }
    // Results are stale when none have arrived yet or when the notebook has changed since they
    // were found.
    const bool stale
        = !m_haveResults || m_resultsChangeCount != m_window.shownNotebook().changeCount();
    if (m_waiting || stale) {
        // Results on their way or out of date: step once fresh ones are in.
        m_pendingStep = direction;
        // A search already under way will answer; only the latest direction is kept.
        if (!m_waiting)
            search();
        return;
    }
    // While an entry runs, the task shown must not change.
    if (m_hits.isEmpty() || m_window.entryRunning())
        return;

    const int g = m_window.selectedGroup();
    const int t = m_window.selectedTask();
    int row = rowOf(g, t);
    if (row >= 0) {
        // Within the shown task first: the match after (or before) the selected one.
        QPlainTextEdit *box = m_window.textBox();
        const QTextCursor cursor = box->textCursor();
        const DocumentText::Plain shown = DocumentText::plain(*box->document());
        const QList<Span> matches = NotebookSearch::matchesIn(shown.text, m_query);
        // Stepping forward skips the selected match itself because the test is strict, but a match
        // starting right at a bare cursor counts. Stepping back takes the last match starting
        // before the selection's start.
        const qsizetype at = shown.textPosition(cursor.hasSelection() ? cursor.selectionStart()
                                                                      : cursor.position());
        if (direction > 0) {
            for (qsizetype i = 0; i < matches.size(); ++i) {
                if (cursor.hasSelection() ? matches[i].start > at : matches[i].start >= at) {
                    setCurrentRow(row);
                    selectMatch(int(i));
                    updateCount();
                    return;
                }
            }
        } else {
            for (qsizetype i = matches.size() - 1; i >= 0; --i) {
                if (matches[i].start < at) {
                    setCurrentRow(row);
                    selectMatch(int(i));
                    updateCount();
                    return;
                }
            }
        }
        // With no further match in this task, the neighbouring row is used, wrapping round. For 5
        // hits, row 4 forward gives (4+1+5)%5 = 0, and row 0 back gives (0-1+5)%5 = 4.
        row = int((row + direction + m_hits.size()) % m_hits.size());
    } else {
        // The shown task holds no match: the next found task in tab order from here.
        const auto before = [g, t](const Hit &hit) {
            return hit.group < g || (hit.group == g && hit.task < t);
        };
        row = -1;
        if (direction > 0) {
            for (qsizetype i = 0; i < m_hits.size() && row < 0; ++i)
                if (!before(m_hits[i]))
                    row = int(i);
            if (row < 0)
                row = 0;
        } else {
            for (qsizetype i = m_hits.size() - 1; i >= 0 && row < 0; --i)
                if (before(m_hits[i]))
                    row = int(i);
            if (row < 0)
                row = int(m_hits.size() - 1);
        }
    }
    const Hit hit = m_hits[row];
    if (!showTask(hit.group, hit.task))
        return;
    setCurrentRow(row);
    // Arriving in a task forward selects its first match; arriving backward selects its last.
    selectMatch(direction > 0 ? 0 : -1);
    updateCount();
}

bool FindBar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // Shift does not count against plain; only Ctrl or Alt does.
    const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    switch (key->key()) {
    case Qt::Key_Escape:
        close();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!plain)
            break;
        // In the list, Enter opens the current row even while a search is still running.
        if (m_waiting && watched == m_field) {
            // Enter typed before the results came: open the first of them once they do.
            m_openOnResults = true;
            return true;
        }
        // With no current row, Enter opens the first result.
        openRow(m_list->currentIndex().row() < 0 ? 0 : m_list->currentIndex().row(), true);
        return true;
    case Qt::Key_Down:
    case Qt::Key_Up:
        // Up and Down in the field move the current result, clamped to the first and last row,
        // while the focus stays in the field.
        if (watched == m_field && plain && !m_hits.isEmpty()) {
            const int row = m_list->currentIndex().row() + (key->key() == Qt::Key_Down ? 1 : -1);
            setCurrentRow(qBound(0, row, int(m_hits.size()) - 1));
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
