// Drawn with QPainter at the sizes the layout window gives their controls:
// toolbar icons 16 pixels for 24-pixel buttons, the 155 by 374 panel, the
// 55 by 58 logo, 10-pixel signal dots.
#include "ShellArt.h"

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <stdexcept>

#include "ToolSupport.h"

namespace {

// The target folder that write() puts in front of each file name. drawShellPictures sets it before
// its first write, so write() must not be called ahead of that.
QString folderOut;

// Encodes into memory first, so a picture that cannot be encoded throws before the file writer is
// reached.
void write(const QString& fileName, const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, format)) throw std::runtime_error("picture encoding failed");
  tools::writeFileAtomically(folderOut + QLatin1Char('/') + fileName, bytes);
}

// A new QImage holds undefined pixels, so the fill is needed: the icons paint only part of their
// square and rely on the rest being transparent.
QImage canvas(int w, int h) {
  QImage im(w, h, QImage::Format_ARGB32);
  im.fill(Qt::transparent);
  return im;
}

// Turns on antialiasing for each painter made through it. It paints into the caller's image
// without owning it, so the image has to be declared first and outlive the painter.
struct Painter : QPainter {
  explicit Painter(QImage* im) : QPainter(im) { setRenderHint(QPainter::Antialiasing); }
};

const QColor kInk(55, 60, 70);
const QColor kBlue(40, 110, 200);

// A sheet of paper with a folded corner, the base of several icons.
void paper(Painter& p, const QRectF& r, const QColor& fill) {
  QPainterPath path;
  // The fold takes 30 percent of the width in both directions, so a sheet 10 wide loses a corner
  // of 3 by 3. The two lines after the outline draw the inner edges of the flap.
  const double fold = r.width() * 0.3;
  path.moveTo(r.left(), r.top());
  path.lineTo(r.right() - fold, r.top());
  path.lineTo(r.right(), r.top() + fold);
  path.lineTo(r.right(), r.bottom());
  path.lineTo(r.left(), r.bottom());
  path.closeSubpath();
  p.setPen(QPen(kInk, 1));
  p.setBrush(fill);
  p.drawPath(path);
  p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
  p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
}

QImage createNewSide() {
  QImage im = canvas(16, 16);
  Painter p(&im);
  // Edges lie on half pixels because a pen one unit wide is centred on its line: the left edge at
  // 2.5 fills the column from 2 to 3 instead of blurring over two.
  paper(p, QRectF(2.5, 1.5, 10, 13), Qt::white);
  p.setPen(QPen(QColor(30, 150, 60), 2.2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(12, 8), QPointF(12, 15));
  p.drawLine(QPointF(8.5, 11.5), QPointF(15.5, 11.5));
  return im;
}

QImage signatureSettings() {
  // A folded signature: two leaves in grey, as the toolbar shows it.
  QImage im = canvas(16, 16);
  Painter p(&im);
  p.setPen(QPen(QColor(90, 90, 95), 1));
  p.setBrush(QColor(225, 225, 228));
  p.drawPolygon(QPolygonF({{1.5, 3.5}, {8, 1.5}, {8, 14.5}, {1.5, 12.5}}));
  p.setBrush(QColor(245, 245, 247));
  p.drawPolygon(QPolygonF({{8, 1.5}, {14.5, 3.5}, {14.5, 12.5}, {8, 14.5}}));
  p.setPen(QPen(QColor(140, 140, 145), 0.8));
  for (double y : {5.5, 7.5, 9.5}) {
    // The text lines slant with the leaves, half a unit higher towards the spine at x = 8, and the
    // right leaf mirrors the left: 3 to 6.5 becomes 9.5 to 13.
    p.drawLine(QPointF(3, y), QPointF(6.5, y - 0.5));
    p.drawLine(QPointF(9.5, y - 0.5), QPointF(13, y));
  }
  return im;
}

QImage pdfIcon() {
  QImage im = canvas(16, 16);
  Painter p(&im);
  paper(p, QRectF(2.5, 0.5, 11, 15), Qt::white);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(200, 30, 30));
  // The band is painted after the page and starts at x = 1, left of the page edge at 2.5, so it
  // overhangs the sheet. The label below uses the same rectangle to stay centred on it.
  p.drawRoundedRect(QRectF(1, 8, 12, 6), 1.2, 1.2);
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(5);
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRectF(1, 8, 12, 6), Qt::AlignCenter, QStringLiteral("PDF"));
  return im;
}

