// Adding, deleting, sorting and moving groups, and the exchange that every reordering uses.
#pragma once

#include <QtGlobal>

#include <utility>

inline constexpr qint16 MoveToPosition = 0;
inline constexpr qint16 MoveToEnd = 1;
inline constexpr qint16 MoveToStart = 2;

template<typename T> void SwapValues(T &a, T &b)
{
    std::swap(a, b);
}

void AddGroup();
void DeleteGroup();
void SortGroups();
void MoveGroup(qint16 from, qint16 to, qint16 placement);
