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

#include "engine/MarkValues.h"
#include "engine/PlacePDFData.h"
#include "engine/SheetDevice.h"

namespace pdf {
class PdfDocument;
}

namespace engine {

class MarkTemplateCache;
class SideMarks;
struct RunSnapshot;
struct SideDrawing;
struct SideLayout;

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

// Draws the side laid out in `side`: the background of its drawing, the pick
// regions and crop marks of each cell, the white safe areas, the fold marks
// and crosses, the marks around the block, the pages, the collating marks,
// the preview's gripper strip, the colour strips (as the run's output options
// in `job` ask) and the ink names. `marks` draws onto the same targets.
void DrawSide(const SideLayout& side, const RunSnapshot& job, SideMarks& marks, const SideTargets& targets,
              PagePlacer& placer);

// Places the page of `cell` (the side's cell `index`) on every target; a page
// whose file is missing or has changed shows the artwork's icon. False when
// it could not be placed on the output page.
bool PlaceImage(const PlacePDFData& cell, int index, const SideLayout& side, const MarkArtwork& artwork,
                const SideTargets& targets, PagePlacer& placer);
// The preview's frames of the cell and its page information: the screen only.
void MakeBoarder(SheetDevice& device, const PlacePDFData& cell, const SideTargets& targets);
void DrawPageinfo(SheetDevice& device, const PlacePDFData& cell, const SideLayout& side, const SideTargets& targets);
// Draws once, in sheet points, onto the targets: the output page while it is
// open, the preview picture, and the side's drawing. False when the output
// page refused a call.
bool drawOnSheet(const SideTargets& targets, double plateHeight, const std::function<void(SheetDevice&)>& draw);

}  // namespace engine
