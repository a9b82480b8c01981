// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Binds the text box to one task's text: shows the stored text (CR LF line ends) as lines, and
// stores the box's text back in the stored form only when the user changed it and only when
// someone needs it, so typing costs no pass over the whole text. Each task the user edited keeps
// its own document, and with it its undo history, while the user looks at other tasks.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTextCursor>

#include <vector>

class Notebook;
class QPlainTextEdit;
class QTextDocument;

class TextBinding final : public QObject
{
    Q_OBJECT

public:
    TextBinding(QPlainTextEdit *box, Notebook &nb, QObject *parent = nullptr);

    // Stores a pending edit, then shows the text of task t of group g: in the document that
    // kept its history when there is one, otherwise loaded afresh.
    void show(int group, int task);
    // Stores the box's text into the bound task when the user changed it since it was shown or
    // last stored; an unedited text stays exactly as stored, whatever line breaks it holds.
    void flush();
    // For a save's snapshot: the edit's task and the box's raw characters (a copy of the
    // document's own, without a pass over them; see DocumentText::storedFromRaw). The edit
    // stays pending. False when there is none, or no task to store it in.
    bool heldEdit(int &group, int &task, QString &raw) const;
    // Whether the box holds a change the notebook does not have yet.
    bool edited() const { return m_edited; }
    int group() const { return m_group; }
    int task() const { return m_task; }

    // Documents kept for tasks not shown, at most: the least recently shown go first, and
    // beyond KeptCharacters only the most recent one stays, so a few large texts cannot hold
    // their histories without limit.
    static constexpr int KeptDocuments = 8;
    static constexpr qsizetype KeptCharacters = 8 * 1024 * 1024;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Kept
    {
        quint64 mark = 0;
        QPointer<QTextDocument> document;
        QTextCursor cursor;
    };

    void onChanged();
    // Where the pending edit goes: the task it was shown for, or where its text moved.
    bool target(int &group, int &task) const;
    // Where the text marked `mark` is now, false when no task holds it any more. The place
    // `group`, `task` hold on entry is looked at first (as where a text was shown): it is
    // usually still there, and the others are only looked at when it is not.
    bool find(quint64 mark, int &group, int &task) const;
    // Takes the document kept for the text marked `mark` out of the kept ones (none: empty).
    Kept takeKept(quint64 mark);
    QTextDocument *newDocument();
    // Drops kept documents whose task is gone, then the oldest beyond the limits.
    void trimKept();
    // Takes the mark off the text carrying it, once nobody keeps a history for it.
    void clearMark(quint64 mark, int group = 0, int task = 0);

    QPointer<QPlainTextEdit> m_box;
    Notebook &m_nb;
    int m_group = 0;
    int m_task = 0;
    // The mark of the text the box shows (0: none yet).
    quint64 m_shownMark = 0;
    quint64 m_lastMark = 0;
    // Most recently left last.
    std::vector<Kept> m_kept;
    bool m_edited = false;
    bool m_showing = false;
};
