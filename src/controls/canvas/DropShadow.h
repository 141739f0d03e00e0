#pragma once

#include <QImage>
#include <optional>

class QPainter;

namespace controls {

// The five pieces of a drop shadow, with their masks as alpha. The thickness
// t is the width of the top piece; only the square (0, 0, t, t) of a strip
// is used.
struct ShadowSet {
  QImage rightTop, rightStrip, bottomLeft, bottomStrip, corner;
  int thickness() const { return rightTop.width(); }
  // The resource pictures of the small or big set; a piece whose file is
  // missing is drawn by our own code instead, so a shadow is always whole.
  static ShadowSet load(bool small);
};

// Draws the shadow of (x, y, width, height) to its right and below, and a
// one-pixel frame in the frame grey on its edge. Anything outside the target
// is clipped; a rectangle narrower or lower than t draws no strip.
void DrawDropShadow(QPainter& g, int x, int y, int width, int height, bool small);
void DrawDropShadow(QImage& target, int x, int y, int width, int height, bool small);

// A copy of pic scaled (up or down) to fit maxWidth × maxHeight with its
// proportions kept; a null picture for a null or empty picture or box.
QImage ScalePictureToFit(const QImage& pic, int maxWidth, int maxHeight);

// Where a picture of pw × ph lands in a canvas of w × h with a margin of
// boarders pixels taken off the width and the height before fitting; the
// rectangle is centred in the whole canvas. None when nothing can be shown
// (an empty picture, or a canvas no larger than its margin).
struct PreviewLayout {
  double ratio = 0;
  int picWidth = 0, picHeight = 0, x = 0, y = 0;
};
std::optional<PreviewLayout> FitPreview(int w, int h, int boarders, int pw, int ph);

}  // namespace controls