QImage itemSettings() {
  // A page with a pencil over it.
  QImage im = canvas(16, 16);
  Painter p(&im);
  paper(p, QRectF(1.5, 1.5, 10, 13), QColor(250, 250, 250));
  p.setPen(QPen(QColor(150, 150, 155), 0.8));
  for (double y : {6.0, 8.5, 11.0}) p.drawLine(QPointF(3.5, y), QPointF(9, y));
  // The pencil is described upright around its own origin, then turned and moved into place. Its
  // tip at (0, 4.5) lands near (7.8, 12.2), pointing to the lower left of the page.
  p.translate(11, 9);
  p.rotate(45);
  p.setPen(QPen(kInk, 0.8));
  p.setBrush(QColor(240, 180, 40));
  p.drawRect(QRectF(-1.5, -6, 3, 8));
  p.setBrush(QColor(60, 60, 60));
  p.drawPolygon(QPolygonF({{-1.5, 2}, {1.5, 2}, {0, 4.5}}));
  return im;
}

QImage preferences() {
  // A gear.
  QImage im = canvas(16, 16);
  Painter p(&im);
  p.translate(8, 8);
  p.setPen(QPen(kInk, 0.8));
  p.setBrush(QColor(150, 155, 165));
  QPainterPath gear;
  // Each tooth is turned from the unrotated state, which the save and restore pair brings back;
  // without it the angles would add up to 0, 45, 135 and so on. The teeth reach in to radius 4, so
  // the disc of radius 5 drawn afterwards hides their roots.
  for (int i = 0; i < 8; ++i) {
    p.save();
    p.rotate(i * 45);
    p.drawRect(QRectF(-1.5, -7.5, 3, 3.5));
    p.restore();
  }
  p.drawEllipse(QPointF(0, 0), 5, 5);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(0, 0), 2, 2);
  return im;
}

QImage linkStatusYellow() {
  // Two chain links with a yellow warning dot.
  QImage im = canvas(16, 16);
  Painter p(&im);
  p.setPen(QPen(kInk, 1.6));
  // Without a brush both outlines stay visible where the links overlap, between x = 6 and 8.5. The
  // dot comes last and covers what lies under it.
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(1.5, 5, 7, 5), 2.5, 2.5);
  p.drawRoundedRect(QRectF(6, 5, 7, 5), 2.5, 2.5);
  p.setPen(QPen(QColor(150, 110, 0), 0.8));
  p.setBrush(QColor(250, 200, 30));
  p.drawEllipse(QPointF(12, 12), 3.2, 3.2);
  return im;
}

QImage printer() {
  QImage im = canvas(16, 16);
  Painter p(&im);
  p.setPen(QPen(kInk, 0.8));
  p.setBrush(Qt::white);
  // Painted from back to front: the body, starting at y = 6, hides the lower edge of the feeding
  // sheet, and the delivered sheet from y = 10 then covers part of the body.
  p.drawRect(QRectF(4.5, 1.5, 7, 5));
  QLinearGradient body(0, 6, 0, 12);
  body.setColorAt(0, QColor(190, 195, 205));
  body.setColorAt(1, QColor(120, 125, 135));
  p.setBrush(body);
  p.drawRoundedRect(QRectF(1.5, 6, 13, 6), 1.5, 1.5);
  p.setBrush(Qt::white);
  p.drawRect(QRectF(4.5, 10, 7, 4.5));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(40, 200, 60));
  p.drawEllipse(QPointF(12.5, 8), 0.9, 0.9);
  return im;
}

