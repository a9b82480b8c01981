// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A tab strip over QTabBar: 1-based tabs with captions and alert images, and the events the
// main window handles (Click, focus, keys, mouse with x in twips).
#pragma once

#include <QTabBar>

#include <vector>

class QToolButton;

class TabStrip final : public QTabBar
{
    Q_OBJECT

public:
    explicit TabStrip(QWidget *parent = nullptr);

    // Removes all tabs; afterwards no tab is selected. Raises no event. The tabs added until the
    // next select() are laid out once, at that select(), rather than each on its own, so a
    // refill takes time in proportion to its tabs.
    void Clear();
    // Appends a tab without caption or image; selects nothing and raises no event. The layout
    // waits for the next select(), finishRebuild() or the event loop.
    void Add();

    QString caption(int position) const;
    void setCaption(int position, const QString &caption);
    // An alert icon code: 0 for no image, 1..7 for that lamp image.
    void setImage(int position, int code);
    // Makes the tab the selected one; raises Click when it was not already selected.
    void select(int position);
    // 1-based position of the selected tab, 0 when none is.
    int selectedPosition() const { return m_selectionMade ? currentIndex() + 1 : 0; }
    QString selectedCaption() const;

    // Width in pixels of every tab, 0 for the style's own widths.
    void setFixedTabWidth(int pixels);
    int fixedTabWidth() const { return m_fixedTabWidth; }

    // The height that tabs and scroll arrows keep within, in pixels; 0 for the style's own. The
    // strip's lower part may lie under another control.
    void setTabHeightLimit(int pixels);

    // While set, typed characters belong to this strip rather than to any shortcut.
    void setCapturingTyping(bool capturing);
    // Shows a name being typed on the tab: too long for a fixed-width tab, it shows its end,
    // where the typing happens. The other tabs keep showing their names as before.
    void setTypedCaption(int position, const QString &text);

    // Ends a rebuild begun by Clear(): lays the tabs out once. select() does this itself.
    void finishRebuild();

    // The alert state a screen reader tells for the tab ("overdue", "due today"...).
    QString alertDescription(int position) const;

    // The shift state of the mouse and key events: 1 Shift, 2 Ctrl, 4 Alt.
    static int shiftState(Qt::KeyboardModifiers modifiers);
    // The code KeyDown gives Left arrow, the one key whose press the entry looks at (it stands
    // for Backspace); every other key gives 0.
    static constexpr int LeftArrowCode = 37;
    static int keyCode(int qtKey);

signals:
    void Click();
    void GotFocus();
    void LostFocus();
    void KeyDown(int keyCode, int shift);
    // One typed character, a whole code point (a surrogate pair is one character).
    void KeyPress(char32_t character);
    // Shift+F10 or the Menu key: the pop-up menu of the selected tab is wanted.
    void MenuKey();
    // F2: the selected tab is to be renamed.
    void RenameKey();
    // button: 1 left, 2 right, 4 middle (for MouseMove, the buttons held); x in twips.
    void MouseDown(int button, int shift, double x);
    void MouseMove(int button, int shift, double x);
    void MouseUp(int button, int shift, double x);

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;
    void tabLayoutChange() override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void deferLayout();
    QSize styleTabSize(int index) const;
    void forgetTabSizes();
    void onCurrentChanged(int index);
    void emitCharacters(const QString &text);
    double twipsAlong(const QMouseEvent *event) const;
    void scrollByPage(QToolButton *arrow);
    static int buttonCode(Qt::MouseButtons buttons);

    // QTabBar makes its first added tab the current one; until a tab is selected after a
    // Clear, the strip has no selected tab although QTabBar has a current index.
    bool m_selectionMade = false;
    // Tabs were added, removed or changed without laying the strip out; the layout is made once,
    // at select(), finishRebuild() or back in the event loop.
    bool m_layoutPending = false;
    int m_fixedTabWidth = 0;
    int m_tabHeightLimit = 0;
    // Where the first tab was when a scroll arrow was pressed, and whether the arrow's click is
    // being repeated to scroll a page.
    int m_firstTabXAtPress = 0;
    bool m_paging = false;
    bool m_capturingTyping = false;

    // A tab's size as the style gives it, and what it was measured for.
    struct MeasuredTab
    {
        QString text;
        QSize size;
        bool icon = false;
        bool selected = false;
    };
    mutable std::vector<MeasuredTab> m_sizes;
    mutable std::vector<MeasuredTab> m_minimumSizes;
    mutable bool m_measuringMinimum = false;
};
