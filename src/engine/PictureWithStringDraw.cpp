/*
 * Draws short texts into a picture, turned with their page, and measures text widths. Both
 * DrawStringShape forms only work out anchors and leave the painting to drawAt, which centres each
 * text on its anchor: the three-line form takes them from threeLineAnchors, the one-text form
 * shifts its starting point by half the text's width.
 */
#include "engine/PictureWithStringDraw.h"

#include <QFontMetricsF>
#include <QPainter>

#include "base/Colors.h"
#include "settings/DefaultFont.h"
#include "settings/LocalDatabaseSchema.h"

namespace engine {

namespace {
// The program's default font, chosen at start-up among the installed free
// fonts.
QString defaultFamily() {
  // Asked for on each call, so a name chosen later takes over; the search below runs once, when
  // first needed, and its result is kept.
  const QString& chosen = settings::DefaultFontName();
  if (!chosen.isEmpty()) return chosen;
  static const QString found = settings::FindDefaultFontName();
  return found;
}
}  // namespace

QString PictureTextFamily() { return defaultFamily(); }

double NaturalTextWidth(const QString& family, double size, const QString& text) {
  // Measured at a size Qt holds exactly and scaled, as the picture target
  // draws its glyphs.
  constexpr int kPixels = 100;
  // An advance of 250 at 100 pixels gives 30 at size 12.
  QFont font(family);
  font.setPixelSize(kPixels);
  return QFontMetricsF(font).horizontalAdvance(text) * size / kPixels;
}

int PictureWithStringDraw::textAngleForPage(int pageAngle) {
  switch (pageAngle) {
    case 90:
      return 270;
    case 270:
      return 90;
    case 180:
      return 180;
    default:
      return 0;
  }
}

PictureWithStringDraw::Anchors PictureWithStringDraw::threeLineAnchors(int left, int top, int width, int height,
                                                                       int size, bool hasSecond, int r) {
  // At size 100 with a second text, u is 38, t 30 and d 130: with top 0 and height 400 the upright
  // baselines lie at 270, 308 and 338. Without one, t is 0 and they lie at 300, 338 and 338, so
  // the lowest line keeps its place.
  const int u = int(size * 0.38);
  const int t = hasSecond ? int(size * 0.3) : 0;
  const int d = size + t;
  const int cx = int(left + width / 2.0);
  const int cy = int(top + height / 2.0);
  Anchors a{};
  switch (r) {
    case 180:
      a = {{cx, cx, cx}, {top + d, top + d - u, top + d - u - t}};
      break;
    case 90:
      a = {{left + d, left + d - u, left + d - u - t}, {cy, cy, cy}};
      break;
    case 270:
      a = {{left + width - d, left + width - d + u, left + width - d + u + t}, {cy, cy, cy}};
      break;
    default:
      a = {{cx, cx, cx}, {top + height - d, top + height - d + u, top + height - d + u + t}};
      break;
  }
  return a;
}

void PictureWithStringDraw::drawAt(const QString& text, int x, int y, double size, const QColor& color, bool bold,
                                   int angle, const QString& family) {
  if (text.isEmpty() || picture_.isNull() || size <= 0) return;
  QPainter p(&picture_);
  p.setRenderHint(QPainter::TextAntialiasing);
  QFont font(family.isEmpty() ? defaultFamily() : family);
  font.setPixelSize(std::max(1, int(size)));
  font.setBold(bold);
  p.setFont(font);
  p.setPen(color);
  // Moving comes before turning, so the text turns about its anchor and not about the picture's
  // corner.
  p.translate(x, y);
  // Positive angles turn the text clockwise on the picture: at 90 it runs down.
  p.rotate(angle);
  const double w = QFontMetricsF(font).horizontalAdvance(text);
  p.drawText(QPointF(-w / 2, 0), text);
}

void PictureWithStringDraw::DrawStringShape(const QString& first, const QString& second, const QString& third, int left,
                                            int top, int width, int height, int size, int angle) {
  const int r = textAngleForPage(angle);
  const Anchors a = threeLineAnchors(left, top, width, height, size, !second.isEmpty(), r);
  const QColor orange = base::AppColors().TextShapeOrange;
  const QColor darkGray = base::CMYColor(0.7, 0.7, 0.7);
  drawAt(first, a.x[0], a.y[0], size, orange, false, r, QString());
  if (!second.isEmpty()) {
    drawAt(second, a.x[1], a.y[1], size * 0.25, darkGray, false, r, QString());
    drawAt(third, a.x[2], a.y[2], size * 0.25, darkGray, false, r, QString());
  } else {
    // The third line takes the second's place.
    drawAt(third, a.x[1], a.y[1], size * 0.25, darkGray, false, r, QString());
  }
}

void PictureWithStringDraw::DrawStringShape(const QString& text, int x, int y, int angle) {
  QFont font(TextFont.isEmpty() ? defaultFamily() : TextFont);
  // Family, size and weight must match what drawAt sets, or the text would not begin at (x, y).
  font.setPixelSize(std::max(1, int(TextSize)));
  font.setBold(Bold);
  const int w = int(QFontMetricsF(font).horizontalAdvance(text));
  int ax = x, ay = y;
  // The anchor goes half the width along the writing direction: with w 40 and x 100 at angle 0 it
  // is 120, and the text covers 100 to 140.
  switch (angle) {
    case 180:
      ax = int(x - w / 2.0);
      break;
    case 90:
      ay = int(y + w / 2.0);
      break;
    case 270:
      ay = int(y - w / 2.0);
      break;
    default:
      ax = int(x + w / 2.0);
      break;
  }
  drawAt(text, ax, ay, TextSize, ForeColor, Bold, angle, TextFont);
}

}  // namespace engine
