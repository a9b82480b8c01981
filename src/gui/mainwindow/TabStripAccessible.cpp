// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Accessible interfaces of a tab strip and its tabs. QTabBar's own interface names the list by
// its current tab and has no place for a tab's alert state; this one names the list by the
// strip's accessible name and describes each tab by the state its lamp shows.
#include "gui/mainwindow/TabStripAccessible.h"

#include "gui/mainwindow/TabStrip.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

namespace {

// A tab's accessible interface, with no QObject of its own. It reads the strip through the tab's
// 0-based index, and passes index + 1 to the strip's 1-based calls.
class TabAccessible final : public QAccessibleInterface
{
public:
    TabAccessible(TabStrip *strip, int index)
        : m_strip(strip)
        , m_index(index)
    {
    }

    // The tab is invalid once the strip is gone (the QPointer turns null) or once the strip holds
    // fewer tabs, as after a Clear. In that case text and rect give empty values and state gives
    // only invalid.
    bool isValid() const override { return m_strip && m_index < m_strip->count(); }
    QObject *object() const override { return nullptr; }
    QAccessibleInterface *parent() const override
    {
        return m_strip ? QAccessible::queryAccessibleInterface(m_strip.data()) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return QString();
        switch (t) {
        case QAccessible::Name:
            // The name is the caption with doubled ampersands undone. The description lists the
            // alert states, so code 6 gives "overdue, due today".
            return m_strip->caption(m_index + 1);
        case QAccessible::Description:
            return m_strip->alertDescription(m_index + 1);
        default:
            return QString();
        }
    }
    void setText(QAccessible::Text, const QString &) override { }

    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        const QRect r = m_strip->tabRect(m_index);
        return QRect(m_strip->mapToGlobal(r.topLeft()), r.size());
    }

    QAccessible::Role role() const override { return QAccessible::PageTab; }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.selectable = true;
        s.focusable = true;
        // Only the tab that the strip counts as selected is reported as selected. After a Clear
        // and before a select(), selectedPosition() is 0, so no tab is, even though QTabBar still
        // has a current index.
        const bool current = m_strip->selectedPosition() == m_index + 1;
        s.selected = current;
        s.focused = current && m_strip->hasFocus();
        s.invisible = !m_strip->isVisible();
        // A tab scrolled outside the strip's own rectangle is offscreen but keeps its rect.
        s.offscreen = !m_strip->rect().intersects(m_strip->tabRect(m_index));
        return s;
    }

private:
    QPointer<TabStrip> m_strip;
    int m_index;
};

// The strip's own interface, a page-tab list. Its tab children are made on first request and
// cached by index.
class TabStripAccessible final : public QAccessibleWidget
{
public:
    explicit TabStripAccessible(TabStrip *strip)
        : QAccessibleWidget(strip, QAccessible::PageTabList)
    {
    }

    // Interfaces registered with QAccessible belong to its cache, so each tab interface this strip
    // made is deleted by its id when the strip's interface goes.
    ~TabStripAccessible() override
    {
        for (const QAccessible::Id id : std::as_const(m_children))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return strip()->count(); }

    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= strip()->count())
            return nullptr;
        // Each index keeps one interface, so repeated calls give the same object. Entries for
        // indices past a shrunk count stay cached and turn invalid rather than being deleted.
        if (const auto found = m_children.constFind(index); found != m_children.constEnd())
            return QAccessible::accessibleInterface(*found);
        auto *tab = new TabAccessible(strip(), index);
        m_children.insert(index, QAccessible::registerAccessibleInterface(tab));
        return tab;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (auto it = m_children.constBegin(); it != m_children.constEnd(); ++it) {
            // A cached tab whose index now lies past the last tab gives -1.
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key() < strip()->count() ? it.key() : -1;
        }
        return -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QPoint at = strip()->mapFromGlobal(QPoint(x, y));
        const int index = strip()->tabAt(at);
        return index >= 0 ? child(index) : nullptr;
    }

    QAccessibleInterface *focusChild() const override
    {
        if (!strip()->hasFocus())
            return nullptr;
        // With no selection, selectedPosition() is 0, so child(-1) gives nullptr.
        return child(strip()->selectedPosition() - 1);
    }

private:
    TabStrip *strip() const { return static_cast<TabStrip *>(widget()); }

    mutable QHash<int, QAccessible::Id> m_children;
};

// Only TabStrip objects get this interface; returning nullptr leaves every other object to the
// other factories.
QAccessibleInterface *tabStripFactory(const QString &, QObject *object)
{
    if (auto *strip = qobject_cast<TabStrip *>(object))
        return new TabStripAccessible(strip);
    return nullptr;
}

} // namespace

// Installs the factory once per process. The strip's constructor calls this before anything asks
// for its interface, because Qt keeps an interface once it has made one.
void installTabStripAccessibility()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(tabStripFactory);
}
