#include "engine/PictureSheetDevice.h"

#include <QFont>
#include <QFontMetricsF>
#include <QRegion>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <list>
#include <map>
#include <optional>
#include <tuple>

#include "services/PageRasteriser.h"

namespace engine {

namespace {

// Qt sizes fonts in whole pixels: the glyphs are drawn at this size and
// scaled to the run's, so small type keeps its exact size.
constexpr int kFontPixels = 100;

// Texts kept shaped for redraws; a side has a few hundred.
constexpr size_t kLaidOutTexts = 4096;

// Texts kept drawn for redraws, by the memory their pixels take: a side's
// at a large zoom; a text larger than a quarter of that is drawn each time.
constexpr qint64 kSpriteBytes = 48ll << 20;
constexpr qint64 kSpritePixels = kSpriteBytes / 4 / 4;
constexpr int kSpriteBand = 64;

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

// A row copied without reading the target into the cache first: a redraw
// copies more page rows than the cache holds, so each row written through
// it costs a read of the old pixels as well.
void streamRow(uchar* to, const uchar* from, size_t bytes) {
  size_t done = 0;
#if defined(__SSE2__)
  while (done < bytes && (reinterpret_cast<uintptr_t>(to + done) & 15) != 0) {
    std::memcpy(to + done, from + done, 4);
    done += 4;
  }
  for (; done + 64 <= bytes; done += 64) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + done));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + done + 16));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + done + 32));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + done + 48));
    _mm_stream_si128(reinterpret_cast<__m128i*>(to + done), a);
    _mm_stream_si128(reinterpret_cast<__m128i*>(to + done + 16), b);
    _mm_stream_si128(reinterpret_cast<__m128i*>(to + done + 32), c);
    _mm_stream_si128(reinterpret_cast<__m128i*>(to + done + 48), d);
  }
  for (; done + 16 <= bytes; done += 16)
    _mm_stream_si128(reinterpret_cast<__m128i*>(to + done),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + done)));
#endif
  if (done < bytes) std::memcpy(to + done, from + done, bytes - done);
}

// What veils a page whose link is missing or whose file changed.
const QColor kVeil(255, 255, 255, 155);

// A transform that keeps the pixel grid's lines: scales, quarter turns and
// mirrors.
bool keepsTheGrid(const QTransform& t) {
  const bool upright = t.m12() == 0 && t.m21() == 0;
  const bool quarter = t.m11() == 0 && t.m22() == 0;
  return (upright || quarter) && t.type() <= QTransform::TxRotate;
}

// A text as drawn: its font and words, its colour, and the transform of
// its glyphs less the whole pixels of their origin.
struct SpriteKey {
  QString family;
  QString text;
  QRgb color = 0;
  double m11 = 0, m12 = 0, m21 = 0, m22 = 0, dx = 0, dy = 0;
  bool operator<(const SpriteKey& o) const {
    return std::tie(m11, m12, m21, m22, dx, dy, color, family, text) <
           std::tie(o.m11, o.m12, o.m21, o.m22, o.dx, o.dy, o.color, o.family, o.text);
  }
};

// The texts kept drawn, the least recently drawn let go first.
class SpriteCache {
 public:
  const QImage* find(const SpriteKey& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    order_.splice(order_.begin(), order_, it->second);
    return &it->second->second;
  }
  const QImage* keep(SpriteKey key, QImage sprite) {
    bytes_ += sprite.sizeInBytes();
    order_.emplace_front(std::move(key), std::move(sprite));
    index_.emplace(order_.front().first, order_.begin());
    while (bytes_ > kSpriteBytes && order_.size() > 1) {
      bytes_ -= order_.back().second.sizeInBytes();
      index_.erase(order_.back().first);
      order_.pop_back();
    }
    return &order_.front().second;
  }

 private:
  using Entry = std::pair<SpriteKey, QImage>;
  std::list<Entry> order_;
  std::map<SpriteKey, std::list<Entry>::iterator> index_;
  qint64 bytes_ = 0;
};

}  // namespace

