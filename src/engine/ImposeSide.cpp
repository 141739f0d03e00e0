#include "engine/ImposeSide.h"

#include <QVector>
#include <algorithm>

#include "base/ErrorReporting.h"
#include "base/Exceptions.h"
#include "base/Log.h"
#include "engine/EnginePlacement.h"
#include "engine/GapLists.h"
#include "engine/ImpositionLimits.h"
#include "engine/LayOutSide.h"
#include "engine/MyDynapdfMBS.h"
#include "engine/RecordingSheetDevice.h"
#include "engine/SheetGeometry.h"
#include "engine/SideDrawing.h"
#include "engine/SideMarks.h"
#include "engine/SidePainting.h"
#include "services/PdfQueries.h"

namespace engine {

namespace {

// A value out of bounds fails the side with its message.
bool refuseOutOfBounds(MyDynapdfMBS& e, const std::optional<LimitProblem>& problem) {
  if (!problem) return false;
  e.sink().record(problem->message, problem->explanation);
  return true;
}

// The preview picture of the sheet, with its background.
void startPreview(const ImpositionRun& run, SideResult& side, const SheetLayout& s) {
  side.plateMode = s.PlatePreviewMode;
  if (run.Request.preview()) side.picture = MakeSheetPreviewPicture(s, PreviewColors::Standard());
}

}  // namespace

bool SetBasicValues(MyDynapdfMBS& e, const ImpositionRun& run, const QString& ownFile) {
  try {
    e.pages().newPage();
    if (!e.output().CreateNewPDF()) return false;
    e.output().setUpPage();
    // A side whose file cannot be written fails instead of drawing into nothing.
    if (run.Request.writesPdf() && run.Request.opensDocument() && e.output().document().HaveOpenDoc() &&
        !e.output().OpenRunOutputFile(ownFile))
      return false;
    return true;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-033"));
    return false;
  }
}

namespace {

// The side drawn into `side`, placing its pages through `pages` and its
// drawing, kept for the result, into `drawing`; whether it imposed.
bool drawInto(MyDynapdfMBS& e, const ImpositionRun& run, SideResult& side, SidePlacer& pages,
              std::shared_ptr<SideDrawing>& drawing) {
  drawing = run.Request.KeepDrawing || run.Request.preview() ? std::make_shared<SideDrawing>() : nullptr;
  try {
    if (!run.Request.job) throw base::NilObjectException("a side without what the run read of the job");
    const RunSnapshot& job = *run.Request.job;
    if (refuseOutOfBounds(e, job.settingProblem)) return false;

    if (!job.output.FontsFolder.isEmpty()) e.output().document().AddFontSearchPath(job.output.FontsFolder, true);
    if (run.Request.writesPdf()) side.ownFile = e.output().NameOutputPDFFile();
    // The output page is opened before the cells are laid out: a linked
    // page's turn is read through the document that imports it.
    if (!SetBasicValues(e, run, side.ownFile)) return false;
    LayoutOptions how;
    how.batch = &run.Links;
    const SideLayout layout = LayOutSide(job, run.Request, how, e.layoutSources());
    for (const LimitProblem& problem : layout.problems) e.sink().record(problem.message, problem.explanation);
    if (layout.complete) e.pages().CreateBlankPDFs(layout, job.output.TempFolder);
    if (layout.hasSheet) startPreview(run, side, layout.sheet);
    if (!layout.complete) return false;

    const SideTargets targets = e.targets(run, &side.picture);
    SideMarks marks = SideMarks::forSide(layout, job, run.Request, targets);
    marks.startSide(run.Request.opensDocument());
    DrawSide(layout, job, marks, targets, pages);

    const QString& notes = job.output.StickynotesTexts;
    if (run.Request.writesPdf() && run.Request.FirstSide && !notes.isEmpty() && e.output().document().HaveOpenDoc()) {
      QString user = qEnvironmentVariable("USER");
      if (user.isEmpty()) user = qEnvironmentVariable("USERNAME");
      e.output().document().TextAnnot(10, layout.sheet.PlateHeight - 30, 300, 150, QStringLiteral("Notes from ") + user,
                                      notes, 0, true);
    }
    const FinishedPage finished = e.output().FinishPage(layout, side.ownFile, pages.placed().failed, side.picture);
    side.rulers = finished.rulers;
    side.infoLabels = finished.infoLabels;
    side.infoValues = finished.infoValues;
    side.stopsRun = finished.stopsRun;
    const bool imposed = finished.ok;
    // A preview writes no document that could still need the blank pages.
    if (!run.Request.writesPdf()) e.pages().deleteBlankFiles();
    side.gaps = CheckforFrontandBackMatching(job.tables, layout.links.SignaturePerFormPopup, run.Request.IsBack,
                                             layout.grid.HorizontalRepeat, layout.grid.VerticalRepeat,
                                             layout.sheet.TotalFoldingSpaceX, layout.sheet.TotalFoldingSpaceY);
    // The lists outlive the engine, which the imposition call frees after a
    // preview; the next side's set-up gives the engine new ones.
    if (imposed && run.Request.preview() && drawing) {
      const auto objects = std::make_shared<DataObjectListClass>(layout.folds);
      drawing->fillPickLists(*objects);
      side.cells = objects;
      side.marks = marks.EditableMarkList;
    }
    if (imposed) side.drawing = drawing;
    drawing.reset();
    return imposed;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-007"));
    drawing.reset();
    return false;
  }
}

}  // namespace

SideResult ImposeSide(MyDynapdfMBS& e, const ImpositionRun& run) {
  SideResult side;
  SidePlacer pages = e.placer();
  side.imposed = drawInto(e, run, side, pages, e.drawing_) && !pages.placed().failed;
  side.failed = !side.imposed;
  // What placing the pages came to, however far the side got: the cells
  // given the blank page, by the side's sequence number, and a shortage of
  // memory.
  const PlacedPages& placed = pages.placed();
  for (int i = 0; i < placed.blankCells; ++i) side.blankCells << QString::number(run.Request.SideSequence);
  side.outOfMemory = placed.outOfMemory;
  // The side's messages, each once.
  side.messages = e.sink().takeMessages();
  return side;
}

// The engine's side is this core; a test engine may put steps of its own in
// its place.
SideResult MyDynapdfMBS::ImposeSide(const ImpositionRun& run) { return engine::ImposeSide(*this, run); }

}  // namespace engine
