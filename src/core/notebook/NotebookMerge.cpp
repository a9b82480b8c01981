// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The notebook merge: groups and tasks are matched to the base by name (a renamed one by its
// place), each list is merged keeping one side's order, and each item field by field.
#include "core/notebook/NotebookMerge.h"

#include "core/notebook/LineMerge.h"

#include <QCoreApplication>

#include <optional>

namespace {

using TaskSlot = Notebook::TaskSlot;

// One group as the merge handles it: its name, its selected task and its task slots in file order,
// taken apart from the notebook so that groups and their tasks can be merged as plain lists.
struct Group
{
    QString name;
    int current = 1; // 1-based, as the file has it
    QVector<TaskSlot> tasks;
};

// Walks groups 1 to GroupCount and, in each, tasks 1 to TaskCount, so list index g - 1 is group g
// and task index t - 1 is task t.
QVector<Group> groupsOf(const Notebook &nb)
{
    QVector<Group> groups;
    for (int g = 1; g <= nb.GroupCount; ++g) {
        Group group { nb.GroupName(g), nb.CurrentTask(g), {} };
        for (int t = 1; t <= nb.TaskCount(g); ++t)
            group.tasks.append(nb.taskSlot(g, t));
        groups.append(group);
    }
    return groups;
}

// Everything the merge keeps of a task. mergeTask uses it to skip work when a side left a task
// alone, and mergeList uses it to tell whether a task deleted on one side was changed on the
// other.
bool sameTask(const TaskSlot &a, const TaskSlot &b)
{
    return a.name == b.name && a.alert == b.alert && a.text.sameText(b.text);
}

// The selected task and the order of tasks count too, so a group whose only change is its
// selection or its task order is a changed group.
bool sameGroup(const Group &a, const Group &b)
{
    if (a.name != b.name || a.current != b.current || a.tasks.size() != b.tasks.size())
        return false;
    for (qsizetype t = 0; t < a.tasks.size(); ++t)
        if (!sameTask(a.tasks.at(t), b.tasks.at(t)))
            return false;
    return true;
}

// Whether a renamed item is still the base's: a group that holds a task of the same name, a
// task with the same text.
bool similar(const Group &a, const Group &b)
{
    // One shared task name is enough. A group with no tasks is never similar to anything, so it
    // can only be matched by name or by place.
    for (const TaskSlot &task : a.tasks)
        for (const TaskSlot &other : b.tasks)
            if (task.name == other.name)
                return true;
    return false;
}

bool similar(const TaskSlot &a, const TaskSlot &b)
{
    return a.text.sameText(b.text);
}

// For each item of a side, the base item it is, or -1 for an item the side added: first by
// equal names in order, then a base item left over counts as renamed where it still holds the
// same (see similar), else where it stood at the same place.
template<typename Item>
QVector<int> matchToBase(const QVector<Item> &base, const QVector<Item> &side)
{
    // Example: base [A, B, C] and side [C, X]. The name pass pairs C with 2. If X is similar to
    // neither A nor B, the place pass gives it base 1 (B, unused at its own index), so the result
    // is [2, 1].
    QVector<int> match(side.size(), -1);
    QVector<bool> used(base.size(), false);
    for (qsizetype p = 0; p < side.size(); ++p) {
        for (qsizetype b = 0; b < base.size(); ++b) {
            // Equal names pair first come, first served. With two base items named A and one on
            // the side, the side's A takes the earlier one.
            if (!used[b] && base.at(b).name == side.at(p).name) {
                used[b] = true;
                match[p] = int(b);
                break;
            }
        }
    }
    // Only items still unmatched are tried here, and a base item taken by name is never given away
    // again.
    for (qsizetype p = 0; p < side.size(); ++p) {
        for (qsizetype b = 0; b < base.size() && match[p] < 0; ++b) {
            if (!used[b] && similar(base.at(b), side.at(p))) {
                used[b] = true;
                match[p] = int(b);
            }
        }
    }
    // Each unmatched item is tried against the base item at its own index only, and only if that
    // item is still free.
    for (qsizetype p = 0; p < side.size(); ++p) {
        if (match[p] < 0 && p < base.size() && !used[p]) {
            used[p] = true;
            match[p] = int(p);
        }
    }
    return match;
}

// Three-way choice of one value. If ours kept the base, theirs is taken; this also covers both
// kept. If theirs kept it, or both made the same change, ours is taken. Example: base 10, ours 10,
// theirs 12 gives 12. Base 10, ours 11, theirs 12 gives nullopt.
template<typename T> std::optional<T> pick(const T &base, const T &ours, const T &theirs)
{
    if (ours == base)
        return theirs;
    if (theirs == base || theirs == ours)
        return ours;
    return std::nullopt;
}

// Merges the group list and, inside each group kept by both sides, its task list. The first
// failure stops everything and leaves its message in reason, while conflicts collects each task
// merged with a clash. m_twoWay switches text merging and the selection rule to the two-way forms.
class Merger
{
public:
    Merger(const QString &label, bool twoWay)
        : m_label(label)
        , m_twoWay(twoWay)
    {
    }

