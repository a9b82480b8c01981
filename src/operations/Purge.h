// Deleting tasks whose alert lies a week or a month in the past, as the DeleteTasks policy says.
#pragma once

void PurgeOverdueTasks();
