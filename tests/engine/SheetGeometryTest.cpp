/*
 * Checks where ComputeSheetLayout puts a block of pages on a digital sheet or a plate, and how the
 * preview paints the result. The tests start from the twoColumns() sheet, change a few inputs and
 * call compute(), which passes the grid, job and side as they stand at that moment. Vertical
 * positions in a layout count up from the bottom edge, while picture pixels count down from the
 * top. The table-driven tests build a separate Sheet for each row, so one row's settings can't
 * leak into the next.
 */
#include <gtest/gtest.h>

#include "engine/SheetGeometry.h"
#include "engine/SideLayout.h"
#include "engine/SideRequest.h"

using namespace engine;

namespace {

// One side's sheet as the layout asks for it: the grid, the run's book and
// marks, and the side.
struct Sheet {
  SideGrid grid;
  RunSnapshot job;
  SideRequest side;
  SheetLayout compute() const { return ComputeSheetLayout(grid, job, side); }
  // Lay marks beside the paper, from a side-lay picture `width` pixels wide.
  void layMarks(int width) {
    job.marks.LayMarkCheckBox = true;
    // Only the left picture is set, yet the sheet grows on both sides: 600 + 2 x 40 = 680 in the
    // lay marks case below.
    job.artwork.SideLayImageL = QImage(width, 10, QImage::Format_ARGB32);
  }
  void plate() { job.book.Method = OutputMethod::ComputerToPlate; }
};

// A 2 x 1 grid of 200 x 300 pages with a 10 point gap between the columns.
Sheet twoColumns() {
  Sheet in;
  in.grid.CropedWidthMain = 200;
  in.grid.CropedHeightMain = 300;
  in.grid.HorizontalRepeat = 2;
  in.grid.VerticalRepeat = 1;
  // One entry more than there are columns: left edge, gap, right edge. The horizontal list follows
  // the same rule for rows, so a single row needs two entries.
  in.grid.VerticalFoldingSpace = {0, 10, 0};
  in.grid.HorizontalFoldingSpace = {0, 0};
  in.job.book.MediaWidth = 600;
  in.job.book.MediaHeight = 800;
  // Becomes the sheet size once plate() is called; digital output starts from the 600 x 800 media
  // instead.
  in.job.book.SignatureWidth = 1000;
  in.job.book.SignatureHeight = 1200;
  return in;
}

}  // namespace

TEST(SheetGeometry, BlockSizeLeavesTheSheetEdgesOut) {
  Sheet in = twoColumns();
  // Non-zero outer entries show that only inner gaps count: the width is 2 x 200 + 10 = 410, and a
  // single row has no inner gap, so the height stays 300.
  in.grid.VerticalFoldingSpace = {7, 10, 7};
  in.grid.HorizontalFoldingSpace = {5, 5};
  const SheetLayout s = in.compute();
  EXPECT_DOUBLE_EQ(s.TotalFoldingSpaceX, 10);
  EXPECT_DOUBLE_EQ(s.TotalFoldingSpaceY, 0);
  EXPECT_DOUBLE_EQ(s.TotalCropWidth, 410);
  EXPECT_DOUBLE_EQ(s.TotalCropHeight, 300);

  in.grid.VerticalFoldingSpace = {0, 10};  // one entry short
  EXPECT_THROW(in.compute(), std::out_of_range);
}