    // Written just before a method returns false; run copies it into the result.
    QString reason;
    QStringList conflicts;

    // Merges one list: which items are left and in what order, as keys (base item b is b,
    // our new item p is nb + p, their new item q is nb + no + q), with the items themselves.
    template<typename Item, typename MergeItem>
    bool mergeList(const QVector<Item> &base, const QVector<Item> &ours,
                   const QVector<Item> &theirs, bool (*same)(const Item &, const Item &),
                   MergeItem mergeItem, QVector<Item> *items, QVector<int> *keys,
                   QVector<int> *keyOfOurs, QVector<int> *keyOfTheirs)
    {
        // Keys for nb = 3 and no = 2: base items are 0 to 2, our new items are 3 and 4, and their
        // new items start at 5.
        const int nb = int(base.size());
        const int no = int(ours.size());
        // Each side is matched on its own, so an item added on both sides gets two keys and is
        // kept twice.
        const QVector<int> matchO = matchToBase(base, ours);
        const QVector<int> matchT = matchToBase(base, theirs);
        QVector<int> seqO, seqT;
        // posO[b] is the index in ours of base item b, or -1 when ours no longer holds it.
        // matchToBase never gives a base item twice, so each slot is set at most once.
        QVector<int> posO(nb, -1), posT(nb, -1);
        for (int p = 0; p < no; ++p) {
            seqO.append(matchO[p] >= 0 ? matchO[p] : nb + p);
            if (matchO[p] >= 0)
                posO[matchO[p]] = p;
        }
        // seqO and seqT are each side's list rewritten as keys. They are handed out too, so that
        // mergeGroup can find the selected task by its key.
        for (int q = 0; q < theirs.size(); ++q) {
            seqT.append(matchT[q] >= 0 ? matchT[q] : nb + no + q);
            if (matchT[q] >= 0)
                posT[matchT[q]] = q;
        }
        *keyOfOurs = seqO;
        *keyOfTheirs = seqT;
        // A base item one side deleted goes, unless the other side changed it: a change is
        // never thrown away.
        const auto survives = [&](int key) {
            // An added item is always kept.
            if (key >= nb)
                return true;
            const bool inO = posO[key] >= 0;
            const bool inT = posT[key] >= 0;
            if (inO && inT)
                return true;
            if (inO)
                return !same(ours[posO[key]], base[key]);
            if (inT)
                return !same(theirs[posT[key]], base[key]);
            return false;
        };
        // Whose order: theirs where ours kept the base's, ours otherwise; what only the other
        // side holds goes after what precedes it there.
        bool oursMoved = false;
        // Ours counts as moved when its base keys are not ascending. Example: seqO [0, 2, 1] sets
        // it at 1 < 2, so our order becomes the skeleton.
        int last = -1;
        for (int key : seqO) {
            if (key < nb) {
                oursMoved = oursMoved || key < last;
                last = key;
            }
        }
        const QVector<int> &skeleton = oursMoved ? seqO : seqT;
        const QVector<int> &other = oursMoved ? seqT : seqO;
        keys->clear();
        for (int key : skeleton)
            if (survives(key))
                keys->append(key);
        // Items only the other side holds are inserted after the nearest item before them there
        // that is already placed. Example: keys [0, 1, 2] with other [0, 5, 2] gives [0, 5, 1, 2].
        for (qsizetype i = 0; i < other.size(); ++i) {
            const int key = other.at(i);
            // contains and indexOf are linear, so this step is quadratic in the list length.
            if (keys->contains(key) || !survives(key))
                continue;
            // With nothing before it in the other list already placed, the item goes to the front.
            qsizetype at = 0;
            for (qsizetype before = i - 1; before >= 0; --before) {
                const qsizetype found = keys->indexOf(other.at(before));
                if (found >= 0) {
                    at = found + 1;
                    break;
                }
            }
            keys->insert(at, key);
        }
        items->clear();
        for (int key : *keys) {
            if (key >= nb + no) {
                items->append(theirs[key - nb - no]);
            } else if (key >= nb) {
                items->append(ours[key - nb]);
            } else if (posO[key] >= 0 && posT[key] >= 0) {
                Item merged;
                if (!mergeItem(base[key], ours[posO[key]], theirs[posT[key]], &merged))
                    return false;
                items->append(merged);
            } else {
                // Only one side kept it; survives has passed it only when that side changed it, so
                // that side's version is taken as it stands.
                items->append(posO[key] >= 0 ? ours[posO[key]] : theirs[posT[key]]);
            }
        }
        return true;
    }

