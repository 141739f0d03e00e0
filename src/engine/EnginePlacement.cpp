// The engine's part in placing a cell's page: importing it as a template of
// the output document, closing the import when the page is drawn, the
// thumbnails the run keeps for the preview, and where the side is drawn.

#include "base/ErrorReporting.h"
#include "engine/MyDynapdfMBS.h"
#include "engine/SideDrawing.h"

namespace engine {

qint32 MyDynapdfMBS::importPage(const PlacePDFData& cell) {
  const qint32 handle = importer_.ImportPageAsTemplate(cell);
  if (handle < 0) {
    if (handle == pdf::codes::kOutOfMemory) side_.result.outOfMemory = true;
    side_.failed = true;
  }
  return handle;
}

void MyDynapdfMBS::pagePlaced(bool placed) {
  importer_.closeSource();
  if (!placed) {
    sink_.record(QStringLiteral("PDF place failed."));
    side_.failed = true;
  }
}

QImage MyDynapdfMBS::thumbnail(qint32 linkNumber) { return links_.thumbnail(linkNumber); }

SideTargets MyDynapdfMBS::targets(const ImpositionRun& run, QImage* picture) {
  SideTargets t;
  t.pdf = run.Request.writesPdf() ? &writer_.document() : nullptr;
  t.RegistrationColorHandle = writer_.registration();
  t.shareForms = run.Request.oneFile();
  t.templates = writer_.markTemplates();
  t.previewing = run.Request.preview();
  t.preview = run.Request.preview() && picture && !picture->isNull() ? picture : nullptr;
  t.drawing = drawing_.get();
  t.showMarks = run.ShowMarksFlag;
  t.showPreview = run.ShowPreviewFlag;
  t.showPages = run.ShowPagesFlag;
  t.showGuides = run.ShowGuidesFlag;
  t.editMode = run.EditModeFlag;
  t.canvasWidth = run.PreviewCanvasWidth;
  t.canvasHeight = run.PreviewCanvasHeight;
  t.tell = [this](const QString& message) { sink_.record(message); };
  return t;
}

}  // namespace engine
