#pragma once

#include <QImage>
#include <QWidget>

class QKeyEvent;
class QPainter;

namespace controls {

// A canvas that shows one composed picture, its backdrop, at its top-left
// corner. The picture's alpha is its mask: where it is clear, what lies
// behind the canvas shows through.
class BackdropCanvas : public QWidget {
  Q_OBJECT
 public:
  explicit BackdropCanvas(QWidget* parent = nullptr);
  void setBackdrop(const QImage& backdrop);
  const QImage& backdrop() const { return backdrop_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage backdrop_;
};

// The keyboard focus on a canvas control: a dotted ring drawn just inside its
// edge, over its picture (a canvas has no margin of its own and a neighbour may
// sit flush against it). Square-cornered and dark, so it is told apart from
// the blue frame of a default button.
void drawFocusRing(QWidget* control);
// The same ring `inset` pixels inside `area` of whatever the painter paints
// on: the push buttons' focus is drawn with it too, and a control too small
// for the inset gets it on its edge.
void drawFocusRing(QPainter& painter, const QRect& area, int inset = 3);

// Whether the key presses a focused control as a click does: Space, Return
// or Enter, with no modifier but the keypad's.
bool IsPressKey(const QKeyEvent& event);

}  // namespace controls
