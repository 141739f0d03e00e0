#include "output/PreviewSource.h"

#include "output/ImposeJob.h"

namespace output {

bool EnginePreviewSource::imposeSide(engine::ImpositionRun& run, int sideSequenceNumber, int isBackSide,
                                     int signatureNumber) {
  run.DrawPreviewMode = true;
  run.WritePDFMode = false;
  return ImposeJob(run, sideSequenceNumber, isBackSide, signatureNumber);
}

}  // namespace output
