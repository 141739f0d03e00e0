#include "controls/CanvasSingleclickable.h"

#include <QMouseEvent>
#include <QPainter>

namespace controls {

CanvasSingleclickable::CanvasSingleclickable(QWidget* parent) : QWidget(parent) {}

void CanvasSingleclickable::setBackdrop(const QImage& backdrop) {
  backdrop_ = backdrop;
  update();
}

void CanvasSingleclickable::mousePressEvent(QMouseEvent* event) {
  // Taking the press is what makes the release come to this canvas.
  event->accept();
}

void CanvasSingleclickable::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  const QPoint pos = event->position().toPoint();
  emit SingleClick(pos.x(), pos.y());
}

void CanvasSingleclickable::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second press of a double click is a press like any other.
  event->accept();
}

void CanvasSingleclickable::paintEvent(QPaintEvent*) {
  if (backdrop_.isNull()) return;
  QPainter p(this);
  p.drawImage(0, 0, backdrop_);
}

void CanvasSingleclickable::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (opened_) return;
  opened_ = true;
  emit Open();
}

}  // namespace controls
