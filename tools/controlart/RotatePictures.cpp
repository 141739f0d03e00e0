/*
 * Draws a page-and-arrow button picture in two states and a mask, all through the same rotateShape
 * call, so the opaque parts of the mask line up with both pictures. Moving a coordinate there
 * moves it in all three.
 */
#include "RotatePictures.h"

#include <QPainter>
#include <QPen>
#include <QPolygonF>

namespace controlart {

namespace {

// A page outline with a quarter-turn arrow over it.
void rotateShape(QPainter& p, const QColor& page, const QColor& arrow) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(page, 1.5));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(3.75, 7.75, 9.5, 13.5));
  p.setPen(QPen(arrow, 2, Qt::SolidLine, Qt::RoundCap));
  // Angles count sixteenths of a degree and a negative span runs clockwise: from twelve o'clock
  // the arc sweeps 120 degrees to about (19.1, 12.5), where the arrowhead covers its end.
  p.drawArc(QRectF(6, 2, 14, 14), 90 * 16, -120 * 16);
  p.setPen(Qt::NoPen);
  p.setBrush(arrow);
  p.drawPolygon(QPolygonF({{16.5, 15.5}, {22, 14}, {18.5, 9.5}}));
}

QImage rotateIcon(bool pressed) {
  QImage im(24, 24, QImage::Format_ARGB32);
  im.fill(Qt::white);
  QPainter p(&im);
  if (pressed) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 200, 200));
    p.drawRoundedRect(QRectF(0.5, 0.5, 23, 23), 4, 4);
  }
  rotateShape(p, QColor(80, 80, 80), pressed ? QColor(20, 70, 150) : QColor(40, 110, 200));
  return im;
}

QImage rotateMask() {
  QImage im(24, 24, QImage::Format_RGB32);
  im.fill(Qt::white);
  QPainter p(&im);
  // The pressed picture's backdrop shows through the whole square.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(235, 235, 235));
  p.drawRoundedRect(QRectF(0.5, 0.5, 23, 23), 4, 4);
  // Drawn after the backdrop so that the black shape replaces the light grey beneath it.
  rotateShape(p, Qt::black, Qt::black);
  return im;
}

}  // namespace

void drawRotatePictures(const std::function<void(const QString&, const QImage&)>& save) {
  save(QStringLiteral("rotate_size"), rotateIcon(false));
  save(QStringLiteral("rotate_size_pressed"), rotateIcon(true));
  save(QStringLiteral("rotate_size_Mask"), rotateMask());
}

}  // namespace controlart
