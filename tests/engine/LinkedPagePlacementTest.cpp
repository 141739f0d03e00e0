// Linked pages through the whole imposition, measured on the rasterised
// sheet: the page box a link names, and pages that their /Rotate turns.

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include "EngineFixture.h"
#include "base/MessageService.h"
#include "engine/ImposeSide.h"
#include "engine/ImpositionRun.h"
#include "engine/SideDrawing.h"
#include "platform/MediaTestSupport.h"
#include "platform/PdfTestSupport.h"
#include "services/LinkNudge.h"
#include "services/PageRasteriser.h"
#include "services/PdfQueries.h"
#include "services/SettingsJobStoreOps.h"

using namespace engine;
using namespace enginetest;

namespace {

constexpr double kSheetWidth = 600, kSheetHeight = 800;
// Pixels per point of the rasterised sheet, so that an edge is found to a
// quarter point.
constexpr int kScale = 4;

QPDFObjectHandle rect(const QRectF& r) {
  return QPDFObjectHandle::newFromRectangle(QPDFObjectHandle::Rectangle(r.left(), r.top(), r.right(), r.bottom()));
}

// A job on a sheet of 600 x 800 whose side places `columns` x `rows` cells
// of `width` x `height`, cell i showing link i + 1, all upright; gaps of 12
// between the columns and 10 between the rows.
struct PlacementFixture : EngineFixture {
  QString source;
  QString outFolder;
  base::FakeMessageService shown;
  int columns = 1, rows = 1;
  double width = 0, height = 0;

  PlacementFixture() {
    support.s().CreateSettingsDictionaries();
    EXPECT_TRUE(settings::CreateJobTables(
        "FoldingSettingsHorizontal:FoldingSettingsVertical:BackFoldingSettingsHorizontal:BackFoldingSettingsVertical",
        true));
    settings::CloseAllDatabases();
    outFolder = QDir(support.root.path()).filePath("Out");
    QDir().mkpath(outFolder);
    source = QDir(jobFolder).filePath("pages.pdf");
    // No ink names or info line beside the block.
    support.s().GlobalPreferences->set("DonotAddSeparationCheck", settings::Value(true));
    support.s().GlobalPreferences->set("DoNotShowAppInfoCheckBox", settings::Value(true));
  }

