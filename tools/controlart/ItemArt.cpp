#include "ItemArt.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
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

}  // namespace

void drawItemEditorPictures(const QString& folder) {
  for (int degrees : {0, 90, 180, 270}) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!orientation(degrees).save(&buffer, "PNG")) throw std::runtime_error("PNG encoding failed");
    tools::writeFileAtomically(QDir(folder).filePath(QStringLiteral("Orientation_image%1.png").arg(degrees)), bytes);
  }
}
