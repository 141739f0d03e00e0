#include <QDir>
#include <QtMath>
#include <cmath>

#include "EngineFixture.h"
#include "base/ErrorReporting.h"
#include "base/MessageService.h"
#include "engine/ImposeSide.h"
#include "engine/ImpositionRun.h"
#include "engine/PictureSheetDevice.h"
#include "engine/PreviewPick.h"
#include "engine/SideDrawing.h"
#include "model/SidePlan.h"
#include "model/SignatureModel.h"
#include "platform/PdfTestSupport.h"
#include "services/ItemEditCommit.h"
#include "services/LinkChecks.h"
#include "services/PdfQueries.h"

using namespace engine;
using namespace enginetest;

namespace {

// Test pages: page i carries a 30 point square at its lower-left corner in
// the gray level that names it. Pages 1 and 2 are landscape (they stand
// turned in their cells), pages 3 and 4 portrait.
constexpr int kGray[4] = {30, 80, 130, 180};
constexpr double kSizes[4][2] = {{300, 200}, {300, 200}, {200, 300}, {200, 300}};
// Cell i (bottom row first) holds page i turned by: 90, 270, 0, 180 degrees.
constexpr int kRotationChoice[4] = {2, 3, 0, 1};
constexpr int kDegrees[4] = {90, 270, 0, 180};
constexpr double kSheetHeight = 800;

struct Found {
  double x = 0, y = 0;  // centre in sheet points, y up
  int page = 0;
  int pixels = 0;
};

// The marker inside the sheet area [x0, x1] x [y0, y1] (y up) of an image
// at one pixel per point.
Found findMarker(const QImage& image, double x0, double y0, double x1, double y1) {
  Found f;
  double sx = 0, sy = 0;
  std::vector<int> grays;
  for (int py = int(kSheetHeight - y1); py < int(kSheetHeight - y0); ++py)
    for (int px = int(x0); px < int(x1); ++px) {
      const int g = qGray(image.pixel(px, py));
      if (g > 215) continue;
      sx += px + 0.5;
      sy += py + 0.5;
      grays.push_back(g);
    }
  f.pixels = int(grays.size());
  if (grays.empty()) return f;
  f.x = sx / f.pixels;
  f.y = kSheetHeight - sy / f.pixels;
  std::nth_element(grays.begin(), grays.begin() + grays.size() / 2, grays.end());
  const int median = grays[grays.size() / 2];
  for (int i = 0; i < 4; ++i)
    if (std::abs(median - kGray[i]) < 25) f.page = i + 1;
  return f;
}

struct ImposeSideFixture : EngineFixture {
  QString pages;
  QString outFolder;
  base::FakeMessageService shown;

  ImposeSideFixture() {
    support.s().CreateSettingsDictionaries();
    EXPECT_TRUE(settings::CreateJobTables(
        "FoldingSettingsHorizontal:FoldingSettingsVertical:BackFoldingSettingsHorizontal:BackFoldingSettingsVertical",
        true));
    outFolder = QDir(support.root.path()).filePath("Out");
    QDir().mkpath(outFolder);
    pages = QDir(jobFolder).filePath("pages.pdf");
    writePages();
    for (int i = 0; i < 4; ++i) {
      addLink({i + 1, "pages.pdf", pages, 0, i + 1, kSizes[i][0], kSizes[i][1],
               services::FileModificationSeconds(pages), services::kMediaBoxCode});
      // The preview shows the stored thumbnail of each page.
      EXPECT_TRUE(settings::ExecuteJobDatabase("UPDATE LinkSettings SET Thumbnail = ? WHERE LinkNumber = ?",
                                               {settings::PictureToJPEGText(renderPage(pages, i)), i + 1}));
      settings::Dictionary cell;
      cell.set("SymbolicPageNumberPopuprowtag", settings::Value(i + 1));
      cell.set("PageRotationAnglePopup", settings::Value(kRotationChoice[i]));
      cell.set("PageBindingSidePopup", settings::Value(1));  // bound on the left
      addCell(false, i + 1, cell);
    }
    gaps("FoldingSettingsHorizontal", {0, 10, 0});
    gaps("FoldingSettingsVertical", {0, 12, 0});
    settings::CloseAllDatabases();

    sig("HorizontalRepeatField", 2);
    sig("VerticalRepeatField", 2);
    sig("SignaturePerFormPopup", 0);
    sig("ImposingStylePopup", 1);
    sig("LinksPerFormField", 4);
    sig("PageCropWidthField", 200);
    sig("PageCropHeightField", 300);
    sig("PageScaleHorizontalField", 100);
    sig("PageScaleVerticalField", 100);
    sig("OutputMethodPopup", 0);
    sig("MediaWidthField", 600);
    sig("MediaHeightField", 800);
    // The layout starts at book page 5 of a saddle-stitched book of 8: links
    // 1 and 2 lie one sheet in from the outside, links 3 and 4 on the outer one.
    sig("BindingMethodPopup", 0);
    sig("RealCreepPagenumberField", 5);
    // No ink names or info line beside the block: they would pass for markers.
    support.s().GlobalPreferences->set("DonotAddSeparationCheck", settings::Value(true));
    support.s().GlobalPreferences->set("DoNotShowAppInfoCheckBox", settings::Value(true));
  }