  void sig(const char* key, const settings::Value& v) { support.s().SignatureSettings->set(key, v); }
  void gaps(const char* table, int count, double gap) {
    QList<double> values(count + 1, gap);
    values.front() = values.back() = 0;
    enginetest::writeGapTable(table, values);
    settings::CloseAllDatabases();
  }
  // Cell i is turned by the page item's rotation index turns[i] (upright
  // when absent).
  void layout(int c, int r, double w, double h, const QList<int>& turns = {}) {
    columns = c, rows = r, width = w, height = h;
    for (int i = 0; i < c * r; ++i) {
      settings::Dictionary cell;
      cell.set("SymbolicPageNumberPopuprowtag", settings::Value(i + 1));
      cell.set("PageRotationAnglePopup", settings::Value(turns.value(i, 0)));
      addCell(false, i + 1, cell);
    }
    gaps("FoldingSettingsHorizontal", r, 10);
    gaps("FoldingSettingsVertical", c, 12);
    sig("HorizontalRepeatField", c);
    sig("VerticalRepeatField", r);
    sig("SignaturePerFormPopup", 0);
    sig("ImposingStylePopup", 1);
    sig("LinksPerFormField", c * r);
    sig("PageCropWidthField", w);
    sig("PageCropHeightField", h);
    sig("PageScaleHorizontalField", 100);
    sig("PageScaleVerticalField", 100);
    sig("OutputMethodPopup", 0);
    sig("MediaWidthField", kSheetWidth);
    sig("MediaHeightField", kSheetHeight);
    sig("BindingMethodPopup", 1);
  }
  // The trimmed page of cell i (bottom row first) on the sheet: the block
  // is centred on the paper.
  QRectF cropBox(int i) const {
    const double blockW = columns * width + (columns - 1) * 12, blockH = rows * height + (rows - 1) * 10;
    const int r = i / columns, c = i % columns;
    return QRectF((kSheetWidth - blockW) / 2 + c * (width + 12), (kSheetHeight - blockH) / 2 + r * (height + 10), width,
                  height);
  }
  // Link n to page n of the source, with the size that the box of `boxCode`
  // has on that page, as the page links window stores it (unturned).
  void link(int n, int boxCode, const QSizeF& size) {
    addLink({n, "pages.pdf", source, 0, n, size.width(), size.height(), services::FileModificationSeconds(source),
             boxCode});
  }
  // The front of signature `signature`, written to a file.
  QString output(qint32 signature = 1) {
    ImpositionRun out = ImpositionRun::output(false);
    out.Request.folder = outFolder;
    out.Request.SignatureNumber = signature;
    MyDynapdfMBS engine;
    EXPECT_TRUE(enginetest::impose(engine, enginetest::withJobRequest(out)));
    EXPECT_TRUE(out.Result.messages.isEmpty()) << out.Result.messages.value(0).message.toStdString();
    return out.Result.ownFile;
  }
  QImage preview() {
    ImpositionRun view = ImpositionRun::preview();
    MyDynapdfMBS engine;
    EXPECT_TRUE(enginetest::impose(engine, enginetest::withJobRequest(view)));
    return view.Result.picture;
  }
};

// The page's five boxes, each of its own size and centred elsewhere, and a
// 40 point black square that lies inside all of them.
const QRectF kMedia(0, 0, 600, 700);
const QRectF kSquare(280, 330, 40, 40);
struct BoxCase {
  int code;
  const char* name;
  const char* key;
  QRectF box;
};
const BoxCase kBoxes[] = {
    {services::kArtBoxCode, "art", "/ArtBox", QRectF(70, 140, 400, 480)},
    {services::kBleedBoxCode, "bleed", "/BleedBox", QRectF(50, 20, 540, 640)},
    {services::kCropBoxCode, "crop", "/CropBox", QRectF(10, 35, 560, 660)},
    {services::kMediaBoxCode, "media", "/MediaBox", kMedia},
    {services::kTrimBoxCode, "trim", "/TrimBox", QRectF(85, 30, 500, 600)},
};

}  // namespace

// Each link code places the page from its own box, at that box's size and
// centred on the cell: the square keeps its size and sits where the box
// puts it.
TEST_F(PlacementFixture, EachBoxCodePlacesThePageFromThatBox) {
  {
    QPDF pdf;
    pdf.emptyPDF();
    for (int n = 0; n < 5; ++n) {
      QPDFObjectHandle page = mediatest::addPage(pdf, kMedia.width(), kMedia.height(), "0 g 280 330 40 40 re f\n");
      for (const BoxCase& b : kBoxes) page.replaceKey(b.key, rect(b.box));
    }
    mediatest::writePdf(pdf, source);
  }
  layout(1, 1, 400, 500);
  for (int n = 1; n <= 5; ++n) link(n, kBoxes[n - 1].code, kBoxes[n - 1].box.size());

  for (int n = 1; n <= 5; ++n) {
    const BoxCase& b = kBoxes[n - 1];
    SCOPED_TRACE(b.name);
    // One signature per link: the side of signature n shows link n.
    const QString file = output(n);
    EXPECT_TRUE(qpdfCheckClean(file));
    const QImage sheet = renderPage(file, 0, kScale);
    ASSERT_EQ(sheet.size(), QSize(int(kSheetWidth) * kScale, int(kSheetHeight) * kScale));
    const QRectF cell = cropBox(0);
    const QPointF at = cell.center() - b.box.center() + kSquare.topLeft();
    expectRect(grayBox(sheet, cell, 0, 128, kScale), QRectF(at, kSquare.size()), 0.5);
  }
}

