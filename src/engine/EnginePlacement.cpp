// The engine's part in placing a cell's page: importing it as a template of
// the output document, closing the import when the page is drawn, and the
// thumbnails the run keeps for the preview.

#include "base/ErrorReporting.h"
#include "engine/MyDynapdfMBS.h"
#include "engine/SideDrawing.h"

namespace engine {

qint32 MyDynapdfMBS::importPage(const PlacePDFData& cell) {
  const qint32 handle = ImportPageAsTemplate(cell);
  if (handle < 0) {
    if (handle == pdf::codes::kOutOfMemory) side_.outOfMemory = true;
    sideFailed_ = true;
  }
  return handle;
}

void MyDynapdfMBS::pagePlaced(bool placed) {
  doc_.CloseImportFile();
  if (!placed) {
    record(QStringLiteral("PDF place failed."));
    sideFailed_ = true;
  }
}

QImage MyDynapdfMBS::thumbnail(qint32 linkNumber) { return LoadpreviewFromDatabase(linkNumber); }

SideTargets MyDynapdfMBS::targets(const ImpositionRun& run, QImage* picture) {
  SideTargets t;
  t.pdf = run.Request.writesPdf() ? &doc_ : nullptr;
  t.RegistrationColorHandle = registration_;
  t.shareForms = run.Request.oneFile();
  t.templates = markTemplates_;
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
  t.tell = [this](const QString& message) { record(message); };
  return t;
}

}  // namespace engine