  void sig(const char* key, const settings::Value& v) { support.s().SignatureSettings->set(key, v); }
  void gaps(const char* table, const QList<double>& values) { enginetest::writeGapTable(table, values); }
  void writePages() {
    pdf::PdfDocument doc;
    ASSERT_TRUE(doc.CreateNewPDF(pages));
    for (int i = 0; i < 4; ++i) {
      doc.Append();
      doc.SetPageWidth(kSizes[i][0]);
      doc.SetPageHeight(kSizes[i][1]);
      doc.SetColorSpace(pdf::kDeviceGray);
      doc.SetFillColor(std::uint32_t(kGray[i]));
      doc.Rectangle(5, 5, 30, 30, pdf::kPathFill);
      doc.EndPage();
    }
    ASSERT_TRUE(doc.CloseFile());
  }

  // The output side, rasterised at one pixel per point.
  QImage output() {
    ImpositionRun out = ImpositionRun::output(false);
    out.Request.folder = outFolder;
    MyDynapdfMBS engine;
    EXPECT_TRUE(enginetest::impose(engine, enginetest::withJobRequest(out)));
    return renderPage(out.Result.ownFile);
  }
  QImage preview() {
    ImpositionRun view = ImpositionRun::preview();
    MyDynapdfMBS engine;
    EXPECT_TRUE(enginetest::impose(engine, enginetest::withJobRequest(view)));
    return view.Result.picture;
  }

  // The trimmed page of cell i: the block of 412 x 610 centred on the paper.
  static QRectF cropBox(int i) {
    const int r = i / 2, c = i % 2;
    return QRectF(94 + c * 212, 95 + r * 310, 200, 300);
  }
  // Where the marker of cell i lies without creep: the turned page is
  // centred on the crop box.
  static QPointF markerCentre(int i) {
    const double dx = 20 - kSizes[i][0] / 2, dy = 20 - kSizes[i][1] / 2;
    const double a = qDegreesToRadians(double(kDegrees[i]));
    const QPointF centre = cropBox(i).center();
    return {centre.x() + std::round(dx * std::cos(a) - dy * std::sin(a)),
            centre.y() + std::round(dx * std::sin(a) + dy * std::cos(a))};
  }

  // Every cell shows its own page with the marker where `expected` says, on
  // the output page and in the preview alike.
  template <class Expected>
  void expectMarkers(Expected expected) {
    const QImage out = output();
    const QImage view = preview();
    ASSERT_EQ(out.size(), QSize(600, 800));
    ASSERT_EQ(view.size(), QSize(600, 800));
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(testing::Message() << "cell " << i + 1 << " at " << kDegrees[i] << " degrees");
      const QRectF box = cropBox(i).adjusted(-5, -5, 5, 5);
      const QPointF want = expected(i);
      for (const QImage* image : {&out, &view}) {
        SCOPED_TRACE(image == &out ? "output" : "preview");
        const Found f = findMarker(*image, box.left(), box.top(), box.right(), box.bottom());
        EXPECT_EQ(f.page, i + 1);
        EXPECT_GT(f.pixels, 700);
        EXPECT_NEAR(f.x, want.x(), image == &out ? 1.0 : 2.0);
        EXPECT_NEAR(f.y, want.y(), image == &out ? 1.0 : 2.0);
      }
    }
  }
};

}  // namespace

TEST_F(ImposeSideFixture, EachRotationPutsThePageCornerWhereTheGeometrySays) {
  expectMarkers([](int i) { return markerCentre(i); });
}

// Each page is clipped to its crop box widened by the bleed on every edge,
// on the press sheet and in the preview alike, and stays where it was.
TEST_F(ImposeSideFixture, BleedWidensTheClipButMovesNoPage) {
  for (const double bleed : {0.0, 9.0}) {
    SCOPED_TRACE(testing::Message() << "bleed " << bleed);
    sig("PageBleedField", bleed);
    for (const bool onPress : {true, false}) {
      SCOPED_TRACE(onPress ? "output" : "preview");
      ImpositionRun run = onPress ? ImpositionRun::output(false) : ImpositionRun::preview();
      run.Request.folder = outFolder;
      MyDynapdfMBS engine;
      ASSERT_TRUE(enginetest::impose(engine, enginetest::withJobRequest(run)));
      ASSERT_TRUE(run.Result.drawing);
      for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(testing::Message() << "cell " << i + 1);
        const QRectF clip = cropBox(i).adjusted(-bleed, -bleed, bleed, bleed);
        int placed = 0;
        for (const DeviceCall& call : run.Result.drawing->calls.tagged(SheetTag(SheetPart::Page, i))) {
          if (call.kind != DeviceCall::Kind::Place) continue;
          ++placed;
          ASSERT_TRUE(call.placement.clip);
          EXPECT_EQ(*call.placement.clip, clip);
        }
        EXPECT_EQ(placed, 1);
      }
    }
  }
  expectMarkers([](int i) { return markerCentre(i); });
}

