// The data file on disk: loading, saving and resetting the notebook; failures are put to the
// user through the window interface as Retry/Cancel questions.
#pragma once

#include <QString>

class Notebook;
class WindowPort;

// The data file, relative to the current folder.
inline constexpr char DataFileName[] = "Jottero.dat";

// The previous version beside it: the notebook as it was when the program started, or just
// before the last delete. Copying it over the data file (with Jottero closed) brings it back.
inline constexpr char PreviousFileName[] = "Jottero.dat~";

// Whether a save first keeps the file it replaces as the previous version: the saves of deletes
// do. The first save of a run always does, so that the version the run started from is kept.
enum class KeepPrevious { No, Yes };

// Reads the data file into the notebook, creating the default file first when it is missing.
// Returns false when the user cancelled after a failure; the notebook is then unchanged.
bool LoadData(Notebook &nb, WindowPort &port);

// Writes the whole notebook to the data file, asking Retry/Cancel on failure. When another
// program changed the file meanwhile, asks first whether to load that version instead (the
// notebook then becomes it) or to keep it beside the file and save. Returns true when the file
// now holds the notebook, false when the user cancelled.
bool SaveData(Notebook &nb, WindowPort &port, KeepPrevious keep = KeepPrevious::No);

// Whether another program changed the data file since the notebook was last read from or
// written to it, so that a save would ask first.
bool DataFileChangedElsewhere(const Notebook &nb);

// Replaces all groups and tasks by one default group, keeping font and policies, then loads. The
// file it replaces is kept as the previous version.
void ResetNotebook(Notebook &nb, WindowPort &port);
