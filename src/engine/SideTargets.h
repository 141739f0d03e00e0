#pragma once

// Where a side is drawn and what placing its pages asks of the output
// document: the values the drawing of a side and its marks share.

#include <QImage>
#include <QString>
#include <functional>
#include <memory>

#include "engine/PlacePDFData.h"

namespace pdf {
class PdfDocument;
}

namespace engine {

class MarkTemplateCache;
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

}  // namespace engine
