#include "ItemArt.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <stdexcept>

#include "ToolSupport.h"

namespace {

// 22 x 22: a page with a folded top-right corner and a bold "F" that reads
// upright at 0 degrees, turned by the placing angle.
QImage orientation(int degrees) {
  QImage im(22, 22, QImage::Format_ARGB32);
  im.fill(Qt::transparent);
  QPainter p(&im);
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(11, 11);
  p.rotate(degrees);
  QPainterPath sheet;
  sheet.moveTo(-7, -9.5);
  sheet.lineTo(3, -9.5);
  sheet.lineTo(7, -5.5);
  sheet.lineTo(7, 9.5);
  sheet.lineTo(-7, 9.5);
  sheet.closeSubpath();
  p.setPen(QPen(QColor(70, 70, 70), 1));
  p.setBrush(QColor(252, 252, 252));
  p.drawPath(sheet);
  p.setBrush(QColor(200, 200, 200));
  p.drawPolygon(QPolygonF({{3, -9.5}, {3, -5.5}, {7, -5.5}}));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(30, 90, 170));
  p.drawRect(QRectF(-3.5, -5.5, 2, 11));  // the stem
  p.drawRect(QRectF(-3.5, -5.5, 7, 2));   // the top bar
  p.drawRect(QRectF(-3.5, -1, 5, 2));     // the middle bar
  return im;
}

// The marks window's page picture, 160 x 180: the trimmed page and the
// eight crop marks that stand off its corners, each mark running past the
// box that switches it. The page lies where the boxes expect it.
const QRectF kCropsPage(38.5, 37.5, 80, 107);
constexpr double kMarkGap = 3, kMarkLength = 30;

void drawCropMarks(QPainter& p) {
  const QRectF& r = kCropsPage;
  for (const QPointF c : {r.bottomLeft(), r.topLeft(), r.topRight(), r.bottomRight()}) {
    const double sx = c.x() < r.center().x() ? -1 : 1, sy = c.y() < r.center().y() ? -1 : 1;
    p.drawLine(QPointF(c.x() + sx * kMarkGap, c.y()), QPointF(c.x() + sx * (kMarkGap + kMarkLength), c.y()));
    p.drawLine(QPointF(c.x(), c.y() + sy * kMarkGap), QPointF(c.x(), c.y() + sy * (kMarkGap + kMarkLength)));
  }
}

// The picture, or with `mask` its mask: black where the picture shows,
// white where the window shows through, grey where the shadow half does.
QImage crops(bool mask) {
  QImage im(160, 180, QImage::Format_RGB32);
  im.fill(Qt::white);
  QPainter p(&im);
  p.setRenderHint(QPainter::Antialiasing);
  // A shadow under the page's right and bottom edges, so that the page
  // stands off the window behind it.
  p.fillRect(kCropsPage.translated(3, 3), QColor(150, 150, 150));
  if (mask) {
    p.fillRect(kCropsPage.adjusted(-0.5, -0.5, 0.5, 0.5), Qt::black);
  } else {
    QLinearGradient paper(kCropsPage.topLeft(), kCropsPage.bottomRight());
    paper.setColorAt(0, QColor(252, 252, 252));
    paper.setColorAt(1, QColor(226, 226, 226));
    p.fillRect(kCropsPage, paper);
    p.setPen(QPen(QColor(110, 110, 110), 1));
    p.drawRect(kCropsPage);
  }
  p.setPen(QPen(mask ? QColor(Qt::black) : QColor(25, 25, 25), 1.5));
  drawCropMarks(p);
  return im;
}

void writeImage(const QString& folder, const QString& fileName, const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, format)) throw std::runtime_error("picture encoding failed");
  tools::writeFileAtomically(QDir(folder).filePath(fileName), bytes);
}

}  // namespace

void drawItemEditorPictures(const QString& folder) {
  for (int degrees : {0, 90, 180, 270})
    writeImage(folder, QStringLiteral("Orientation_image%1.png").arg(degrees), orientation(degrees), "PNG");
  writeImage(folder, QStringLiteral("CropsDark.bmp"), crops(false), "BMP");
  writeImage(folder, QStringLiteral("CropsMask.bmp"), crops(true), "BMP");
}