// Pages of 200 x 300 as a viewer shows them, /Rotate 0, 90, 180 and 270, the
// media box away from the origin: each fills its cell upright, its 50 point
// square square and its head up.
TEST_F(PlacementFixture, ARotatedPageIsPlacedAsAViewerShowsIt) {
  constexpr int kTurns[4] = {0, 90, 180, 270};
  // In viewer coordinates from the shown page's lower-left corner: the square
  // and, above it, a gray tab that marks the head.
  const QRectF square(40, 60, 50, 50), tab(60, 120, 10, 10);
  {
    QPDF pdf;
    pdf.emptyPDF();
    for (int turn : kTurns) {
      const bool quarter = turn == 90 || turn == 270;
      const QRectF media(50, 80, quarter ? 300 : 200, quarter ? 200 : 300);
      // Where a viewer point lands in the page's own space under the turn.
      const auto toPage = [&](double u, double v) {
        const double L = media.left(), B = media.top(), R = media.right(), T = media.bottom();
        switch (turn) {
          case 90:
            return QPointF(R - v, B + u);
          case 180:
            return QPointF(R - u, T - v);
          case 270:
            return QPointF(L + v, T - u);
          default:
            return QPointF(L + u, B + v);
        }
      };
      const auto fill = [&](const QRectF& r, const char* gray) {
        const QRectF p = QRectF(toPage(r.left(), r.top()), toPage(r.right(), r.bottom())).normalized();
        return std::string(gray) + " g " + std::to_string(p.left()) + " " + std::to_string(p.top()) + " " +
               std::to_string(p.width()) + " " + std::to_string(p.height()) + " re f\n";
      };
      QPDFObjectHandle page = mediatest::addPage(pdf, 1, 1, fill(square, "0") + fill(tab, "0.6"));
      page.replaceKey("/MediaBox", rect(media));
      page.replaceKey("/Rotate", QPDFObjectHandle::newInteger(turn));
    }
    mediatest::writePdf(pdf, source);
  }
  layout(2, 2, 200, 300);
  for (int i = 0; i < 4; ++i) {
    const bool quarter = kTurns[i] == 90 || kTurns[i] == 270;
    link(i + 1, services::kMediaBoxCode, QSizeF(quarter ? 300 : 200, quarter ? 200 : 300));
    // The preview shows the stored thumbnail of each page, rendered upright.
    EXPECT_TRUE(settings::ExecuteJobDatabase("UPDATE LinkSettings SET Thumbnail = ? WHERE LinkNumber = ?",
                                             {settings::PictureToJPEGText(renderPage(source, i)), i + 1}));
    settings::CloseAllDatabases();
  }

  const QString file = output();
  const QImage out = renderPage(file, 0, kScale);
  const QImage view = preview();
  ASSERT_EQ(view.size(), QSize(int(kSheetWidth), int(kSheetHeight)));
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(testing::Message() << "/Rotate " << kTurns[i]);
    // The fixture itself: a viewer shows the square and the tab above it.
    const QImage shown = renderPage(source, i);
    ASSERT_EQ(shown.size(), QSize(200, 300));
    const QRect shownSquare = grayRegion(shown, 0, 80);
    EXPECT_EQ(shownSquare, QRect(40, 300 - 110, 50, 50));

    const QRectF cell = cropBox(i);
    const QRectF wantSquare = square.translated(cell.topLeft()), wantTab = tab.translated(cell.topLeft());
    {
      SCOPED_TRACE("output");
      expectRect(grayBox(out, cell, 0, 80, kScale), wantSquare, 0.5);
      expectRect(grayBox(out, cell, 120, 190, kScale), wantTab, 0.5);
    }
    {
      SCOPED_TRACE("preview");
      const QRectF got = grayBox(view, cell, 0, 80, 1);
      expectRect(got, wantSquare, 2);
      const QRectF aboveSquare(got.left(), got.bottom() + 3, got.width(), 20);
      EXPECT_FALSE(grayBox(view, aboveSquare, 120, 190, 1).isEmpty());
    }
  }
}

