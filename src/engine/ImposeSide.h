#pragma once

// The imposition of one signature side: opens the side's output page, lays
// the side out from the run's snapshot (a value the engine keeps for the
// side alone), then paints its layers in order (white safe areas, folding
// marks, the marks around the block, the pages, collating marks, the
// preview's gripper band, colour strips and ink names, the job notes) and
// finishes the page. One code path serves the output page and the preview
// picture.

#include <QString>

namespace engine {

class MyDynapdfMBS;
struct ImpositionRun;
struct SideResult;

// The side of the run's request, drawn into what the engine hands back for
// it (its drawing, pick lists, gap check and preview picture), put together
// from what each part gave, with the side's messages. Not imposed, and
// failed, when the links, the gaps or the cells could not be loaded, a page
// could not be imported or placed, the output file could not be opened or
// written, or a step failed on an exception.
SideResult ImposeSide(MyDynapdfMBS& engine, const ImpositionRun& run);

// The output document's set-up for the side: its page, its producer and
// registration separation, and its file (`ownFile`, when the side has a
// file of its own). False when the side cannot be written.
bool SetBasicValues(MyDynapdfMBS& engine, const ImpositionRun& run, const QString& ownFile);

}  // namespace engine
