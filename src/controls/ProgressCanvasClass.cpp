/*
 * Draws the bar in layers: the gray track, then the blue fill, then the moving highlight while
 * indeterminate. The pictures come from a set built for the widget's height or handed in by the
 * host, and fillWidth turns Value and Maximum into pixels. setMaximum picks the mode and starts or
 * stops the timer. Each tick only moves the highlight and requests a repaint; the painting code
 * itself wraps the highlight and stops a timer that is no longer needed.
 */
#include "controls/ProgressCanvasClass.h"

#include <QLinearGradient>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "settings/SettingsValue.h"

namespace controls {

namespace {

// Sizes below 1 are raised to 1, since a QPainter cannot paint on an empty image; a bar of height
// 0 still gets valid pictures.
QImage capOrMiddle(int width, int height, const QColor& top, const QColor& bottom, bool roundLeft, bool roundRight) {
  QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  QLinearGradient gradient(0, 0, 0, image.height());
  gradient.setColorAt(0, top);
  gradient.setColorAt(1, bottom);
  p.fillRect(image.rect(), gradient);
  // Soften the outer corner of a cap so the ends read as rounded.
  p.setCompositionMode(QPainter::CompositionMode_Clear);
  // Clear mode erases the pixel whatever the colour; with the default mode a transparent fill
  // would leave the corner as it was.
  if (roundLeft) {
    p.fillRect(0, 0, 1, 1, Qt::transparent);
    p.fillRect(0, image.height() - 1, 1, 1, Qt::transparent);
  }
  if (roundRight) {
    p.fillRect(image.width() - 1, 0, 1, 1, Qt::transparent);
    p.fillRect(image.width() - 1, image.height() - 1, 1, 1, Qt::transparent);
  }
  return image;
}

}  // namespace

ProgressCanvasClass::Images ProgressCanvasClass::defaultImages(int height) {
  const QColor grayTop(222, 222, 222), grayBottom(196, 196, 196);
  const QColor blueTop(96, 160, 236), blueBottom(40, 104, 200);
  Images im;
  const int c = LeftRightImagewidth;
  im.grayLeft = capOrMiddle(c, height, grayTop, grayBottom, true, false);
  im.grayMiddle = capOrMiddle(1, height, grayTop, grayBottom, false, false);
  im.grayRight = capOrMiddle(c, height, grayTop, grayBottom, false, true);
  im.blueLeft = capOrMiddle(c, height, blueTop, blueBottom, true, false);
  im.blueMiddle = capOrMiddle(1, height, blueTop, blueBottom, false, false);
  im.blueRight = capOrMiddle(c, height, blueTop, blueBottom, false, true);
  // The highlight: a soft white band that fades out at both ends.
  im.whiteMiddle = QImage(40, std::max(height, 1), QImage::Format_ARGB32_Premultiplied);
  im.whiteMiddle.fill(Qt::transparent);
  {
    QPainter p(&im.whiteMiddle);
    QLinearGradient gradient(0, 0, im.whiteMiddle.width(), 0);
    gradient.setColorAt(0, QColor(255, 255, 255, 0));
    gradient.setColorAt(0.5, QColor(255, 255, 255, 200));
    gradient.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(im.whiteMiddle.rect(), gradient);
  }
  return im;
}

ProgressCanvasClass::ProgressCanvasClass(QWidget* parent) : QWidget(parent) {
  ProgressIndeterminateTimer.setInterval(100);
  connect(&ProgressIndeterminateTimer, &QTimer::timeout, this, &ProgressCanvasClass::timerTick);
}

// A maximum of 0 is replaced by the current width and Value is overwritten too, so a host sets
// Value after the maximum, not before.
void ProgressCanvasClass::setMaximum(int maximum) {
  m_Maximum = maximum;
  if (maximum == 0) {
    Inderminate = true;
    ProgressIndeterminateTimer.start();
    m_Maximum = width();
    Value = width();
    if (InDeterminateTimerValue == width()) InDeterminateTimerValue = 0;
  } else {
    Inderminate = false;
    ProgressIndeterminateTimer.stop();
  }
}

void ProgressCanvasClass::setImages(const Images& images) {
  images_ = images;
  customImages_ = true;
}

// The default set is rebuilt when the height changes; the initial height of -1 forces the first
// build. Pictures from setImages are kept at any height.
const ProgressCanvasClass::Images& ProgressCanvasClass::images() {
  if (!customImages_ && imagesHeight_ != height()) {
    images_ = defaultImages(height());
    imagesHeight_ = height();
  }
  return images_;
}

int ProgressCanvasClass::fillWidth(int value, int maximum, int width) {
  // A bar whose maximum was never set has nothing to divide by: it is empty.
  if (maximum == 0 || width <= 0) return 0;
  // For 50 of 200 on 100 pixels the ratio is 2 and the fill 25; for 1 of 3 it is 33.3, cut to 33.
  const double ratio = double(maximum) / double(width);
  const double f = double(value) / ratio;
  if (!std::isfinite(f)) return 0;
  return settings::truncateToInt(f);
}

void ProgressCanvasClass::paintBar(QPainter& p) {
  const Images& im = images();
  const int W = width();
  const int H = height();
  const int C = LeftRightImagewidth;
  auto stretch = [&](const QImage& middle, int x, int w) {
    if (w <= 0 || middle.isNull()) return;
    p.drawImage(QRect(x, 0, w, H), middle, QRect(0, 0, 1, H));
  };

  p.drawImage(0, 0, im.grayLeft);
  p.drawImage(W - C, 0, im.grayRight);
  stretch(im.grayMiddle, C, W - 2 * C);

  // On a bar 100 wide the highlight steps 0, 8, up to 96; at 104 it has passed the end and starts
  // again at 0.
  if (Inderminate && W < InDeterminateTimerValue) InDeterminateTimerValue = 0;
  // Inderminate is a public field, so it can be cleared without setMaximum; the next paint then
  // ends the animation.
  if (!Inderminate) ProgressIndeterminateTimer.stop();

  const int F = fillWidth(Value, Maximum(), W);
  auto fullBlue = [&] {
    p.drawImage(0, 0, im.blueLeft);
    p.drawImage(W - C, 0, im.blueRight);
    stretch(im.blueMiddle, C, W - 2 * C);
  };
  if (Inderminate) {
    fullBlue();
  } else if (F <= C) {
    // The left cap is cut to the fill, so 2 pixels show its first 2 columns. A zero or negative
    // fill leaves the gray track alone.
    if (F > 0) p.drawImage(QPoint(0, 0), im.blueLeft, QRect(0, 0, F, H));
  } else if (F <= W - C) {
    p.drawImage(0, 0, im.blueLeft);
    stretch(im.blueMiddle, C, F - C);
  } else if (F >= W) {
    fullBlue();
  } else {
    p.drawImage(0, 0, im.blueLeft);
    stretch(im.blueMiddle, C, W - 2 * C);
    // The fill ends inside the right cap: with W 100, C 3 and F 98, the middle covers 3 to 96 and
    // one column of the cap is drawn.
    p.drawImage(QPoint(W - C, 0), im.blueRight, QRect(0, 0, F - (W - C), H));
  }

  if (Inderminate) p.drawImage(InDeterminateTimerValue, 0, im.whiteMiddle);
}

void ProgressCanvasClass::timerTick() {
  InDeterminateTimerValue += 8;
  update();
}

void ProgressCanvasClass::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paintBar(p);
}

}  // namespace controls
