#pragma once

// The grid of page cells of one signature side: where each cell's trimmed
// page lies on the sheet, and where its fold marks, folding cross and
// collating mark go.
//
// Row 0 is the bottom row and column 0 the left column. Entry j of the
// horizontal gap list lies below row j and entry k of the vertical list left
// of column k; the first and last entries are the sheet edges. Y runs up
// from the sheet's lower edge.

#include <QtGlobal>
#include <optional>
#include <vector>

#include "engine/SideLayout.h"

namespace engine {

// A horizontal fold mark from (X, Y) to (X2, Y).
struct GridFoldMarkH {
  double X = 0, X2 = 0, Y = 0;
};
// A vertical fold mark at X from Y to Y2.
struct GridFoldMarkV {
  double X = 0, Y = 0, Y2 = 0;
};
struct GridFoldCross {
  double X = 0, Y = 0;
};

// What one cell adds to the side's lists.
struct GridCellEntries {
  std::vector<GridFoldMarkH> FoldMarksH;
  std::vector<GridFoldMarkV> FoldMarksV;
  std::optional<GridFoldCross> Cross;
};

// The grid of a side's layout: its block's start, its page pitch and gaps,
// its fold mark lengths and its collating mark, with the forms of the book
// before this job's (`collatingOffset`). The layout must outlive the grid.
class ImposeGrid {
 public:
  ImposeGrid(const SideLayout& layout, qint32 collatingOffset)
      : l_(layout),
        hGaps_(layout.grid.HorizontalFoldingSpace),
        vGaps_(layout.grid.VerticalFoldingSpace),
        collatingOffset_(collatingOffset) {}

  // Gaps around the cell at (row, column); throws past the lists' ends.
  double lowerGap(int row) const { return hGaps_.at(size_t(row)); }
  double upperGap(int row) const { return hGaps_.at(size_t(row) + 1); }
  double leftGap(int column) const { return vGaps_.at(size_t(column)); }
  double rightGap(int column) const { return vGaps_.at(size_t(column) + 1); }
  // The gaps below a row (the sheet edge included), and left of a column.
  double ySum(int row) const { return sum(hGaps_, row); }
  double xSum(int column) const { return sum(vGaps_, column); }

  // Positions the cell's trimmed page, and its collating mark when it carries
  // one; returns what the cell adds to the side's lists. A collating mark
  // whose binding side and page turn give it no place on the fold is dropped
  // (CollattingMark cleared) rather than drawn at the sheet's corner.
  template <class Cell>
  GridCellEntries placeCell(Cell& cell, int row, int column) const {
    GridCellEntries e;
    const double lower = lowerGap(row), upper = upperGap(row);
    const double left = leftGap(column), right = rightGap(column);
    const SheetLayout& sheet = l_.sheet;
    const double w = l_.grid.CropedWidthMain, h = l_.grid.CropedHeightMain;
    cell.CropX = (sheet.StartingX + xSum(column)) + w * column;
    cell.CropY = sheet.StartingY + (ySum(row) + h * row);

    const double offset = l_.marks.FoldingMarkOffset, length = l_.marks.FoldingMarklength;
    const double foldAbove = (cell.CropY + h) + upper / 2;
    const double foldRight = (cell.CropX + w) + right / 2;
    for (int flag = 0; flag < 4; ++flag) {
      if (!cell.FoldingMarks[size_t(flag)]) continue;
      switch (flag) {
        case 0:
          e.FoldMarksH.push_back({cell.CropX - offset, cell.CropX - (offset + length), foldAbove});
          break;
        case 1: {
          const double y = (cell.CropY + h) + offset;
          e.FoldMarksV.push_back({foldRight, y, y + length});
          break;
        }
        case 2:
          e.FoldMarksH.push_back({(cell.CropX + offset) + w, ((cell.CropX + w) + offset) + length, foldAbove});
          break;
        default:
          e.FoldMarksV.push_back({foldRight, cell.CropY - offset, cell.CropY - (offset + length)});
          break;
      }
    }
    if (cell.FoldingCrossMark) e.Cross = GridFoldCross{foldRight, foldAbove};

    if (cell.CollattingMark) cell.CollattingMark = placeCollatingMark(cell, lower, upper, left, right);
    return e;
  }

 private:
  static double sum(const std::vector<double>& gaps, int upto) {
    double s = 0;
    for (int i = 0; i <= upto; ++i) s += gaps.at(size_t(i));
    return s;
  }

  // The bar lies across the fold on the binding side and steps one mark
  // length along it from signature to signature: down from the page's top
  // for an upright page, up from its bottom for one turned 180 degrees, to
  // the right for 90 and to the left for 270 degrees on a top or bottom fold.
  template <class Cell>
  bool placeCollatingMark(Cell& cell, double lower, double upper, double left, double right) const {
    // The bar is placed at the width the preference stores, 0 for an empty
    // field, as the side always has.
    const double W = l_.marks.CollatingMarkWidthField, H = l_.marks.CollatingMarkHeight;
    const double k = double(qint64(l_.SignatureNumber) - 1 + collatingOffset_);
    const double width = cell.CropedWidth, height = cell.CropedHeight;
    const int rotation = l_.collating.CollatingMarkPageRotation;
    const int side = cell.BindingSide;
    if (side == 1 || side == 3) {
      if (rotation != 0 && rotation != 1) return false;
      cell.CollatteX = side == 1 ? (cell.CropX - left / 2) - W / 2 : ((cell.CropX + right / 2) + width) - W / 2;
      if (rotation == 0) {
        cell.CollatteY = ((cell.CropY + height) - H) - k * H;
      } else {
        cell.CollatteY = cell.CropY + k * H;
      }
      cell.CollatteW = W;
      cell.CollatteH = H;
      return true;
    }
    if (side == 2 || side == 4) {
      if (rotation != 2 && rotation != 3) return false;
      cell.CollatteX = rotation == 2 ? cell.CropX + k * H : (cell.CropX + width) - (H + k * H);
      if (side == 2) {
        cell.CollatteY = ((cell.CropY + height) + upper / 2) - W / 2;
      } else {
        cell.CollatteY = (cell.CropY - lower / 2) - W / 2;
      }
      cell.CollatteW = H;
      cell.CollatteH = W;
      return true;
    }
    return false;
  }

  const SideLayout& l_;
  const std::vector<double>& hGaps_;
  const std::vector<double>& vGaps_;
  qint32 collatingOffset_ = 0;
};

}  // namespace engine
