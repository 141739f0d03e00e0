// What a printer sees of a side: pages as their producers write them, placed
// through the program's own engine with every mark drawn around them, each
// compared with the same page rendered alone, on the written sheet and in
// the preview the canvas draws.

#include <QDir>

#include "EngineFixture.h"
#include "engine/ImpositionRun.h"
#include "engine/PictureSheetDevice.h"
#include "engine/SideDrawing.h"
#include "platform/PdfTestSupport.h"
#include "services/PdfQueries.h"
#include "support/PrintedPages.h"

using namespace engine;
using namespace enginetest;

namespace {

constexpr int kColumns = 3, kRows = 2;
constexpr int kScale = 2;

struct PrintedCells : EngineFixture {
  QString pages;
  QString outFolder;
  int count = 0;

  PrintedCells() {
    support.s().CreateSettingsDictionaries();
    EXPECT_TRUE(settings::CreateJobTables(
        "FoldingSettingsHorizontal:FoldingSettingsVertical:BackFoldingSettingsHorizontal:BackFoldingSettingsVertical",
        true));
    outFolder = QDir(support.root.path()).filePath("Out");
    QDir().mkpath(outFolder);
    pages = testsupport::writeProducerPages(QDir(jobFolder).filePath("producers.pdf"));
    count = int(testsupport::producerPages().size());
    EXPECT_EQ(count, kColumns * kRows);
    for (int i = 0; i < count; ++i) {
      addLink({i + 1, "producers.pdf", pages, 0, i + 1, 200, 200, services::FileModificationSeconds(pages),
               services::kMediaBoxCode});
      settings::Dictionary cell;
      cell.set("SymbolicPageNumberPopuprowtag", settings::Value(i + 1));
      cell.set("PageRotationAnglePopup", settings::Value(0));
      cell.set("PageBindingSidePopup", settings::Value(1));
      addCell(false, i + 1, cell);
    }
    writeGapTable("FoldingSettingsHorizontal", {0, 10, 0});
    writeGapTable("FoldingSettingsVertical", {0, 12, 12, 0});
    settings::CloseAllDatabases();
    settings::Dictionary& book = *support.s().SignatureSettings;
    const std::pair<const char*, settings::Value> values[] = {
        {"HorizontalRepeatField", kColumns}, {"VerticalRepeatField", kRows},
        {"SignaturePerFormPopup", 0},        {"ImposingStylePopup", 1},
        {"LinksPerFormField", count},        {"PageCropWidthField", 200.0},
        {"PageCropHeightField", 200.0},      {"PageScaleHorizontalField", 100},
        {"PageScaleVerticalField", 100},     {"OutputMethodPopup", 0},
        {"MediaWidthField", 800.0},          {"MediaHeightField", 600.0},
        {"BindingMethodPopup", 0},
    };
    for (const auto& [key, value] : values) book.set(key, value);
    // Every mark, drawn before and after the pages in colours and widths
    // of their own.
    settings::Dictionary& prefs = *support.s().GlobalPreferences;
    for (const char* key : {"DoCropMarkCheckBox", "DoRegisterMarkCheckBox", "DoFoldingMarkCheckBox", "DoSlugCheckBox",
                            "DoColorBarCheckBox", "DoGrayBarCheckBox", "LayMarkCheckBox", "DoCollattingMarkCheckBox"})
      prefs.set(key, settings::Value(true));
    prefs.set("CropMarkOffsetField", settings::Value(3.0));
    prefs.set("CropMarklengthField", settings::Value(12.0));
    prefs.set("CropMarklineWidthField", settings::Value(2.5));
    prefs.set("FoldingMarklineWidthField", settings::Value(1.5));
    prefs.set("JobSluglineField", settings::Value(QStringLiteral("Producers")));
  }