TEST_F(ImposeSideFixture, MoveCreepShiftsInnerSheetsTowardsTheBinding) {
  sig("CreepCheckBox", true);
  sig("CreepSingleValueEditfield", 6);
  sig("CreepMethodPopupmenu", 1);
  expectMarkers([](int i) { return markerCentre(i) - QPointF(i < 2 ? 6 : 0, 0); });
}

TEST_F(ImposeSideFixture, ShrinkCreepNarrowsInnerSheetsFromTheBindingEdge) {
  sig("CreepCheckBox", true);
  sig("CreepSingleValueEditfield", 6);
  sig("CreepMethodPopupmenu", 0);
  expectMarkers([](int i) {
    const QPointF p = markerCentre(i);
    if (i >= 2) return p;
    const double left = cropBox(i).left();
    return QPointF(left + (p.x() - left) * (200.0 - 6) / 200, p.y());  // the left edge stays
  });
}

TEST_F(ImposeSideFixture, PreviewRecordsEachCellForPicking) {
  ImpositionRun view = ImpositionRun::preview();
  MyDynapdfMBS engine;
  ASSERT_TRUE(enginetest::impose(engine, enginetest::withJobRequest(view)));
  const DataObjectListClass& lists = *view.Result.cells;
  ASSERT_EQ(lists.Cells.size(), 4u);
  ASSERT_EQ(lists.PagePreview.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i + 1);
    const QRectF box = cropBox(i);
    EXPECT_EQ(lists.Cells[size_t(i)].PageLinkID, i + 1);
    EXPECT_EQ(lists.Cells[size_t(i)].RowNumber, i / 2);
    EXPECT_EQ(lists.Cells[size_t(i)].ColumnNumber, i % 2);
    EXPECT_EQ(lists.PagePreview[size_t(i)].X, int(box.left()));
    EXPECT_EQ(lists.PagePreview[size_t(i)].Y, int(kSheetHeight - box.bottom()));
  }
  EXPECT_EQ(lists.FoldingVertical.size(), 2u);    // one strip per column
  EXPECT_EQ(lists.FoldingHorizontal.size(), 2u);  // one per row
  EXPECT_TRUE(view.Result.picture.size() == QSize(600, 800));
  // A preview writes no document: its blank pages are gone once it is drawn,
  // while the engine lives on.
  const QDir temp(view.Request.job->output.TempFolder);
  EXPECT_TRUE(temp.entryList({"Blank*.pdf"}, QDir::Files).isEmpty());

  // The run keeps the side as drawn: each cell's calls under its tag, the
  // first naming its trimmed page, and a replay that is the preview itself.
  ASSERT_TRUE(view.Result.drawing);
  const SideDrawing& drawing = *view.Result.drawing;
  EXPECT_EQ(drawing.PlateWidth, 600);
  EXPECT_EQ(drawing.PlateHeight, 800);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i + 1);
    const std::vector<QRectF> boxes = drawing.boxes(SheetTag(SheetPart::Page, i));
    ASSERT_GE(boxes.size(), 2u);  // the pick region, the knock-out and the page
    EXPECT_EQ(boxes.front(), cropBox(i));
  }
  EXPECT_TRUE(drawing.picture(1, false) == view.Result.picture);
  const QImage twice = drawing.picture(2);
  EXPECT_EQ(twice.size(), QSize(1200, 1600));
}

// The set-up keeps what the rulers read: the distance from the gripper up to
// the block and the preview's ratio.
TEST_F(ImposeSideFixture, SheetSetUpKeepsGripperDistanceAndRatio) {
  sig("OutputMethodPopup", 1);
  sig("SignatureWidthField", 700);
  sig("SignatureHeightField", 900);
  sig("GripperTypePopup", 1);  // the block centred on the paper's centre
  sig("PlatePerfectingCenterField", 450);
  sig("LeadingEdgeField", 50);
  ImpositionRun view = ImpositionRun::preview();
  MyDynapdfMBS engine;
  ASSERT_TRUE(enginetest::impose(engine, enginetest::withJobRequest(view)));
  const double startingY = view.Result.rulers.StartingY;
  EXPECT_GT(startingY, 50);
  EXPECT_DOUBLE_EQ(view.Result.rulers.GrippertoTrim, startingY - 50);
  EXPECT_DOUBLE_EQ(view.Result.rulers.PreviewRatio, 1);
  EXPECT_EQ(view.Result.picture.size(), QSize(700, 900));
}

