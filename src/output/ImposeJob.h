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

}  // namespace output