// Brushed metal, grey: horizontal streaks of slightly varying grey, darker
// at the bottom. The same seed gives the same panel at every build.
QImage brushedPanel() {
  QImage im(155, 374, QImage::Format_RGB32);
  // The panel depends on the order of the random calls as well as on the seed: swapping the loops
  // or adding a call to bounded() changes each value that follows.
  QRandomGenerator random(155374);
  for (int y = 0; y < im.height(); ++y) {
    // Integer arithmetic darkens the base from 212 in the top row to 195 in the last one: 373 * 18
    // / 374 gives 17.
    const int base = 212 - y * 18 / im.height();
    int streak = 0;
    for (int x = 0; x < im.width(); ++x) {
      // A new offset from -3 to 3 is picked every seven pixels. Column 0 also meets the condition,
      // so no streak carries over from the row above.
      if (x % 7 == 0) streak = int(random.bounded(7)) - 3;
      // The second random term adds -1 to 1 for each pixel. With the present base g stays between
      // 191 and 216, so the slightly bluish g + 2 below still fits in a byte.
      const int g = std::clamp(base + streak + int(random.bounded(3)) - 1, 0, 255);
      im.setPixel(x, y, qRgb(g, g, g + 2));
    }
  }
  QPainter p(&im);
  p.setPen(QColor(150, 150, 152));
  p.drawLine(im.width() - 1, 0, im.width() - 1, im.height() - 1);
  return im;
}

// The product's mark: an open book of folded sheets in a rounded square,
// 50 units wide from (2.5, 3.5).
void drawLogo(Painter& p, bool enabled) {
  // Both states share the geometry and differ only in colours. The coordinates are logical units,
  // so a caller may scale the painter first and the gradient follows.
  QLinearGradient back(0, 2, 0, 54);
  back.setColorAt(0, enabled ? QColor(70, 140, 225) : QColor(175, 175, 178));
  back.setColorAt(1, enabled ? QColor(25, 75, 160) : QColor(130, 130, 134));
  p.setPen(QPen(enabled ? QColor(20, 55, 120) : QColor(110, 110, 112), 1));
  p.setBrush(back);
  p.drawRoundedRect(QRectF(2.5, 3.5, 50, 50), 10, 10);
  p.setPen(QPen(enabled ? QColor(20, 40, 90) : QColor(100, 100, 100), 1));
  for (int i = 0; i < 3; ++i) {
    // Each pass lays a smaller, slightly darker pair of leaves over the last: the outer edge of
    // the left leaf moves from x = 10 to 12.5 and 15. The right leaf mirrors it about the spine at
    // 27.5, as 10 + d and 45 - d always add up to 55.
    const double d = i * 2.5;
    p.setBrush(QColor(255 - i * 12, 255 - i * 12, 255 - i * 10));
    p.drawPolygon(QPolygonF({{27.5, 16.0 + d}, {10.0 + d, 12.0 + d}, {10.0 + d, 42.0 - d}, {27.5, 46.0 - d}}));
    p.drawPolygon(QPolygonF({{27.5, 16.0 + d}, {45.0 - d, 12.0 + d}, {45.0 - d, 42.0 - d}, {27.5, 46.0 - d}}));
  }
}

QImage logo(bool enabled) {
  QImage im = canvas(55, 58);
  Painter p(&im);
  drawLogo(p, enabled);
  return im;
}

// The program's icon for the desktop, square, the mark filling it.
QImage appIcon(int size) {
  QImage im = canvas(size, size);
  Painter p(&im);
  // With its outline the mark spans 2 to 53 across and 3 to 54 down, 51 units each way. Shifting
  // it by -1.5 and -2.5 leaves half a unit free on each side of a 52-unit square. The scale is set
  // before the shift so that the shift counts in units of the mark, not in pixels.
  p.scale(size / 52.0, size / 52.0);
  p.translate(-1.5, -2.5);
  drawLogo(p, true);
  return im;
}