    bool mergeTask(const QString &group, const TaskSlot &base, const TaskSlot &ours,
                   const TaskSlot &theirs, TaskSlot *out)
    {
        // Whole-task shortcuts come before the field-by-field merge. If the sides are equal or
        // theirs is unchanged, ours is taken; if ours is unchanged, theirs is taken.
        if (sameTask(ours, theirs) || sameTask(theirs, base)) {
            *out = ours;
            return true;
        }
        if (sameTask(ours, base)) {
            *out = theirs;
            return true;
        }
        // A name changed differently on both sides stops the whole merge, not just this task.
        const std::optional<QString> name = pick(base.name, ours.name, theirs.name);
        if (!name) {
            reason = QCoreApplication::translate(
                         "NotebookMerge", "the task \"%1\" was renamed differently on both sides")
                         .arg(base.name);
            return false;
        }
        bool conflict = false;
        // An alert clash does not stop the merge: out starts as ours, so our alert stays and the
        // task is listed as a conflict.
        const std::optional<QDate> alert = pick(base.alert, ours.alert, theirs.alert);
        *out = ours;
        out->name = *name;
        if (alert)
            out->alert = *alert;
        else
            conflict = true;
        // Two-way: the text is replaced only when the sides' texts differ, but the line merge's
        // conflict flag counts either way.
        if (m_twoWay) {
            const LineMerge::Result text
                = LineMerge::mergeTwoWay(ours.text.text(), theirs.text.text(), m_label);
            if (!ours.text.sameText(theirs.text))
                out->text = StoredText(text.text);
            conflict = conflict || text.conflict;
        } else if (ours.text.sameText(base.text)) {
            out->text = theirs.text;
        } else if (!theirs.text.sameText(base.text) && !theirs.text.sameText(ours.text)) {
            const LineMerge::Result text
                = LineMerge::merge(base.text.text(), ours.text.text(), theirs.text.text(), m_label);
            out->text = StoredText(text.text);
            conflict = conflict || text.conflict;
        }
        // The label uses the merged group and task names.
        if (conflict)
            conflicts.append(group + QStringLiteral(" / ") + out->name);
        return true;
    }

