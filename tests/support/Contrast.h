#pragma once

#include <QColor>
#include <QImage>
#include <algorithm>
#include <cmath>

namespace testsupport {

// How far apart two colours read, as the contrast ratio of their relative
// luminances: 1 for the same colour, 21 for black on white. Text reads from
// about 3 up.
inline double ContrastRatio(const QColor& a, const QColor& b) {
  const auto luminance = [](const QColor& c) {
    const auto linear = [](int v) {
      const double s = v / 255.0;
      return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.red()) + 0.7152 * linear(c.green()) + 0.0722 * linear(c.blue());
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The strongest contrast any pixel of the area has against the colour.
inline double StrongestContrast(const QImage& image, const QRect& area, const QColor& against) {
  double best = 1;
  const QRect r = area.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) best = std::max(best, ContrastRatio(image.pixelColor(x, y), against));
  return best;
}

}  // namespace testsupport
