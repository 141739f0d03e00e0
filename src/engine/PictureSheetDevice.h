#pragma once

#include <QGlyphRun>
#include <QList>
#include <QPainter>
#include <optional>

#include "engine/SheetDevice.h"

namespace engine {

// The preview picture as a drawing target. One transform takes sheet points
// to the picture's pixels; everything stays in doubles until the painter
// rasterises it, so a mark lands where the press puts it at any zoom.
class PictureSheetDevice : public SheetDevice {
 public:
  PictureSheetDevice(QImage& picture, const QTransform& sheetToPixels);
  // The picture is complete once the device is gone: an opaque fill is
  // drawn only when a later call shows that nothing covers it.
  ~PictureSheetDevice() override;

  // Sheet points to the pixels of a picture `scale` pixels per point wide,
  // the plate's top edge on the picture's first row.
  static QTransform sheetTransform(double plateHeight, double scale, QPointF offset = QPointF());

  const QTransform& transform() const { return sheetToPixels_; }

  // Shows each placed page's source rendered for this picture's scale
  // (rendered once for a range of scales and kept) instead of its stored
  // picture. Off by default: the imposition's own picture shows what the
  // links store and renders nothing.
  void setRendersPages(bool on) { rendersPages_ = on; }

  // The size a page `points` large is rendered at to be shown `scale`
  // pixels per point: the scale rounded up to a step of a half power of two,
  // so nearby zooms share one rendering and none is shown enlarged.
  static QSize RenderSize(const QSizeF& points, double scale);

 protected:
  bool accepts(Audience audience) const override { return audience != Audience::Press; }
  bool drawLine(const QLineF& line) override;
  bool drawRectangle(const QRectF& rect, Paint paint) override;
  bool drawPlacement(const Placement& placement) override;
  bool drawText(const TextRun& run) override;

 private:
  // A text shaped at the size the picture draws its glyphs at, with its
  // natural advance and where its glyphs stand from the baseline origin.
  struct LaidOutText {
    QList<QGlyphRun> runs;
    QPointF baseline;
    double natural = 0;
  };
  static const LaidOutText& layOut(const QString& family, const QString& text);

  // Draws the fill held back, if any.
  void flush();
  void fillPixels(const QRect& pixels, const QColor& color);
  QPen strokePen() const;
  // Shows a placement's page as the page cache keeps it for this zoom and
  // turn; false when it cannot, and the caller draws it otherwise.
  bool drawShownPage(const Placement& placement, const QTransform& turnedToPixels);
  QPainter painter_;
  QTransform sheetToPixels_;
  bool rendersPages_ = false;
  struct PendingFill {
    QRect rect;
    QColor color;
  };
  std::optional<PendingFill> pending_;
};

}  // namespace engine
