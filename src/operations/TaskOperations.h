// Adding, deleting and moving the tasks of a group.
#pragma once

#include <QtGlobal>

void AddTask();
void DeleteTask(qint16 group, qint16 task);
void MoveTask(qint16 from, qint16 to, qint16 placement);
