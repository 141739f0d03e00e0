/*
 * Sends hand-made mouse events to the canvas and records the signals it emits. Delivery through
 * sendEvent is immediate, so each expectation can follow its event without an event loop.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "controls/CanvasSingleclickable.h"

using controls::CanvasSingleclickable;

namespace {
// On a release the left button is the cause but no longer held, so the state of held buttons is
// empty; for the other types it is still down.
void send(QWidget* w, QEvent::Type type, QPoint pos) {
  QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), Qt::LeftButton,
                type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}
}  // namespace

TEST(CanvasSingleclickable, EveryReleaseIsOneClickAtItsPosition) {
  CanvasSingleclickable canvas;
  canvas.resize(40, 40);
  QList<QPoint> clicks;
  int opens = 0;
  QObject::connect(&canvas, &CanvasSingleclickable::SingleClick, [&](int x, int y) { clicks.append({x, y}); });
  QObject::connect(&canvas, &CanvasSingleclickable::Open, [&] { ++opens; });
  // Open belongs to the first showing; hiding the canvas and showing it again must not repeat it.
  canvas.show();
  canvas.hide();
  canvas.show();
  EXPECT_EQ(opens, 1);

  // A double click: two presses and two releases, two SingleClicks.
  send(&canvas, QEvent::MouseButtonPress, {5, 6});
  send(&canvas, QEvent::MouseButtonRelease, {5, 6});
  // Qt sends this event in place of the second press, so a count based on presses alone would miss
  // a click.
  send(&canvas, QEvent::MouseButtonDblClick, {5, 6});
  send(&canvas, QEvent::MouseButtonRelease, {5, 6});
  // A drag reports nothing until the release, and then the release position.
  send(&canvas, QEvent::MouseButtonPress, {1, 1});
  send(&canvas, QEvent::MouseMove, {20, 20});
  EXPECT_EQ(clicks.size(), 2);
  send(&canvas, QEvent::MouseButtonRelease, {30, 31});
  ASSERT_EQ(clicks.size(), 3);
  EXPECT_EQ(clicks[0], QPoint(5, 6));
  EXPECT_EQ(clicks[2], QPoint(30, 31));
}

TEST(CanvasSingleclickable, TakesThePressWithoutAHandler) {
  CanvasSingleclickable canvas;
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  // A new event starts out accepted, so the flag is cleared first; otherwise a true flag below
  // would prove nothing.
  press.ignore();
  QApplication::sendEvent(&canvas, &press);
  EXPECT_TRUE(press.isAccepted());
}
