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

}  // namespace controls
