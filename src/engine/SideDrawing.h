#pragma once

// A side as it was drawn: every call of the imposition and the marks in sheet
// points, for a preview that redraws the side at its own zoom and picks in it
// without imposing again.

#include <QImage>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <vector>

#include "engine/DataObjectListClass.h"
#include "engine/RecordingSheetDevice.h"

namespace engine {

// What a drawing call belongs to. A call's tag carries its part and, for the
// parts there are many of on a side, an index: the page cell's (walk order,
// the cell's settings row less 1) or the gap strip's.
enum class SheetPart : int {
  None = 0,
  Background,     // the plate, the paper and the margins of the preview
  Page,           // a page cell's page, its frames and its information
  PagePick,       // the part of a page cell that picks the page
  GapVertical,    // the strip across the gap left of a column
  GapHorizontal,  // the strip across the gap below a row
  CropMark,
  SafeArea,
  FoldingMark,
  CollatingMark,
  RegistrationMark,
  InfoLine,
  Slugline,
  CompanyInfo,
  Laymark,
  Gripper,
  ColorBar,
  GrayBar,
  SeparationName,
};

int SheetTag(SheetPart part, int index = 0);
// The kind a mark of this part is picked as in the preview (see
// EditableMarks.h); empty for the parts no double click edits.
QString MarkKindOf(SheetPart part);
SheetPart PartOfTag(int tag);
int IndexOfTag(int tag);

// A sheet box in the preview's whole units: one per point, y down from the
// top edge of a plate `plateHeight` high.
PreviewRect ToPreviewRect(const QRectF& box, double plateHeight);

struct SideDrawing {
  // The plate the side is drawn on, points.
  double PlateWidth = 0;
  double PlateHeight = 0;
  RecordingSheetDevice calls;
  // True when the engine's own picture of the side holds nothing that these
  // calls do not draw: a redraw then need not start from that picture.
  bool HoldsPicture = false;

  // Plays the side onto `target`, sheet points taken to its pixels by
  // `sheetToPixels` (PictureSheetDevice::sheetTransform makes one for a zoom
  // and an offset). What only the press gets is left out. With
  // `renderPages` the pages show their content rendered for that zoom;
  // without, what the imposition's own picture showed of them.
  void draw(QImage& target, const QTransform& sheetToPixels, bool renderPages = true) const;
  // The side as the preview shows it, the pages rendered for its zoom:
  // `target` made `size` large, or drawn over in place when it already is
  // and is not shared, sheet points taken to its pixels by `sheetToPixels`.
  // Unless the calls hold all of `picture` (the engine's picture of the
  // side, one pixel a point), that picture scaled to the size lies under
  // the calls, which leave out the background that would cover it: what
  // only the picture has stays.
  // A large picture is drawn in `bands` bands of rows at once, on the
  // caller's thread and kept helper threads, to the same pixels as in one
  // pass (0: as many as the picture's height and the helpers allow, 1: one
  // pass). `helperMilliseconds`, when given, is set to the processor time
  // the helpers spent on it; the caller's own is its thread's.
  void redraw(QImage& target, QSize size, const QImage& picture, const QTransform& sheetToPixels, int bands = 0,
              double* helperMilliseconds = nullptr) const;
  // The whole plate at `scale` pixels per point.
  QImage picture(double scale, bool renderPages = true) const;

  // The sheet boxes of the calls carrying `tag`, in drawing order.
  std::vector<QRectF> boxes(int tag) const;
  PreviewRect previewRect(const QRectF& box) const { return ToPreviewRect(box, PlateHeight); }
  // The page and gap pick lists of the side from its regions, in drawing
  // order; the other lists are left as they are.
  void fillPickLists(DataObjectListClass& lists) const;
};

}  // namespace engine