TEST(SheetGeometry, DigitalOutputPageAndStartByCase) {
  struct Case {
    const char* name;
    bool proof, trimmed, layMarks;
    double blockWidth;  // page width of the two columns
    double PW, PH, SX, SY, MediaX, MediaY, gripper;
  };
  // Trimmed: block 410 x 300 plus a margin of 20 all round; lay marks: a
  // 40 point side-lay picture on both sides of the 600 x 800 paper.
  const Case cases[] = {
      {"plain", false, false, false, 200, 600, 800, 95, 250, 0, 0, 0},
      {"proof wins over trim and lay marks", true, true, true, 200, 600, 800, 95, 250, 0, 0, 0},
      {"trimmed", false, true, true, 200, 450, 340, 20, 20, -75, -230, 20},
      {"lay marks", false, false, true, 200, 680, 800, 135, 250, 40, 0, 0},
      {"block wider than the paper", false, false, false, 400, 600, 800, 0, 250, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sheet in = twoColumns();
    in.grid.CropedWidthMain = c.blockWidth;
    in.side.Proof = c.proof;
    in.job.book.TrimOutputPDF = c.trimmed;
    if (c.layMarks) in.layMarks(40);
    // Set in every case, but only trimmed output is expected to report it as PlateGripper.
    in.job.book.Gripper = 20;
    const SheetLayout s = in.compute();
    EXPECT_FALSE(s.PlatePreviewMode);
    EXPECT_DOUBLE_EQ(s.PlateWidth, c.PW);
    EXPECT_DOUBLE_EQ(s.PlateHeight, c.PH);
    EXPECT_DOUBLE_EQ(s.StartingX, c.SX);
    EXPECT_DOUBLE_EQ(s.StartingY, c.SY);
    EXPECT_DOUBLE_EQ(s.MediaX, c.MediaX);
    EXPECT_DOUBLE_EQ(s.MediaY, c.MediaY);
    EXPECT_DOUBLE_EQ(s.PlateGripper, c.gripper);
    EXPECT_DOUBLE_EQ(s.GrippertoTrim, 0);
  }
}

TEST(SheetGeometry, PlateOutputStartByGripperRule) {
  struct Case {
    const char* name;
    qint32 type, allow;
    bool allowBox;
    double SY, gripperToTrim;
  };
  // Leading edge 50, gripper 10, crop-mark offset 8, fold-mark offset 12:
  // margin 27. Paper centre 400, block 300 high.
  const Case cases[] = {
      {"gripper side, default", 0, 0, false, 77, 27},
      {"gripper side, trim marks to gripper margin", 0, 1, false, 50, 0},
      {"gripper side, trim marks to bottom paper edge", 0, 2, false, 40, -10},
      {"gripper side, unknown rule leaves start and distance unset", 0, 7, false, 0, 0},
      {"paper centre", 1, 0, false, 250, 200},
      {"other type with the allowance box", 5, 0, true, 50, 0},
      {"other type without it", 5, 0, false, 60, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sheet in = twoColumns();
    in.plate();
    in.side.Proof = true;              // a proof keeps the plate rules in plate output
    in.job.book.TrimOutputPDF = true;  // a plate is never trimmed
    in.job.book.LeadingEdge = 50;
    in.job.book.Gripper = 10;
    in.job.marks.CropMarkOffset = 8;
    in.job.marks.FoldingMarkOffset = 12;
    in.job.book.PlatePerfectingCenter = 400;
    // The casts let the table pass numbers that have no rule of their own, such as type 5 and
    // allowance 7.
    in.job.book.Gripping = GripperType(c.type);
    in.job.book.GripperAllowance = GripperAllow(c.allow);
    in.job.book.GripperAllowCheck = c.allowBox;
    const SheetLayout s = in.compute();
    EXPECT_TRUE(s.PlatePreviewMode);
    EXPECT_FALSE(s.TrimmedOutputMode);
    EXPECT_DOUBLE_EQ(s.PlateWidth, 1000);
    EXPECT_DOUBLE_EQ(s.PlateHeight, 1200);
    EXPECT_DOUBLE_EQ(s.StartingX, (1000 - 410) / 2.0);
    // The paper is centred across the plate: (1000 - 600) / 2 = 200.
    EXPECT_DOUBLE_EQ(s.MediaX, 200);
    // The paper's lower edge lies 40 above the plate's: gripper below the line.
    EXPECT_DOUBLE_EQ(s.MediaY, 40);
    EXPECT_DOUBLE_EQ(s.PlateGripper, 10);
    EXPECT_DOUBLE_EQ(s.StartingY, c.SY);
    EXPECT_DOUBLE_EQ(s.GrippertoTrim, c.gripperToTrim);
  }

  Sheet wide = twoColumns();
  wide.plate();
  wide.grid.CropedWidthMain = 600;
  EXPECT_DOUBLE_EQ(wide.compute().StartingX, (1000 - 1210) / 2.0);  // no lower limit on a plate
}

TEST(SheetGeometry, DuplexShiftBySideAndMode) {
  struct Case {
    qint32 mode;
    bool back;
    double dx, dy;  // block movement right and down the sheet
  };
  // Mode 1 moves both sides, 2 the front only, 3 the back only, and 4 moves the back opposite to
  // the front. Mode 0 and the unknown 9 move nothing.
  const Case cases[] = {{0, false, 0, 0}, {0, true, 0, 0},   {1, false, 5, 3}, {1, true, 5, 3},
                        {2, false, 5, 3}, {2, true, 0, 0},   {3, false, 0, 0}, {3, true, 5, 3},
                        {4, false, 5, 3}, {4, true, -5, -3}, {9, false, 0, 0}};
  const Sheet base = twoColumns();
  const SheetLayout unshifted = base.compute();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.back ? " back" : " front"));
    Sheet in = base;
    in.job.book.PlateOffsetX = 5;
    in.job.book.PlateOffsetY = 3;
    in.job.book.PlateOffset = DuplexShift(c.mode);
    in.side.IsBack = c.back;
    const SheetLayout s = in.compute();
    EXPECT_DOUBLE_EQ(s.StartingX, unshifted.StartingX + c.dx);
    // Down the sheet means a smaller StartingY, hence the minus: mode 4 gives 250 - 3 = 247 on the
    // front and 253 on the back.
    EXPECT_DOUBLE_EQ(s.StartingY, unshifted.StartingY - c.dy);
    EXPECT_DOUBLE_EQ(s.PlateWidth, unshifted.PlateWidth);
    // The shift moves the block alone; the sheet and the paper stay put.
    EXPECT_DOUBLE_EQ(s.MediaX, unshifted.MediaX);
  }
}

