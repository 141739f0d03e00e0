/*
 * Checks the canvas drawing from the bare arithmetic up to finished pictures. The fit calculation
 * and the picture scaling are tested on numbers and sizes alone, the drop shadow on a plain white
 * image, and the two canvas classes through their backdrop, the image they compose. Those canvas
 * tests size the control first and then probe single pixels, so the probes depend on positions
 * worked out from the canvas size. Rows and columns count from 0: a box of width 50 at x 10 ends
 * at column 59.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include "controls/canvas/DropShadow.h"
#include "controls/canvas/ImageDisplayCanvasClass.h"
#include "controls/canvas/PreviewFrameClass.h"

using namespace controls;

namespace {
QImage solid(int w, int h, QColor c) {
  QImage im(w, h, QImage::Format_ARGB32);
  im.fill(c);
  return im;
}
}  // namespace

TEST(PreviewGeometry, FitsAndCentres) {
  // The border b is taken off once per direction, half on each side. In the first case 416 - 16
  // leaves 400, the smaller of 400/600 and 400/800 is the ratio 0.5, and the 300 x 400 picture is
  // centred at x (416 - 300) / 2 = 58 and y (416 - 400) / 2 = 8.
  struct Case {
    int w, h, b, pw, ph;
    double ratio;
    int picW, picH, x, y;
  } cases[] = {
      {416, 416, 16, 600, 800, 0.5, 300, 400, 58, 8},
      {216, 216, 16, 100, 50, 2.0, 200, 100, 8, 58},  // enlarged
      {200, 100, 0, 50, 50, 2.0, 100, 100, 50, 0},
  };
  for (const Case& c : cases) {
    const auto l = FitPreview(c.w, c.h, c.b, c.pw, c.ph);
    // The result is empty when there is nothing to fit, so the test has to stop here before l is
    // dereferenced.
    ASSERT_TRUE(l);
    EXPECT_DOUBLE_EQ(l->ratio, c.ratio);
    EXPECT_EQ(l->picWidth, c.picW);
    EXPECT_EQ(l->picHeight, c.picH);
    EXPECT_EQ(l->x, c.x);
    EXPECT_EQ(l->y, c.y);
  }
  // Nothing to show: no division by zero, no negative sizes.
  EXPECT_FALSE(FitPreview(216, 216, 16, 0, 50));
  EXPECT_FALSE(FitPreview(216, 216, 16, 50, 0));
  // The border uses up the whole width: 16 - 16 = 0.
  EXPECT_FALSE(FitPreview(16, 100, 16, 50, 50));
  EXPECT_FALSE(FitPreview(0, 0, 0, 50, 50));
}

TEST(PreviewGeometry, ScalePictureToFit) {
  // One factor serves both directions: 640/1000 is smaller than 512/500, so 1000 x 500 becomes 640
  // x 320. The 320 x 256 picture is enlarged by 2.
  struct Case {
    int pw, ph, mw, mh, w, h;
  } cases[] = {{1000, 500, 640, 512, 640, 320}, {800, 600, 640, 512, 640, 480}, {320, 256, 640, 512, 640, 512}};
  for (const Case& c : cases) {
    const QImage out = ScalePictureToFit(solid(c.pw, c.ph, Qt::red), c.mw, c.mh);
    EXPECT_EQ(out.size(), QSize(c.w, c.h));
  }
  EXPECT_TRUE(ScalePictureToFit(QImage(), 640, 512).isNull());
  EXPECT_TRUE(ScalePictureToFit(solid(10, 10, Qt::red), 0, 512).isNull());
  EXPECT_TRUE(ScalePictureToFit(QImage(0, 10, QImage::Format_ARGB32), 640, 512).isNull());
}

TEST(DropShadowTest, ShadowLiesRightAndBelowWithAFrame) {
  for (bool small : {true, false}) {
    const int t = ShadowSet::load(small).thickness();
    // A thickness of 0 would mean no shadow, and the probes beside and below the box would have
    // nothing to find.
    ASSERT_GT(t, 0);
    QImage im = solid(100, 100, Qt::white);
    DrawDropShadow(im, 10, 10, 50, 50, small);
    EXPECT_EQ(QColor(im.pixel(10, 30)), QColor(115, 115, 115));  // frame on the left edge
    EXPECT_EQ(QColor(im.pixel(59, 30)), QColor(115, 115, 115));  // and on the right edge
    EXPECT_LT(qGray(im.pixel(60, 40)), 255);                     // shadow just right of the box
    EXPECT_EQ(qGray(im.pixel(60 + t + 1, 40)), 255);             // and no wider than t
    EXPECT_LT(qGray(im.pixel(35, 60)), 255);                     // shadow below
    EXPECT_EQ(qGray(im.pixel(5, 30)), 255);                      // nothing to the left
  }
  // Off the picture and degenerate rectangles are clipped, never a fault.
  QImage im = solid(20, 20, Qt::white);
  // The box covers rows -8 to -1, wholly above the picture, so darkening in row 1 can come only
  // from its shadow.
  DrawDropShadow(im, -16, -8, 52, 8, false);
  DrawDropShadow(im, 5, 5, 0, 0, true);
  EXPECT_LT(qGray(im.pixel(10, 1)), 255);  // the band along the top edge
}

TEST(ImageDisplayCanvas, ComposesTheFittedPreview) {
  ImageDisplayCanvasClass canvas;
  canvas.resize(216, 216);
  canvas.Event_Open();
  EXPECT_EQ(canvas.Boarders, 16);
  // The 100 x 50 picture doubles to 200 x 100 and covers columns 8 to 207 and rows 58 to 157. The
  // probes below sit inside it, on the ground, on its left edge and in row 158, the first one
  // under it.
  canvas.MakePreview(solid(100, 50, Qt::red), true, false, false, true, true);
  EXPECT_DOUBLE_EQ(canvas.PreviewRatio, 2.0);
  EXPECT_EQ(canvas.PreviewX, 8);
  EXPECT_EQ(canvas.PreviewY, 58);
  const QImage& b = canvas.backdrop();
  ASSERT_EQ(b.size(), QSize(216, 216));
  EXPECT_EQ(QColor(b.pixel(100, 100)), QColor(Qt::red));
  EXPECT_EQ(QColor(b.pixel(2, 2)), QColor(200, 200, 200));
  EXPECT_EQ(QColor(b.pixel(8, 100)), QColor(115, 115, 115));
  EXPECT_LT(qGray(b.pixel(100, 158)), 200);  // the shadow below the preview

  // No picture: the blank view, nothing else changed even without margin.
  canvas.MakePreview(QImage(), true, false, false, false, true);
  EXPECT_EQ(canvas.Boarders, 16);
  EXPECT_EQ(QColor(canvas.backdrop().pixel(100, 100)), QColor(191, 191, 191));
  // With a picture, a false fifth argument sets Boarders to 0. The next call passes true and does
  // not bring the 16 back, so the zoom part below runs without a margin.
  canvas.MakePreview(solid(100, 50, Qt::red), true, false, false, false, true);
  EXPECT_EQ(canvas.Boarders, 0);
  canvas.MakePreview(solid(100, 50, Qt::red), true, false, false, true, true);
  EXPECT_EQ(canvas.Boarders, 0);

  // Zoom 2 shows the top-left quarter.
  QImage quarters = solid(100, 100, Qt::blue);
  // The temporary painter is destroyed at the end of this statement, so the painting is finished
  // before quarters is used.
  QPainter(&quarters).fillRect(0, 0, 50, 50, Qt::green);
  canvas.ZoomFactor = 2;
  canvas.MakePreview(quarters, false, false, false, true, true);
  // Without a margin the fit is 216/100 = 2.16. Unzoomed, pixel 190 would come from about source
  // pixel 88 and be blue; at zoom 2 it comes from about pixel 44, inside the green quarter.
  EXPECT_EQ(QColor(canvas.backdrop().pixel(190, 190)), QColor(Qt::green));
}

TEST(ImageDisplayCanvas, TransparentGroundAndDegenerateSizes) {
  ImageDisplayCanvasClass canvas;
  canvas.resize(216, 216);
  canvas.Event_Open();
  canvas.TransparentGround = true;
  canvas.MakePreview(solid(100, 50, Qt::red), false, false, false, true, true);
  EXPECT_EQ(qAlpha(canvas.backdrop().pixel(2, 2)), 0);
  EXPECT_EQ(qAlpha(canvas.backdrop().pixel(100, 100)), 255);
  // The preview ends at row 157. With the shadow off, the rows below it stay clear; with it on,
  // row 159 must be partly transparent and not mixed with a ground colour.
  EXPECT_EQ(qAlpha(canvas.backdrop().pixel(100, 160)), 0);
  canvas.MakePreview(solid(100, 50, Qt::red), true, false, false, true, true);
  const int shadowAlpha = qAlpha(canvas.backdrop().pixel(100, 159));
  EXPECT_GT(shadowAlpha, 0);
  EXPECT_LT(shadowAlpha, 255);
  canvas.MakeBlank();
  EXPECT_EQ(qAlpha(canvas.backdrop().pixel(100, 100)), 0);

  ImageDisplayCanvasClass empty;
  // A canvas without area has nothing to draw on, so both calls must return with the backdrop
  // still a null image.
  empty.resize(0, 0);
  empty.MakePreview(solid(10, 10, Qt::red), true, false, true, true, true);
  empty.MakeBlank(true);
  EXPECT_TRUE(empty.backdrop().isNull());
}

TEST(PreviewFrame, RoundedLineOnTheEdgesClearInside) {
  PreviewFrameClass frame;
  frame.resize(234, 269);
  frame.Event_Open();
  const QImage& b = frame.backdrop();
  ASSERT_EQ(b.size(), QSize(234, 269));
  // These are the middles of the four edges, on the outermost pixels: the last column is 233 and
  // the last row 268.
  for (QPoint p : {QPoint(0, 134), QPoint(233, 134), QPoint(117, 0), QPoint(117, 268)}) {
    EXPECT_EQ(qAlpha(b.pixel(p)), 225) << p.x() << "," << p.y();
    EXPECT_EQ(qRed(b.pixel(p)), 153);
  }
  EXPECT_EQ(qAlpha(b.pixel(117, 134)), 0);
  EXPECT_LT(qAlpha(b.pixel(0, 0)), 225);  // the corner is rounded off
}