QImage productName() {
  QImage im = canvas(80, 15);
  Painter p(&im);
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(12);
  f.setBold(true);
  f.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
  p.setFont(f);
  // The translucent white copy is drawn first and one pixel lower, so it shows as a light rim
  // beneath the dark letters painted over it.
  p.setPen(QColor(255, 255, 255, 160));
  p.drawText(QRectF(0, 1, 80, 15), Qt::AlignCenter, QStringLiteral("Quirebind"));
  p.setPen(QColor(45, 50, 60));
  p.drawText(QRectF(0, 0, 80, 15), Qt::AlignCenter, QStringLiteral("Quirebind"));
  return im;
}

// The close-job button: a round button with a cross; grey when nothing is
// in front, dark when a job is open, red when none is.
QImage closeIcon(const QColor& fill, const QColor& cross) {
  QImage im = canvas(16, 16);
  Painter p(&im);
  // The highlight is centred up and left of the button's middle at (8, 8), which makes the disc
  // look raised. Beyond radius 9 the gradient goes on with its last colour, the plain fill.
  QRadialGradient g(QPointF(6, 5), 9);
  g.setColorAt(0, fill.lighter(140));
  g.setColorAt(1, fill);
  p.setPen(QPen(fill.darker(150), 0.8));
  p.setBrush(g);
  p.drawEllipse(QPointF(8, 8), 7, 7);
  p.setPen(QPen(cross, 1.8, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(5.2, 5.2), QPointF(10.8, 10.8));
  p.drawLine(QPointF(10.8, 5.2), QPointF(5.2, 10.8));
  return im;
}

QImage padlock(bool locked) {
  QImage im = canvas(20, 22);
  Painter p(&im);
  p.setPen(QPen(QColor(110, 110, 115), 2.2));
  p.setBrush(Qt::NoBrush);
  QPainterPath shackle;
  if (locked) {
    shackle.moveTo(6, 11);
    shackle.lineTo(6, 7);
    // The arc starts at the left end of its box and runs clockwise over the top. The box is
    // centred at y = 7, just where the line before it ends, so the pieces join without a step; a
    // change to one needs the other.
    shackle.arcTo(QRectF(6, 2.5, 8, 9), 180, -180);
    shackle.lineTo(14, 11);
  } else {
    // The open shackle is the same shape raised by two units, with its right leg ending at y = 7,
    // clear of the body's top at 10.5. The left leg still reaches 11 and is covered by the body,
    // which is painted later.
    shackle.moveTo(6, 11);
    shackle.lineTo(6, 5);
    shackle.arcTo(QRectF(6, 0.5, 8, 9), 180, -180);
    shackle.lineTo(14, 7);
  }
  p.drawPath(shackle);
  QLinearGradient body(0, 10, 0, 20);
  body.setColorAt(0, locked ? QColor(235, 180, 40) : QColor(215, 215, 218));
  body.setColorAt(1, locked ? QColor(185, 125, 10) : QColor(160, 160, 165));
  p.setPen(QPen(locked ? QColor(130, 85, 0) : QColor(100, 100, 105), 0.8));
  p.setBrush(body);
  p.drawRoundedRect(QRectF(3.5, 10.5, 13, 10), 2, 2);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(60, 50, 30));
  p.drawEllipse(QPointF(10, 14.5), 1.4, 1.4);
  p.drawRect(QRectF(9.4, 14.5, 1.2, 3.5));
  return im;
}

