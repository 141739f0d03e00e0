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
#include "engine/SideLayout.h"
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

// The values the engine's later steps read of the side, from its layout.
void takeLayout(MyDynapdfMBS& e, const SideLayout& l) {
  const SideGrid& g = l.grid;
  e.HorizontalRepeat = g.HorizontalRepeat;
  e.VerticalRepeat = g.VerticalRepeat;
  e.VerticalFoldingSpace = g.VerticalFoldingSpace;
  e.HorizontalFoldingSpace = g.HorizontalFoldingSpace;
  e.MultiRepeatValueHor = g.MultiRepeatValueHor;
  e.MultiRepeatValueVer = g.MultiRepeatValueVer;
  e.CropedWidthMain = g.CropedWidthMain;
  e.CropedHeightMain = g.CropedHeightMain;
  e.HorizontalScaleMaster = g.HorizontalScaleMaster;
  e.VerticalScaleMaster = g.VerticalScaleMaster;
  e.BindingAxis = g.BindingAxis;
  const SheetLayout& s = l.sheet;
  e.TotalFoldingSpaceX = s.TotalFoldingSpaceX;
  e.TotalFoldingSpaceY = s.TotalFoldingSpaceY;
  e.TotalCropWidth = s.TotalCropWidth;
  e.TotalCropHeight = s.TotalCropHeight;
  e.PlateWidth = s.PlateWidth;
  e.PlateHeight = s.PlateHeight;
  e.MediaWidth = s.MediaWidth;
  e.MediaHeight = s.MediaHeight;
  e.MediaX = s.MediaX;
  e.MediaY = s.MediaY;
  e.StartingX = s.StartingX;
  e.StartingY = s.StartingY;
  e.PlateGripper = s.PlateGripper;
  e.GrippertoTrim = s.GrippertoTrim;
  e.OutputMethod = l.OutputMethod;
  e.TrimToMarginFlag = s.TrimmedOutputMode;
  e.PageBleed = l.PageBleed;
  e.DonotUsePagePreview = l.DonotUsePagePreview;
  const SideLinks& k = l.links;
  e.SignaturePerFormPopup = k.SignaturePerFormPopup;
  e.BindingMethod = k.BindingMethod;
  e.PaginationStyle = k.PaginationStyle;
  e.PageOrder = k.PageOrder;
  e.TotalLinksinaSignature = k.TotalLinksinaSignature;
  e.TotalLinksinaSignatureSet = k.TotalLinksinaSignatureSet;
  e.TotalLinksinaHalfSaddle = k.TotalLinksinaHalfSaddle;
  e.TotalLinksinaJob = k.TotalLinksinaJob;
  e.ElapsedPages = k.ElapsedPages;
  e.ElapsedSaddlePages = k.ElapsedSaddlePages;
  e.CreepEnabled = l.creep.CreepEnabled;
  e.CreepValueMasterNew = l.creep.CreepValueMasterNew;
  e.CollatingMarkPageNumber = l.collating.CollatingMarkPageNumber;
  e.CollatingMarkPageRotation = l.collating.CollatingMarkPageRotation;
  e.MyDatas = l.cells;
}

// The preview picture of the sheet, with its background.
void startPreview(ImpositionRun& run, const SheetLayout& s) {
  run.PlatePreviewMode = s.PlatePreviewMode;
  if (run.Request.preview()) run.SheetPreviewPicture = MakeSheetPreviewPicture(s, PreviewColors::Standard());
}

}  // namespace

bool SetBasicValues(MyDynapdfMBS& e, ImpositionRun& run) {
  try {
    if (!e.CreateNewPDF()) return false;
    // The document's information is given once, when the document is new.
    if (e.document().HaveOpenDoc() && run.Request.opensDocument())
      services::PDFProducerText(e.document());
    if (e.document().HaveOpenDoc())
      e.registration_ = e.document().CreateSeparationCS(QStringLiteral("All"), 2, 0, 0);
    // A side whose file cannot be written fails instead of drawing into nothing.
    if (run.Request.writesPdf() && run.Request.opensDocument() && e.document().HaveOpenDoc() &&
        !e.OpenRunOutputFile())
      return false;
    return true;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-033"));
    return false;
  }
}

void NeutarliseValues(MyDynapdfMBS& e) {
  try {
    e.TotalFoldingSpaceX = e.TotalFoldingSpaceY = 0;
    e.TotalCropWidth = e.TotalCropHeight = 0;
    e.StartingX = e.StartingY = 0;
    e.PlateGripper = 0;
    e.GrippertoTrim = 0;
    e.VerticalFoldingSpace.clear();
    e.HorizontalFoldingSpace.clear();
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-030"));
  }
}

bool ImposeSide(MyDynapdfMBS& e, ImpositionRun& run) {
  // The picking lists belong to the picture this side draws anew.
  run.EditableObjectList.reset();
  run.EditableMarkList.reset();
  run.Drawing.reset();
  e.drawing_ = run.Request.KeepDrawing || run.Request.preview() ? std::make_shared<SideDrawing>() : nullptr;
  try {
    // A side of a kept engine starts clean even when the previous side ended early.
    NeutarliseValues(e);
    e.MyDatas.clear();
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
    takeLayout(e, layout);
    if (layout.complete) e.CreateBlankPDFs();
    if (layout.hasSheet) {
      startPreview(run, layout.sheet);
      e.PreviewRatio = PreviewRatio(run.SheetPreviewPicture, layout.sheet.PlateWidth, layout.sheet.PlateHeight);
    }
    if (!layout.complete) return false;

    const SideTargets targets = e.targets(run);
    SideMarks marks = SideMarks::forSide(layout, job, e.request(), targets);
    marks.startSide(run.Request.opensDocument());
    DrawSide(layout, job, marks, targets, e);
    e.MyDatas.clear();

    const QString& notes = job.output.StickynotesTexts;
    if (run.Request.writesPdf() && run.Request.FirstSide && !notes.isEmpty() && e.document().HaveOpenDoc()) {
      QString user = qEnvironmentVariable("USER");
      if (user.isEmpty()) user = qEnvironmentVariable("USERNAME");
      e.document().TextAnnot(10, e.PlateHeight - 30, 300, 150, QStringLiteral("Notes from ") + user, notes, 0,
                             true);
    }
    const bool imposed = e.FinishPage();
    run.GapMismatch =
        CheckforFrontandBackMatching(job.tables, e.SignaturePerFormPopup, e.request().IsBack, e.HorizontalRepeat,
                                     e.VerticalRepeat, e.TotalFoldingSpaceX, e.TotalFoldingSpaceY);
    NeutarliseValues(e);
    // The lists outlive the engine, which the imposition call frees after a
    // preview; the next side's set-up gives the engine new ones.
    if (imposed && run.Request.preview() && e.drawing_) {
      const auto objects = std::make_shared<DataObjectListClass>(layout.folds);
      e.drawing_->fillPickLists(*objects);
      run.EditableObjectList = objects;
      run.EditableMarkList = marks.EditableMarkList;
    }
    if (imposed) run.Drawing = e.drawing_;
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