TEST_F(ImposeSideFixture, ASideWithoutItsGapsFailsAndTheNextSideStartsClean) {
  settings::ExecuteJobDatabase("DELETE FROM FoldingSettingsVertical WHERE ID = 3");
  settings::CloseAllDatabases();
  ImpositionRun out = ImpositionRun::output(false);
  out.Request.folder = outFolder;
  MyDynapdfMBS engine;
  EXPECT_FALSE(enginetest::impose(engine, enginetest::withJobRequest(out)));
  EXPECT_TRUE(out.Result.failed);
  EXPECT_FALSE(QFileInfo::exists(out.Result.ownFile));
  ASSERT_EQ(out.Result.messages.size(), 1);
  EXPECT_EQ(out.Result.messages[0].message, QStringLiteral("The folding gaps of the job \"Book.tfdd\" are missing."));
  EXPECT_TRUE(out.Result.messages[0].explanation.startsWith(
      QStringLiteral("Its table \"FoldingSettingsVertical\" holds 2 gaps")))
      << out.Result.messages[0].explanation.toStdString();

  // The same engine imposes the next side from a clean start.
  gaps("FoldingSettingsVertical", {});
  settings::ExecuteJobDatabase("INSERT INTO FoldingSettingsVertical (ID, FoldingType, FoldingValue) VALUES (3, -1, 0)");
  settings::CloseAllDatabases();
  ImpositionRun view = ImpositionRun::preview();
  ASSERT_TRUE(enginetest::impose(engine, enginetest::withJobRequest(view)));
  const Found f = findMarker(view.Result.picture, 89, 90, 299, 400);
  EXPECT_EQ(f.page, 1);
  EXPECT_NEAR(f.x, markerCentre(0).x(), 2.0);
}

// Counts each within bounds can still make a grid too large for a side; the
// side fails with a message, not silently.
TEST_F(ImposeSideFixture, AGridOfTooManyCellsFailsTheSideWithAMessage) {
  sig("HorizontalRepeatField", 200);
  sig("VerticalRepeatField", 100);
  ImpositionRun out = ImpositionRun::output(false);
  out.Request.folder = outFolder;
  MyDynapdfMBS engine;
  EXPECT_FALSE(enginetest::impose(engine, enginetest::withJobRequest(out)));
  EXPECT_TRUE(out.Result.failed);
  ASSERT_EQ(out.Result.messages.size(), 1);
  EXPECT_TRUE(out.Result.messages[0].message.contains(QStringLiteral("200 x 100 page cells")))
      << out.Result.messages[0].message.toStdString();
  EXPECT_FALSE(QFileInfo::exists(out.Result.ownFile));
}

// Links per form that the sides cannot share evenly (an old job, a
// pagination layout's page count): the signature list, the link check, the
// page-number range and the imposed side count the same forms, so the second
// form starts where the list says and no linked page is left out.
TEST_F(ImposeSideFixture, EveryLayerCountsTheSameLinksPerForm) {
  for (int n = 5; n <= 12; ++n)
    addLink({n, "pages.pdf", pages, 0, (n - 1) % 4 + 1, kSizes[(n - 1) % 4][0], kSizes[(n - 1) % 4][1],
             services::FileModificationSeconds(pages), services::kMediaBoxCode});
  const struct Case {
    int links, sides;
    qint64 perForm;
  } cases[] = {{5, 2, 6}, {0, 2, 2}, {7, 2, 8}, {3, 1, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.links << " links per form on " << c.sides << " side(s)");
    sig("SignaturePerFormPopup", c.sides - 1);
    sig("LinksPerFormField", c.links);
    const model::SidePlan plan = model::SidePlan::build(model::SidePlanLayout::ofJob(), 12);
    EXPECT_EQ(plan.linksPerForm, c.perForm);
    EXPECT_EQ(plan.forms, (12 + c.perForm - 1) / c.perForm);

    const services::PrintFormLayout layout = services::JobPrintFormLayout();
    const QString whole = services::LinkCountVerdict(layout, 2 * plan.linksPerForm);
    EXPECT_TRUE(whole.isEmpty()) << whole.toStdString();
    EXPECT_FALSE(services::LinkCountVerdict(layout, plan.linksPerForm + 1).isEmpty());
    EXPECT_EQ(services::RequiredPageLinks(), plan.linksPerForm);

    // The front of form 2 opens with the link after form 1's last.
    SideRequest second;
    second.SignatureNumber = 2;
    second.SideSequence = c.sides == 2 ? 3 : 2;
    const SideLayout laidOut = layOutSide(second);
    ASSERT_TRUE(laidOut.complete);
    ASSERT_FALSE(laidOut.cells.empty());
    EXPECT_EQ(laidOut.cells[0].DynamicPageNumber, plan.linksPerForm + 1);
  }
}

