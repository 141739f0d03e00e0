#include "engine/PictureSheetDevice.h"

#include <QFont>
#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

#include "services/PageRasteriser.h"

namespace engine {

namespace {

// Qt sizes fonts in whole pixels: the glyphs are drawn at this size and
// scaled to the run's, so small type keeps its exact size.
constexpr int kFontPixels = 100;

// Geometry far beyond any picture (a damaged job's numbers) or not a number
// at all draws nothing instead of reaching the rasteriser.
constexpr double kFarPixels = 1e7;
bool drawable(const QRectF& pixels) {
  for (double v : {pixels.left(), pixels.top(), pixels.right(), pixels.bottom()})
    if (!std::isfinite(v) || std::abs(v) > kFarPixels) return false;
  return true;
}

// The pixels whose centres lie inside a rectangle of the picture.
QRect wholePixels(const QRectF& r) {
  return QRect(QPoint(qRound(r.left()), qRound(r.top())), QPoint(qRound(r.right()) - 1, qRound(r.bottom()) - 1));
}

// A transform that keeps the pixel grid's lines: scales, quarter turns and
// mirrors.
bool keepsTheGrid(const QTransform& t) {
  const bool upright = t.m12() == 0 && t.m21() == 0;
  const bool quarter = t.m11() == 0 && t.m22() == 0;
  return (upright || quarter) && t.type() <= QTransform::TxRotate;
}

}  // namespace

PictureSheetDevice::PictureSheetDevice(QImage& picture, const QTransform& sheetToPixels)
    : painter_(&picture), sheetToPixels_(sheetToPixels) {
  painter_.setRenderHint(QPainter::Antialiasing, true);
  painter_.setRenderHint(QPainter::SmoothPixmapTransform, true);
  painter_.setRenderHint(QPainter::TextAntialiasing, true);
  painter_.setTransform(sheetToPixels_);
}

QTransform PictureSheetDevice::sheetTransform(double plateHeight, double scale, QPointF offset) {
  return QTransform(scale, 0, 0, -scale, offset.x(), offset.y() + plateHeight * scale);
}

QPen PictureSheetDevice::strokePen() const {
  QPen pen(state().stroke.screenColor());
  // A hairline on the press still shows on the screen: a stroke thinner than
  // a pixel is drawn one pixel wide.
  const double scale = std::sqrt(std::abs(sheetToPixels_.determinant()));
  if (state().lineWidth * scale < 1) {
    pen.setCosmetic(true);
    pen.setWidthF(1);
  } else {
    pen.setWidthF(state().lineWidth);
  }
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  return pen;
}

bool PictureSheetDevice::drawLine(const QLineF& line) {
  if (!drawable(sheetToPixels_.mapRect(QRectF(line.p1(), line.p2())))) return true;
  painter_.setPen(strokePen());
  painter_.drawLine(line);
  return true;
}

bool PictureSheetDevice::drawRectangle(const QRectF& rect, Paint paint) {
  const QRectF pixels = sheetToPixels_.mapRect(rect);
  if (!drawable(pixels)) return true;
  if (paint == Paint::Fill && sheetToPixels_.type() <= QTransform::TxScale) {
    // An upright fill on the pixel grid: its edges rounded to whole pixels
    // instead of antialiased, which costs most of a redraw for the large
    // fills of a sheet and moves no edge by more than half a pixel.
    const QRect snapped = wholePixels(pixels);
    if (snapped.isEmpty()) return true;
    painter_.resetTransform();
    painter_.fillRect(snapped, state().fill.screenColor());
    painter_.setTransform(sheetToPixels_);
    return true;
  }
  painter_.setPen(paint == Paint::Fill ? QPen(Qt::NoPen) : strokePen());
  painter_.setBrush(paint == Paint::Stroke ? QBrush(Qt::NoBrush) : QBrush(state().fill.screenColor()));
  painter_.drawRect(rect);
  return true;
}

QSize PictureSheetDevice::RenderSize(const QSizeF& points, double scale) {
  if (!(scale > 0) || !std::isfinite(scale)) return QSize();
  const double step = std::clamp(std::exp2(std::ceil(std::log2(scale) * 2 - 1e-9) / 2), 1.0 / 8, 4.0);
  const double w = std::ceil(std::abs(points.width()) * step - 1e-6);
  const double h = std::ceil(std::abs(points.height()) * step - 1e-6);
  if (!(w >= 1 && h >= 1) || w > kFarPixels || h > kFarPixels) return QSize();
  return QSize(int(w), int(h));
}

bool PictureSheetDevice::drawPlacement(const Placement& placement) {
  if (placement.box.isEmpty()) return true;
  if (!drawable(sheetToPixels_.mapRect(placement.sheetBounds()))) return true;
  QImage picture = placement.picture;
  QSize rendering;
  if (rendersPages_ && placement.source) {
    const double scale = std::sqrt(std::abs(sheetToPixels_.determinant()));
    const PageSource& page = *placement.source;
    rendering = RenderSize(placement.box.size(), scale);
    const QImage rendered = services::PagePictureCache::shared().picture(page.file, page.page, page.box, rendering);
    if (rendered.isNull())
      rendering = QSize();
    else
      picture = rendered;
  }
  if (picture.isNull()) return true;
  painter_.save();
  if (placement.clip) painter_.setClipRect(*placement.clip, Qt::IntersectClip);
  // The picture is upright in the turned frame: its first row at the box's top.
  const QRectF& b = placement.box;
  QTransform local(b.width() / picture.width(), 0, 0, -b.height() / picture.height(), b.left(), b.bottom());
  const QTransform toPixels = local * SheetRotation(placement.rotation) * sheetToPixels_;
  if (rendering.isValid() && keepsTheGrid(toPixels)) {
    // A rendered page on the pixel grid: shown as the cache keeps it at
    // this zoom and turn, copied without resampling on every redraw.
    const QRect target = wholePixels(toPixels.mapRect(QRectF(0, 0, picture.width(), picture.height())));
    const PageSource& page = *placement.source;
    const QImage shown = services::PagePictureCache::shared().shown(
        page.file, page.page, page.box, rendering,
        QTransform(toPixels.m11(), toPixels.m12(), toPixels.m21(), toPixels.m22(), 0, 0), target.size());
    if (!shown.isNull()) {
      painter_.resetTransform();
      painter_.drawImage(target.topLeft(), shown);
      if (placement.dimmed) painter_.fillRect(target, QColor(255, 255, 255, 155));
      painter_.restore();
      return true;
    }
  }
  painter_.setTransform(toPixels);
  // A plain colour is a fill, not a picture stretched over the box.
  if (picture.width() == 1 && picture.height() == 1)
    painter_.fillRect(QRectF(0, 0, 1, 1), picture.pixelColor(0, 0));
  else
    painter_.drawImage(QPointF(0, 0), picture);
  if (placement.dimmed) painter_.fillRect(QRectF(0, 0, picture.width(), picture.height()), QColor(255, 255, 255, 155));
  painter_.restore();
  return true;
}

bool PictureSheetDevice::drawText(const TextRun& run) {
  if (run.text.isEmpty() || run.size <= 0) return true;
  if (!drawable(sheetToPixels_.mapRect(run.sheetBounds()))) return true;
  QFont font(run.font);
  font.setPixelSize(kFontPixels);
  const double natural = QFontMetricsF(font).horizontalAdvance(run.text);
  const double size = run.size / kFontPixels;
  const double stretch = run.width > 0 && natural > 0 ? run.width / (natural * size) : 1.0;
  painter_.save();
  // Upright glyphs: y runs down in the text's own frame.
  const QTransform local(size * stretch, 0, 0, -size, run.origin.x(), run.origin.y());
  painter_.setTransform(local * SheetRotation(run.rotation, run.origin) * sheetToPixels_);
  painter_.setFont(font);
  painter_.setPen(state().fill.screenColor());
  painter_.drawText(QPointF(0, 0), run.text);
  painter_.restore();
  return true;
}

}  // namespace engine