  // The box and clip of each cell's page (from 0), as the side's drawing
  // placed them.
  static std::vector<std::pair<QRectF, QRectF>> placements(const SideDrawing& drawing, int cells) {
    std::vector<std::pair<QRectF, QRectF>> found;
    found.resize(size_t(cells));
    for (int i = 0; i < cells; ++i)
      for (const DeviceCall& call : drawing.calls.tagged(SheetTag(SheetPart::Page, i)))
        if (call.kind == DeviceCall::Kind::Place && call.placement.clip)
          found[size_t(i)] = {call.placement.box, *call.placement.clip};
    return found;
  }

  // The cell of page `index` (from 0) on `sheet` held to the page alone: no
  // pixel differs beyond the edges.
  void expectCellShowsItsPage(testsupport::Renderer renderer, const QImage& sheet, double sheetHeight,
                              const QRectF& box, const QRectF& clip, int index) {
    SCOPED_TRACE(testing::Message() << "page " << index + 1 << ", "
                                    << testsupport::producerPages()[size_t(index)].producer);
    EXPECT_EQ(box, clip) << "the page fills its cell";
    const QImage alone = testsupport::renderOnWhite(renderer, pages, index, kScale);
    ASSERT_EQ(alone.size(), QSize(200 * kScale, 200 * kScale));
    const QImage cell = testsupport::cellOf(sheet, clip, sheetHeight, kScale);
    // Two pixels in from the clip, whose edge may fall either way.
    const QRect inside = alone.rect().adjusted(2, 2, -2, -2);
    EXPECT_EQ(testsupport::differingBeyondEdges(cell.copy(inside), alone.copy(inside)), 0);
  }
};

}  // namespace

// Each cell of the written sheet shows its page as the page shows alone, in
// two renderers, and every page and mark placed finds a page's own state.
TEST_F(PrintedCells, EachCellOfTheWrittenSheetIsItsPageAlone) {
  ImpositionRun out = ImpositionRun::output(false);
  out.Request.folder = outFolder;
  MyDynapdfMBS engine;
  ASSERT_TRUE(enginetest::impose(engine, enginetest::withJobRequest(out)));
  ASSERT_TRUE(out.Result.drawing);
  const QString file = out.Result.ownFile;
  EXPECT_TRUE(qpdfCheckClean(file));
  EXPECT_TRUE(testsupport::placedInTheirOwnState(file));
  // The pages and the mark artwork: registration, fold and lay marks.
  EXPECT_GT(testsupport::formsPlaced(file).size(), size_t(count) + 4);
  const auto placed = placements(*out.Result.drawing, count);
  const double sheetHeight = out.Result.drawing->PlateHeight;
  for (const testsupport::Renderer r : {testsupport::Renderer::QtPdf, testsupport::Renderer::Poppler}) {
    SCOPED_TRACE(testsupport::rendererName(r));
    const QImage sheet = testsupport::renderOnWhite(r, file, 0, kScale);
    ASSERT_FALSE(sheet.isNull());
    for (int i = 0; i < count; ++i)
      expectCellShowsItsPage(r, sheet, sheetHeight, placed[size_t(i)].first, placed[size_t(i)].second, i);
  }
}

// The preview the canvas draws shows each cell's page as the page shows
// alone, so what is checked on screen is what goes to the press.
TEST_F(PrintedCells, ThePreviewOfEachCellIsItsPageAlone) {
  ImpositionRun view = ImpositionRun::preview();
  MyDynapdfMBS engine;
  ASSERT_TRUE(enginetest::impose(engine, enginetest::withJobRequest(view)));
  ASSERT_TRUE(view.Result.drawing);
  const SideDrawing& side = *view.Result.drawing;
  QImage picture;
  side.redraw(picture, QSize(int(side.PlateWidth * kScale), int(side.PlateHeight * kScale)), view.Result.picture,
              PictureSheetDevice::sheetTransform(side.PlateHeight, kScale), 1);
  ASSERT_FALSE(picture.isNull());
  const auto placed = placements(side, count);
  for (int i = 0; i < count; ++i)
    expectCellShowsItsPage(testsupport::Renderer::QtPdf, picture, side.PlateHeight, placed[size_t(i)].first,
                           placed[size_t(i)].second, i);
}