// A book of one column: its cells as the book settings make them, imposed.
// The bottom cell has no fold mark beside it; the one above it has.
TEST_F(ImposeSideFixture, TheBottomCellOfAOneColumnBookGetsNoFoldMark) {
  model::BookSettingsModel book;
  for (const auto& [name, value] :
       std::vector<std::pair<const char*, settings::Value>>{{"HorizontalRepeatField", 1},
                                                            {"VerticalRepeatField", 3},
                                                            {"PagerepeatHorizontalPopup", 0},
                                                            {"PagerepeatVerticalPopup", 0},
                                                            {"SignaturePerFormPopup", 0},
                                                            {"ImposingStylePopup", 0},
                                                            {"JobTypePopup", 0},
                                                            {"SingleCutCheck", false},
                                                            {"BindingAxisPopupMenu", 0},
                                                            {"PaperTurningPopupMenu", 0},
                                                            {"HorizontalFoldingGapField", 10.0},
                                                            {"VerticalFoldingGapField", 12.0},
                                                            {"PageCropHeightField", 200.0},
                                                            {"LinksPerFormField", 3}})
    book.setControl(QString::fromLatin1(name), value, value);
  book.UpdateControltoDictionary(*support.s().SignatureSettings);
  support.s().GlobalPreferences->set("DoFoldingMarkCheckBox", settings::Value(true));
  support.s().GlobalPreferences->set("FoldingMarkOffsetField", settings::Value(3.0));
  support.s().GlobalPreferences->set("FoldingMarklengthField", settings::Value(10.0));
  ASSERT_TRUE(model::RebuildSignature(book));

  const SideLayout layout = layOutSide();
  ASSERT_TRUE(layout.complete);
  ASSERT_EQ(layout.cells.size(), 3u);
  EXPECT_TRUE(layout.folds.FoldingMarksVertical.empty());
  ASSERT_EQ(layout.folds.FoldingMarksHorizontal.size(), 1u);
  // In the gap above the middle row, not below it.
  const PlacePDFData& middle = layout.cells[1];
  const PlacePDFData& top = layout.cells[2];
  const HorizontalFoldingMark& mark = layout.folds.FoldingMarksHorizontal[0];
  EXPECT_GT(mark.Y, middle.CropY + middle.CropedHeight);
  EXPECT_LT(mark.Y, top.CropY);
  EXPECT_DOUBLE_EQ(mark.X, middle.CropX - 3);  // beside the page, on the left
  EXPECT_DOUBLE_EQ(mark.X2, middle.CropX - 13);
}

// The Marks switch hides the marks from the preview the canvas draws from
// the side's recording, and from what a double click can pick there.
TEST_F(ImposeSideFixture, HiddenMarksLeaveTheRecordingAndThePickList) {
  const auto markCalls = [](const SideDrawing& drawing) {
    int n = 0;
    for (const DeviceCall& call : drawing.calls.calls())
      if (!MarkKindOf(PartOfTag(call.state.tag)).isEmpty() || PartOfTag(call.state.tag) == SheetPart::CropMark) ++n;
    return n;
  };
  for (const char* mark : {"DoCropMarkCheckBox", "DoRegisterMarkCheckBox", "DoSlugCheckBox", "LayMarkCheckBox"})
    support.s().GlobalPreferences->set(mark, settings::Value(true));
  for (bool shown : {true, false}) {
    SCOPED_TRACE(shown ? "marks shown" : "marks hidden");
    ImpositionRun view = ImpositionRun::preview();
    view.ShowMarksFlag = shown;
    MyDynapdfMBS engine;
    ASSERT_TRUE(enginetest::impose(engine, enginetest::withJobRequest(view)));
    ASSERT_TRUE(view.Result.drawing);
    const PreviewPickLists lists = PreviewPickLists::of(view.Result.drawing, view.Result.cells);
    EXPECT_EQ(markCalls(*view.Result.drawing) > 0, shown);
    EXPECT_EQ(lists.marks.empty(), !shown);
    EXPECT_EQ(lists.objects.PagePick.size(), 4u) << "the pages pick either way";
  }
}

namespace {

// A picture of what the press gets: the knock-outs and white underlays
// included, what only the screen shows left out.
class PressPicture : public PictureSheetDevice {
 public:
  using PictureSheetDevice::PictureSheetDevice;

 protected:
  bool accepts(Audience audience) const override { return audience != Audience::Preview; }
};

struct SideKind {
  const char* name;
  std::vector<std::pair<const char*, settings::Value>> book;
  bool marks;
};

}  // namespace

