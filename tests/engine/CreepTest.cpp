/*
 * Checks how pages are shrunk or moved to make up for creep, the drift of inner sheets in a folded
 * section. CreepSpreadNumber counts a page's spread from 0 at the outer sheet, and that number
 * times the creep per spread is the amount applied to the cell. The shrink tests mostly place a
 * whole cell through SetPDFDatas and SetCoOrdinates; the later ones call CalculateCreepValue on a
 * bare cell, which it changes in place.
 */
#include <gtest/gtest.h>

#include "base/ErrorReporting.h"
#include "engine/CellPlacement.h"
#include "engine/Creep.h"
#include "engine/ImposeTestCell.h"

using namespace engine;

TEST(Creep, SpreadNumbers) {
  struct Case {
    const char* name;
    qint32 method, linksInJob, setPages, firstPage, sectionIndex;
    qint32 link, page, spread;
  };
  // The spread is the smaller of the distances to the two ends of the section, halved and rounded
  // down: page 13 of 16 gives (16 - 13) / 2 = 1. A layout from book page 5 puts link 1 on page 5,
  // so (5 - 1) / 2 = 2. The perfect bound cases pass link 99, so their result has to come from the
  // page number.
  const Case cases[] = {
      {"saddle, outer sheet", 0, 16, 16, 0, 0, 1, 1, 0},
      {"saddle, outer sheet back", 0, 16, 16, 0, 0, 16, 16, 0},
      {"saddle, second sheet", 0, 16, 16, 0, 0, 13, 13, 1},
      {"saddle, centre", 0, 16, 16, 0, 0, 9, 9, 3},
      {"saddle, centre front", 0, 16, 16, 1, 0, 8, 8, 3},
      {"saddle, layout from book page 5", 0, 10, 16, 5, 0, 1, 1, 2},
      {"saddle, layout from book page 5, last link", 0, 10, 16, 5, 0, 10, 10, 1},
      {"saddle, 14 pages made up to 16", 0, 14, 16, 0, 0, 14, 14, 1},
      {"perfect, one section", 1, 64, 32, 0, 0, 99, 8, 3},
      {"perfect, second of two sections, first page", 1, 64, 32, 0, 1, 99, 17, 0},
      {"perfect, end of first section", 1, 64, 32, 0, 1, 99, 16, 0},
      {"perfect, centre of first section", 1, 64, 32, 0, 1, 99, 9, 3},
      {"perfect, middle page of an odd section is never negative", 1, 64, 30, 0, 3, 99, 4, 1},
      {"perfect, beyond the sections", 1, 64, 30, 0, 3, 99, 29, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpreadLayout layout;
    layout.BindingMethod = c.method;
    layout.TotalLinksinaJob = c.linksInJob;
    layout.TotalLinksinaSignatureSet = c.setPages;
    layout.RealCreepPagenumberField = c.firstPage;
    // The index is one less than the number of sections. Index 3 with 30 pages makes four sections
    // of 7 whole pages, so pages 29 and 30 lie beyond the last one and get 0.
    layout.SectionCountPopupmenu = c.sectionIndex;
    EXPECT_EQ(CreepSpreadNumber(layout, c.link, c.page), c.spread);
  }
  // Emptied first so that the text compared below can only come from the call for page 30.
  base::ErrorLocation().clear();
  SpreadLayout odd;
  odd.BindingMethod = 1;
  odd.TotalLinksinaSignatureSet = 30;
  odd.SectionCountPopupmenu = 3;
  EXPECT_EQ(CreepSpreadNumber(odd, 1, 30), 0);
  EXPECT_EQ(base::ErrorLocation(), QStringLiteral("PDF Engine-1-016"));
}

namespace {

// Upright, 400 x 600 trimmed at (100, 50), the page 418 x 618 (9 points of
// bleed each way), placed for the output page.
TestCell upright(qint32 side, double E, qint32 method, bool creepOn = true) {
  TestCell c;
  c.CropX = 100;
  c.CropY = 50;
  c.CropedWidth = 400;
  c.CropedHeight = 600;
  c.LinkWidth = 418;
  c.LinkHeight = 618;
  c.Bleed = {9, 9, 9, 9};
  c.BindingSide = side;
  // With spread number 1 the creep applied is E itself.
  c.CreepSpreadNumber = 1;
  SideLayout f;
  f.creep = {E, method, creepOn};
  SetPDFDatas(c, f);
  SetCoOrdinates(c, f);
  return c;
}

}  // namespace

TEST(Creep, ShrinkKeepsTheBindingEdge) {
  const TestCell none = upright(1, 0, CreepShrink);
  const TestCell left = upright(1, 4, CreepShrink);
  // sx = 0.99, margin 9, c = 0.09.
  EXPECT_NEAR(left.TemplateX - none.TemplateX, 0.09, 1e-12);
  // The factor is 1 - 4 / 400 = 0.99. The trimmed edge lies 9 points inside the page, or 8.91 once
  // scaled, so the origin moves from 91 to 91.09 to keep that edge at 100.
  EXPECT_NEAR(left.TemplateWidth, 413.82, 1e-12);
  EXPECT_DOUBLE_EQ(left.MaskedWidth, none.MaskedWidth - 4);
  EXPECT_DOUBLE_EQ(left.MaskX, none.MaskX);

  // Bound on the right, the origin takes the full 4 points as well as the 0.09, which keeps the
  // trimmed right edge at 500: 95.09 + 409 * 0.99.
  const TestCell right = upright(3, 4, CreepShrink);
  EXPECT_DOUBLE_EQ(right.MaskX, none.MaskX + 4);
  EXPECT_NEAR(right.TemplateX - none.TemplateX, 4.09, 1e-12);

  const TestCell bottom = upright(4, 6, CreepShrink);  // sy = 0.99, margin 9, d = 0.09
  EXPECT_NEAR(bottom.TemplateY - none.TemplateY, 0.09, 1e-12);
  EXPECT_DOUBLE_EQ(bottom.MaskY, none.MaskY);
  EXPECT_DOUBLE_EQ(bottom.MaskedHeight, none.MaskedHeight - 6);  // the top edge comes down
  const TestCell top = upright(2, 6, CreepShrink);
  EXPECT_NEAR(top.TemplateY - none.TemplateY, 6.09, 1e-12);
  EXPECT_DOUBLE_EQ(top.MaskY, none.MaskY + 6);
  EXPECT_DOUBLE_EQ(top.MaskY + top.MaskedHeight, none.MaskY + none.MaskedHeight);

  // Off: nothing moves, the sizes stay.
  const TestCell off = upright(1, 0, CreepShrink, false);
  EXPECT_DOUBLE_EQ(off.TemplateWidth, 418);
  EXPECT_DOUBLE_EQ(off.TemplateX, 91);
}

TEST(Creep, ShrinkMinimumAndZeroTrimmedSize) {
  TestCell tiny;
  tiny.CropedWidth = 8;
  tiny.CropedHeight = 8;
  tiny.TemplateWidth = 8;
  tiny.TemplateHeight = 4;
  tiny.BindingSide = 1;
  // The creep is 0 here, yet both sizes are raised to the minimum of 10, the height too although
  // the binding side is on the left.
  CalculateCreepValue(tiny, {0, CreepShrink, true});
  EXPECT_DOUBLE_EQ(tiny.TemplateWidth, 10);
  EXPECT_DOUBLE_EQ(tiny.TemplateHeight, 10);

  TestCell empty;
  empty.BindingSide = 1;
  empty.CreepSpreadNumber = 2;
  empty.TemplateWidth = 50;
  empty.TemplateHeight = 50;
  CalculateCreepValue(empty, {1, CreepShrink, true});
  EXPECT_DOUBLE_EQ(empty.TemplateWidth, 50);  // no factor without a trimmed size
  EXPECT_DOUBLE_EQ(empty.TemplateX, 0);
}

TEST(Creep, MoveTowardsTheBindingSide) {
  struct Case {
    qint32 side, angle;
    double dx, dy;  // template origin change, turned system
  };
  // Sides 1 to 4 are left, top, right and bottom, and the creep is 1.5 * 2 = 3. The sheet moves
  // the same way at every angle, but the origin is in turned axes: at 90 degrees sheet x is minus
  // template y, so 3 to the left becomes +3 in y.
  const Case cases[] = {
      {1, 0, -3, 0},   {1, 90, 0, 3},  {1, 180, 3, 0}, {1, 270, 0, -3}, {3, 0, 3, 0},    {3, 90, 0, -3},
      {3, 180, -3, 0}, {3, 270, 0, 3}, {2, 0, 0, 3},   {2, 90, 3, 0},   {2, 180, 0, -3}, {2, 270, -3, 0},
      {4, 0, 0, -3},   {4, 90, -3, 0}, {4, 180, 0, 3}, {4, 270, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "side " << c.side << " angle " << c.angle);
    TestCell t;
    t.CropedWidth = 400;
    t.CropedHeight = 600;
    t.TemplateWidth = 400;
    t.TemplateHeight = 600;
    t.BindingSide = c.side;
    t.RotationAngle = c.angle;
    t.CreepSpreadNumber = 2;
    CalculateCreepValue(t, {1.5, CreepMove, true});
    EXPECT_DOUBLE_EQ(t.TemplateX, c.dx);
    EXPECT_DOUBLE_EQ(t.TemplateY, c.dy);
    EXPECT_DOUBLE_EQ(t.TemplateWidth, 400);  // no size changes
  }
}

TEST(Creep, BindingSideNotSetOnlyWithCreepOnAndPageShiftAlways) {
  const QString note = base::LineBreak() + base::LineBreak() + QStringLiteral("Binding Side Not Set");
  for (qint32 method : {CreepShrink, CreepMove}) {
    for (bool on : {false, true}) {
      SCOPED_TRACE(testing::Message() << "method " << method << (on ? " creep on" : " creep off"));
      TestCell t;
      t.CropedWidth = 400;
      t.CropedHeight = 600;
      t.TemplateWidth = 5;  // below the minimum: no scale, so it stays
      t.TemplateHeight = 600;
      t.TemplateShiftX = 4;
      t.TemplateShiftY = 2;
      t.Errormessages = QStringLiteral("Linked");
      CalculateCreepValue(t, {1, method, on});
      EXPECT_EQ(t.Errormessages, on ? QStringLiteral("Linked") + note : QStringLiteral("Linked"));
      EXPECT_DOUBLE_EQ(t.TemplateWidth, 5);
      EXPECT_DOUBLE_EQ(t.TemplateX, 4);
      EXPECT_DOUBLE_EQ(t.TemplateY, -2);  // upright: the shift goes down
    }
  }
  TestCell turned;
  turned.RotationAngle = 270;
  turned.TemplateShiftY = 2;
  CalculateCreepValue(turned, {0, 7, false});  // an unknown method changes nothing but the shift
  // The same shift of 2 gives -2 in an upright cell.
  EXPECT_DOUBLE_EQ(turned.TemplateY, 2);
}
