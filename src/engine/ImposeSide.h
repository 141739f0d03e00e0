#pragma once

// The imposition of one signature side: opens the side's output page, lays
// the side out from the run's snapshot (a value the engine keeps for the
// side alone), then paints its layers in order (white safe areas, folding
// marks, the marks around the block, the pages, collating marks, the
// preview's gripper band, colour strips and ink names, the job notes) and
// finishes the page. One code path serves the output page and the preview
// picture.

namespace engine {

class MyDynapdfMBS;
struct ImpositionRun;

// The side of the run's request, drawn into what the engine hands back for
// it (its drawing, pick lists, gap check and preview picture). False when the
// side failed: the links, the gaps or the cells could not be loaded, the
// output file could not be opened, or a step failed on an exception.
bool ImposeSide(MyDynapdfMBS& engine, ImpositionRun& run);

// The output document's set-up for the side: its page, its producer and
// registration separation, and its file. False when the side cannot be
// written.
bool SetBasicValues(MyDynapdfMBS& engine, ImpositionRun& run);

}  // namespace engine
