// Storage of the process-wide notebook and the entry flags.
#include "notebook/Notebook.h"

#include <QtGlobal>

// Replaces every slot with a fresh vector of groupCount + 2 default slots, so existing groups are
// dropped. A negative count clamps to 0; for example, groupCount 3 gives 5 slots.
void Notebook::sizeFor(qint16 groupCount)
{
    m_groups = QVector<GroupSlot>(qMax(0, int(groupCount)) + 2);
}

// Grows the vector to GroupCount + 2 slots when it is shorter. It never shrinks, so existing slots
// keep their contents.
void Notebook::ensureSpareSlot()
{
    const int needed = qMax(0, int(GroupCount)) + 2;
    if (m_groups.size() < needed)
        m_groups.resize(needed);
}

Notebook::GroupSlot &Notebook::group(int g)
{
    Q_ASSERT(g >= 0 && g < m_groups.size());
    return m_groups[g];
}

const Notebook::GroupSlot &Notebook::group(int g) const
{
    Q_ASSERT(g >= 0 && g < m_groups.size());
    return m_groups[g];
}

Notebook::TaskSlot &Notebook::task(int g, int t)
{
    // t may equal MaxTasks, so the index range is inclusive at the top. The check runs only in
    // debug builds.
    Q_ASSERT(t >= 0 && t <= MaxTasks);
    return group(g).tasks[size_t(t)];
}

const Notebook::TaskSlot &Notebook::task(int g, int t) const
{
    Q_ASSERT(t >= 0 && t <= MaxTasks);
    return group(g).tasks[size_t(t)];
}

Notebook &notebook()
{
    static Notebook instance;
    return instance;
}

namespace {
// Bumped by notebookLayoutChanged. A caller that remembers a value and sees a different one knows
// the layout changed since it looked.
quint64 layoutGeneration = 0;
}

quint64 notebookLayoutGeneration()
{
    return layoutGeneration;
}

void notebookLayoutChanged()
{
    ++layoutGeneration;
}

EntryFlags &entryFlags()
{
    static EntryFlags instance;
    return instance;
}
