/*
 * Draws drop shadows from five picture pieces and works out how a picture fits a box. The painter
 * version of DrawDropShadow loads a set at each call and lays it out by the set's thickness; the
 * image version only wraps it. ScalePictureToFit and FitPreview share one rule, the smaller of the
 * two side ratios, but the first returns pixels and the second only a placement.
 */
#include "controls/canvas/DropShadow.h"

#include <QPainter>

#include "controls/FramedBox.h"
#include "controls/canvas/ResourcePictures.h"

namespace controls {

ShadowSet ShadowSet::load(bool small) {
  const QString suffix = small ? QString() : QStringLiteral("_Big");
  auto picture = [&](const char* name) { return ResourcePictures::picture(QLatin1String(name) + suffix); };
  ShadowSet s;
  s.rightTop = picture("RightShadowtop");
  s.rightStrip = picture("RightShadowStrip");
  s.bottomLeft = picture("BottomShadowLeft");
  s.bottomStrip = picture("BottomShadowStrip");
  s.corner = picture("cornerShadow");
  if (s.rightTop.isNull() || s.rightStrip.isNull() || s.bottomLeft.isNull() || s.bottomStrip.isNull() ||
      s.corner.isNull()) {
    // A set with a missing file is drawn whole by our own code: pieces of
    // two different thicknesses would not meet.
    const controls::ShadowImages drawn = controls::ShadowImages::standard(small ? 5 : 8);
    s.rightTop = drawn.rightTop;
    s.rightStrip = drawn.rightStrip;
    s.bottomLeft = drawn.bottomLeft;
    s.bottomStrip = drawn.bottomStrip;
    s.corner = drawn.corner;
  }
  return s;
}

void DrawDropShadow(QPainter& g, int x, int y, int width, int height, bool small) {
  const ShadowSet s = ShadowSet::load(small);
  const int t = s.thickness();
  const QRect unit(0, 0, t, t);
  g.save();
  g.drawImage(x + width, y, s.rightTop);
  // With a 100 × 50 box at the origin and t 8, this strip covers x 100 to 107 and y 8 to 49,
  // between the top piece and the corner.
  if (height - t > 0) g.drawImage(QRect(x + width, y + t, t, height - t), s.rightStrip, unit);
  g.drawImage(x, y + height, s.bottomLeft);
  if (width - t > 0) g.drawImage(QRect(x + t, y + height, width - t, t), s.bottomStrip, unit);
  g.drawImage(x + width, y + height, s.corner);
  g.setPen(QPen(QColor(115, 115, 115), 1));
  g.setBrush(Qt::NoBrush);
  // A one-pixel pen draws a QRect outline one pixel past its size, hence the minus one to keep the
  // frame on the box's own edge.
  if (width > 0 && height > 0) g.drawRect(QRect(x, y, width - 1, height - 1));
  g.restore();
}

void DrawDropShadow(QImage& target, int x, int y, int width, int height, bool small) {
  if (target.isNull()) return;
  QPainter g(&target);
  DrawDropShadow(g, x, y, width, height, small);
}

QImage ScalePictureToFit(const QImage& pic, int maxWidth, int maxHeight) {
  try {
    if (pic.isNull() || pic.width() <= 0 || pic.height() <= 0 || maxWidth <= 0 || maxHeight <= 0) return QImage();
    const double r = std::min(double(maxWidth) / pic.width(), double(maxHeight) / pic.height());
    const int w = int(pic.width() * r), h = int(pic.height() * r);
    // Cutting to whole pixels can lose a thin side: 1000 × 1 into 100 × 100 gives a height of 0.1,
    // so no picture.
    if (w <= 0 || h <= 0) return QImage();
    QImage out(w, h, QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(0, 0, w, h), pic);
    return out;
  } catch (...) {
    return QImage();
  }
}

std::optional<PreviewLayout> FitPreview(int w, int h, int boarders, int pw, int ph) {
  if (pw <= 0 || ph <= 0 || w - boarders <= 0 || h - boarders <= 0) return std::nullopt;
  PreviewLayout l;
  l.ratio = std::min(double(w - boarders) / pw, double(h - boarders) / ph);
  l.picWidth = int(pw * l.ratio);
  l.picHeight = int(ph * l.ratio);
  // A 216 × 316 canvas, margin 16 and a 100 × 100 picture give ratio 2, size 200 × 200 and the
  // corner (8, 58).
  l.x = int((w - boarders - l.picWidth) / 2.0 + boarders / 2.0);
  l.y = int((h - boarders - l.picHeight) / 2.0 + boarders / 2.0);
  return l;
}

}  // namespace controls
