// Deleting tasks whose alert lies a week or a month in the past, as the DeleteTasks policy says.
#pragma once

class Notebook;
class WindowPort;

void PurgeOverdueTasks(Notebook &nb, WindowPort &port);
