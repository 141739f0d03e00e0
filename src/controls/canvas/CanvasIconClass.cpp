/*
 * Shows one of two pictures by Value and turns mouse and key input into presses. Both input paths
 * meet in pressDown and letGo, which copy the public Value and Clickonly into state_, let it apply
 * its rule and copy the value back, so a change the window makes in between counts. pressed_ marks
 * a press awaiting its release; spaceHeld_ marks one begun with Space. Pictures set before
 * Event_Open are lost, as it replaces both.
 */
#include "controls/canvas/CanvasIconClass.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "controls/canvas/BackdropCanvas.h"

namespace controls {

CanvasIconClass::CanvasIconClass(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
  setFocusPolicy(Qt::StrongFocus);
}

QImage CanvasIconClass::applyMask(const QImage& picture, const QImage& mask) {
  if (picture.isNull() || mask.isNull()) return picture;
  QImage out = picture.convertToFormat(QImage::Format_ARGB32);  // a copy of its own
  const QImage m = mask.convertToFormat(QImage::Format_ARGB32);
  const int w = std::min(out.width(), m.width()), h = std::min(out.height(), m.height());
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    const auto* ml = reinterpret_cast<const QRgb*>(m.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      if (qAlpha(ml[x]) == 0) continue;  // the mask picture's own clear parts change nothing
      // The mask's grey replaces the picture's own alpha rather than scaling it: black gives 255,
      // grey 55 gives 200, white gives 0. Pixels beyond a smaller mask keep their alpha.
      line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), 255 - qGray(ml[x]));
    }
  }
  return out;
}

void CanvasIconClass::Event_Open() {
  Icon = QImage(std::max(1, width()), std::max(1, height()), QImage::Format_ARGB32);
  Icon.fill(Qt::transparent);
  IconPressed = Icon.copy();
  emit Open();
  if (!IconMask.isNull()) {
    Icon = applyMask(Icon, IconMask);
    IconPressed = applyMask(IconPressed, IconMask);
  }
}

void CanvasIconClass::mousePressEvent(QMouseEvent* event) {
  event->accept();
  pressDown();
}

void CanvasIconClass::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (!pressed_) return;
  letGo(rect().contains(event->position().toPoint()));
}

void CanvasIconClass::pressDown() {
  state_.value = Value;
  state_.clickOnly = Clickonly;
  state_.press();
  Value = state_.value;
  pressed_ = true;
  repaint();
}

void CanvasIconClass::letGo(bool inside) {
  pressed_ = false;
  state_.clickOnly = Clickonly;
  state_.value = Value;
  const bool acts = state_.release(inside);
  Value = state_.value;
  if (acts) {
    emit Action();
    // The handler may have set Value, so it is read again; without this a toggle would lose the
    // handler's choice.
    state_.value = Value;
    state_.afterAction();
    Value = state_.value;
  }
  repaint();
}

void CanvasIconClass::paintEvent(QPaintEvent*) {
  const QImage& shown = Value ? IconPressed : Icon;
  if (!shown.isNull()) {
    QPainter p(this);
    p.drawImage(IconX, IconY, shown);
  }
  if (hasFocus()) drawFocusRing(this);
}

void CanvasIconClass::keyPressEvent(QKeyEvent* event) {
  if (!isEnabled() || !IsPressKey(*event)) {
    QWidget::keyPressEvent(event);
    return;
  }
  event->accept();
  // Repeats and a second press during a held one are swallowed, or a toggle would flip again under
  // one keystroke.
  if (event->isAutoRepeat() || pressed_) return;
  pressDown();
  if (event->key() == Qt::Key_Space) {
    spaceHeld_ = true;  // acts on release, shown pressed while held
  } else {
    letGo(true);
  }
}

void CanvasIconClass::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Space || !spaceHeld_) {
    QWidget::keyReleaseEvent(event);
    return;
  }
  event->accept();
  if (event->isAutoRepeat()) return;
  spaceHeld_ = false;
  // A button disabled while Space was down takes the release as outside, so no Action follows.
  if (pressed_) letGo(isEnabled());
}

void CanvasIconClass::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  update();
}

void CanvasIconClass::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  // Space let go elsewhere presses nothing: the press is taken back.
  if (spaceHeld_) {
    spaceHeld_ = false;
    if (pressed_) letGo(false);
  }
  update();
}

}  // namespace controls
