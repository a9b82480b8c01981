// The program's entry: load the notebook, then open the main window.
#pragma once

// Runs the program inside an existing QApplication; returns its exit code.
int Main();
