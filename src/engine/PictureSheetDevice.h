#pragma once

#include <QPainter>

#include "engine/SheetDevice.h"

namespace engine {

// The preview picture as a drawing target. One transform takes sheet points
// to the picture's pixels; everything stays in doubles until the painter
// rasterises it, so a mark lands where the press puts it at any zoom.
class PictureSheetDevice : public SheetDevice {
 public:
  PictureSheetDevice(QImage& picture, const QTransform& sheetToPixels);

  // Sheet points to the pixels of a picture `scale` pixels per point wide,
  // the plate's top edge on the picture's first row.
  static QTransform sheetTransform(double plateHeight, double scale, QPointF offset = QPointF());

  const QTransform& transform() const { return sheetToPixels_; }

 protected:
  bool accepts(Audience audience) const override { return audience != Audience::Press; }
  bool drawLine(const QLineF& line) override;
  bool drawRectangle(const QRectF& rect, Paint paint) override;
  bool drawPlacement(const Placement& placement) override;
  bool drawText(const TextRun& run) override;

 private:
  QPen strokePen() const;
  QPainter painter_;
  QTransform sheetToPixels_;
};

}  // namespace engine