QImage note(bool pressed) {
  QImage im = canvas(18, 18);
  Painter p(&im);
  const QColor yellow = pressed ? QColor(225, 195, 60) : QColor(255, 235, 110);
  QPainterPath sheet;
  sheet.moveTo(2.5, 2.5);
  sheet.lineTo(15.5, 2.5);
  sheet.lineTo(15.5, 11.5);
  sheet.lineTo(11.5, 15.5);
  sheet.lineTo(2.5, 15.5);
  sheet.closeSubpath();
  p.setPen(QPen(QColor(160, 130, 20), 0.8));
  p.setBrush(yellow);
  p.drawPath(sheet);
  p.setBrush(yellow.darker(115));
  // The flap lies inside the sheet's outline, along the cut corner; the area outside the cut stays
  // transparent.
  p.drawPolygon(QPolygonF({{15.5, 11.5}, {11.5, 11.5}, {11.5, 15.5}}));
  p.setPen(QPen(QColor(150, 120, 40), 0.8));
  // The last line, at y = 11, stops at x = 10 to keep clear of the flap that begins at 11.5; the
  // two above it run to 13.5.
  for (double y : {6.0, 8.5, 11.0}) p.drawLine(QPointF(4.5, y), QPointF(y < 10 ? 13.5 : 10, y));
  return im;
}