// Each kind of side, written to the PDF and its recording replayed on a
// picture with the pages rendered: whatever a drawing call covers is inked
// at the same place in both, to half a point, pages and marks alike.
TEST_F(ImposeSideFixture, ASidesRecordingLandsOnThePictureWhereThePressSheetHasIt) {
  const SideKind kinds[] = {
      {"plain, every rotation", {}, false},
      {"bleed", {{"PageBleedField", 9.0}}, false},
      {"creep moving the pages",
       {{"CreepCheckBox", true}, {"CreepSingleValueEditfield", 6.0}, {"CreepMethodPopupmenu", 1}},
       false},
      {"creep shrinking the pages",
       {{"CreepCheckBox", true}, {"CreepSingleValueEditfield", 6.0}, {"CreepMethodPopupmenu", 0}},
       false},
      {"marks on", {{"PageBleedField", 6.0}}, true},
  };
  constexpr int kScale = 4;
  for (const SideKind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    for (const auto& [key, value] : kind.book) sig(key, value);
    settings::Dictionary& prefs = *support.s().GlobalPreferences;
    for (const char* key : {"DoCropMarkCheckBox", "DoRegisterMarkCheckBox", "DoFoldingMarkCheckBox", "DoSlugCheckBox",
                            "DoColorBarCheckBox", "DoGrayBarCheckBox", "LayMarkCheckBox"})
      prefs.set(key, settings::Value(kind.marks));
    prefs.set("CropMarkOffsetField", settings::Value(3.0));
    prefs.set("CropMarklengthField", settings::Value(12.0));
    prefs.set("CropMarklineWidthField", settings::Value(0.5));
    prefs.set("FoldingMarklineWidthField", settings::Value(0.5));
    prefs.set("JobSluglineField", settings::Value(QStringLiteral("Replay")));

    ImpositionRun out = ImpositionRun::output(false);
    out.Request.folder = outFolder;
    MyDynapdfMBS engine;
    ASSERT_TRUE(enginetest::impose(engine, enginetest::withJobRequest(out)));
    ASSERT_TRUE(out.Result.drawing);
    const QImage press = renderPage(out.Result.ownFile, 0, kScale);
    QImage screen(press.size(), QImage::Format_ARGB32_Premultiplied);
    screen.fill(Qt::white);
    {
      PressPicture device(screen, PictureSheetDevice::sheetTransform(kSheetHeight, kScale));
      device.setRendersPages(true);
      out.Result.drawing->calls.replay(device);
    }

    const QRectF sheet(0, 0, press.width() / double(kScale), kSheetHeight);
    int compared = 0, pages = 0;
    for (const DeviceCall& call : out.Result.drawing->calls.calls()) {
      if (call.state.audience != Audience::Both || call.kind == DeviceCall::Kind::Region) continue;
      const QRectF area = call.sheetBounds().adjusted(-2, -2, 2, 2) & sheet;
      const QRectF want = inkBox(press, area, kScale);
      if (want.isEmpty()) continue;
      SCOPED_TRACE(testing::Message() << "call of kind " << int(call.kind) << ", part "
                                      << int(PartOfTag(call.state.tag)) << " at " << area.x() << ", " << area.y());
      expectRect(inkBox(screen, area, kScale), want, 0.5);
      ++compared;
      if (PartOfTag(call.state.tag) == SheetPart::Page && call.kind == DeviceCall::Kind::Place) ++pages;
    }
    EXPECT_EQ(pages, 4);
    if (kind.marks) {
      EXPECT_GT(compared, 30);
    }
  }
}

// A redraw drawn in bands at once lands on the pixels of one pass, at a
// zoom whose band edges cut through antialiased lines, hairline frames,
// texts and pages, into a new picture and over one of another zoom's side.
TEST_F(ImposeSideFixture, ARedrawInBandsIsTheRedrawInOnePass) {
  settings::Dictionary& prefs = *support.s().GlobalPreferences;
  for (const char* key : {"DoCropMarkCheckBox", "DoRegisterMarkCheckBox", "DoFoldingMarkCheckBox", "DoSlugCheckBox",
                          "DoColorBarCheckBox", "DoGrayBarCheckBox", "LayMarkCheckBox"})
    prefs.set(key, settings::Value(true));
  prefs.set("CropMarklineWidthField", settings::Value(0.25));
  prefs.set("FoldingMarklineWidthField", settings::Value(1.5));
  prefs.set("JobSluglineField", settings::Value(QStringLiteral("Bands")));
  sig("PageBleedField", 6.0);
  ImpositionRun view = ImpositionRun::preview();
  view.ShowGuidesFlag = true;
  MyDynapdfMBS engine;
  ASSERT_TRUE(enginetest::impose(engine, enginetest::withJobRequest(view)));
  ASSERT_TRUE(view.Result.drawing);
  const SideDrawing& side = *view.Result.drawing;
  ASSERT_TRUE(side.HoldsPicture);
  int kinds[5] = {};
  for (const DeviceCall& call : side.calls.calls()) ++kinds[int(call.kind)];
  ASSERT_GT(kinds[int(DeviceCall::Kind::Line)], 0);
  ASSERT_GT(kinds[int(DeviceCall::Kind::Text)], 0);
  ASSERT_GE(kinds[int(DeviceCall::Kind::Place)], 4);

  for (const double scale : {1.5, 2.37}) {
    SCOPED_TRACE(scale);
    const QSize size(int(side.PlateWidth * scale), int(side.PlateHeight * scale));
    const QTransform toPixels = PictureSheetDevice::sheetTransform(side.PlateHeight, scale, QPointF(0.3, 0.6));
    QImage one;
    side.redraw(one, size, view.Result.picture, toPixels, 1);
    ASSERT_EQ(one.size(), size);
    // The pages are rendered, not left white.
    const QRect cell = toPixels.mapRect(cropBox(0)).toAlignedRect() & one.rect();
    int inked = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
      for (int x = cell.left(); x <= cell.right(); ++x) inked += one.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_GT(inked, 100);
    for (const int bands : {2, 3, 4, 7}) {
      SCOPED_TRACE(bands);
      QImage fresh;
      double helpers = -1;
      side.redraw(fresh, size, view.Result.picture, toPixels, bands, &helpers);
      EXPECT_GT(helpers, 0) << "drawn in one pass";
      EXPECT_TRUE(fresh == one);
      // Over the picture of the side at another zoom, as the canvas draws.
      QImage over;
      side.redraw(over, size, view.Result.picture,
                  PictureSheetDevice::sheetTransform(side.PlateHeight, scale * 0.8, QPointF(40, 30)), 1);
      side.redraw(over, size, view.Result.picture, toPixels, bands);
      EXPECT_TRUE(over == one);
    }
  }
}

