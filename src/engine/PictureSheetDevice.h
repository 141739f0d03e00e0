#pragma once

#include <QGlyphRun>
#include <QList>
#include <QPainter>
#include <functional>
#include <optional>

#include "engine/RecordingSheetDevice.h"
#include "engine/SheetDevice.h"

namespace engine {

// The preview picture as a drawing target. One transform takes sheet points
// to the picture's pixels; everything stays in doubles until the painter
// rasterises it, so a mark lands where the press puts it at any zoom.
class PictureSheetDevice : public SheetDevice {
 public:
  PictureSheetDevice(QImage& picture, const QTransform& sheetToPixels);

  // Plays a recording's calls for this target in their order, as
  // RecordingSheetDevice::replay does, leaving out those `shows` refuses;
  // of an opaque fill or a rendered page only what no later one covers is
  // drawn, so the picture is the same at less cost. False when a call
  // failed.
  bool play(const RecordingSheetDevice& recording, const std::function<bool(const DeviceCall&)>& shows = {});

  // Sheet points to the pixels of a picture `scale` pixels per point wide,
  // the plate's top edge on the picture's first row.
  static QTransform sheetTransform(double plateHeight, double scale, QPointF offset = QPointF());

  const QTransform& transform() const { return sheetToPixels_; }

  // Shows each placed page's source rendered for this picture's scale
  // (rendered once for a range of scales and kept) instead of its stored
  // picture. Off by default: the imposition's own picture shows what the
  // links store and renders nothing.
  void setRendersPages(bool on) { rendersPages_ = on; }

  // Before its calls, play fills the pixels of the picture that no opaque
  // call covers with `ground`, so that a picture drawn over again needs no
  // clearing first; invalid (the default) for none.
  void setGround(const QColor& ground) { ground_ = ground; }

  // Draws only the picture's rows in `rows` (full width), leaving every
  // other pixel as it is; the pixels drawn are those a whole pass draws.
  void setBand(const QRect& rows);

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
  // The text drawn alone at `toPixels` in `color`, kept for the next
  // redraw, and where its picture goes in whole pixels; null when it is
  // too large to keep or nothing to draw.
  const QImage* textSprite(const QString& family, const QString& text, const LaidOutText& laid,
                           const QTransform& toPixels, const QColor& color, QPoint* at);

  // A placement's page as the page cache keeps it for this zoom and turn:
  // where it lands whole and the part of it its clip shows, in pixels.
  struct ShownPage {
    QImage image;
    QRect target;
    QRect part;
  };
  std::optional<ShownPage> shownPage(const Placement& placement) const;
  void copyPage(const ShownPage& page, const QRect& part);
  void fillPixels(const QRect& pixels, const QColor& color);
  // Whether pixels may be written into the picture without the painter:
  // nothing it holds would change them.
  bool writesDirectly() const;
  QPen strokePen() const;
  QImage& picture_;
  QPainter painter_;
  QTransform sheetToPixels_;
  bool rendersPages_ = false;
  QColor ground_;
  QRect band_;
  // A placement's clip is set on the painter.
  bool clipped_ = false;
};

}  // namespace engine
