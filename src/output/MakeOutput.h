#pragma once

#include <functional>

namespace output {

class OutputState;

// The Make Output command: checks that the open job can be imposed, shows
// the output settings window, then runs the export (or the batch runs) and
// puts the main window back into preview. True when it reached its runs:
// they go on after this returns, and `ended` is called once the last has
// ended and the window is back in preview. False: nothing ran and `ended`
// is not called.
bool MakeOutput(OutputState& state, std::function<void()> ended = {});

// The proof export: Make Output with the output method set to digital and a
// 15 mm gripper, the files named as proofs; the two layout values are put
// back whatever happens, once the runs have ended (before `ended`, which is
// called as MakeOutput calls it).
bool ExportForProof(OutputState& state, std::function<void()> ended = {});

// At least one page cell of the examined sides has a page number, and none
// of their cells is damaged (*damagedCells then counts the damaged ones).
bool CheckItemPageNumbers(int* damagedCells = nullptr);

// The job's page links are fit for output; otherwise the user is told why
// and the link windows are opened.
bool CheckLinksForOutput();

}  // namespace output
