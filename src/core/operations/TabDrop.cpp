// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The drag and drop rules of the tab strips, apart from any widget so a table can test them.
#include "core/operations/TabDrop.h"

#include "core/operations/GroupOperations.h"

#include <cmath>

namespace TabDrop {

qint32 startPosition(double x)
{
    return qint32(std::nearbyint(x));
}

bool startsDrag(qint32 startX, double x, int buttons)
{
    return std::fabs(startX - x) > DragDistance && buttons == LeftButtonOnly;
}

qint16 placement(qint32 startX, double dropX, qint16 from, qint16 target)
{
    // Only a release that found no other tab can mean one of the ends.
    if (target != from || !(std::fabs(startX - dropX) > EndDropDistance))
        return MoveToPosition;
    if (dropX > LeftOfStripX)
        return MoveToStart;
    if (dropX > PastLastTabX)
        return MoveToEnd;
    return MoveToPosition;
}

} // namespace TabDrop