PictureSheetDevice::PictureSheetDevice(QImage& picture, const QTransform& sheetToPixels)
    : picture_(picture), painter_(&picture), sheetToPixels_(sheetToPixels) {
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

void PictureSheetDevice::setBand(const QRect& rows) {
  band_ = rows & picture_.rect();
  painter_.resetTransform();
  painter_.setClipRect(band_.isEmpty() ? QRect(0, 0, 0, 0) : band_);
  painter_.setTransform(sheetToPixels_);
}

bool PictureSheetDevice::writesDirectly() const {
  const bool unclipped = band_.isNull() ? !painter_.hasClipping() : !clipped_;
  return unclipped && painter_.compositionMode() == QPainter::CompositionMode_SourceOver &&
         painter_.opacity() == 1 &&
         (picture_.format() == QImage::Format_ARGB32_Premultiplied || picture_.format() == QImage::Format_RGB32 ||
          picture_.format() == QImage::Format_ARGB32);
}

void PictureSheetDevice::fillPixels(const QRect& pixels, const QColor& color) {
  // Without antialiasing the painter fills whole rows at once; with it, it
  // rasterises the rectangle's outline even on whole pixels.
  painter_.resetTransform();
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.fillRect(pixels, color);
  painter_.setRenderHint(QPainter::Antialiasing, true);
  painter_.setTransform(sheetToPixels_);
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
  const bool upright = sheetToPixels_.type() <= QTransform::TxScale;
  if (paint == Paint::Fill && upright) {
    // An upright fill on the pixel grid: its edges rounded to whole pixels
    // instead of antialiased, which costs most of a redraw for the large
    // fills of a sheet and moves no edge by more than half a pixel.
    const QRect snapped = wholePixels(pixels);
    if (!snapped.isEmpty()) fillPixels(snapped, state().fill.screenColor());
    return true;
  }
  if (paint == Paint::Stroke && upright && state().lineWidth * std::sqrt(std::abs(sheetToPixels_.determinant())) < 1) {
    // A hairline frame as four antialiased strips a pixel wide, centred on
    // the edges and meeting without overlap: what the painter's one-pixel
    // pen shows, without stroking the outline.
    const QRectF r = pixels.normalized();
    const QColor color = state().stroke.screenColor();
    painter_.resetTransform();
    painter_.fillRect(QRectF(r.left() - 0.5, r.top() - 0.5, r.width() + 1, 1), color);
    painter_.fillRect(QRectF(r.left() - 0.5, r.bottom() - 0.5, r.width() + 1, 1), color);
    if (r.height() > 1) {
      painter_.fillRect(QRectF(r.left() - 0.5, r.top() + 0.5, 1, r.height() - 1), color);
      painter_.fillRect(QRectF(r.right() - 0.5, r.top() + 0.5, 1, r.height() - 1), color);
    }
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

std::optional<PictureSheetDevice::ShownPage> PictureSheetDevice::shownPage(const Placement& placement) const {
  if (!rendersPages_ || !placement.source || placement.box.isEmpty()) return std::nullopt;
  if (!drawable(sheetToPixels_.mapRect(placement.sheetBounds()))) return std::nullopt;
  const PageSource& page = *placement.source;
  const QRectF& b = placement.box;
  const QSize rendering = RenderSize(b.size(), std::sqrt(std::abs(sheetToPixels_.determinant())));
  if (!rendering.isValid()) return std::nullopt;
  // The rendering upright in the turned frame: its first row at the box's top.
  const QTransform toPixels =
      QTransform(b.width() / rendering.width(), 0, 0, -b.height() / rendering.height(), b.left(), b.bottom()) *
      SheetRotation(placement.rotation) * sheetToPixels_;
  if (!keepsTheGrid(toPixels) || !keepsTheGrid(sheetToPixels_)) return std::nullopt;
  ShownPage shown;
  shown.target = wholePixels(toPixels.mapRect(QRectF(QPointF(0, 0), QSizeF(rendering))));
  shown.image = services::PagePictureCache::shared().shown(
      page.file, page.page, page.box, rendering,
      QTransform(toPixels.m11(), toPixels.m12(), toPixels.m21(), toPixels.m22(), 0, 0), shown.target.size(),
      placement.dimmed ? kVeil : QColor());
  if (shown.image.isNull()) return std::nullopt;
  // Cut to the clip here rather than by the painter: the part shown is one
  // copy of the kept rows, with no painter state to set and restore.
  shown.part = shown.target;
  if (placement.clip) shown.part &= wholePixels(sheetToPixels_.mapRect(*placement.clip));
  return shown;
}

void PictureSheetDevice::copyPage(const ShownPage& page, const QRect& part) {
  if (part.isEmpty()) return;
  // An opaque page onto a picture of the same pixels, with nothing in the
  // painter to change them: the rows are copied here. The painter would
  // hand a page's rows to its threads and wait for them, which on a busy
  // machine costs more than the copy.
  QRect into = part & picture_.rect() & page.target;
  if (!band_.isNull()) into &= band_;
  if (page.image.format() == QImage::Format_RGB32 && writesDirectly()) {
    if (into.isEmpty()) return;
    const QPoint from = into.topLeft() - page.target.topLeft();
    const size_t bytes = size_t(into.width()) * 4;
    for (int y = 0; y < into.height(); ++y)
      streamRow(picture_.scanLine(into.top() + y) + size_t(into.left()) * 4,
                page.image.constScanLine(from.y() + y) + size_t(from.x()) * 4, bytes);
#if defined(__SSE2__)
    // The streamed rows are seen by the painter's threads and the screen.
    _mm_sfence();
#endif
    return;
  }
  painter_.resetTransform();
  painter_.drawImage(part.topLeft(), page.image, part.translated(-page.target.topLeft()));
  painter_.setTransform(sheetToPixels_);
}

bool PictureSheetDevice::play(const RecordingSheetDevice& recording,
                              const std::function<bool(const DeviceCall&)>& shows) {
  const std::vector<DeviceCall>& calls = recording.calls();
  const DeviceState saved = state();
  auto shown = [&](const DeviceCall& call) { return accepts(call.state.audience) && (!shows || shows(call)); };
  // A banded picture leaves out the calls that ink nothing in its rows,
  // and what they cover with them: those whose box on the picture, widened
  // by the stroke and the edges the painter antialiases (a text by its
  // whole size, for what its glyphs reach beyond their run's box), lies
  // wholly outside.
  const double pixelsPerPoint = std::sqrt(std::abs(sheetToPixels_.determinant()));
  auto outsideBand = [&](const DeviceCall& call) {
    if (band_.isNull()) return false;
    double reach = 2 + call.state.lineWidth * pixelsPerPoint;
    if (call.kind == DeviceCall::Kind::Text) reach += std::abs(call.text.size) * pixelsPerPoint;
    const QRectF pixels = sheetToPixels_.mapRect(call.sheetBounds()).adjusted(-reach, -reach, reach, reach);
    return drawable(pixels) && (pixels.bottom() < band_.top() || pixels.top() > band_.bottom() + 1);
  };
  // The pixels each opaque fill and each rendered page replaces whole, and
  // the pages as they are shown.
  std::vector<QRect> covers(calls.size());
  std::vector<std::optional<ShownPage>> pages(calls.size());
  const bool upright = sheetToPixels_.type() <= QTransform::TxScale;
  for (size_t i = 0; i < calls.size(); ++i) {
    const DeviceCall& call = calls[i];
    if (!shown(call) || outsideBand(call)) continue;
    if (call.kind == DeviceCall::Kind::Rectangle && call.paint == Paint::Fill && upright &&
        call.state.fill.screenColor().alpha() == 255) {
      const QRectF pixels = sheetToPixels_.mapRect(call.rect);
      if (drawable(pixels)) covers[i] = wholePixels(pixels);
    } else if (call.kind == DeviceCall::Kind::Place) {
      pages[i] = shownPage(call.placement);
      if (pages[i] && !pages[i]->image.hasAlphaChannel()) covers[i] = pages[i]->part;
    }
    if (!band_.isNull()) covers[i] &= band_;
  }
  // Of those, what no later one covers: the paper under the pages and a
  // page's knock-out are never drawn where they would not show.
  std::vector<QRegion> visible(calls.size());
  QRegion covered;
  for (size_t i = calls.size(); i-- > 0;) {
    if (covers[i].isEmpty()) continue;
    visible[i] = QRegion(covers[i]).subtracted(covered);
    covered += covers[i];
  }
  if (ground_.isValid() && painter_.device()) {
    const QRect all(0, 0, painter_.device()->width(), painter_.device()->height());
    const QRegion bare = QRegion(band_.isNull() ? all : band_).subtracted(covered);
    for (const QRect& part : bare) fillPixels(part, ground_);
  }
  bool ok = true;
  for (size_t i = 0; i < calls.size(); ++i) {
    const DeviceCall& call = calls[i];
    if (!shown(call) || outsideBand(call)) continue;
    setState(call.state);
    if (!covers[i].isEmpty()) {
      for (const QRect& part : visible[i]) {
        if (pages[i])
          copyPage(*pages[i], part);
        else
          fillPixels(part, call.state.fill.screenColor());
      }
      continue;
    }
    switch (call.kind) {
      case DeviceCall::Kind::Line:
        ok = line(call.line) && ok;
        break;
      case DeviceCall::Kind::Rectangle:
        ok = rectangle(call.rect, call.paint) && ok;
        break;
      case DeviceCall::Kind::Place:
        if (pages[i])
          copyPage(*pages[i], pages[i]->part);
        else
          ok = place(call.placement) && ok;
        break;
      case DeviceCall::Kind::Text:
        ok = text(call.text) && ok;
        break;
      case DeviceCall::Kind::Region:
        break;
    }
  }
  setState(saved);
  return ok;
}

bool PictureSheetDevice::drawPlacement(const Placement& placement) {
  if (placement.box.isEmpty()) return true;
  if (!drawable(sheetToPixels_.mapRect(placement.sheetBounds()))) return true;
  // A rendered page on the pixel grid is shown as the cache keeps it at
  // this zoom and turn, copied without resampling on every redraw.
  if (const std::optional<ShownPage> shown = shownPage(placement)) {
    copyPage(*shown, shown->part);
    return true;
  }
  const QTransform turnedToPixels = SheetRotation(placement.rotation) * sheetToPixels_;
  QImage picture = placement.picture;
  if (rendersPages_ && placement.source) {
    const PageSource& page = *placement.source;
    const QImage rendered = services::PagePictureCache::shared().picture(
        page.file, page.page, page.box,
        RenderSize(placement.box.size(), std::sqrt(std::abs(sheetToPixels_.determinant()))));
    if (!rendered.isNull()) picture = rendered;
  }
  if (picture.isNull()) return true;
  painter_.save();
  if (placement.clip) {
    painter_.setClipRect(*placement.clip, Qt::IntersectClip);
    clipped_ = true;
  }
  // The picture is upright in the turned frame: its first row at the box's top.
  const QRectF& b = placement.box;
  QTransform local(b.width() / picture.width(), 0, 0, -b.height() / picture.height(), b.left(), b.bottom());
  painter_.setTransform(local * turnedToPixels);
  // A plain colour is a fill, not a picture stretched over the box.
  if (picture.width() == 1 && picture.height() == 1)
    painter_.fillRect(QRectF(0, 0, 1, 1), picture.pixelColor(0, 0));
  else
    painter_.drawImage(QPointF(0, 0), picture);
  if (placement.dimmed) painter_.fillRect(QRectF(0, 0, picture.width(), picture.height()), kVeil);
  painter_.restore();
  clipped_ = false;
  return true;
}

bool PictureSheetDevice::drawText(const TextRun& run) {
  if (run.text.isEmpty() || run.size <= 0) return true;
  if (!drawable(sheetToPixels_.mapRect(run.sheetBounds()))) return true;
  const LaidOutText& laid = layOut(run.font, run.text);
  const double size = run.size / kFontPixels;
  const double stretch = run.width > 0 && laid.natural > 0 ? run.width / (laid.natural * size) : 1.0;
  // Upright glyphs: y runs down in the text's own frame.
  const QTransform local(size * stretch, 0, 0, -size, run.origin.x(), run.origin.y());
  const QTransform toPixels = local * SheetRotation(run.rotation, run.origin) * sheetToPixels_;
  const QColor color = state().fill.screenColor();
  QPoint at;
  if (const QImage* sprite = textSprite(run.font, run.text, laid, toPixels, color, &at)) {
    painter_.resetTransform();
    // In bands: the painter hands a picture of more rows to its threads,
    // and for a text that waiting costs more than the copy.
    for (int y = 0; y < sprite->height(); y += kSpriteBand)
      painter_.drawImage(at + QPoint(0, y), *sprite, QRect(0, y, sprite->width(), kSpriteBand));
    painter_.setTransform(sheetToPixels_);
    return true;
  }
  painter_.setTransform(toPixels);
  painter_.setPen(color);
  for (const QGlyphRun& glyphs : laid.runs) painter_.drawGlyphRun(laid.baseline, glyphs);
  painter_.setTransform(sheetToPixels_);
  return true;
}

const QImage* PictureSheetDevice::textSprite(const QString& family, const QString& text, const LaidOutText& laid,
                                             const QTransform& toPixels, const QColor& color, QPoint* at) {
  // The painter rasterises a text's glyphs anew at every redraw: large ones
  // as outlines, and small ones again whenever more texts of other sizes
  // and widths are drawn than the font keeps glyph sets for. A side's texts
  // are few and stand where they stood at the last redraw, so each is kept
  // drawn, in its colour, for the fraction of a pixel its origin falls on,
  // and copied in: the same pixels at a small part of the cost.
  if (laid.runs.isEmpty()) return nullptr;
  QRectF bounds;
  for (const QGlyphRun& glyphs : laid.runs) bounds |= glyphs.boundingRect();
  if (bounds.isEmpty()) return nullptr;
  bounds.translate(laid.baseline);
  const double wholeX = std::floor(toPixels.dx()), wholeY = std::floor(toPixels.dy());
  const QTransform fromWhole = toPixels * QTransform::fromTranslate(-wholeX, -wholeY);
  // Two pixels around the glyphs' boxes for their antialiased edges.
  const QRect area = fromWhole.mapRect(bounds).toAlignedRect().adjusted(-2, -2, 2, 2);
  if (!drawable(QRectF(area)) || !drawable(QRectF(wholeX, wholeY, 0, 0)) ||
      qint64(area.width()) * area.height() > kSpritePixels)
    return nullptr;
  *at = QPoint(int(wholeX) + area.left(), int(wholeY) + area.top());
  SpriteKey key{family,           text,           color.rgba(),     fromWhole.m11(), fromWhole.m12(),
                fromWhole.m21(), fromWhole.m22(), fromWhole.dx(),  fromWhole.dy()};
  thread_local SpriteCache sprites;
  if (const QImage* known = sprites.find(key)) return known;
  QImage sprite(area.size(), QImage::Format_ARGB32_Premultiplied);
  if (sprite.isNull()) return nullptr;
  sprite.fill(Qt::transparent);
  {
    QPainter p(&sprite);
    p.setRenderHints(painter_.renderHints());
    p.setTransform(fromWhole * QTransform::fromTranslate(-area.left(), -area.top()));
    p.setPen(color);
    for (const QGlyphRun& glyphs : laid.runs) p.drawGlyphRun(laid.baseline, glyphs);
  }
  return sprites.keep(std::move(key), std::move(sprite));
}

const PictureSheetDevice::LaidOutText& PictureSheetDevice::layOut(const QString& family, const QString& text) {
  // A side sets the same few texts again at every redraw: each is shaped
  // once, on the thread that draws it, and only its glyphs are drawn after.
  thread_local std::map<std::pair<QString, QString>, LaidOutText> laidOut;
  auto key = std::make_pair(family, text);
  auto found = laidOut.find(key);
  if (found != laidOut.end()) return found->second;
  if (laidOut.size() >= kLaidOutTexts) laidOut.clear();
  QFont font(family);
  font.setPixelSize(kFontPixels);
  LaidOutText laid;
  laid.natural = QFontMetricsF(font).horizontalAdvance(text);
  QTextLayout layout(text, font);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  layout.endLayout();
  if (line.isValid()) {
    laid.runs = layout.glyphRuns();
    laid.baseline = QPointF(0, -line.ascent());
  }
  return laidOut.emplace(std::move(key), std::move(laid)).first->second;
}

}  // namespace engine
