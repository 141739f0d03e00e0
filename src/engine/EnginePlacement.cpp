// The engine's part in placing a cell's page: importing it as a template of
// the output document, closing the import when the page is drawn, the
// thumbnails the run keeps for the preview, and where the side is drawn.

#include "engine/EnginePlacement.h"

#include "base/ErrorReporting.h"
#include "engine/MyDynapdfMBS.h"
#include "engine/PageImporter.h"
#include "engine/RunLinkSources.h"
#include "engine/SideDrawing.h"

namespace engine {

SidePlacer::SidePlacer(PageImporter& importer, RunLinkSources& links, EngineMessages& sink)
    : importer_(importer), links_(links), sink_(sink) {}

qint32 SidePlacer::importPage(const PlacePDFData& cell) {
  const ImportedPage page = importer_.ImportPageAsTemplate(cell);
  if (page.blank) ++placed_.blankCells;
  if (page.handle < 0) {
    if (page.handle == pdf::codes::kOutOfMemory) placed_.outOfMemory = true;
    placed_.failed = true;
  }
  return page.handle;
}

void SidePlacer::pagePlaced(bool placed) {
  importer_.closeSource();
  if (!placed) {
    sink_.record(QStringLiteral("PDF place failed."));
    placed_.failed = true;
  }
}

QImage SidePlacer::thumbnail(qint32 linkNumber) { return links_.thumbnail(linkNumber); }

SidePlacer MyDynapdfMBS::placer() { return SidePlacer(importer_, links_, sink_); }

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
