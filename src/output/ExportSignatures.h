#pragma once

#include <functional>

#include "engine/ImpositionRun.h"

namespace output {

class OutputState;

// Writes the sides FirstSignature to LastSignature (rows of the signature
// list, from 1) into PDF files: one per side, or one for the run in one-file
// mode, under the names of the output module. Shows progress with a working
// Cancel, reports failed and incomplete sides and a memory shortage, and
// opens the results or the output folder. An empty factory uses the
// installed engine; a batch run passes its view of the links.
//
// The sides are imposed on a worker: this returns once the run has started,
// and the run's end is told on this thread from the worker's signal, after
// which `ended` is called. When no run starts (a folder that cannot be
// written, no job, a run already going on) `ended` is called before this
// returns.
void ExportSignatures(OutputState& state, const engine::BatchLinks& links = {},
                      const engine::ImpositionEngineFactory& makeEngine = {}, std::function<void()> ended = {});

// An export has started and its end has not been told yet.
bool ExportRunning();

}  // namespace output
