// The data file on disk: loading, saving and resetting the notebook, with the Retry/Cancel boxes.
#pragma once

#include <QString>

// The data file, relative to the current folder.
inline constexpr char DataFileName[] = "Jottero.dat";

// Reads the data file into the notebook, creating the default file first when it is missing.
// Returns false when the user cancelled after a failure; the notebook is then unchanged.
bool LoadData();

// Writes the whole notebook to the data file, asking Retry/Cancel on failure.
void SaveData();

// Replaces all groups and tasks by one default group, keeping font and policies, then loads.
void ResetNotebook();
