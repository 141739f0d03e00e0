#pragma once

#include <QImage>

class QPainter;

namespace controls {

// The drop-shadow pictures of a framed box. The thickness of the shadow is
// the width of rightTop; the strips are that many pixels across.
struct ShadowImages {
  QImage rightTop, rightStrip, bottomLeft, bottomStrip, corner;
  // Our own artwork: a soft grey shadow of the given thickness.
  static ShadowImages standard(int thickness = 5);
};

// A 1-pixel grey frame round (x, y, w, h) with a drop shadow to its right and
// below. Failures are reported ("TF_Drawing_Engine-010"); what was drawn
// before stays drawn.
void DrawFramedBox(QPainter& g, int x, int y, int w, int h);
void DrawFramedBox(QPainter& g, int x, int y, int w, int h, const ShadowImages& shadow);

}  // namespace controls