// A side laid out without an engine or a document: every cell placed where
// the output page puts it, with its link and the sheet around the block.
TEST_F(ImposeSideFixture, TheLayoutOfASideHoldsEveryCellPlaced) {
  const SideLayout layout = layOutSide();
  ASSERT_TRUE(layout.complete);
  EXPECT_TRUE(layout.problems.empty());
  EXPECT_DOUBLE_EQ(layout.sheet.PlateWidth, 600);
  EXPECT_DOUBLE_EQ(layout.sheet.PlateHeight, 800);
  EXPECT_DOUBLE_EQ(layout.sheet.TotalCropWidth, 412);
  EXPECT_DOUBLE_EQ(layout.sheet.TotalCropHeight, 610);
  EXPECT_EQ(layout.links.TotalLinksinaSignatureSet, 4);
  EXPECT_EQ(layout.links.TotalLinksinaJob, 4);
  ASSERT_EQ(layout.cells.size(), 4u);
  ASSERT_EQ(layout.folds.Cells.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(testing::Message() << "cell " << i + 1);
    const PlacePDFData& cell = layout.cells[size_t(i)];
    EXPECT_EQ(cell.DynamicPageNumber, i + 1);
    EXPECT_EQ(cell.PDFFile, QFileInfo(pages).absoluteFilePath());
    EXPECT_EQ(cell.PDFPagenumber, i + 1);
    EXPECT_EQ(cell.RotationAngle, kDegrees[i]);
    EXPECT_EQ(QRectF(cell.CropX, cell.CropY, cell.CropedWidth, cell.CropedHeight), cropBox(i));
    // The turned page is centred on its crop box.
    const QRectF placed = SheetRotation(cell.RotationAngle)
                              .mapRect(QRectF(cell.TemplateX, cell.TemplateY, cell.TemplateWidth, cell.TemplateHeight));
    EXPECT_NEAR(placed.center().x(), cropBox(i).center().x(), 1e-9);
    EXPECT_NEAR(placed.center().y(), cropBox(i).center().y(), 1e-9);
    EXPECT_EQ(layout.folds.Cells[size_t(i)].PageLinkID, i + 1);
  }
}

// The run reads each page cell once, with the job: its sides lay out the
// settings decoded then, never the stored text again, and a cell found
// damaged then stops the side that lays it out, saying how.
TEST_F(ImposeSideFixture, TheSidesLayOutTheCellsTheRunDecodedOnce) {
  const std::shared_ptr<const RunSnapshot> stored = snapshotOfJob();
  ASSERT_EQ(stored->tables.FrontCells.size(), 4u);
  for (const StoredCell& cell : stored->tables.FrontCells) ASSERT_TRUE(cell.settings) << cell.damage.toStdString();
  auto job = std::make_shared<RunSnapshot>(*stored);
  for (StoredCell& cell : job->tables.FrontCells) cell.text = QStringLiteral("not to be read again");
  SideLayout layout = layOutSide({}, job);
  ASSERT_TRUE(layout.complete);
  ASSERT_EQ(layout.cells.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(layout.cells[size_t(i)].RotationAngle, kDegrees[i]);
    EXPECT_EQ(layout.cells[size_t(i)].DicData, stored->tables.FrontCells[size_t(i)].settings)
        << "the side shares the settings the run decoded";
  }

  job->tables.FrontCells[1].settings.reset();
  job->tables.FrontCells[1].damage = QStringLiteral("the stored text is not Base64");
  layout = layOutSide({}, job);
  EXPECT_FALSE(layout.complete);
  ASSERT_FALSE(layout.problems.empty());
  EXPECT_EQ(layout.problems[0].message, "The page cells of this job are damaged.");
  EXPECT_EQ(layout.problems[0].explanation,
            "Page cell 2 of the front side cannot be read (the stored text is not Base64).");
}

