#pragma once

#include <vector>

namespace engine {

// Rectangles in preview coordinates (one unit per point, y down from the
// sheet's top edge).
struct PreviewRect {
  qint32 X = 0;
  qint32 Y = 0;
  qint32 W = 0;
  qint32 H = 0;
};

// Where a page cell is, for picking in the preview: entry i is the side's
// page cell i (its settings row has ID i + 1).
struct CellIdentity {
  qint32 PageLinkID = 0;  // the cell's book page number
  qint32 RowNumber = 0;
  qint32 ColumnNumber = 0;
};

// A horizontal folding mark: from (X, Y) to (X2, Y) on the sheet.
struct HorizontalFoldingMark {
  double X = 0;
  double X2 = 0;
  double Y = 0;
};

// A vertical folding mark at X: from Y to Y2 on the sheet.
struct VerticalFoldingMark {
  double X = 0;
  double Y = 0;
  double Y2 = 0;
};

// The centre of a fold crossing.
struct FoldingCross {
  double X = 0;
  double Y = 0;
};

// The geometry of the side imposed last, for the marks and the preview's
// picking. Cells are recorded in every run; frames, pick rectangles and gap
// strips only while the preview is drawn.
struct DataObjectListClass {
  std::vector<CellIdentity> Cells;
  // The trimmed page of each cell.
  std::vector<PreviewRect> PagePreview;
  // The trimmed page inset by 20 on every side.
  std::vector<PreviewRect> PagePick;
  // One strip per column across the vertical gap on its left, one per row
  // across the horizontal gap below it.
  std::vector<PreviewRect> FoldingVertical;
  std::vector<PreviewRect> FoldingHorizontal;
  std::vector<HorizontalFoldingMark> FoldingMarksHorizontal;
  std::vector<VerticalFoldingMark> FoldingMarksVertical;
  std::vector<FoldingCross> FoldingCrosses;
};

}  // namespace engine
