#include "engine/ImposeSide.h"

#include <QVector>
#include <algorithm>

#include "base/ErrorReporting.h"
#include "base/Exceptions.h"
#include "base/Log.h"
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

bool SetBasicValues(MyDynapdfMBS& e, ImpositionRun& run) {
  try {
    e.pages().newPage();
    if (!e.output().CreateNewPDF()) return false;
    e.output().setUpPage();
    // A side whose file cannot be written fails instead of drawing into nothing.
    if (run.Request.writesPdf() && run.Request.opensDocument() && e.output().document().HaveOpenDoc() &&
        !e.output().OpenRunOutputFile())
      return false;
    return true;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-033"));
    return false;
  }
}

bool ImposeSide(MyDynapdfMBS& e, ImpositionRun& run) {
  SideResult& side = e.side().result;
  e.drawing_ = run.Request.KeepDrawing || run.Request.preview() ? std::make_shared<SideDrawing>() : nullptr;
  try {
    const RunSnapshot& job = e.side().job();
    if (refuseOutOfBounds(e, job.settingProblem)) return false;

    if (!job.output.FontsFolder.isEmpty()) e.output().document().AddFontSearchPath(job.output.FontsFolder, true);
    if (run.Request.writesPdf()) e.output().NameOutputPDFFile();
    // The output page is opened before the cells are laid out: a linked
    // page's turn is read through the document that imports it.
    if (!SetBasicValues(e, run)) return false;
    LayoutOptions how;
    how.batch = &run.Links;
    const SideLayout layout = LayOutSide(job, e.side().request(), how, e.layoutSources());
    for (const LimitProblem& problem : layout.problems) e.sink().record(problem.message, problem.explanation);
    if (layout.complete) e.pages().CreateBlankPDFs(layout);
    if (layout.hasSheet) startPreview(run, side, layout.sheet);
    if (!layout.complete) return false;

    const SideTargets targets = e.targets(run, &side.picture);
    SideMarks marks = SideMarks::forSide(layout, job, e.side().request(), targets);
    marks.startSide(run.Request.opensDocument());
    DrawSide(layout, job, marks, targets, e);

    const QString& notes = job.output.StickynotesTexts;
    if (run.Request.writesPdf() && run.Request.FirstSide && !notes.isEmpty() && e.output().document().HaveOpenDoc()) {
      QString user = qEnvironmentVariable("USER");
      if (user.isEmpty()) user = qEnvironmentVariable("USERNAME");
      e.output().document().TextAnnot(10, layout.sheet.PlateHeight - 30, 300, 150, QStringLiteral("Notes from ") + user,
                                      notes, 0, true);
    }
    const bool imposed = e.output().FinishPage(layout);
    // A preview writes no document that could still need the blank pages.
    if (!run.Request.writesPdf()) e.pages().deleteBlankFiles();
    side.gaps = CheckforFrontandBackMatching(job.tables, layout.links.SignaturePerFormPopup, e.side().request().IsBack,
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
