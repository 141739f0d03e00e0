#include <gtest/gtest.h>

#include "engine/CellPlacement.h"
#include "engine/ImposeTestCell.h"

using namespace engine;

namespace {

constexpr double PH = 1000;

PlacementFrame frame() {
  PlacementFrame f;
  f.PlateHeight = PH;
  return f;
}

// A 400 x 600 trimmed page at (100, 50) with 9 points of bleed all round.
TestCell cell(double linkWidth = 400, double linkHeight = 600, double bleed = 0) {
  TestCell c;
  c.CropX = 100;
  c.CropY = 50;
  c.CropedWidth = 400;
  c.CropedHeight = 600;
  c.CropYPreview = PH - (50 + 600);
  c.LinkWidth = linkWidth;
  c.LinkHeight = linkHeight;
  c.Bleed = {bleed, bleed, bleed, bleed};
  return c;
}

TestCell placed(TestCell c, const PlacementFrame& f, PlacementTarget target) {
  SetPDFDatas(c, f, target);
  SetCoOrdinates(c, f, target);
  return c;
}

struct Box {
  double x0, y0, x1, y1;
};

// Where the output template lands on the sheet once the coordinate system is
// turned counter-clockwise by the cell's angle.
Box outputBox(const TestCell& c) {
  const int a = c.RotationAngle;
  const int cs = a == 90 || a == 270 ? 0 : (a == 180 ? -1 : 1);
  const int sn = a == 90 ? 1 : (a == 270 ? -1 : 0);
  double xs[4], ys[4];
  const double us[4] = {c.TemplateX, c.TemplateX + c.TemplateWidth, c.TemplateX, c.TemplateX + c.TemplateWidth};
  const double vs[4] = {c.TemplateY, c.TemplateY, c.TemplateY + c.TemplateHeight, c.TemplateY + c.TemplateHeight};
  for (int i = 0; i < 4; ++i) {
    xs[i] = us[i] * cs - vs[i] * sn;
    ys[i] = us[i] * sn + vs[i] * cs;
  }
  return {*std::min_element(xs, xs + 4), *std::min_element(ys, ys + 4), *std::max_element(xs, xs + 4),
          *std::max_element(ys, ys + 4)};
}

// Where the preview draws the turned page picture, in sheet coordinates.
Box previewBox(const TestCell& c) {
  const bool turned = c.RotationAngle == 90 || c.RotationAngle == 270;
  const double w = turned ? c.TemplateHeight : c.TemplateWidth;
  const double h = turned ? c.TemplateWidth : c.TemplateHeight;
  const double left = c.MaskX - c.MaskXLocal;
  const double top = c.MaskYPreview - c.MaskYLocalPreview;
  return {left, PH - top - h, left + w, PH - top};
}

void expectSameBox(const Box& a, const Box& b) {
  EXPECT_NEAR(a.x0, b.x0, 1e-9);
  EXPECT_NEAR(a.y0, b.y0, 1e-9);
  EXPECT_NEAR(a.x1, b.x1, 1e-9);
  EXPECT_NEAR(a.y1, b.y1, 1e-9);
}

}  // namespace

TEST(CellPlacement, MaskIsTheCropBoxGrownByBleedAndCorrection) {
  TestCell plain = placed(cell(), frame(), PlacementTarget::Output);
  EXPECT_DOUBLE_EQ(plain.MaskX, 100);
  EXPECT_DOUBLE_EQ(plain.MaskY, 50);
  EXPECT_DOUBLE_EQ(plain.MaskedWidth, 400);
  EXPECT_DOUBLE_EQ(plain.MaskedHeight, 600);
  EXPECT_DOUBLE_EQ(plain.MaskYPreview, 350);

  TestCell c = cell(400, 600, 9);
  c.BleedCorrection = {-9, 2, 0, 3};  // no bleed on the left (the binding side)
  SetPDFDatas(c, frame(), PlacementTarget::Preview);
  EXPECT_DOUBLE_EQ(c.MaskX, 100);
  EXPECT_DOUBLE_EQ(c.MaskY, 50 - 12);
  EXPECT_DOUBLE_EQ(c.MaskedWidth, 409);
  EXPECT_DOUBLE_EQ(c.MaskedHeight, 623);
  EXPECT_DOUBLE_EQ(c.MaskYPreview, PH - (c.MaskY + c.MaskedHeight));
}

