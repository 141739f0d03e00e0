#include "output/PreviewSource.h"

#include "output/ImposeJob.h"

namespace output {

QImage EnginePreviewSource::sidePicture(int sideSequenceNumber, int isBackSide, int signatureNumber, QSize canvas) {
  engine::ImpositionRun run;
  run.DrawPreviewMode = true;
  run.WritePDFMode = false;
  run.PreviewCanvasWidth = canvas.width();
  run.PreviewCanvasHeight = canvas.height();
  if (!ImposeJob(run, sideSequenceNumber, isBackSide, signatureNumber)) return QImage();
  return run.SheetPreviewPicture;
}

}  // namespace output
