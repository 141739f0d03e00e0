/*
 * Paints a canvas's backdrop picture, and holds the focus ring and the press-key test that canvas
 * controls share.
 */
#include "controls/canvas/BackdropCanvas.h"

#include <QKeyEvent>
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

void drawFocusRing(QPainter& painter, const QRect& area, int inset) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(QPen(QColor(20, 20, 20), 1, Qt::DotLine));
  painter.setBrush(Qt::NoBrush);
  // The extra 1 is there because a one-pixel outline covers one pixel more than the rectangle's
  // width. A 20-pixel area with inset 3 gives width 13 from pixel 3, drawn on 3 to 16, with three
  // pixels free on both sides.
  const QRect r = area.adjusted(inset, inset, -inset - 1, -inset - 1);
  if (r.width() > 2 && r.height() > 2) {
    painter.drawRect(r);
  } else {
    painter.drawRect(area.adjusted(0, 0, -1, -1));
  }
  painter.restore();
}

bool IsPressKey(const QKeyEvent& event) {
  // Enter on the keypad carries KeypadModifier and must still count.
  const bool plain = (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  const int k = event.key();
  return plain && (k == Qt::Key_Space || k == Qt::Key_Return || k == Qt::Key_Enter);
}

void drawFocusRing(QWidget* control) {
  QPainter p(control);
  drawFocusRing(p, control->rect());
}

}  // namespace controls