// A nudge moves the page of a cell the way the arrow key points on the
// sheet, in the output and in the preview alike, whichever way the cell is
// turned: the shift that is written is the key's move with the cell's turn
// taken out.
TEST_F(PlacementFixture, ANudgeMovesThePageTheWayTheKeyPointsInEveryTurn) {
  // Cells of 200 x 300 turned 0, 180, 90 and 270 degrees (rotation indexes
  // 0 to 3), each showing a 20 point square at the centre of its page, and a
  // gray tab nearer the page's head and right edge so that a wrong turn shows.
  {
    QPDF pdf;
    pdf.emptyPDF();
    for (int n = 0; n < 4; ++n) mediatest::addPage(pdf, 200, 300, "0 g 90 140 20 20 re f\n0.6 g 130 230 10 10 re f\n");
    mediatest::writePdf(pdf, source);
  }
  // The cells' settings are read back as the program stores them.
  services::SettingsJobStoreOps store;
  layout(2, 2, 200, 300, {0, 1, 2, 3});
  for (int i = 0; i < 4; ++i) {
    link(i + 1, services::kMediaBoxCode, QSizeF(200, 300));
    EXPECT_TRUE(settings::ExecuteJobDatabase("UPDATE LinkSettings SET Thumbnail = ? WHERE LinkNumber = ?",
                                             {settings::PictureToJPEGText(renderPage(source, i)), i + 1}));
    settings::CloseAllDatabases();
  }
  constexpr double kStep = 10;
  support.s().GlobalPreferences->set("PageNudgeField", settings::Value(kStep));

  const auto squareAt = [&](const QImage& sheet, int cell, int scale) {
    return grayBox(sheet, cropBox(cell), 0, 80, scale).center();
  };
  const QImage out0 = renderPage(output(), 0, kScale);
  const QImage view0 = preview();
  // From the square's centre to the tab's: (35, 85) on the upright page,
  // turned counter-clockwise with the cell.
  const QPointF tabFromSquare[4] = {{35, 85}, {-35, -85}, {-85, 35}, {85, -35}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(testing::Message() << "rotation index " << i);
    // Unshifted, the square sits at the cell's centre in every turn.
    EXPECT_NEAR(squareAt(out0, i, kScale).x(), cropBox(i).center().x(), 0.5);
    EXPECT_NEAR(squareAt(out0, i, kScale).y(), cropBox(i).center().y(), 0.5);
    const QPointF tab = grayBox(out0, cropBox(i), 120, 190, kScale).center() - squareAt(out0, i, kScale);
    EXPECT_NEAR(tab.x(), tabFromSquare[i].x(), 0.5);
    EXPECT_NEAR(tab.y(), tabFromSquare[i].y(), 0.5);
  }
  struct Key {
    qint32 code;
    const char* name;
    QPointF onSheet;  // points, y up
  };
  const Key keys[] = {{services::kArrowLeft, "left", {-kStep, 0}},
                      {services::kArrowRight, "right", {kStep, 0}},
                      {services::kArrowUp, "up", {0, kStep}},
                      {services::kArrowDown, "down", {0, -kStep}}};
  for (const Key& key : keys) {
    SCOPED_TRACE(key.name);
    EXPECT_TRUE(settings::ExecuteJobDatabase("UPDATE LinkSettings SET PageShiftX = 0, PageShiftY = 0"));
    settings::CloseAllDatabases();
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(services::NudgeLinkedPage(i, 0, i + 1, key.code, false));
    const QImage out = renderPage(output(), 0, kScale);
    const QImage view = preview();
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(testing::Message() << "rotation index " << i);
      const QPointF moved = squareAt(out, i, kScale) - squareAt(out0, i, kScale);
      EXPECT_NEAR(moved.x(), key.onSheet.x(), 0.5);
      EXPECT_NEAR(moved.y(), key.onSheet.y(), 0.5);
      const QPointF shown = squareAt(view, i, 1) - squareAt(view0, i, 1);
      EXPECT_NEAR(shown.x(), key.onSheet.x(), 1.5) << "preview";
      EXPECT_NEAR(shown.y(), key.onSheet.y(), 1.5) << "preview";
    }
  }
}

