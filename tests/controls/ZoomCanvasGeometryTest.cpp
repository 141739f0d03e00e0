/*
 * Checks the arithmetic behind a zoomable sheet preview with plain numbers and no widget. One
 * ZoomCanvasGeometry holds the scale, size and place of the sheet, so the order of calls matters:
 * layout first fits the sheet, zoom changes Zoomedto, and a layout with true as its last argument
 * then rebuilds the sheet about its centre. Drags move PreviewX and PreviewY, from which the ruler
 * readings are counted.
 */
#include <gtest/gtest.h>

#include "controls/canvas/ZoomCanvasGeometry.h"

namespace {

using controls::ZoomCanvasGeometry;

// At 0.5 the 1600 x 1280 sheet takes 800 x 640 of the 832 x 673 view; half of the 32 and 33 pixels
// left over gives the place (16, 16.5) that other tests count from.
ZoomCanvasGeometry fitted() {
  ZoomCanvasGeometry g;
  g.layout(832, 673, 1600, 1280, false);
  return g;
}

TEST(ZoomCanvasGeometry, FitsAndCentresTheSheetWithItsMargin) {
  const ZoomCanvasGeometry g = fitted();
  EXPECT_DOUBLE_EQ(g.PreviewRatio, 0.5);
  EXPECT_DOUBLE_EQ(g.Picwidth, 800);
  EXPECT_DOUBLE_EQ(g.PicHeight, 640);
  EXPECT_DOUBLE_EQ(g.PreviewX, 16);
  EXPECT_DOUBLE_EQ(g.PreviewY, 16.5);
  EXPECT_DOUBLE_EQ(g.Zoomedto, 0.5) << "the fit becomes the scale in use";
  EXPECT_EQ(g.toSheet(QPointF(216, 116.5)), QPointF(400, 200));
}

TEST(ZoomCanvasGeometry, ZoomStaysWithinItsLimitsAndKeepsTheCentre) {
  ZoomCanvasGeometry g = fitted();
  g.Zoomedto = 1.0;
  // The second step would reach 1.44 and is held at 1.4; further down, 0.11 * 0.8 = 0.088 is
  // raised to 0.1.
  std::vector<double> levels;
  for (int i = 0; i < 4; ++i) {
    g.zoom(1.2);
    levels.push_back(g.Zoomedto);
  }
  EXPECT_NEAR(levels[0], 1.2, 1e-12);
  EXPECT_EQ(levels[1], 1.4);
  EXPECT_EQ(levels[3], 1.4);
  g.Zoomedto = 0.11;
  g.zoom(0.8);
  EXPECT_EQ(g.Zoomedto, 0.1);
  // Had blank left the scale at 0.1, the next zoom would give 0.12, so a result of 0.1 shows the
  // scale was dropped.
  g.blank();
  g.zoom(1.2);
  EXPECT_EQ(g.Zoomedto, 0.1) << "from nothing shown any zoom gives the least";

  ZoomCanvasGeometry c = fitted();
  // Taken before the zoom, in whole pixels. In X the middle is 16 + 400 = 416, so at 0.6 the 960
  // wide sheet must start at 416 - 480 = -64.
  const int centreX = c.PIcCentreX, centreY = c.PIcCentreY;
  c.zoom(1.2);
  c.layout(832, 673, 1600, 1280, true);
  EXPECT_DOUBLE_EQ(c.PreviewRatio, 0.6);
  EXPECT_DOUBLE_EQ(c.PreviewX + c.Picwidth / 2, centreX);
  EXPECT_DOUBLE_EQ(c.PreviewY + c.PicHeight / 2, centreY);
  // A later rebuild at the same scale keeps the zoomed place.
  const double x = c.PreviewX;
  c.layout(832, 673, 1600, 1280, false);
  EXPECT_DOUBLE_EQ(c.PreviewX, x);
}

TEST(ZoomCanvasGeometry, DragsFollowThePointerFromTheSheetsPlace) {
  ZoomCanvasGeometry g = fitted();
  g.SetopeningMouseClick();
  g.press(100, 100);
  EXPECT_TRUE(g.drag(130, 90));
  EXPECT_DOUBLE_EQ(g.PreviewX, 46);
  EXPECT_DOUBLE_EQ(g.PreviewY, 6.5);
  EXPECT_FALSE(g.drag(130, 90)) << "no travel, no redraw";
  g.release();
  // The next drag's first event repeats the last X: only Y moves.
  g.press(130, 90);
  // Counted from where the first drag left the sheet, without another SetopeningMouseClick: 6.5 +
  // 10 = 16.5.
  EXPECT_TRUE(g.drag(130, 100));
  EXPECT_DOUBLE_EQ(g.PreviewX, 46);
  EXPECT_DOUBLE_EQ(g.PreviewY, 16.5);

  ZoomCanvasGeometry none;
  none.press(10, 10);
  none.drag(50, 50);
  EXPECT_EQ(none.PreviewX, 0) << "with nothing shown at a scale the sheet stays";
}

// A zooming press followed by a drag: the drag starts from the zoomed sheet.
TEST(ZoomCanvasGeometry, ADragAfterAZoomingClickDoesNotJump) {
  ZoomCanvasGeometry g = fitted();
  g.SetopeningMouseClick();
  g.press(400, 300);
  g.zoom(1.2);
  g.layout(832, 673, 1600, 1280, true);
  g.release();
  // The sheet now starts at -64 in X; a drag still counted from the 16 it had before the zoom
  // would jump by 80 pixels.
  const double zoomedX = g.PreviewX, zoomedY = g.PreviewY;
  g.press(400, 300);
  g.drag(401, 301);
  EXPECT_DOUBLE_EQ(g.PreviewX, zoomedX + 1);
  EXPECT_DOUBLE_EQ(g.PreviewY, zoomedY + 1);
}

TEST(ZoomCanvasGeometry, RulerValuesForTheSixOrigins) {
  ZoomCanvasGeometry g;
  g.PreviewX = 16;
  g.PreviewY = 16.5;
  g.PreviewRatio = 0.5;
  controls::RulerOrigins o;
  o.plateHeight = 1280;
  o.startingX = 100;
  o.startingY = 180;
  o.totalCropHeight = 800;
  o.mediaX = 50;
  o.mediaY = 40;
  o.mediaHeight = 1200;
  o.plateOutput = true;
  struct Case {
    int mode;
    double x, y;
  };
  // Pointer at (216, 116): 400 points right of the plate's left edge and
  // 199 below its top, 1081 above its bottom.
  const Case cases[] = {
      {0, 300, 901},   // crop bottom-left: (400 - 100, 1081 - 180)
      {1, 300, -101},  // crop top-left: 180 + 800 - 1081
      {2, 350, 1041},  // paper bottom-left: (400 - 50, 1081 - 40)
      {3, 350, 159},   // paper top-left: 40 + 1200 - 1081
      {4, 400, 1081},  // plate bottom-left
      {5, 400, 199},   // plate top-left
  };
  for (const Case& c : cases) {
    const controls::RulerReading r = controls::RulerValues(g, 216, 116, c.mode, o, true);
    EXPECT_EQ(r.x, c.x) << "mode " << c.mode;
    EXPECT_EQ(r.y, c.y) << "mode " << c.mode;
    EXPECT_EQ(r.mode, c.mode);
  }
  // Without plate output the paper is the sheet picture, and a plate corner
  // falls back to the paper's bottom-left.
  o.plateOutput = false;
  // The media offsets drop out here: x is 400, not 350, and the paper's top-left y below is 1280 -
  // 1081 = 199, not 40 + 1200 - 1081 = 159.
  const controls::RulerReading fallback = controls::RulerValues(g, 216, 116, 4, o, true);
  EXPECT_EQ(fallback.mode, 2);
  EXPECT_EQ(fallback.x, 400);
  EXPECT_EQ(fallback.y, 1081);
  EXPECT_EQ(controls::RulerValues(g, 216, 116, 3, o, true).y, 199);
  const controls::RulerReading closed = controls::RulerValues(g, 216, 116, 5, o, false);
  EXPECT_EQ(closed.x, 0);
  EXPECT_EQ(closed.y, 0);
}

TEST(ZoomCanvasGeometry, PaperOutlineOnlyForAPaperLargerThanItsFold) {
  ZoomCanvasGeometry g;
  g.PreviewRatio = 1;
  g.Picwidth = 300;
  g.PicHeight = 200;
  EXPECT_TRUE(controls::PaperOutline(g, 100, 40).isEmpty());
  const QVector<QLineF> lines = controls::PaperOutline(g, 200, 100);
  // Asserted because the lines are indexed next. Centred in the 300 x 200 picture, the paper runs
  // from (50, 50) to (250, 150), and the fold takes 50 off its bottom-right corner.
  ASSERT_EQ(lines.size(), 7);
  EXPECT_EQ(lines[0], QLineF(50, 50, 250, 50)) << "the top edge of the centred paper";
  EXPECT_EQ(lines[4], QLineF(250, 100, 200, 150)) << "the fold";
}

TEST(WheelSteps, OneStepPer120AndNoneForZero) {
  controls::WheelSteps w;
  EXPECT_EQ(w.add(0), 0);
  EXPECT_EQ(w.add(-120), 1) << "towards the user: the next row";
  EXPECT_EQ(w.add(240), -2);
  EXPECT_EQ(w.add(40), 0);
  EXPECT_EQ(w.add(40), 0);
  EXPECT_EQ(w.add(40), -1) << "a smooth wheel's small deltas add up";
  EXPECT_EQ(w.add(60), 0);
  // If the 60 left over were kept, the sum would be -60 and give no step.
  EXPECT_EQ(w.add(-120), 1) << "a turn back drops what the other way left";

  EXPECT_EQ(controls::SignatureRowAfterWheel(0, 4, -1), 0);
  EXPECT_EQ(controls::SignatureRowAfterWheel(3, 4, 1), 3);
  EXPECT_EQ(controls::SignatureRowAfterWheel(1, 4, 1), 2);
  EXPECT_EQ(controls::SignatureRowAfterWheel(-1, 4, 1), -1);
}

}  // namespace
