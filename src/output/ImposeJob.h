#pragma once

#include <memory>

#include "engine/ImpositionRun.h"

namespace base {
class GuiThreadGate;
}

namespace output {

// Marks an output run as started or ended. While one is running a preview
// must not start: it would impose into the middle of the run.
void BeginOutputRun(engine::ImpositionRun& run);
void EndOutputRun(engine::ImpositionRun& run);

// Hands one signature side to the engine. False when no job is open, when
// the run has been stopped (a cancelled one-file document is then dropped
// unwritten), when another side is being imposed or a preview meets an
// output run, when the side failed, or on an exception ("Imposition
// Engine-010"). Which side is on show is the preview session's to keep.
bool ImposeJob(engine::ImpositionRun& run, int sideSequenceNumber, int isBackSide, int signatureNumber);

// ImposeJob in its three steps, for a side imposed on a worker: the first
// and the last run on the GUI thread, ImposeRequestedSide in between on any.
// BeginImposedSide refuses as ImposeJob does (false: nothing to end);
// otherwise the side is being imposed (ImpositionRunning) and the run's
// request names it, with the snapshot read here. The side's thumbnails are
// read through `thumbnailGate` when one is given.
bool BeginImposedSide(engine::ImpositionRun& run, int sideSequenceNumber, int isBackSide, int signatureNumber,
                      std::shared_ptr<base::GuiThreadGate> thumbnailGate = nullptr);
// Ends the side begun: shown, its gap check and paper fit go into the job
// state and its messages not told already are shown; not shown (dropped
// unseen, as a newer side was asked for or the job closed), only the side is
// no longer being imposed.
void EndImposedSide(engine::ImpositionRun& run, bool imposed, bool shown);

// Names the side of the run's request.
void SetRequestedSide(engine::ImpositionRun& run, int sideSequenceNumber, int isBackSide, int signatureNumber);

// The side of the run's request, from the snapshot the request carries, on
// the run's engine. Touches neither the settings store nor the job state nor
// a window, so an output run can impose on a worker; the side's result,
// its messages included, stays in the run (Result) for the caller to show.
// False when the side failed, the run has been stopped or the request has
// no snapshot.
bool ImposeRequestedSide(engine::ImpositionRun& run);

}  // namespace output
