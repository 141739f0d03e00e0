#pragma once

#include "engine/ImpositionRun.h"

namespace output {

class OutputState;

// Writes the sides FirstSignature to LastSignature (rows of the signature
// list, from 1) into PDF files: one per side, or one for the run in one-file
// mode, under the names of the output module. Shows progress with a working
// Cancel, reports failed and incomplete sides and a memory shortage, and
// opens the results or the output folder. An empty factory uses the
// installed engine; a batch run passes its view of the links.
void ExportSignatures(OutputState& state, const engine::BatchLinks& links = {},
                      const engine::ImpositionEngineFactory& makeEngine = {});

}  // namespace output
