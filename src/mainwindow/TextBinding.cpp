// The text box bound to the shown task's text.
#include "mainwindow/TextBinding.h"

#include "notebook/Notebook.h"

#include <QPlainTextEdit>

#include <utility>

TextBinding::TextBinding(QPlainTextEdit *box, Notebook &nb, QObject *parent)
    : QObject(parent)
    , m_box(box)
    , m_nb(nb)
{
    connect(m_box, &QPlainTextEdit::textChanged, this, &TextBinding::onChanged);
}

QString TextBinding::toStored(const QString &shown)
{
    QString stored;
    stored.reserve(shown.size() + shown.count(QLatin1Char('\n')));
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = shown.indexOf(QLatin1Char('\n'), from);
        if (at < 0) {
            stored.append(QStringView(shown).mid(from));
            return stored;
        }
        stored.append(QStringView(shown).mid(from, at - from));
        stored.append(QLatin1String("\r\n"));
        from = at + 1;
    }
}

void TextBinding::show(int group, int task)
{
    flush();
    m_group = group;
    m_task = task;
    m_edited = false;
    // The box reads CR LF, a lone CR and a lone LF each as one line break, so the stored text
    // goes in as it is, without a pass of our own.
    m_showing = true;
    m_box->setPlainText(std::as_const(m_nb).TaskText(group, task));
    // The box holds the characters now; the notebook keeps the text as the file's bytes.
    m_nb.storedTaskText(group, task).releaseDecoded();
    m_showing = false;
}

void TextBinding::flush()
{
    if (!m_edited)
        return;
    m_edited = false;
    if (m_group < 1 || m_group > m_nb.GroupCount || m_task < 1 || m_task > MaxTasks)
        return;
    m_nb.setTaskText(m_group, m_task, toStored(m_box->toPlainText()));
}

void TextBinding::onChanged()
{
    if (m_showing || m_group < 1)
        return;
    // Only a mark: the stored form is made when it is needed.
    m_edited = true;
    m_nb.contentChanged();
}
