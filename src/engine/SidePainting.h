#pragma once

// Drawing an imposed side: the parts of the sheet that pick its pages, its
// cells' pages and the printer's marks, layer by layer in painting order,
// through the drawing device onto the side's targets (the output page, the
// preview picture, the side's recording). The side comes in laid out: every
// cell placed, the fold marks found. What only the output document can do
// (importing a page as a template) and what the run keeps from side to side
// (the links' thumbnails) is asked of a page placer.

#include <QImage>
#include <functional>
#include <memory>
#include <vector>

#include "engine/DataObjectListClass.h"
#include "engine/MarkValues.h"
#include "engine/PlacePDFData.h"
#include "engine/SheetDevice.h"

namespace pdf {
class PdfDocument;
}

namespace engine {

class MarkTemplateCache;
class SideMarks;
struct SideDrawing;

// Where a side is drawn, and how the preview shows it.
struct SideTargets {
  // The output document, when the run writes one; the side's page is drawn
  // while it is open.
  pdf::PdfDocument* pdf = nullptr;
  int RegistrationColorHandle = -1;  // the "All" separation of `pdf`
  // `pdf` takes many sheets: marks alike on each are stored once.
  bool shareForms = false;
  // The artwork's forms in `pdf`, kept while the document lives.
  std::shared_ptr<MarkTemplateCache> templates;
  // The run draws the preview, into `preview` when it has a picture (one
  // pixel a point, y down from the plate's top edge).
  bool previewing = false;
  QImage* preview = nullptr;
  // Every call of the side in sheet points, when the side is kept as a
  // drawing for the preview to redraw and pick in.
  SideDrawing* drawing = nullptr;
  // The preview's view switches.
  bool showMarks = true;
  bool showPreview = true;
  bool showPages = true;
  bool showGuides = true;
  int editMode = 0;
  // The canvas the preview is shown on; 0 until the window has told it.
  double canvasWidth = 0;
  double canvasHeight = 0;
  // Tells the user of a failure; the run shows it on the GUI thread.
  std::function<void(const QString& message)> tell;
};

// What placing a page needs beyond the drawing device: the output document's
// templates and the run's thumbnails.
class PagePlacer {
 public:
  virtual ~PagePlacer() = default;
  // The cell's page as a template of the output document; below 0 when it
  // could not be imported, which fails the side (the placer has said why).
  virtual qint32 importPage(const PlacePDFData& cell) = 0;
  // The page imported for the cell in hand is drawn; `placed` is false when
  // the output page refused a call.
  virtual void pagePlaced(bool placed) = 0;
  // The stored thumbnail of a link; a null picture for none.
  virtual QImage thumbnail(qint32 linkNumber) = 0;
};

// What drawing reads of the side's layout.
struct SideView {
  // Every cell placed, rows from the bottom, columns from the left.
  const std::vector<PlacePDFData>* cells = nullptr;
  int columns = 0;
  int rows = 0;
  std::vector<double> HorizontalFoldingSpace;  // below each row
  std::vector<double> VerticalFoldingSpace;    // left of each column
  // The fold marks and crosses the cells were placed with.
  const DataObjectListClass* folds = nullptr;
  MarkSheet sheet;
  // A page's place on the sheet, before any turn.
  double CropedWidthMain = 0;
  double CropedHeightMain = 0;
  int ColorMode = 1;  // 0 RGB, 1 CMYK, 2 gray
  // The preview shows link colours, not the stored thumbnails.
  bool DonotUsePagePreview = false;
  bool colorBar = false;
  bool grayBar = false;
  // Shown upright on a page whose file is missing or has changed.
  QImage LinkMissingIcon;
  QImage LinkModifiedIcon;
};

// Draws the side: the pick regions and crop marks of each cell, the white
// safe areas, the fold marks and crosses, the marks around the block, the
// pages, the collating marks, the preview's gripper strip, the colour strips
// and the ink names. `marks` draws onto the same targets.
void DrawSide(const SideView& side, SideMarks& marks, const SideTargets& targets, PagePlacer& placer);

// Places the page of `cell` (the side's cell `index`) on every target. False
// when it could not be placed on the output page.
bool PlaceImage(const PlacePDFData& cell, int index, const SideView& side, const SideTargets& targets,
                PagePlacer& placer);
// The preview's frames of the cell and its page information: the screen only.
void MakeBoarder(SheetDevice& device, const PlacePDFData& cell, const SideTargets& targets);
void DrawPageinfo(SheetDevice& device, const PlacePDFData& cell, const SideView& side, const SideTargets& targets);
// Draws once, in sheet points, onto the targets: the output page while it is
// open, the preview picture, and the side's drawing. False when the output
// page refused a call.
bool drawOnSheet(const SideTargets& targets, double plateHeight, const std::function<void(SheetDevice&)>& draw);

}  // namespace engine
