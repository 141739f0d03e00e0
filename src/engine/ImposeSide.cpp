#include "engine/ImposeSide.h"

#include <QVector>
#include <algorithm>

#include "base/ErrorReporting.h"
#include "base/Exceptions.h"
#include "base/Log.h"
#include "engine/GapLists.h"
#include "engine/ImpositionLimits.h"
#include "engine/MyDynapdfMBS.h"
#include "engine/RecordingSheetDevice.h"
#include "engine/SideDrawing.h"
#include "engine/LayOutSide.h"
#include "engine/SideMarks.h"
#include "engine/SidePainting.h"
#include "services/PdfQueries.h"

namespace engine {

namespace {

// A value out of bounds fails the side with its message.
bool refuseOutOfBounds(MyDynapdfMBS& e, const std::optional<LimitProblem>& problem) {
  if (!problem) return false;
  e.record(problem->message, problem->explanation);
  return true;
}

// The preview picture of the sheet, with its background.
void startPreview(const ImpositionRun& run, SideResult& side, const SheetLayout& s) {
  side.plateMode = s.PlatePreviewMode;
  if (run.Request.preview()) side.picture = MakeSheetPreviewPicture(s, PreviewColors::Standard());
}

}  // namespace

bool SetBasicValues(MyDynapdfMBS& e, ImpositionRun& run) {
  try {
    if (!e.CreateNewPDF()) return false;
    // The document's information is given once, when the document is new.
    if (e.document().HaveOpenDoc() && run.Request.opensDocument()) services::PDFProducerText(e.document());
    if (e.document().HaveOpenDoc()) e.registration_ = e.document().CreateSeparationCS(QStringLiteral("All"), 2, 0, 0);
    // A side whose file cannot be written fails instead of drawing into nothing.
    if (run.Request.writesPdf() && run.Request.opensDocument() && e.document().HaveOpenDoc() && !e.OpenRunOutputFile())
      return false;
    return true;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-033"));
    return false;
  }
}

bool ImposeSide(MyDynapdfMBS& e, ImpositionRun& run) {
  SideResult& side = e.side_;
  e.drawing_ = run.Request.KeepDrawing || run.Request.preview() ? std::make_shared<SideDrawing>() : nullptr;
  try {
    const RunSnapshot& job = e.job();
    if (refuseOutOfBounds(e, job.settingProblem)) return false;

    if (!job.output.FontsFolder.isEmpty()) e.document().AddFontSearchPath(job.output.FontsFolder, true);
    if (run.Request.writesPdf()) e.NameOutputPDFFile();
    // The output page is opened before the cells are laid out: a linked
    // page's turn is read through the document that imports it.
    if (!SetBasicValues(e, run)) return false;
    LayoutOptions how;
    how.batch = &run.Links;
    const SideLayout layout = LayOutSide(job, e.request(), how, e.layoutSources());
    for (const LimitProblem& problem : layout.problems) e.record(problem.message, problem.explanation);
    if (layout.complete) e.CreateBlankPDFs(layout);
    if (layout.hasSheet) startPreview(run, side, layout.sheet);
    if (!layout.complete) return false;

    const SideTargets targets = e.targets(run, &side.picture);
    SideMarks marks = SideMarks::forSide(layout, job, e.request(), targets);
    marks.startSide(run.Request.opensDocument());
    DrawSide(layout, job, marks, targets, e);

    const QString& notes = job.output.StickynotesTexts;
    if (run.Request.writesPdf() && run.Request.FirstSide && !notes.isEmpty() && e.document().HaveOpenDoc()) {
      QString user = qEnvironmentVariable("USER");
      if (user.isEmpty()) user = qEnvironmentVariable("USERNAME");
      e.document().TextAnnot(10, layout.sheet.PlateHeight - 30, 300, 150, QStringLiteral("Notes from ") + user, notes,
                             0, true);
    }
    const bool imposed = e.FinishPage(layout);
    side.gaps = CheckforFrontandBackMatching(job.tables, layout.links.SignaturePerFormPopup, e.request().IsBack,
                                             layout.grid.HorizontalRepeat, layout.grid.VerticalRepeat,
                                             layout.sheet.TotalFoldingSpaceX, layout.sheet.TotalFoldingSpaceY);
    // The lists outlive the engine, which the imposition call frees after a
    // preview; the next side's set-up gives the engine new ones.
    if (imposed && run.Request.preview() && e.drawing_) {
      const auto objects = std::make_shared<DataObjectListClass>(layout.folds);
      e.drawing_->fillPickLists(*objects);
      side.cells = objects;
      side.marks = marks.EditableMarkList;
    }
    if (imposed) side.drawing = e.drawing_;
    e.drawing_.reset();
    return imposed;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-007"));
    e.drawing_.reset();
    return false;
  }
}

// The engine's side is this core; a test engine may put steps of its own in
// its place.
bool MyDynapdfMBS::ImposeSide(ImpositionRun& run) { return engine::ImposeSide(*this, run); }

}  // namespace engine
