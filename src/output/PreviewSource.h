#pragma once

#include <QImage>
#include <QSize>

namespace output {

// Where the main window gets the picture of a signature side. The program's
// own imposes the side in preview mode with the current engine; a drawing
// device can take its place without the window changing.
class PreviewSource {
 public:
  virtual ~PreviewSource() = default;
  // The side's sheet, one pixel per point; null when it could not be
  // imposed (the reason has been shown or logged).
  virtual QImage sidePicture(int sideSequenceNumber, int isBackSide, int signatureNumber, QSize canvas) = 0;
};

class EnginePreviewSource : public PreviewSource {
 public:
  QImage sidePicture(int sideSequenceNumber, int isBackSide, int signatureNumber, QSize canvas) override;
};

}  // namespace output