    bool mergeGroup(const Group &base, const Group &ours, const Group &theirs, Group *out)
    {
        // Same shortcuts as mergeTask, at group level.
        if (sameGroup(ours, theirs) || sameGroup(theirs, base)) {
            *out = ours;
            return true;
        }
        if (sameGroup(ours, base)) {
            *out = theirs;
            return true;
        }
        const std::optional<QString> name = pick(base.name, ours.name, theirs.name);
        if (!name) {
            reason = QCoreApplication::translate(
                         "NotebookMerge", "the group \"%1\" was renamed differently on both sides")
                         .arg(base.name);
            return false;
        }
        out->name = *name;
        QVector<int> keys, keyOfOurs, keyOfTheirs;
        // Captures the merged group name so that conflict labels show it.
        const auto mergeOne = [this, &name](const TaskSlot &b, const TaskSlot &o, const TaskSlot &t,
                                            TaskSlot *merged) {
            return mergeTask(*name, b, o, t, merged);
        };
        if (!mergeList<TaskSlot>(base.tasks, ours.tasks, theirs.tasks, &sameTask, mergeOne,
                                 &out->tasks, &keys, &keyOfOurs, &keyOfTheirs))
            return false;
        // A group left empty, for instance when each side deleted the tasks the other kept
        // unchanged, fails the merge, as does one over MaxTasks.
        if (out->tasks.isEmpty() || out->tasks.size() > MaxTasks) {
            reason = QCoreApplication::translate("NotebookMerge",
                                                 "the group \"%1\" would hold %2 tasks")
                         .arg(*name)
                         .arg(out->tasks.size());
            return false;
        }
        // The selected task, by which task it is.
        const auto keyAt = [](const QVector<int> &keys, int current) {
            // Maps a 1-based selection to that side's key; a selection out of range gives -1.
            return current >= 1 && current <= keys.size() ? keys.at(current - 1) : -1;
        };
        const int chosenO = keyAt(keyOfOurs, ours.current);
        const int chosenT = keyAt(keyOfTheirs, theirs.current);
        // A base task's key is its base index, so the base selection's key is current - 1.
        const int chosenB = base.current - 1;
        // Ours wins when merging two-way or when ours changed the selection; otherwise theirs,
        // which may have changed it. Example: base current 2 (key 1), ours still on key 1, theirs
        // on key 4: key 4 is chosen.
        const int chosen = m_twoWay || chosenO != chosenB ? chosenO : chosenT;
        // indexOf gives -1 when the chosen task did not survive, so the selection falls back to
        // task 1. Example: keys [0, 5, 2] with chosen 2 gives current 3.
        out->current = qMax(1, int(keys.indexOf(chosen)) + 1);
        return true;
    }

private:
    QString m_label;
    bool m_twoWay;
};

NotebookMerge::Result run(const Notebook &base, const Notebook &ours, const Notebook &theirs,
                          const QString &label, bool twoWay)
{
    NotebookMerge::Result result;
    Merger merger(label, twoWay);
    QVector<Group> groups;
    QVector<int> keys, keyOfOurs, keyOfTheirs;
    const auto mergeOne = [&merger](const Group &b, const Group &o, const Group &t, Group *out) {
        return merger.mergeGroup(b, o, t, out);
    };
    // The groups go through the same list merge as tasks, with mergeGroup merging the groups both
    // sides kept.
    const bool merged
        = merger.mergeList<Group>(groupsOf(base), groupsOf(ours), groupsOf(theirs), &sameGroup,
                                  mergeOne, &groups, &keys, &keyOfOurs, &keyOfTheirs);
    if (!merged) {
        result.reason = merger.reason;
        return result;
    }
    // merged stays false here, and the notebook in the result is left untouched.
    if (groups.isEmpty() || groups.size() > MaxGroups) {
        result.reason
            = QCoreApplication::translate("NotebookMerge", "the notebook would hold %1 groups")
                  .arg(groups.size());
        return result;
    }
    Notebook &nb = result.notebook;
    // Settings changed differently on both sides keep this program's.
    nb.TextFontName = pick(base.TextFontName, ours.TextFontName, theirs.TextFontName)
                          .value_or(ours.TextFontName);
    nb.TextFontSize = pick(base.TextFontSize, ours.TextFontSize, theirs.TextFontSize)
                          .value_or(ours.TextFontSize);
    nb.TextFontBold = pick(base.TextFontBold, ours.TextFontBold, theirs.TextFontBold)
                          .value_or(ours.TextFontBold);
    nb.TextFontItalic = pick(base.TextFontItalic, ours.TextFontItalic, theirs.TextFontItalic)
                            .value_or(ours.TextFontItalic);
    nb.IgnoreAlerts = pick(base.IgnoreAlerts, ours.IgnoreAlerts, theirs.IgnoreAlerts)
                          .value_or(ours.IgnoreAlerts);
    nb.DeleteTasks
        = pick(base.DeleteTasks, ours.DeleteTasks, theirs.DeleteTasks).value_or(ours.DeleteTasks);
    nb.FirstRun = ours.FirstRun;
    // Room is made before the counts and slots are written.
    nb.sizeFor(qint16(groups.size()));
    nb.GroupCount = qint16(groups.size());
    for (int g = 1; g <= nb.GroupCount; ++g) {
        const Group &group = groups.at(g - 1);
        nb.GroupName(g) = group.name;
        nb.TaskCount(g) = qint16(group.tasks.size());
        // Clamped to 1 through the task count.
        nb.CurrentTask(g) = qint16(qBound(1, group.current, int(group.tasks.size())));
        for (int t = 1; t <= nb.TaskCount(g); ++t)
            nb.setTaskSlot(g, t, group.tasks.at(t - 1));
    }
    // The only place success is reported; every early return leaves merged false.
    result.merged = true;
    result.conflicts = merger.conflicts;
    return result;
}

// What two unrelated versions share, standing in for their common version: the groups both
// hold by name, in their order, with the tasks both hold by name. Its settings and alerts are
// the other side's, so that where they differ this program's win; texts are merged two-way.
Notebook sharedPart(const Notebook &ours, const Notebook &theirs)
{
    const QVector<Group> o = groupsOf(ours);
    const QVector<Group> t = groupsOf(theirs);
    QVector<Group> shared;
    QVector<bool> usedO(o.size(), false);
    // Walks theirs, so the shared groups keep their order. Each of our groups pairs with at most
    // one of theirs, and groups without a counterpart are left out.
    for (const Group &group : t) {
        for (qsizetype p = 0; p < o.size(); ++p) {
            if (usedO[p] || o.at(p).name != group.name)
                continue;
            usedO[p] = true;
            // current 0 makes the base selection's key -1 in mergeGroup; two-way merging keeps our
            // selection regardless.
            Group common { group.name, 0, {} };
            QVector<bool> taskUsed(o.at(p).tasks.size(), false);
            for (const TaskSlot &task : group.tasks) {
                for (qsizetype i = 0; i < o.at(p).tasks.size(); ++i) {
                    if (!taskUsed[i] && o.at(p).tasks.at(i).name == task.name) {
                        taskUsed[i] = true;
                        // An empty text in the base task means the sides' texts reach the line
                        // merge only through its two-way path.
                        common.tasks.append(TaskSlot { task.name, task.alert, StoredText() });
                        break;
                    }
                }
            }
            shared.append(common);
            break;
        }
    }
    Notebook nb;
    nb.TextFontName = theirs.TextFontName;
    nb.TextFontSize = theirs.TextFontSize;
    nb.TextFontBold = theirs.TextFontBold;
    nb.TextFontItalic = theirs.TextFontItalic;
    nb.IgnoreAlerts = theirs.IgnoreAlerts;
    nb.DeleteTasks = theirs.DeleteTasks;
    // As in run, room comes before counts and slots.
    nb.sizeFor(qint16(shared.size()));
    nb.GroupCount = qint16(shared.size());
    for (int g = 1; g <= nb.GroupCount; ++g) {
        nb.GroupName(g) = shared.at(g - 1).name;
        nb.TaskCount(g) = qint16(shared.at(g - 1).tasks.size());
        for (int i = 1; i <= nb.TaskCount(g); ++i)
            nb.setTaskSlot(g, i, shared.at(g - 1).tasks.at(i - 1));
    }
    return nb;
}

} // namespace

NotebookMerge::Result NotebookMerge::merge(const Notebook &base, const Notebook &ours,
                                           const Notebook &theirs, const QString &otherLabel)
{
    // Three-way merge against the given common version.
    return run(base, ours, theirs, otherLabel, false);
}

NotebookMerge::Result NotebookMerge::mergeTwoWay(const Notebook &ours, const Notebook &theirs,
                                                 const QString &otherLabel)
{
    // With no common version, what both sides share by name serves as the base, and texts and
    // selections use the two-way rules.
    return run(sharedPart(ours, theirs), ours, theirs, otherLabel, true);
}
