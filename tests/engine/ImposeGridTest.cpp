#include <gtest/gtest.h>

#include "engine/ImposeGrid.h"
#include "engine/ImposeTestCell.h"

using namespace engine;

namespace {

// A side laid out by hand with the given gaps below each row and left of
// each column.
SideLayout frame(std::vector<double> horizontalGaps = {}, std::vector<double> verticalGaps = {}) {
  SideLayout f;
  f.sheet.StartingX = 100;
  f.sheet.StartingY = 50;
  f.grid.CropedWidthMain = 200;
  f.grid.CropedHeightMain = 300;
  f.grid.HorizontalFoldingSpace = std::move(horizontalGaps);
  f.grid.VerticalFoldingSpace = std::move(verticalGaps);
  f.marks.FoldingMarkOffset = 4;
  f.marks.FoldingMarklength = 10;
  return f;
}

TestCell cell() {
  TestCell c;
  c.CropedWidth = 200;
  c.CropedHeight = 300;
  return c;
}

}  // namespace

TEST(ImposeGrid, CellPositions) {
  // Two columns with a 12 point gap, two rows with an 8 point gap.
  const SideLayout side = frame({0, 8, 0}, {0, 12, 0});
  const ImposeGrid grid(side, 0);
  struct Case {
    int row, column;
    double x, y;
  };
  const Case cases[] = {{0, 0, 100, 50}, {0, 1, 312, 50}, {1, 0, 100, 358}, {1, 1, 312, 358}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << c.row << " column " << c.column);
    TestCell t = cell();
    grid.placeCell(t, c.row, c.column);
    EXPECT_DOUBLE_EQ(t.CropX, c.x);
    EXPECT_DOUBLE_EQ(t.CropY, c.y);
  }

  // A sheet-edge entry shifts the whole grid.
  const SideLayout shiftedSide = frame({5.7, 8, 0}, {3, 12, 0});
  const ImposeGrid shifted(shiftedSide, 0);
  TestCell first = cell();
  shifted.placeCell(first, 0, 0);
  EXPECT_DOUBLE_EQ(first.CropX, 103);
  EXPECT_DOUBLE_EQ(first.CropY, 55.7);

  TestCell beyond = cell();
  EXPECT_THROW(grid.placeCell(beyond, 2, 0), std::out_of_range);
}

TEST(ImposeGrid, FoldMarksAndFoldingCross) {
  const SideLayout side = frame({0, 8, 0}, {0, 12, 0});
  const ImposeGrid grid(side, 0);
  TestCell t = cell();
  t.FoldingMarks = {true, true, true, true};
  t.FoldingCrossMark = true;
  const GridCellEntries e = grid.placeCell(t, 0, 0);  // CropX 100, CropY 50
  ASSERT_EQ(e.FoldMarksH.size(), 2u);
  ASSERT_EQ(e.FoldMarksV.size(), 2u);
  // Left edge, then right edge; both on the fold above the cell (y 354).
  EXPECT_DOUBLE_EQ(e.FoldMarksH[0].X, 96);
  EXPECT_DOUBLE_EQ(e.FoldMarksH[0].X2, 86);
  EXPECT_DOUBLE_EQ(e.FoldMarksH[0].Y, 354);
  EXPECT_DOUBLE_EQ(e.FoldMarksH[1].X, 304);
  EXPECT_DOUBLE_EQ(e.FoldMarksH[1].X2, 314);
  // Top edge, then bottom edge; both on the fold right of the cell (x 306).
  EXPECT_DOUBLE_EQ(e.FoldMarksV[0].X, 306);
  EXPECT_DOUBLE_EQ(e.FoldMarksV[0].Y, 354);
  EXPECT_DOUBLE_EQ(e.FoldMarksV[0].Y2, 364);
  EXPECT_DOUBLE_EQ(e.FoldMarksV[1].Y, 46);
  EXPECT_DOUBLE_EQ(e.FoldMarksV[1].Y2, 36);
  ASSERT_TRUE(e.Cross);
  EXPECT_DOUBLE_EQ(e.Cross->X, 306);
  EXPECT_DOUBLE_EQ(e.Cross->Y, 354);
}

TEST(ImposeGrid, CollatingMarkStepsAlongTheBindingFold) {
  struct Case {
    const char* name;
    qint32 side, rotation, signature, offset;
    double x, y, w, h;
    bool placed;
  };
  // Cell at CropX 100, CropY 50, 200 x 500 ; gaps 10 left,
  // 14 right, 6 below, 8 above; mark 6 across, 30 along the fold.
  const Case cases[] = {
      {"left, upright, k 2", 1, 0, 3, 0, 92, 460, 6, 30, true},
      {"left, upright, first signature", 1, 0, 1, 0, 92, 520, 6, 30, true},
      {"left, turned 180, steps up from the bottom", 1, 1, 2, 0, 92, 80, 6, 30, true},
      {"right, upright, offset 1", 3, 0, 1, 1, 304, 490, 6, 30, true},
      {"top, 90 degrees", 2, 2, 2, 0, 130, 551, 30, 6, true},
      {"top, 270 degrees", 2, 3, 2, 0, 240, 551, 30, 6, true},
      {"bottom, 90 degrees", 4, 2, 1, 0, 100, 44, 30, 6, true},
      {"left with a quarter turn has no place", 1, 2, 1, 0, 0, 0, 0, 0, false},
      {"top upright has no place", 2, 0, 1, 0, 0, 0, 0, 0, false},
      {"no binding side", 0, 0, 1, 0, 0, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SideLayout f = frame({6, 8}, {10, 14});
    f.sheet.StartingX = 90;  // less the sheet edges of 10 and 6
    f.sheet.StartingY = 44;
    f.grid.CropedHeightMain = 500;
    f.marks.CollatingMarkWidthField = 6;
    f.marks.CollatingMarkHeight = 30;
    f.collating.CollatingMarkPageRotation = c.rotation;
    f.SignatureNumber = c.signature;
    const ImposeGrid grid(f, c.offset);
    TestCell t = cell();
    t.CropedHeight = 500;
    t.BindingSide = c.side;
    t.CollattingMark = true;
    grid.placeCell(t, 0, 0);
    EXPECT_EQ(t.CollattingMark, c.placed);
    EXPECT_DOUBLE_EQ(t.CollatteX, c.x);
    EXPECT_DOUBLE_EQ(t.CollatteY, c.y);
    EXPECT_DOUBLE_EQ(t.CollatteW, c.w);
    EXPECT_DOUBLE_EQ(t.CollatteH, c.h);
  }
}
