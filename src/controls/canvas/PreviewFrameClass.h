#pragma once

#include "controls/canvas/BackdropCanvas.h"

namespace controls {

// A one-pixel rounded frame round a preview, clear inside; composed once,
// when opened, for the size the canvas has then.
class PreviewFrameClass : public BackdropCanvas {
  Q_OBJECT
 public:
  explicit PreviewFrameClass(QWidget* parent = nullptr) : BackdropCanvas(parent) {}
  void Event_Open();
};

}  // namespace controls
