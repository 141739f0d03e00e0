#pragma once

#include "engine/ImpositionRun.h"

namespace output {

// Where the main window gets a signature side drawn for the preview. The
// window fills the run's view switches and canvas size; the source imposes
// the side into the run, whose sheet picture, pick lists, information rows
// and ruler origins the window then shows. The run's Drawing is the side as
// drawn, in sheet points: SideDrawing::draw redraws it at any zoom and
// offset without imposing again, and its calls carry their part and cell by
// tag (SheetTag) for SideDrawing::boxes. The program's own imposes with
// the current engine; tests put a fake in its place.
class PreviewSource {
 public:
  virtual ~PreviewSource() = default;
  // False when the side could not be imposed (the reason has been shown or
  // logged).
  virtual bool imposeSide(engine::ImpositionRun& run, int sideSequenceNumber, int isBackSide, int signatureNumber) = 0;
};

class EnginePreviewSource : public PreviewSource {
 public:
  bool imposeSide(engine::ImpositionRun& run, int sideSequenceNumber, int isBackSide, int signatureNumber) override;
};

}  // namespace output
