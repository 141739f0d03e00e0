#pragma once

// The sheet of one signature side: the size of the imposed block, the size of
// the output page, where the paper lies on it and where the block starts, in
// sheet points (y up from the output page's lower-left corner, as on the PDF
// page). The preview takes them to its pixels by its one sheet transform.

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QtGlobal>
#include <vector>

namespace engine {

enum class GripperType : qint32 { OnGripperSide = 0, OnPaperCenter = 1 };
enum class GripperAllow : qint32 { Default = 0, TrimMarksToGripperMargin = 1, TrimMarksToBottomPaperEdge = 2 };
enum class DuplexShift : qint32 { None = 0, MoveBoth = 1, MoveFrontOnly = 2, MoveBackOnly = 3, MoveBothOpposite = 4 };

struct SheetLayout {
  double TotalFoldingSpaceX = 0;
  double TotalFoldingSpaceY = 0;
  double TotalCropWidth = 0;
  double TotalCropHeight = 0;
  double PlateWidth = 0;
  double PlateHeight = 0;
  double MediaWidth = 0;
  double MediaHeight = 0;
  // The paper's and the block's lower-left corners on the plate.
  double MediaX = 0;
  double MediaY = 0;
  double StartingX = 0;
  double StartingY = 0;
  double PlateGripper = 0;
  double GrippertoTrim = 0;
  bool PlatePreviewMode = false;
  bool TrimmedOutputMode = false;
};

struct RunSnapshot;
struct SideGrid;
struct SideRequest;

// The block, page, paper and start point for the side: the grid's cells and
// gaps on the book's plate or paper, by its gripper and duplex rules and the
// marks' offsets. A proof is the paper. The grid's gap lists must hold their
// sheet edges (repeat + 1 entries); throws when they are short.
SheetLayout ComputeSheetLayout(const SideGrid& grid, const RunSnapshot& job, const SideRequest& side);

// The preview's background colours.
struct PreviewColors {
  QColor Plate;
  QColor Paper;
  QColor Margin;
  static PreviewColors Standard();
};

struct BackgroundFill {
  QRectF Rect;  // sheet points
  QColor Color;
};
// The fills of the preview picture's background, first to last.
std::vector<BackgroundFill> SheetBackgroundFills(const SheetLayout& layout, const PreviewColors& colors);

// A new preview picture of the page's size with its backgrounds painted; a
// null picture for a page without area.
QImage MakeSheetPreviewPicture(const SheetLayout& layout, const PreviewColors& colors);

// The scale of the picture to the page: its whole pixels over the page's points.
double PreviewRatio(const QImage& picture, double plateWidth, double plateHeight);

}  // namespace engine
