/*
 * Checks the progress bar's arithmetic, its painting and its moving highlight without showing a
 * window. Bar gives the canvas plain one-colour pictures, paints it into an image and turns the
 * middle pixel row into a string, so a test can count columns by letter. The width calculation is
 * tested alone first, then through the painted result. Animation steps are made by calling
 * timerTick directly; no event loop runs, so the timer itself does not move the highlight.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <limits>

#include "controls/ProgressCanvasClass.h"

using controls::ProgressCanvasClass;

namespace {

const QColor kGray(100, 100, 100), kBlue(0, 0, 255), kWhite(255, 255, 255);

QImage solid(int w, int h, const QColor& c) {
  QImage im(w, h, QImage::Format_ARGB32);
  im.fill(c);
  return im;
}

// Solid pictures, so that each pixel column tells what was drawn there.
struct Bar {
  ProgressCanvasClass canvas;
  // The caps are 3 columns wide, the middles 1 and the highlight 10. The expected numbers in the
  // painting tests rest on these widths.
  explicit Bar(int width = 364, int height = 6) {
    canvas.resize(width, height);
    ProgressCanvasClass::Images im;
    im.grayLeft = im.grayRight = solid(3, height, kGray);
    im.grayMiddle = solid(1, height, kGray);
    im.blueLeft = im.blueRight = solid(3, height, kBlue);
    im.blueMiddle = solid(1, height, kBlue);
    im.whiteMiddle = solid(10, height, kWhite);
    canvas.setImages(im);
  }
  // One letter per column: g gray, b blue, w white.
  std::string columns() {
    // The image starts black, a colour none of the pictures has, so a column the bar leaves
    // unpainted reads as '?'.
    QImage out(canvas.width(), canvas.height(), QImage::Format_ARGB32);
    out.fill(Qt::black);
    QPainter p(&out);
    canvas.paintBar(p);
    p.end();
    std::string s;
    for (int x = 0; x < out.width(); ++x) {
      const QColor c = out.pixelColor(x, out.height() / 2);
      s += c == kBlue ? 'b' : c == kWhite ? 'w' : c == kGray ? 'g' : '?';
    }
    return s;
  }
  int blue() {
    const std::string s = columns();
    return int(std::count(s.begin(), s.end(), 'b'));
  }
};

}  // namespace

// The result is cut toward zero: -3 of 10 on 364 is -109.2 and gives -109. It is not limited to
// the bar either, as 20 of 10 gives 728; keeping the fill inside the canvas is left to the
// painting.
TEST(ProgressCanvas, FillWidth) {
  struct Case {
    int value, maximum, width, expected;
  } cases[] = {
      {0, 10, 364, 0},
      {5, 10, 364, 182},
      {10, 10, 364, 364},
      {25, 25, 364, 363},  // falls one short
      {20, 10, 364, 728},
      {-3, 10, 364, -109},
      {1, 0, 364, 0},  // a maximum that was never set: empty, no division by zero
      {std::numeric_limits<int>::max(), 1, 364, std::numeric_limits<int>::max()},  // clamped, no overflow
      {5, 10, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ProgressCanvasClass::fillWidth(c.value, c.maximum, c.width), c.expected)
        << c.value << "/" << c.maximum << " on " << c.width;
}

// In the notes F is the filled width, W the bar width and C the 3 columns of a cap. With a maximum
// of 364 on 364 columns the value is the number of blue columns, so 361 is W - C, the last width
// before the right cap begins.
TEST(ProgressCanvas, DeterminatePainting) {
  struct Case {
    int value, maximum, width;
    int blueColumns;
    const char* note;
  } cases[] = {
      {0, 10, 364, 0, "track only"},
      {-5, 10, 364, 0, "negative value: track only"},
      {3, 364, 364, 3, "F = C: the whole left cap"},
      {361, 364, 364, 361, "F = W - C: no right cap"},
      {363, 364, 364, 363, "F = W - 1: two columns of the right cap"},
      {10, 10, 364, 364, "full bar"},
      {50, 10, 364, 364, "beyond the maximum: full bar"},
      {25, 25, 364, 363, "last column stays gray"},
  };
  for (const Case& c : cases) {
    Bar bar(c.width);
    bar.canvas.setMaximum(c.maximum);
    bar.canvas.Value = c.value;
    const std::string cols = bar.columns();
    EXPECT_EQ(bar.blue(), c.blueColumns) << c.note;
    // White belongs to the moving highlight, so a bar with a real maximum shows none.
    EXPECT_EQ(cols.find('w'), std::string::npos) << c.note;
    EXPECT_EQ(cols.find('?'), std::string::npos) << c.note;
    // Blue is always one run from the left edge.
    EXPECT_EQ(cols.substr(0, size_t(c.blueColumns)), std::string(size_t(c.blueColumns), 'b')) << c.note;
  }
}

// A maximum that was not set draws like zero but does not start the animation; that takes an
// explicit setMaximum(0), as in the next test.
TEST(ProgressCanvas, NeverSetMaximumDrawsEmpty) {
  Bar bar;
  bar.canvas.Value = 40;  // the download window sets only the value
  EXPECT_EQ(bar.blue(), 0);
  EXPECT_FALSE(bar.canvas.Inderminate);
}

TEST(ProgressCanvas, IndeterminateAnimation) {
  Bar bar(364);
  bar.canvas.setMaximum(0);
  EXPECT_TRUE(bar.canvas.Inderminate);
  // After setMaximum(0) the maximum reads back as the canvas width, not as 0.
  EXPECT_EQ(bar.canvas.Maximum(), 364);
  EXPECT_TRUE(bar.canvas.animationTimer()->isActive());
  std::string cols = bar.columns();
  EXPECT_EQ(cols.substr(0, 10), std::string(10, 'w'));
  EXPECT_EQ(cols[10], 'b');

  // One tick moves the 10 white columns 8 to the right, so they now begin at column 8 with blue
  // before them.
  bar.canvas.timerTick();
  EXPECT_EQ(bar.canvas.InDeterminateTimerValue, 8);
  cols = bar.columns();
  EXPECT_EQ(cols.substr(0, 8), std::string(8, 'b'));
  EXPECT_EQ(cols[8], 'w');

  // 0, 8, ... 360, then past the edge: drawn at 0 again.
  for (int i = 1; i < 46; ++i) bar.canvas.timerTick();
  // One tick above and 45 in the loop make 46, and 46 * 8 = 368, past the width of 364. The tick
  // itself does not wrap.
  EXPECT_EQ(bar.canvas.InDeterminateTimerValue, 368);
  // Called for its side effect: painting is what puts a position past the edge back to 0.
  bar.columns();
  EXPECT_EQ(bar.canvas.InDeterminateTimerValue, 0);

  // Back to determinate: the highlight position is kept, the timer stops.
  for (int i = 0; i < 3; ++i) bar.canvas.timerTick();
  // Three ticks from 0 put the highlight at 24, the value still found after the switch.
  bar.canvas.setMaximum(10);
  bar.canvas.Value = 5;
  EXPECT_FALSE(bar.canvas.animationTimer()->isActive());
  EXPECT_EQ(bar.blue(), 182);
  EXPECT_EQ(bar.canvas.InDeterminateTimerValue, 24);
}

TEST(ProgressCanvas, DefaultArtworkPaints) {
  ProgressCanvasClass canvas;
  // No setImages here, so the canvas paints its own pictures. 2 of 4 fills 182 columns, and the
  // samples at 100 and 300 lie well to either side of that edge.
  canvas.resize(364, 6);
  canvas.setMaximum(4);
  canvas.Value = 2;
  QImage out(364, 6, QImage::Format_ARGB32);
  out.fill(Qt::black);
  QPainter p(&out);
  canvas.paintBar(p);
  p.end();
  // Blue on the left half, gray on the right.
  EXPECT_GT(out.pixelColor(100, 3).blue(), out.pixelColor(100, 3).red() + 60);
  const QColor right = out.pixelColor(300, 3);
  EXPECT_LT(std::abs(right.red() - right.blue()), 10);
}
