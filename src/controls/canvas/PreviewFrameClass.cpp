#include "controls/canvas/PreviewFrameClass.h"

#include <QPainter>

namespace controls {

void PreviewFrameClass::Event_Open() {
  const int w = width(), h = height();
  if (w <= 0 || h <= 0) return;
  QImage p(w, h, QImage::Format_ARGB32);
  p.fill(Qt::transparent);
  QPainter g(&p);
  // The line is nearly opaque (its mask grey is 30); the ground is clear.
  g.setPen(QPen(QColor(153, 153, 153, 255 - 30), 1));
  g.setBrush(Qt::NoBrush);
  g.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 3.5, 3.5);
  g.end();
  setBackdrop(p);
}

}  // namespace controls
