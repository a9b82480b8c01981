// Deleting tasks whose alert lies a week or a month in the past, as the DeleteTasks policy says.
#pragma once

class Notebook;
class WindowPort;

// Returns how many tasks it deleted; the caller saves them as a delete (KeepPrevious::Yes).
int PurgeOverdueTasks(Notebook &nb, WindowPort &port);
