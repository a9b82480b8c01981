// Binds the text box to one task's text: shows the stored text (CR LF line ends) as lines, and
// stores the box's text back in the stored form only when the user changed it and only when
// someone needs it, so typing costs no pass over the whole text.
#pragma once

#include <QObject>
#include <QString>

class Notebook;
class QPlainTextEdit;

class TextBinding final : public QObject
{
    Q_OBJECT

public:
    TextBinding(QPlainTextEdit *box, Notebook &nb, QObject *parent = nullptr);

    // Stores a pending edit, then shows the text of task t of group g.
    void show(int group, int task);
    // Stores the box's text into the bound task when the user changed it since it was shown or
    // last stored; an unedited text stays exactly as stored, whatever line breaks it holds.
    void flush();
    // Whether the box holds a change the notebook does not have yet.
    bool edited() const { return m_edited; }
    int group() const { return m_group; }
    int task() const { return m_task; }

    // The stored form of a shown text: every line break becomes CR LF.
    static QString toStored(const QString &shown);

private:
    void onChanged();

    QPlainTextEdit *m_box;
    Notebook &m_nb;
    int m_group = 0;
    int m_task = 0;
    bool m_edited = false;
    bool m_showing = false;
};