// The preview renders each linked page for its zoom where no thumbnail was
// stored: turned cells and a shifted page show their content where the press
// sheet puts it, and a redraw at a nearby zoom renders nothing again.
TEST_F(PlacementFixture, ThePreviewShowsEachPageWhereTheSheetPutsIt) {
  {
    QPDF pdf;
    pdf.emptyPDF();
    for (int n = 0; n < 4; ++n) mediatest::addPage(pdf, 200, 300, "0 g 30 40 50 50 re f\n0.6 g 130 230 10 10 re f\n");
    mediatest::writePdf(pdf, source);
  }
  layout(2, 2, 200, 300, {0, 1, 2, 3});
  for (int i = 0; i < 4; ++i) link(i + 1, services::kMediaBoxCode, QSizeF(200, 300));
  EXPECT_TRUE(
      settings::ExecuteJobDatabase("UPDATE LinkSettings SET PageShiftX = 7, PageShiftY = -5 WHERE LinkNumber = 2"));
  settings::CloseAllDatabases();

  const QImage out = renderPage(output(), 0, kScale);
  ImpositionRun view = ImpositionRun::preview();
  MyDynapdfMBS engine;
  ASSERT_TRUE(enginetest::impose(engine, enginetest::withJobRequest(view)));
  ASSERT_TRUE(view.Result.drawing);
  services::PagePictureCache::shared().clear();
  const QImage shown = view.Result.drawing->picture(kScale);
  ASSERT_EQ(shown.size(), out.size());
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(testing::Message() << "cell " << i);
    const QRectF cell = cropBox(i);
    const QRectF square = grayBox(out, cell, 0, 80, kScale), tab = grayBox(out, cell, 120, 190, kScale);
    ASSERT_FALSE(square.isEmpty());
    ASSERT_FALSE(tab.isEmpty());
    expectRect(grayBox(shown, cell, 0, 80, kScale), square, 0.5);
    expectRect(grayBox(shown, cell, 120, 190, kScale), tab, 0.5);
  }
  EXPECT_EQ(services::PagePictureCache::shared().renders(), 4);
  // A step of zoom within the same rendering, then one well beyond it.
  view.Result.drawing->picture(kScale * 0.9);
  EXPECT_EQ(services::PagePictureCache::shared().renders(), 4);
  view.Result.drawing->picture(kScale / 2.0);
  EXPECT_EQ(services::PagePictureCache::shared().renders(), 8);
}

// A linked file rewritten on disk after a preview, at the same size and with
// the program's caches still warm: the next preview reads it again and draws
// its new page, not the one it showed before.
TEST_F(PlacementFixture, AFileChangedAfterAPreviewIsReadAgainByTheNext) {
  auto write = [&](const char* content) {
    QPDF pdf;
    pdf.emptyPDF();
    mediatest::addPage(pdf, 200, 300, content);
    mediatest::writePdf(pdf, source);
  };
  // The same length of content: the file keeps its size.
  write("0 g 30 40 50 50 re f\n");
  layout(1, 1, 200, 300);
  link(1, services::kMediaBoxCode, QSizeF(200, 300));
  settings::CloseAllDatabases();
  const QRectF cell = cropBox(0);
  struct Shown {
    QRectF preview, press;
  };
  auto show = [&] {
    ImpositionRun view = ImpositionRun::preview();
    MyDynapdfMBS engine;
    EXPECT_TRUE(enginetest::impose(engine, enginetest::withJobRequest(view)));
    EXPECT_TRUE(view.Result.drawing);
    if (!view.Result.drawing) return Shown{};
    return Shown{grayBox(view.Result.drawing->picture(kScale), cell, 0, 80, kScale),
                 grayBox(renderPage(output(), 0, kScale), cell, 0, 80, kScale)};
  };
  const Shown before = show();
  ASSERT_FALSE(before.press.isEmpty());
  {
    SCOPED_TRACE("before the change");
    expectRect(before.preview, before.press, 0.5);
  }
  const qint64 size = QFileInfo(source).size();

  write("0 g 90 70 50 50 re f\n");
  ASSERT_EQ(QFileInfo(source).size(), size);
  // The link is brought up to date, as the links window does, so that the
  // page is not veiled as a changed one when the clock passed a second.
  EXPECT_TRUE(settings::ExecuteJobDatabase("UPDATE LinkSettings SET DateModified = ? WHERE LinkNumber = 1",
                                           {services::FileModificationSeconds(source)}));
  settings::CloseAllDatabases();
  const Shown after = show();
  ASSERT_FALSE(after.press.isEmpty());
  EXPECT_GT(std::abs(after.press.left() - before.press.left()), 30);
  expectRect(after.preview, after.press, 0.5);
}
