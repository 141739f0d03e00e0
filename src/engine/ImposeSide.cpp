#include "engine/ImposeSide.h"

#include <QVector>
#include <algorithm>

#include "base/ErrorReporting.h"
#include "base/Exceptions.h"
#include "base/Log.h"
#include "engine/CellPlacement.h"
#include "engine/GapLists.h"
#include "engine/ImposeGrid.h"
#include "engine/ImpositionLimits.h"
#include "engine/MyDynapdfMBS.h"
#include "engine/RecordingSheetDevice.h"
#include "engine/SheetGeometry.h"
#include "engine/SideDrawing.h"
#include "engine/SideMarks.h"
#include "engine/SidePainting.h"
#include "services/LinkChecks.h"
#include "services/PdfQueries.h"
#include "settings/DicData.h"
#include "settings/LocalDatabaseSchema.h"

namespace engine {

namespace {

constexpr qint64 kMaxCells = kMaxCellsPerSide;

// The page numbers and angles of a side's stored cells; empty when the table
// could not be read.
QVector<CollatingCellRow> collatingRows(const JobTables& tables, bool back) {
  QVector<CollatingCellRow> rows;
  for (const QString& text : tables.cells(back)) {
    settings::DictionaryRef d = settings::DecodeDicData(text);
    if (!d) continue;
    rows.push_back({d->value(QStringLiteral("SymbolicPageNumberPopuprowtag")).toInt(),
                    d->value(QStringLiteral("PageRotationAnglePopup")).toInt()});
  }
  return rows;
}

void GetCollattingPageDetails(MyDynapdfMBS& e) {
  try {
    const JobTables& tables = e.job().tables;
    const QVector<CollatingCellRow> front = collatingRows(tables, false);
    const QVector<CollatingCellRow> back =
        e.SignaturePerFormPopup == 1 ? collatingRows(tables, true) : QVector<CollatingCellRow>();
    const CollatingPage page =
        engine::GetCollattingPageDetails(front, back, e.SignaturePerFormPopup, e.CollatingMarkPageRotation);
    e.CollatingMarkPageNumber = page.CollatingMarkPageNumber;
    e.CollatingMarkPageRotation = page.CollatingMarkPageRotation;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-005"));
  }
}

PlacementFrame placementFrame(MyDynapdfMBS& e) {
  PlacementFrame f;
  f.BindingAxis = e.BindingAxis;
  f.HorizontalScaleMaster = e.HorizontalScaleMaster;
  f.VerticalScaleMaster = e.VerticalScaleMaster;
  f.Creep.CreepValueMasterNew = e.CreepValueMasterNew;
  f.Creep.CreepMethodPopupmenu = qint32(e.job().book.Creeping);
  f.Creep.CreepEnabled = e.CreepEnabled;
  return f;
}

// The placement of one cell, the same on every target of the run.
bool PlaceSetup(MyDynapdfMBS& e, const PlacementFrame& f, PlacePDFData& cell) {
  try {
    SetPDFDatas(cell, f);
    e.DrawBleedMarks();
    SetCoOrdinates(cell, f);
    return true;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-031"));
    return false;
  }
}

// A value out of bounds fails the side with its message.
services::PrintFormLayout printForm(const BookSettings& book) {
  services::PrintFormLayout form;
  form.imposingStyle = qint32(book.Style);
  form.columns = book.HorizontalRepeat;
  form.rows = book.VerticalRepeat;
  form.signaturePerForm = qint32(book.SignaturePerForm);
  form.linksPerForm = book.LinksPerForm;
  return form;
}

bool refuseOutOfBounds(MyDynapdfMBS& e, const std::optional<LimitProblem>& problem) {
  if (!problem) return false;
  e.record(problem->message, problem->explanation);
  return true;
}

// Visits every cell of the side in walk order: rows from the bottom, columns
// from the left.
template <class Work>
void walkCells(MyDynapdfMBS& e, Work work) {
  const int rows = e.VerticalRepeat, columns = e.HorizontalRepeat;
  if (qint64(rows) * columns > qint64(e.MyDatas.size()))
    throw base::OutOfBoundsException("fewer page cells than the sheet has places");
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) work(e.MyDatas[size_t(r * columns + c)], r, c);
}

// Where the block and the paper lie on the sheet, for the marks and the pages.
MarkSheet markSheet(const MyDynapdfMBS& e) {
  MarkSheet g;
  g.StartingX = e.StartingX;
  g.StartingY = e.StartingY;
  g.TotalCropWidth = e.TotalCropWidth;
  g.TotalCropHeight = e.TotalCropHeight;
  g.PlateWidth = e.PlateWidth;
  g.PlateHeight = e.PlateHeight;
  g.MediaX = e.MediaX;
  g.MediaWidth = e.MediaWidth;
  g.MediaHeight = e.MediaHeight;
  g.MediaY = e.MediaY;
  g.PlateGripper = e.PlateGripper;
  g.OutputMethod = e.OutputMethod;
  g.PageBleed = e.PageBleed;
  return g;
}

// What the drawing reads of the side laid out on the engine.
SideView sideView(const MyDynapdfMBS& e, const RunSnapshot& job, const DataObjectListClass& folds) {
  SideView v;
  v.cells = &e.MyDatas;
  v.columns = e.HorizontalRepeat;
  v.rows = e.VerticalRepeat;
  v.HorizontalFoldingSpace = e.HorizontalFoldingSpace;
  v.VerticalFoldingSpace = e.VerticalFoldingSpace;
  v.folds = &folds;
  v.sheet = markSheet(e);
  v.CropedWidthMain = e.CropedWidthMain;
  v.CropedHeightMain = e.CropedHeightMain;
  v.ColorMode = job.marks.ColorMode;
  v.DonotUsePagePreview = job.output.DonotUsePagePreview;
  v.colorBar = job.output.DoColorBar;
  v.grayBar = job.output.DoGrayBar;
  v.LinkMissingIcon = job.artwork.LinkMissingIcon;
  v.LinkModifiedIcon = job.artwork.LinkModifiedIcon;
  return v;
}

}  // namespace

