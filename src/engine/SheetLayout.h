#pragma once

// The sheet of one signature side as a plain value: the size of the imposed
// block, the size of the output page, where the paper lies on it and where
// the block starts, in sheet points (y up from the output page's lower-left
// corner, as on the PDF page), and the book's gripper and duplex rules that
// place them. SheetGeometry.h computes it.

#include <QtGlobal>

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

}  // namespace engine
