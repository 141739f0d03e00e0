#pragma once

#include "controls/canvas/BackdropCanvas.h"

namespace controls {

// A page preview: the picture fitted and centred on a plain ground with a
// drop shadow and a thin frame, composed once per call into the backdrop.
class ImageDisplayCanvasClass : public BackdropCanvas {
  Q_OBJECT
 public:
  explicit ImageDisplayCanvasClass(QWidget* parent = nullptr);

  // Sets the defaults and raises Open, whose handler may change them.
  void Event_Open();
  // Composes the view of pic; no picture (or one with no area, or a canvas
  // no larger than its margin) gives the blank view and changes nothing else.
  void MakePreview(const QImage& pic, bool dropShadow, bool whiteGround, bool edgeShadows, bool keepBoarders,
                   bool fitToCanvas);
  void MakeBlank();
  void MakeBlank(bool topShadow);

  double PreviewRatio = 0;
  int PreviewX = 0;
  int PreviewY = 0;
  double ZoomFactor = 1.0;
  int Boarders = 16;
  bool TransparentGround = false;

  int Picwidth() const { return picWidth_; }
  int PicHeight() const { return picHeight_; }

 signals:
  void Open();

 private:
  int picWidth_ = 0;
  int picHeight_ = 0;
};

}  // namespace controls
