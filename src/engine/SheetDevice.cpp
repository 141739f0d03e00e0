/*
 * Packs ink levels into one integer and unpacks them for the screen, and turns rectangles within
 * the sheet frame. The ink makers force out-of-range levels into 0 to 255 or hand them to the CMYK
 * packer, so screenColor can read the bits back unchecked. Both sheetBounds methods go through
 * SheetRotation, which keeps bounds in step with one turning rule.
 */
#include "engine/SheetDevice.h"

#include <cmath>

#include "base/Colors.h"
#include "platform/pdf/PdfTypes.h"

namespace engine {

namespace {

quint32 clamp255(int v) { return quint32(qBound(0, v, 255)); }

// A tint of `full` over the white of the paper.
QColor tinted(const QColor& full, int tint) {
  // Tint 0 gives white and 255 the full colour; black at 128 comes out as 127 in each channel.
  const double t = qBound(0, tint, 255) / 255.0;
  auto mix = [t](int c) { return qRound(255 - t * (255 - c)); };
  return QColor(mix(full.red()), mix(full.green()), mix(full.blue()));
}

}  // namespace

Ink Ink::gray(int level) { return Ink{Space::Gray, clamp255(level), -1, QColor()}; }

Ink Ink::rgb(int r, int g, int b) {
  return Ink{Space::RGB, clamp255(r) | (clamp255(g) << 8) | (clamp255(b) << 16), -1, QColor()};
}

Ink Ink::cmyk(int c, int m, int y, int k) { return Ink{Space::CMYK, base::PackCMYK(c, m, y, k), -1, QColor()}; }

Ink Ink::registration(int tint) { return Ink{Space::Registration, clamp255(tint), -1, QColor()}; }

Ink Ink::separation(int handle, int tint, QColor screen) {
  return Ink{Space::Separation, clamp255(tint), handle, screen};
}

QColor Ink::screenColor() const {
  const int v = int(value);
  switch (space) {
    case Space::Gray:
      return QColor(v & 0xFF, v & 0xFF, v & 0xFF);
    case Space::RGB:
      return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
    case Space::CMYK:
      return base::CMYKScreenColor(value);
    case Space::Registration:
      return tinted(QColor(0, 0, 0), v);
    case Space::Separation:
      // A separation without a valid screen colour is shown as a tint of black.
      return tinted(separationScreen.isValid() ? separationScreen : QColor(0, 0, 0), v);
  }
  return QColor(0, 0, 0);
}

QTransform SheetRotation(double degrees, QPointF origin) {
  double c, s;
  pdf::TurnCosSin(degrees, c, s);
  const double ox = origin.x(), oy = origin.y();
  // The last two terms keep the origin fixed: 90 degrees about (10, 0) takes (20, 0) to (10, 10).
  return QTransform(c, s, -s, c, ox - ox * c + oy * s, oy - ox * s - oy * c);
}

QRectF Placement::sheetBounds() const {
  const QRectF turned = SheetRotation(rotation).mapRect(box);
  // The clip is applied after the turn because it lies on the unturned sheet.
  return clip ? turned & *clip : turned;
}

QRectF TextRun::sheetBounds() const {
  // The body of the type: a fifth of the size below the baseline, the rest above.
  const QRectF body(origin.x(), origin.y() - 0.2 * size, width, size);
  return SheetRotation(rotation, origin).mapRect(body);
}

}  // namespace engine
