#pragma once

namespace output {

class OutputState;

// The Make Output command: checks that the open job can be imposed, shows
// the output settings window, then runs the export (or the batch runs) and
// puts the main window back into preview. True when it reached its runs.
bool MakeOutput(OutputState& state);

// The proof export: Make Output with the output method set to digital and a
// 15 mm gripper, the files named as proofs; the two layout values are put
// back whatever happens.
bool ExportForProof(OutputState& state);

// At least one page cell of the examined sides has a page number, and none
// of their cells is damaged (*damagedCells then counts the damaged ones).
bool CheckItemPageNumbers(int* damagedCells = nullptr);

// The job's page links are fit for output; otherwise the user is told why
// and the link windows are opened.
bool CheckLinksForOutput();

}  // namespace output
