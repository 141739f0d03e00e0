#include "controls/canvas/BackdropCanvas.h"

#include <QPainter>

namespace controls {

BackdropCanvas::BackdropCanvas(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAutoFillBackground(false);
}

void BackdropCanvas::setBackdrop(const QImage& backdrop) {
  backdrop_ = backdrop;
  update();
}

void BackdropCanvas::paintEvent(QPaintEvent*) {
  if (backdrop_.isNull()) return;
  QPainter p(this);
  p.drawImage(0, 0, backdrop_);
}

void drawFocusRing(QWidget* control) {
  QPainter p(control);
  QPen pen(QColor(20, 20, 20), 1, Qt::DotLine);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  const QRect r = control->rect().adjusted(3, 3, -4, -4);
  if (r.width() > 2 && r.height() > 2) {
    p.drawRect(r);
  } else {
    p.drawRect(control->rect().adjusted(0, 0, -1, -1));
  }
}

}  // namespace controls
