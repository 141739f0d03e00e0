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

struct SheetInput {
  qint32 OutputMethod = 0;  // 0 digital print or film, otherwise computer to plate
  bool ProofOutputFlag = false;
  bool TrimmedOutputMode = false;
  bool LayMarkCheckBox = false;
  double SideLayWidth = 0;         // width of the side-lay picture, pixels taken as points
  double SignatureWidthField = 0;  // the plate
  double SignatureHeightField = 0;
  double MediaWidthField = 0;  // the paper
  double MediaHeightField = 0;
  double CropedWidthMain = 0;
  double CropedHeightMain = 0;
  qint32 HorizontalRepeat = 1;
  qint32 VerticalRepeat = 1;
  std::vector<double> VerticalFoldingSpace;    // HorizontalRepeat + 1 entries
  std::vector<double> HorizontalFoldingSpace;  // VerticalRepeat + 1 entries
  double LeadingEdgeField = 0;
  double GripperField = 0;
  qint32 GripperTypePopup = 0;
  qint32 GripperAllowPopup = 0;
  double PlatePerfectingCenterField = 0;
  bool GripperAllowCheckBox = false;
  double CropMarkOffset = 0;
  double FoldingMarkOffset = 0;
  double PlateOffsetXField = 0;
  double PlateOffsetYField = 0;
  qint32 PlateOffsetFieldPopup = 0;
  bool IsBackSide = false;
  // What the engine holds before the set-up, kept where no rule sets them.
  double MediaX = 0;
  double MediaY = 0;
  double GrippertoTrim = 0;
};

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

// The block, page, paper and start point for the side. The gap lists must
// hold their sheet edges (repeat + 1 entries); throws when they are short.
SheetLayout ComputeSheetLayout(const SheetInput& in);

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