// Work and turn: a small sheet with an arrow turning it left to right or
// top to bottom.
QImage rotation(bool leftRight) {
  QImage im = canvas(30, 20);
  Painter p(&im);
  p.setPen(QPen(kInk, 0.8));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(9.5, 3.5, 11, 13));
  p.setPen(QPen(kBlue, 1.5, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  if (leftRight) {
    // The arc runs counter-clockwise from 200 to 340 degrees, passing under the sheet, and ends
    // near (26.3, 10.4), where the arrowhead sits.
    p.drawArc(QRectF(3, 1, 24, 14), 200 * 16, 140 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawPolygon(QPolygonF({{27.5, 9}, {24, 11}, {25.5, 6.5}}));
  } else {
    // Here the sweep from 110 to 250 degrees passes the left side of the sheet and ends near (9.6,
    // 18.9). The arrowhead has fixed points, so a change to the angles or the box has to move it
    // too.
    p.drawArc(QRectF(5, 0.5, 14, 19), 110 * 16, 140 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawPolygon(QPolygonF({{11, 19.5}, {9, 15.5}, {14, 16.5}}));
  }
  return im;
}

// An opened book on the sheet, its spine standing up (vertical) or lying
// across (horizontal).
QImage spines(bool vertical) {
  QImage im(64, 64, QImage::Format_RGB32);
  im.fill(Qt::white);
  Painter p(&im);
  p.setPen(QPen(kInk, 1));
  p.setBrush(QColor(238, 240, 244));
  // Both rectangles are centred on (32, 32), for example 8.5 + 47 / 2, so the spine drawn at 32
  // halves the book in either position.
  const QRectF book = vertical ? QRectF(8.5, 14.5, 47, 35) : QRectF(14.5, 8.5, 35, 47);
  p.drawRect(book);
  p.setPen(QPen(QColor(200, 40, 40), 2));
  if (vertical)
    p.drawLine(QPointF(32, book.top()), QPointF(32, book.bottom()));
  else
    p.drawLine(QPointF(book.left(), 32), QPointF(book.right(), 32));
  return im;
}

QImage signalDot(const QColor& colour) {
  QImage im = canvas(10, 10);
  Painter p(&im);
  // The light spot sits off the dot's centre towards the upper left, as on the close button, so
  // both look lit from the same side.
  QRadialGradient g(QPointF(3.5, 3.5), 6);
  g.setColorAt(0, colour.lighter(160));
  g.setColorAt(1, colour);
  p.setPen(QPen(colour.darker(160), 0.8));
  p.setBrush(g);
  p.drawEllipse(QPointF(5, 5), 4.4, 4.4);
  return im;
}

// A signature list row: a sheet with its pages, the back one mirrored in a
// darker tone.
QImage signatureRow(bool back) {
  QImage im = canvas(16, 16);
  Painter p(&im);
  p.setPen(QPen(kInk, 0.8));
  p.setBrush(back ? QColor(205, 215, 230) : Qt::white);
  p.drawRect(QRectF(1.5, 3.5, 13, 9));
  p.setPen(QPen(back ? QColor(90, 110, 150) : QColor(130, 130, 140), 0.8, Qt::DashLine));
  p.drawLine(QPointF(8, 3.5), QPointF(8, 12.5));
  p.setPen(Qt::NoPen);
  p.setBrush(back ? QColor(90, 110, 150) : kBlue);
  // The back's block mirrors the front's about the fold at x = 8: 3 to 6.5 becomes 9.5 to 13.
  p.drawRect(QRectF(back ? 9.5 : 3, 5.5, 3.5, 5));
  return im;
}

// The separations picture: the process colours in a grey frame.
QImage graySpace() {
  QImage im(19, 12, QImage::Format_RGB32);
  im.fill(QColor(200, 200, 202));
  QPainter p(&im);
  const QColor inks[] = {QColor(0, 174, 239), QColor(236, 0, 140), QColor(255, 242, 0), QColor(35, 31, 32)};
  // Bars three pixels wide with one pixel between them start at x = 2, 6, 10 and 14. The painter
  // is not antialiased, so their edges stay sharp.
  for (int i = 0; i < 4; ++i) p.fillRect(QRect(2 + i * 4, 3, 3, 6), inks[i]);
  p.setPen(QColor(150, 150, 152));
  // A one-pixel pen paints one column and one row more than the given size, so 18 by 11 frames the
  // whole 19 by 12 picture.
  p.drawRect(0, 0, 18, 11);
  return im;
}

QImage colourWarning() {
  QImage im = canvas(12, 12);
  Painter p(&im);
  p.setPen(QPen(QColor(150, 20, 20), 0.8));
  p.setBrush(QColor(220, 40, 40));
  p.drawPolygon(QPolygonF({{6, 0.8}, {11.3, 11}, {0.7, 11}}));
  p.setPen(QPen(Qt::white, 1.4, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(6, 4), QPointF(6, 7.5));
  // A point takes the pen's shape, so the round cap makes it a dot 1.4 units wide.
  p.drawPoint(QPointF(6, 9.4));
  return im;
}

// The zoom buttons: a magnifier with a plus, a minus or a frame for fit.
enum class Zoom { In, Out, Fit };
QImage zoomButton(Zoom kind, bool pressed) {
  QImage im = canvas(16, 16);
  Painter p(&im);
  // The backdrop has to come first, as the lens is partly transparent and lets it show through.
  if (pressed) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 50));
    p.drawRoundedRect(QRectF(0, 0, 16, 16), 3, 3);
  }
  const QColor ink = pressed ? QColor(20, 25, 35) : QColor(70, 75, 85);
  p.setPen(QPen(ink, 1.4));
  p.setBrush(QColor(255, 255, 255, 200));
  p.drawEllipse(QPointF(6.5, 6.5), 4.6, 4.6);
  p.setPen(QPen(ink, 2.4, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(10, 10), QPointF(14, 14));
  p.setPen(QPen(ink, 1.3));
  if (kind == Zoom::Fit) {
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(4.2, 4.2, 4.6, 4.6));
  } else {
    // The horizontal bar serves both as the minus and as half of the plus; only zooming in adds
    // the upright one.
    p.drawLine(QPointF(4.3, 6.5), QPointF(8.7, 6.5));
    if (kind == Zoom::In) p.drawLine(QPointF(6.5, 4.3), QPointF(6.5, 8.7));
  }
  return im;
}

// The output settings window's workflow icons: a stack of pages going into
// (in) or coming out of (out) the press as sheets.
QImage workflow(bool out) {
  QImage im = canvas(32, 32);
  Painter p(&im);
  // Counts down so that the rearmost and darkest sheet, offset by 4, is painted first and the
  // white front sheet ends up on top.
  for (int i = 2; i >= 0; --i) {
    p.setPen(QPen(kInk, 0.8));
    p.setBrush(QColor(255 - i * 15, 255 - i * 15, 255 - i * 12));
    p.drawRect(QRectF(3.5 + i * 2, 6.5 + i * 2, 14, 18));
  }
  p.setPen(QPen(out ? QColor(30, 150, 60) : kBlue, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  if (out) {
    p.drawLine(QPointF(17, 16), QPointF(28, 16));
    // A polyline is not filled, so the arrowhead stays open although a brush is still set. Its
    // middle point matches the end of the shaft: 28 here, 17 for the other direction.
    p.drawPolyline(QPolygonF({{24, 12}, {28, 16}, {24, 20}}));
  } else {
    p.drawLine(QPointF(28, 16), QPointF(17, 16));
    p.drawPolyline(QPolygonF({{21, 12}, {17, 16}, {21, 20}}));
  }
  return im;
}

}  // namespace

// Does not use folderOut, so it can be called at any time, before or without drawShellPictures.
QImage ProgramIcon(int size) { return appIcon(size); }

// Draws and writes the pictures one by one. An exception from write() leaves the function at once,
// and the pictures after it are not written.
void drawShellPictures(const QString& folder) {
  folderOut = folder;
  // Adds the extension itself, so names are passed without one; the BMP pictures go to write()
  // directly with their full file name.
  const auto png = [](const char* name, const QImage& im) { write(QString::fromUtf8(name) + ".png", im, "PNG"); };
  png("createnewSideIcon", createNewSide());
  png("icon_Signature_Settings_gray", signatureSettings());
  png("icon_pdf", pdfIcon());
  png("icon_Item_Settings", itemSettings());
  png("icon_preferences", preferences());
  png("link_Status Icon_Yellow", linkStatusYellow());
  png("printericonimage", printer());
  write(QStringLiteral("BrushedMetalleftpanelgraysmallGrayed.bmp"), brushedPanel(), "BMP");
  png("quirebindname80", productName());
  png("close_deselect_icon", closeIcon(QColor(175, 175, 180), QColor(95, 95, 100)));
  png("close_icon", closeIcon(QColor(95, 100, 110), Qt::white));
  png("close_red_icon", closeIcon(QColor(215, 55, 45), Qt::white));
  png("Quirebind55", logo(true));
  png("Quirebind55disabled", logo(false));
  png("unlockpic", padlock(false));
  png("lockpic", padlock(true));
  png("Noteicon", note(false));
  png("Noteiconpressed", note(true));
  png("RotationIcon_leftright_small", rotation(true));
  png("RotationIcon_topbottom_small", rotation(false));
  // These two hold the same 30 by 20 drawings as the pair ending in _small; only the names differ.
  png("RotationIcon_leftright", rotation(true));
  png("RotationIcon_topbottom", rotation(false));
  write(QStringLiteral("SpinesVerticalImage64.bmp"), spines(true), "BMP");
  write(QStringLiteral("SpinesHorizontal64.bmp"), spines(false), "BMP");
  png("smallroungicongray", signalDot(QColor(150, 150, 155)));
  png("smallroungiconred", signalDot(QColor(210, 35, 30)));
  png("smallroungicongreen", signalDot(QColor(40, 170, 60)));
  png("icon_signature_list_Icon", signatureRow(false));
  png("icon_signature_list_Icon_Back", signatureRow(true));
  write(QStringLiteral("GraySpaceIcon.bmp"), graySpace(), "BMP");
  png("colorwarning_icon_error", colourWarning());
  png("Zoomfit", zoomButton(Zoom::Fit, false));
  png("zoomfitPressed", zoomButton(Zoom::Fit, true));
  png("ZoomOut", zoomButton(Zoom::Out, false));
  png("ZoomOutMousePressed", zoomButton(Zoom::Out, true));
  png("zoomin", zoomButton(Zoom::In, false));
  png("zoominPressed", zoomButton(Zoom::In, true));
  png("WorkFlow_In_Out_Icon_in", workflow(false));
  png("WorkFlow_In_Out_Icon_Out", workflow(true));
  // Each size is drawn afresh from the shapes rather than scaled from a larger image, which keeps
  // the edges crisp at 48 pixels.
  for (int size : {48, 128, 256}) write(QStringLiteral("QuirebindAppIcon%1.png").arg(size), appIcon(size), "PNG");
}