// What stops a side comes back on the layout, said as the engine says it.
TEST_F(ImposeSideFixture, WhatStopsALayoutIsAProblemOnTheValue) {
  const struct Case {
    const char* name;
    std::function<void(RunSnapshot&)> spoil;
    bool back;
    const char* message;
    bool hasSheet;
  } cases[] = {
      {"no back cells",
       [](RunSnapshot& job) {
         job.tables.BackHorizontalGaps = std::vector<double>{0, 10, 0};
         job.tables.BackVerticalGaps = std::vector<double>{0, 12, 0};
       },
       true, "The page cells of this side are missing.", false},
      {"too many cells",
       [](RunSnapshot& job) {
         job.book.HorizontalRepeat = 200;
         job.book.VerticalRepeat = 100;
       },
       false, "The sheet would have 200 x 100 page cells; a side holds at most", false},
      {"no gap rows", [](RunSnapshot& job) { job.tables.FrontHorizontalGaps = std::vector<double>{}; }, false,
       "The folding gaps of the job", false},
  };
  const std::shared_ptr<const RunSnapshot> stored = snapshotOfJob();
  ASSERT_TRUE(layOutSide({}, stored).complete);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto job = std::make_shared<RunSnapshot>(*stored);
    c.spoil(*job);
    SideRequest side;
    side.IsBack = c.back;
    const SideLayout layout = layOutSide(side, job);
    EXPECT_FALSE(layout.complete);
    EXPECT_EQ(layout.hasSheet, c.hasSheet);
    ASSERT_FALSE(layout.problems.empty());
    EXPECT_TRUE(layout.problems[0].message.startsWith(QString::fromUtf8(c.message)))
        << layout.problems[0].message.toStdString();
  }
}

// The sides of one run read the links the run's first side arranged; a new
// snapshot of the job arranges them afresh.
TEST_F(ImposeSideFixture, TheSidesOfARunShareTheLinksItsFirstSideArranged) {
  ImpositionRun run = ImpositionRun::preview();
  MyDynapdfMBS engine;
  engine.startSide(withJobRequest(run));
  const auto layOut = [&] {
    return LayOutSide(*run.Request.job, run.Request, LayoutOptions(), engine.layoutSources()).links;
  };
  const SideLinks first = layOut();
  ASSERT_TRUE(first.list);
  EXPECT_EQ(first.entries().size(), 4u);
  const SideLinks second = layOut();
  EXPECT_EQ(second.list, first.list);
  EXPECT_EQ(second.TotalLinksinaJob, first.TotalLinksinaJob);
  // The next side starts from the new snapshot.
  engine.startSide(withJobRequest(run));
  EXPECT_NE(layOut().list, first.list);
}

// What every side of a run would find the same (the links' values, the
// other side's cells) is checked once for the run and kept with its links:
// a new snapshot of the job, the job changed, is checked afresh.
TEST_F(ImposeSideFixture, ARunChecksItsLinksOnceAndANewSnapshotAgain) {
  ImpositionRun run = ImpositionRun::preview();
  MyDynapdfMBS engine;
  engine.startSide(withJobRequest(run));
  const auto layOut = [&] {
    return LayOutSide(*run.Request.job, run.Request, LayoutOptions(), engine.layoutSources());
  };
  ASSERT_TRUE(layOut().problems.empty());
  int asked = 0;
  const auto check = [&]() -> std::optional<LimitProblem> {
    ++asked;
    return std::nullopt;
  };
  engine.layoutSources().runCheck(*run.Request.job, QStringLiteral("links"), check);
  EXPECT_EQ(asked, 0);  // the side laid out above checked them

  // A link far beyond any page: every side of the run is refused with it,
  // and once it is mended the next run of the same engine is not.
  ASSERT_TRUE(
      settings::ExecuteJobDatabase(QStringLiteral("UPDATE LinkSettings SET PageWidth = 1e9 WHERE LinkNumber = 2")));
  settings::CloseAllDatabases();
  // The next side starts from the new snapshot.
  engine.startSide(withJobRequest(run));
  for (int side = 0; side < 2; ++side) {
    const SideLayout refused = layOut();
    ASSERT_EQ(refused.problems.size(), 1u);
    EXPECT_TRUE(refused.problems[0].message.startsWith(QStringLiteral("The link of book page 2")))
        << refused.problems[0].message.toStdString();
  }
  ASSERT_TRUE(settings::ExecuteJobDatabase(QStringLiteral("UPDATE LinkSettings SET PageWidth = 100")));
  settings::CloseAllDatabases();
  // The next side starts from the new snapshot.
  engine.startSide(withJobRequest(run));
  EXPECT_TRUE(layOut().problems.empty());
  engine.layoutSources().runCheck(*run.Request.job, QStringLiteral("something else"), check);
  engine.layoutSources().runCheck(*run.Request.job, QStringLiteral("something else"), check);
  EXPECT_EQ(asked, 1);
}
