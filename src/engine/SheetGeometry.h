#pragma once

// The sheet of one signature side (SheetLayout.h) worked out from the side's
// grid and the book: the size of the imposed block, the size of the output
// page, where the paper lies on it and where the block starts. The preview
// takes them to its pixels by its one sheet transform.

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QtGlobal>
#include <vector>

#include "engine/SheetLayout.h"

namespace engine {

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
