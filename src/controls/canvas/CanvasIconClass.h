#pragma once

#include <QImage>
#include <QWidget>

namespace controls {

// The press and release rules of the icon canvas: a toggle flips at every
// press, a push button is on while held. A release outside the canvas
// cancels the press: no Action, and the state the press changed goes back.
struct IconCanvasState {
  bool value = false;
  bool clickOnly = false;

  void press() {
    pressedFrom_ = value;
    value = clickOnly ? true : !value;
  }
  // Whether Action is raised; a push button's value falls back after it
  // (the caller raises Action in between, so the handler reads it on).
  bool release(bool inside) {
    if (!inside) {
      value = clickOnly ? false : pressedFrom_;
      return false;
    }
    return true;
  }
  void afterAction() {
    if (clickOnly) value = false;
  }

 private:
  bool pressedFrom_ = false;
};

// A picture button: shows Icon, or IconPressed while Value is on, at
// (IconX, IconY).
class CanvasIconClass : public QWidget {
  Q_OBJECT
 public:
  explicit CanvasIconClass(QWidget* parent = nullptr);

  // Makes the placeholder pictures, raises Open, then masks both pictures
  // with IconMask when the window set one. The masks go on the control's
  // own copies; a shared resource picture is left as it is.
  void Event_Open();

  QImage Icon;
  int IconX = 0;
  int IconY = 0;
  bool Value = false;
  QImage IconPressed;
  bool Controlopened = false;
  bool Clickonly = false;
  QImage IconMask;

  static QImage applyMask(const QImage& picture, const QImage& mask);

 signals:
  void Action();
  void Open();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  // One press and its release, from the mouse or from Space and Return; a
  // release outside takes the press back.
  void pressDown();
  void letGo(bool inside);

  IconCanvasState state_;
  bool pressed_ = false;
  bool spaceHeld_ = false;
};

}  // namespace controls
