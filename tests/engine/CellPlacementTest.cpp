#include <gtest/gtest.h>

#include "engine/CellPlacement.h"
#include "engine/ImposeTestCell.h"

using namespace engine;

namespace {

SideLayout frame() { return SideLayout(); }

// A 400 x 600 trimmed page at (100, 50) with 9 points of bleed all round.
TestCell cell(double linkWidth = 400, double linkHeight = 600, double bleed = 0) {
  TestCell c;
  c.CropX = 100;
  c.CropY = 50;
  c.CropedWidth = 400;
  c.CropedHeight = 600;
  c.LinkWidth = linkWidth;
  c.LinkHeight = linkHeight;
  c.Bleed = {bleed, bleed, bleed, bleed};
  return c;
}

TestCell placed(TestCell c, const SideLayout& f) {
  SetPDFDatas(c, f);
  SetCoOrdinates(c, f);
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

}  // namespace

TEST(CellPlacement, MaskIsTheCropBoxGrownByBleedAndCorrection) {
  TestCell plain = placed(cell(), frame());
  EXPECT_DOUBLE_EQ(plain.MaskX, 100);
  EXPECT_DOUBLE_EQ(plain.MaskY, 50);
  EXPECT_DOUBLE_EQ(plain.MaskedWidth, 400);
  EXPECT_DOUBLE_EQ(plain.MaskedHeight, 600);

  TestCell c = cell(400, 600, 9);
  c.BleedCorrection = {-9, 2, 0, 3};  // no bleed on the left (the binding side)
  SetPDFDatas(c, frame());
  EXPECT_DOUBLE_EQ(c.MaskX, 100);
  EXPECT_DOUBLE_EQ(c.MaskY, 50 - 12);
  EXPECT_DOUBLE_EQ(c.MaskedWidth, 409);
  EXPECT_DOUBLE_EQ(c.MaskedHeight, 623);
}

TEST(CellPlacement, TemplateSizeByBlankPageAndScale) {
  struct Case {
    const char* name;
    bool blank;
    qint32 axis;
    double hScale, vScale;  // as the run stores them: exchanged with the axis
    double W, H;
  };
  const Case cases[] = {
      {"linked page", false, 0, 100, 100, 500, 700},
      {"blank page: the trimmed size", true, 0, 100, 100, 400, 600},
      {"horizontal 50 percent, vertical axis", false, 0, 50, 100, 250, 700},
      {"horizontal 50 percent, horizontal axis", false, 1, 100, 50, 250, 700},
      {"a scale of 0 is applied", false, 0, 100, 0, 500, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SideLayout f = frame();
    f.grid.BindingAxis = c.axis;
    f.grid.HorizontalScaleMaster = c.hScale;
    f.grid.VerticalScaleMaster = c.vScale;
    TestCell t = cell(500, 700);
    t.BlankPage = c.blank;
    SetPDFDatas(t, f);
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
    const TestCell out = placed(t, frame());
    EXPECT_DOUBLE_EQ(out.TemplateX, c.x);
    EXPECT_DOUBLE_EQ(out.TemplateY, c.y);
    // The turned page is centred on the crop box.
    const Box b = outputBox(out);
    EXPECT_DOUBLE_EQ((b.x0 + b.x1) / 2, 300);
    EXPECT_DOUBLE_EQ((b.y0 + b.y1) / 2, 350);
  }
}