bool SetBasicValues(MyDynapdfMBS& e, ImpositionRun& run) {
  try {
    const RunSnapshot& job = e.job();
    const BookSettings& book = job.book;
    if (!e.CreateNewPDF()) return false;
    // The document's information is given once, when the document is new.
    if (e.document().HaveOpenDoc() && run.Request.opensDocument())
      services::PDFProducerText(e.document());
    e.OutputMethod = qint32(book.Method);
    e.TrimToMarginFlag = book.Method == OutputMethod::DigitalOrFilm && book.TrimOutputPDF;
    if (e.document().HaveOpenDoc())
      e.registration_ = e.document().CreateSeparationCS(QStringLiteral("All"), 2, 0, 0);
    e.MultiRepeatValueHor = std::max(book.PagerepeatHorizontal + 1, 1);
    e.MultiRepeatValueVer = std::max(book.PagerepeatVertical + 1, 1);
    e.PlateWidth = book.SignatureWidth;
    e.PlateHeight = book.SignatureHeight;
    e.MediaWidth = book.MediaWidth;
    e.MediaHeight = book.MediaHeight;
    e.PageBleed = book.PageBleed;
    const qint64 columns = qint64(book.HorizontalRepeat) * e.MultiRepeatValueHor;
    const qint64 rows = qint64(book.VerticalRepeat) * e.MultiRepeatValueVer;
    if (columns < 1 || rows < 1 || columns * rows > kMaxCells) {
      // Each count may be sound and the grid they make, with the page
      // repeats, still too large: the user must be told why the side failed.
      e.record(QStringLiteral("The sheet would have %1 x %2 page cells; a side holds at most %3.")
                   .arg(columns)
                   .arg(rows)
                   .arg(kMaxCells),
               QStringLiteral("Correct the number of pages across and down, or the page repeats, in the book "
                              "settings."));
      return false;
    }
    e.HorizontalRepeat = qint32(columns);
    e.VerticalRepeat = qint32(rows);
    if (book.Creep) e.CreepEnabled = true;

    // A side whose file cannot be written fails instead of drawing into nothing.
    if (run.Request.writesPdf() && run.Request.opensDocument() && e.document().HaveOpenDoc() &&
        !e.OpenRunOutputFile())
      return false;

    const bool back = e.request().IsBack;
    GapLoad gaps = LoadFoldingValues(job.tables, back, e.HorizontalRepeat, e.VerticalRepeat);
    if (gaps.problem) e.record(gaps.problem->message, gaps.problem->explanation);
    if (!gaps.lists) return false;
    e.HorizontalFoldingSpace = std::move(gaps.lists->HorizontalFoldingSpace);
    e.VerticalFoldingSpace = std::move(gaps.lists->VerticalFoldingSpace);
    if (!e.CreateMyDatas(e.HorizontalRepeat * e.VerticalRepeat)) return false;

    SheetInput in;
    in.OutputMethod = e.OutputMethod;
    in.ProofOutputFlag = run.Request.Proof;
    in.TrimmedOutputMode = e.TrimToMarginFlag;
    in.LayMarkCheckBox = job.marks.LayMarkCheckBox;
    if (in.LayMarkCheckBox) in.SideLayWidth = job.artwork.SideLayImageL.width();
    in.SignatureWidthField = e.PlateWidth;
    in.SignatureHeightField = e.PlateHeight;
    in.MediaWidthField = e.MediaWidth;
    in.MediaHeightField = e.MediaHeight;
    in.CropedWidthMain = e.CropedWidthMain;
    in.CropedHeightMain = e.CropedHeightMain;
    in.HorizontalRepeat = e.HorizontalRepeat;
    in.VerticalRepeat = e.VerticalRepeat;
    in.VerticalFoldingSpace = e.VerticalFoldingSpace;
    in.HorizontalFoldingSpace = e.HorizontalFoldingSpace;
    in.LeadingEdgeField = book.LeadingEdge;
    in.GripperField = book.Gripper;
    in.GripperTypePopup = qint32(book.Gripping);
    in.GripperAllowPopup = qint32(book.GripperAllowance);
    in.PlatePerfectingCenterField = book.PlatePerfectingCenter;
    in.GripperAllowCheckBox = book.GripperAllowCheck;
    in.CropMarkOffset = job.marks.CropMarkOffset;
    in.FoldingMarkOffset = job.marks.FoldingMarkOffset;
    in.PlateOffsetXField = book.PlateOffsetX;
    in.PlateOffsetYField = book.PlateOffsetY;
    in.PlateOffsetFieldPopup = qint32(book.PlateOffset);
    in.IsBackSide = back;
    in.MediaX = e.MediaX;
    in.MediaY = e.MediaY;
    const SheetLayout s = ComputeSheetLayout(in);
    if (refuseOutOfBounds(e, CheckSheetLimits(s))) return false;
    e.TotalFoldingSpaceX = s.TotalFoldingSpaceX;
    e.TotalFoldingSpaceY = s.TotalFoldingSpaceY;
    e.TotalCropWidth = s.TotalCropWidth;
    e.TotalCropHeight = s.TotalCropHeight;
    e.PlateWidth = s.PlateWidth;
    e.PlateHeight = s.PlateHeight;
    e.MediaX = s.MediaX;
    e.MediaY = s.MediaY;
    e.StartingX = s.StartingX;
    e.StartingY = s.StartingY;
    e.PlateGripper = s.PlateGripper;
    e.GrippertoTrim = s.GrippertoTrim;
    run.PlatePreviewMode = s.PlatePreviewMode;
    if (run.Request.preview()) run.SheetPreviewPicture = MakeSheetPreviewPicture(s, PreviewColors::Standard());
    e.PreviewRatio = PreviewRatio(run.SheetPreviewPicture, s.PlateWidth, s.PlateHeight);
    if (e.drawing_) {
      e.drawing_->PlateWidth = s.PlateWidth;
      e.drawing_->PlateHeight = s.PlateHeight;
      // What the engine draws into its picture it records here too: the
      // background below, the pages and the marks.
      e.drawing_->HoldsPicture = true;
      RecordingSheetDevice& d = e.drawing_->calls;
      d.setAudience(Audience::Preview);
      d.setTag(SheetTag(SheetPart::Background));
      for (const BackgroundFill& fill : SheetBackgroundFills(s, PreviewColors::Standard())) {
        d.setFillInk(Ink::rgb(fill.Color.red(), fill.Color.green(), fill.Color.blue()));
        d.rectangle(fill.Rect, Paint::Fill);
      }
      d.setState(DeviceState());
    }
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
    const BookSettings& book = job.book;
    if (refuseOutOfBounds(e, job.settingProblem)) return false;

    // Settings of the run.
    e.SignaturePerFormPopup = qint32(book.SignaturePerForm);
    if (!job.output.FontsFolder.isEmpty()) e.document().AddFontSearchPath(job.output.FontsFolder, true);
    e.BindingAxis = qint32(book.Axis);
    e.PageOrder = qint32(book.PageOrder);
    if (book.Axis != BindingAxis::Vertical) {
      e.CropedWidthMain = book.PageCropHeight;
      e.CropedHeightMain = book.PageCropWidth;
      e.HorizontalScaleMaster = book.PageScaleVertical;
      e.VerticalScaleMaster = book.PageScaleHorizontal;
    } else {
      e.CropedWidthMain = book.PageCropWidth;
      e.CropedHeightMain = book.PageCropHeight;
      e.HorizontalScaleMaster = book.PageScaleHorizontal;
      e.VerticalScaleMaster = book.PageScaleVertical;
    }
    const qint64 columns = book.HorizontalRepeat;
    const qint64 rows = book.VerticalRepeat;
    const qint64 sides = qint64(e.SignaturePerFormPopup) + 1;
    e.BindingMethod = qint32(book.Binding);
    e.PaginationStyle = qint32(book.Style);
    if (columns * rows == 1) e.PaginationStyle = 1;
    auto clampCount = [](qint64 v) { return qint32(std::clamp<qint64>(v, 0, kMaxCells * 16)); };
    // The form's links as the signature list and the link check count them,
    // from the stored style: a form the list shows is the form imposed.
    e.TotalLinksinaSignatureSet = clampCount(services::PagesPerForm(printForm(book)));
    e.TotalLinksinaSignature = qint32(e.TotalLinksinaSignatureSet / std::max<qint64>(1, sides));
    e.TotalLinksinaHalfSaddle = e.TotalLinksinaSignatureSet / 2;
    e.DonotUsePagePreview = job.output.DonotUsePagePreview;

    if (!e.LoadLinkSettings()) return false;
    if (book.Creep) {
      e.CreepEnabled = true;
      e.CreepValueMasterNew = book.CreepSingleValue;
      if (run.Request.preview() && book.ExaggeratedCreepPreview) e.CreepValueMasterNew *= 5;
    } else {
      e.CreepValueMasterNew = 0;
    }
    // Both sides' cell tables are read and decoded for this: not on every
    // preview redraw of a job that prints no collating marks.
    if (job.marks.DoCollattingMarkCheckBox) GetCollattingPageDetails(e);
    const qint64 before = qint64(e.ImposedSignatureNumber()) - 1;
    if (e.PaginationStyle == 0 && e.BindingMethod == 0)
      e.ElapsedSaddlePages = clampCount(before * e.TotalLinksinaHalfSaddle);
    else if ((e.PaginationStyle == 0 && e.BindingMethod == 1) || e.PaginationStyle == 1)
      e.ElapsedPages = clampCount(before * e.TotalLinksinaSignatureSet);

    if (run.Request.writesPdf()) e.NameOutputPDFFile();
    e.CreateBlankPDFs();
    if (!SetBasicValues(e, run) ||
        refuseOutOfBounds(e,
                          CheckLoadedLimits(e.MyDatas, e.MyLinkList ? e.MyLinkList->entries : std::vector<LinkEntry>(),
                                            e.HorizontalFoldingSpace, e.VerticalFoldingSpace, e.request().IsBack)))
      return false;

    // First walk: positions and placement of every cell.
    GridFrame g;
    g.StartingX = e.StartingX;
    g.StartingY = e.StartingY;
    g.CropedWidthMain = e.CropedWidthMain;
    g.CropedHeightMain = e.CropedHeightMain;
    g.FoldingMarkOffset = job.marks.FoldingMarkOffset;
    g.FoldingMarklength = job.marks.FoldingMarklength;
    g.CollatingMarkWidth = job.marks.CollatingMarkWidthField;
    g.CollatingMarkHeight = job.marks.CollatingMarkHeight;
    g.CollatingMarkPageRotation = e.CollatingMarkPageRotation;
    g.SignatureNumber = e.ImposedSignatureNumber();
    g.CollatingOffsetPopupMenu = job.output.CollatingOffsetPopupMenu;
    const ImposeGrid grid(g, e.HorizontalFoldingSpace, e.VerticalFoldingSpace);
    const PlacementFrame placement = placementFrame(e);
    // The geometry of the side for the marks and the preview's picking.
    const auto objects = std::make_shared<DataObjectListClass>();
    DataObjectListClass& lists = *objects;
    walkCells(e, [&](PlacePDFData& cell, int r, int c) {
      const GridCellEntries entries = grid.placeCell(cell, r, c);
      for (const GridFoldMarkH& m : entries.FoldMarksH) lists.FoldingMarksHorizontal.push_back({m.X, m.X2, m.Y});
      for (const GridFoldMarkV& m : entries.FoldMarksV) lists.FoldingMarksVertical.push_back({m.X, m.Y, m.Y2});
      if (entries.Cross) lists.FoldingCrosses.push_back({entries.Cross->X, entries.Cross->Y});
      PlaceSetup(e, placement, cell);
      lists.Cells.push_back({cell.DynamicPageNumber, r, c});
    });

    const SideTargets targets = e.targets(run);
    SideMarks marks = SideMarks::forSide(markSheet(e), job, e.request(), targets);
    marks.startSide(run.Request.opensDocument());
    DrawSide(sideView(e, job, lists), marks, targets, e);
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
