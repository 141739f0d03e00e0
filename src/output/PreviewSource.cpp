#include "output/PreviewSource.h"

#include "output/ImposeJob.h"

namespace output {

bool EnginePreviewSource::imposeSide(engine::ImpositionRun& run, int sideSequenceNumber, int isBackSide,
                                     int signatureNumber) {
  run.Request.kind = engine::RunKind::Preview;
  return ImposeJob(run, sideSequenceNumber, isBackSide, signatureNumber);
}

}  // namespace output