TEST(SheetGeometry, PreviewPictureBackgrounds) {
  const PreviewColors colors = PreviewColors::Standard();
  Sheet in = twoColumns();
  in.plate();
  in.job.book.LeadingEdge = 50;
  in.job.book.Gripper = 10;
  const SheetLayout plate = in.compute();
  const QImage picture = MakeSheetPreviewPicture(plate, colors);
  ASSERT_EQ(picture.size(), QSize(1000, 1200));
  EXPECT_EQ(picture.pixelColor(5, 5), colors.Plate);
  // Pixel rows run downwards, so a paper top 840 above the plate's foot falls on row 1200 - 840 =
  // 360.
  EXPECT_EQ(picture.pixelColor(200 + 5, 360 + 5), colors.Paper);  // the paper's top-left corner, 840 up
  EXPECT_EQ(picture.pixelColor(199, 365), colors.Plate);
  // The picture has whole pixels, so the ratio to a fractional sheet width falls slightly below 1.
  EXPECT_DOUBLE_EQ(PreviewRatio(picture, 1000.5, 1200), 1000 / 1000.5);

  Sheet digital = twoColumns();
  digital.layMarks(40);
  const QImage margin = MakeSheetPreviewPicture(digital.compute(), colors);
  // The paper begins 40 pixels in, so x = 10 lies in the lay-mark margin and x = 50 on the paper.
  EXPECT_EQ(margin.pixelColor(10, 10), colors.Margin);
  EXPECT_EQ(margin.pixelColor(50, 10), colors.Paper);

  // The lay marks are still on, but trimming wins and the 450 x 340 sheet lies wholly within the
  // paper, leaving one fill.
  digital.job.book.TrimOutputPDF = true;
  const std::vector<BackgroundFill> trimmed = SheetBackgroundFills(digital.compute(), colors);
  ASSERT_EQ(trimmed.size(), 1u);
  EXPECT_EQ(trimmed[0].Color, colors.Paper);

  // A layout without a size gives a null picture, and the ratio for a null picture and zero size
  // is 0 rather than a division by zero.
  SheetLayout empty;
  EXPECT_TRUE(MakeSheetPreviewPicture(empty, colors).isNull());
  EXPECT_EQ(PreviewRatio(QImage(), 0, 0), 0);
}
