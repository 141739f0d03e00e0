#pragma once

#include "engine/ImpositionRun.h"

namespace output {

// Marks an output run as started or ended. While one is running a preview
// must not start: it would impose into the middle of the run.
void BeginOutputRun(engine::ImpositionRun& run);
void EndOutputRun(engine::ImpositionRun& run);

// Hands one signature side to the engine. False when no job is open, when
// the run has been stopped (a cancelled one-file document is then dropped
// unwritten), when another side is being imposed or a preview meets an
// output run, when the side failed, or on an exception ("Imposition
// Engine-010"). CurrentSideSequence, CurrentSideIsBack and
// CurrentSignatureNumber of the job state keep the side after the call.
bool ImposeJob(engine::ImpositionRun& run, int sideSequenceNumber, int isBackSide, int signatureNumber);

// Names the side of the run's request.
void SetRequestedSide(engine::ImpositionRun& run, int sideSequenceNumber, int isBackSide, int signatureNumber);

// The side of the run's request, from the snapshot the request carries, on
// the run's engine. Touches neither the settings store nor the job state nor
// a window, so an output run can impose on a worker; the messages stay in
// the run for the caller to show. False when the side failed, the run has
// been stopped or the request has no snapshot.
bool ImposeRequestedSide(engine::ImpositionRun& run);

}  // namespace output