TEST(CellPlacement, TemplateSizeByTargetBlankPageAndScale) {
  struct Case {
    const char* name;
    PlacementTarget target;
    bool blank;
    qint32 axis;
    double hScale, vScale;  // as the run stores them: exchanged with the axis
    double W, H;
  };
  const Case cases[] = {
      {"linked page, output", PlacementTarget::Output, false, 0, 100, 100, 500, 700},
      {"blank page, output: the trimmed size", PlacementTarget::Output, true, 0, 100, 100, 400, 600},
      {"blank page, preview: the link size", PlacementTarget::Preview, true, 0, 100, 100, 500, 700},
      {"horizontal 50 percent, vertical axis", PlacementTarget::Output, false, 0, 50, 100, 250, 700},
      {"horizontal 50 percent, horizontal axis", PlacementTarget::Output, false, 1, 100, 50, 250, 700},
      {"a scale of 0 is applied", PlacementTarget::Preview, false, 0, 100, 0, 500, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlacementFrame f = frame();
    f.BindingAxis = c.axis;
    f.HorizontalScaleMaster = c.hScale;
    f.VerticalScaleMaster = c.vScale;
    TestCell t = cell(500, 700);
    t.BlankPage = c.blank;
    SetPDFDatas(t, f, c.target);
    EXPECT_DOUBLE_EQ(t.TemplateWidth, c.W);
    EXPECT_DOUBLE_EQ(t.TemplateHeight, c.H);
  }
}

TEST(CellPlacement, OriginByRotation) {
  struct Case {
    qint32 angle;
    double linkW, linkH;
    double x, y;  // output origin in the turned system
  };
  // Crop box (100, 50) 400 x 600.
  const Case cases[] = {
      {0, 400, 600, 100, 50},      {0, 420, 620, 90, 40},  // 20 larger both ways: 10 left of and below the crop box
      {45, 420, 620, 90, 40},                              // an unknown angle is upright
      {180, 400, 600, -500, -650},                         // both negative
      {90, 600, 400, 50, -500},                            // the turned page exactly covers the crop box
      {270, 600, 400, -650, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "angle " << c.angle << " page " << c.linkW << " x " << c.linkH);
    TestCell t = cell(c.linkW, c.linkH);
    t.RotationAngle = c.angle;
    const TestCell out = placed(t, frame(), PlacementTarget::Output);
    EXPECT_DOUBLE_EQ(out.TemplateX, c.x);
    EXPECT_DOUBLE_EQ(out.TemplateY, c.y);
    const TestCell pre = placed(t, frame(), PlacementTarget::Preview);
    const Box b = previewBox(pre);
    // Centred on the crop box.
    EXPECT_DOUBLE_EQ((b.x0 + b.x1) / 2, 300);
    EXPECT_DOUBLE_EQ((b.y0 + b.y1) / 2, 350);
  }

  // A page the trimmed size: the window starts left of the picture by the bleed.
  TestCell bled = cell(400, 600, 9);
  bled.BleedCorrection[0] = 2;
  EXPECT_DOUBLE_EQ(placed(bled, frame(), PlacementTarget::Preview).MaskXLocal, -11);
}

TEST(CellPlacement, PageShiftMovesTheWindowAgainstTheImage) {
  TestCell t = cell(600, 400);
  t.RotationAngle = 90;
  const TestCell unshifted = placed(t, frame(), PlacementTarget::Preview);
  t.TemplateShiftX = 10;
  const TestCell shifted = placed(t, frame(), PlacementTarget::Preview);
  EXPECT_DOUBLE_EQ(shifted.MaskYLocalPreview, unshifted.MaskYLocalPreview + 10);  // the image moves 10 up
}

// The same cell computed for the output page and for the preview puts the
// page at the same place on the sheet, for every turn, binding side and
// creep method, with bleed, a larger page and a page shift.
TEST(CellPlacement, OutputAndPreviewAgree) {
  for (qint32 method : {CreepShrink, CreepMove}) {
    for (qint32 angle : {0, 90, 180, 270}) {
      for (qint32 side = 0; side <= 4; ++side) {
        SCOPED_TRACE(testing::Message() << "method " << method << " angle " << angle << " side " << side);
        PlacementFrame f = frame();
        f.Creep = {1.5, method, true};
        const bool turned = angle == 90 || angle == 270;
        TestCell t = cell(turned ? 630 : 418, turned ? 418 : 630, 9);
        t.BleedCorrection = {1, 2, 3, 4};
        t.RotationAngle = angle;
        t.BindingSide = side;
        t.CreepSpreadNumber = 2;
        t.TemplateShiftX = 7;
        t.TemplateShiftY = -5;
        const TestCell out = placed(t, f, PlacementTarget::Output);
        const TestCell pre = placed(t, f, PlacementTarget::Preview);
        expectSameBox(outputBox(out), previewBox(pre));
        EXPECT_DOUBLE_EQ(out.MaskX, pre.MaskX);
        EXPECT_DOUBLE_EQ(out.MaskY, pre.MaskY);
        EXPECT_DOUBLE_EQ(out.MaskedWidth, pre.MaskedWidth);
        EXPECT_DOUBLE_EQ(out.MaskedHeight, pre.MaskedHeight);
        EXPECT_DOUBLE_EQ(pre.MaskYPreview, PH - (pre.MaskY + pre.MaskedHeight));
      }
    }
  }
}
