#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <set>

#include "platform/PdfTestSupport.h"
#include "platform/pdf/PdfDocument.h"
#include "support/PrintedPages.h"

using namespace pdf;

namespace {

// A 200 x 100 pt page whose media box starts at (50, 60), filled light gray
// with a black 20 pt square in its upper-left corner, turned by `rotate`.
QString makeMarkerPage(const QTemporaryDir& dir, int rotate) {
  const QString plain = dir.filePath(QStringLiteral("marker-plain-%1.pdf").arg(rotate));
  const QString turned = dir.filePath(QStringLiteral("marker-%1.pdf").arg(rotate));
  PdfDocument doc;
  EXPECT_TRUE(doc.CreateNewPDF(plain));
  EXPECT_TRUE(doc.Append());
  EXPECT_TRUE(doc.SetBBox(kMediaBox, 50, 60, 250, 160));
  doc.SetFillColor(204);
  doc.Rectangle(50, 60, 200, 100, kPathFill);
  doc.SetFillColor(0);
  doc.Rectangle(50, 140, 20, 20, kPathFill);
  EXPECT_TRUE(doc.CloseFile());
  editPdf(plain, turned, [rotate](QPDF& q) {
    QPDFObjectHandle page = q.getAllPages().front();
    page.replaceKey("/Rotate", QPDFObjectHandle::newInteger(rotate));
  });
  return turned;
}

bool near(const QRect& r, const QRectF& expected) {
  const double tol = 2;
  return std::abs(r.left() - expected.left()) <= tol && std::abs(r.top() - expected.top()) <= tol &&
         std::abs(r.right() + 1 - expected.right()) <= tol && std::abs(r.bottom() + 1 - expected.bottom()) <= tol;
}

// Pixel rectangle (y down) of a rectangle in PDF points (y up) on a sheet.
QRectF toPixels(double x, double y, double w, double h, double sheetHeight) {
  return QRectF(x, sheetHeight - y - h, w, h);
}

// A document written to a file in a folder of its own, its errors logged.
class PlacementTest : public testing::Test {
 protected:
  // Starts the document on the file `name` of the folder.
  void start(const char* name) {
    out = dir.filePath(QString::fromLatin1(name));
    ASSERT_TRUE(doc.CreateNewPDF(out));
  }
  // Ends the document: written, with no error reported, and sound to qpdf.
  void closeClean() {
    ASSERT_TRUE(doc.CloseFile());
    EXPECT_TRUE(log.errors.empty()) << log.text().toStdString();
    EXPECT_TRUE(qpdfCheckClean(out));
  }

  QTemporaryDir dir;
  QString out;
  PdfDocument doc;
  ErrorLog log{doc};
};

using PdfPlacementClip = PlacementTest;
using PdfPlacementEdit = PlacementTest;
using PdfSharedForm = PlacementTest;

}  // namespace

struct RotationCase {
  int rotate;
  // Where the marker lands in the placed area, as offsets from its lower-left
  // corner (the displayed page is w x h).
  double markerX, markerY;
};

class PdfPlacement : public PlacementTest, public testing::WithParamInterface<RotationCase> {};

// The template shows the page as a viewer displays it: turned by /Rotate,
// with its media box origin wherever the file puts it.
TEST_P(PdfPlacement, TurnedPageLandsWhereTheViewerShowsIt) {
  const RotationCase c = GetParam();
  const QString source = makeMarkerPage(dir, c.rotate);
  const bool sideways = c.rotate == 90 || c.rotate == 270;
  const double w = sideways ? 100 : 200, h = sideways ? 200 : 100;

  ASSERT_NO_FATAL_FAILURE(start("placed.pdf"));
  ASSERT_TRUE(doc.Append());
  ASSERT_TRUE(doc.SetPageWidth(400));
  ASSERT_TRUE(doc.SetPageHeight(400));
  ASSERT_GE(doc.OpenImportFile(source, 0, QString()), 0);
  EXPECT_EQ(doc.GetInRotate(1), c.rotate);
  EXPECT_EQ(doc.GetInRotate(2), 0);  // no such page
  const int handle = doc.ImportPage(1);
  ASSERT_GE(handle, 0) << log.text().toStdString();
  EXPECT_DOUBLE_EQ(doc.GetTemplWidth(handle), w);
  EXPECT_DOUBLE_EQ(doc.GetTemplHeight(handle), h);
  ASSERT_TRUE(doc.PlaceTemplateEx(handle, 100, 150, 0, 0));
  ASSERT_NO_FATAL_FAILURE(closeClean());

  const QImage image = renderPage(out);
  ASSERT_FALSE(image.isNull());
  EXPECT_TRUE(near(grayRegion(image, 150, 230), toPixels(100, 150, w, h, 400)));
  EXPECT_TRUE(near(grayRegion(image, 0, 60), toPixels(100 + c.markerX, 150 + c.markerY, 20, 20, 400)))
      << "marker at " << grayRegion(image, 0, 60).x() << "," << grayRegion(image, 0, 60).y();
}

INSTANTIATE_TEST_SUITE_P(Rotations, PdfPlacement,
                         testing::Values(RotationCase{0, 0, 80}, RotationCase{90, 80, 180}, RotationCase{180, 180, 0},
                                         RotationCase{270, 0, 0}),
                         [](const testing::TestParamInfo<RotationCase>& info) {
                           return "Rotate" + std::to_string(info.param.rotate);
                         });

// The imposition's own sequence: clip to the visible area, turn the
// coordinates 90 degrees about the sheet origin and place the page scaled.
// Only the clipped part shows, and the marker follows the turn.
TEST_F(PdfPlacementClip, TurnedScaledAndClippedPlacement) {
  const QString source = makeMarkerPage(dir, 0);
  ASSERT_NO_FATAL_FAILURE(start("clipped.pdf"));
  ASSERT_TRUE(doc.Append());
  doc.SetPageWidth(400);
  doc.SetPageHeight(400);
  ASSERT_GE(doc.OpenImportFile(source, 0, QString()), 0);
  const int handle = doc.ImportPage(1);
  ASSERT_GE(handle, 0);
  // Scaled 1.5: 300 x 150 in the turned system, so 150 wide and 300 high on
  // the sheet, at x 100..250, y 50..350. The clip keeps y 50..200 only.
  const double w = 300, h = 150;
  ASSERT_TRUE(doc.Rectangle(100, 50, 150, 150, kPathNoPaint));
  ASSERT_TRUE(doc.SaveGraphicState());
  ASSERT_TRUE(doc.ClipPath(kClipNonZero, kPathNoPaint));
  ASSERT_TRUE(doc.RotateCoords(90, 0, 0));
  ASSERT_TRUE(doc.PlaceTemplateEx(handle, 50, -(100 + h), w, h));
  ASSERT_TRUE(doc.RestoreGraphicState());
  ASSERT_TRUE(doc.ClosePath(kPathNoPaint));
  ASSERT_NO_FATAL_FAILURE(closeClean());

  const QImage image = renderPage(out);
  EXPECT_TRUE(near(grayRegion(image, 150, 230), toPixels(100, 50, 150, 150, 400)));
  // The page's upper-left corner turns to the lower-left of the placed area.
  EXPECT_TRUE(near(grayRegion(image, 0, 60), toPixels(100, 50, 30, 30, 400)));
}

// Import from a page box: the template is that box, not the media box, and a
// box the page lacks is an error rather than a silent substitute.
TEST(PdfPlacementBoxes, TemplateFromChosenBoxAndMissingBoxFails) {
  QTemporaryDir dir;
  const QString src = dir.filePath("trimmed.pdf");
  {
    PdfDocument doc;
    ASSERT_TRUE(doc.CreateNewPDF(src));
    doc.Append();
    doc.SetBBox(kMediaBox, 0, 0, 300, 300);
    doc.SetBBox(kTrimBox, 50, 50, 250, 200);
    ASSERT_TRUE(doc.CloseFile());
  }
  PdfDocument doc;
  ErrorLog log(doc);
  ASSERT_TRUE(doc.CreateNewPDF());
  ASSERT_GE(doc.OpenImportFile(src, 0, QString()), 0);
  const int trim = doc.ImportPage(1, kTrimBox);
  ASSERT_GE(trim, 0);
  EXPECT_DOUBLE_EQ(doc.GetTemplWidth(trim), 200);
  EXPECT_DOUBLE_EQ(doc.GetTemplHeight(trim), 150);
  EXPECT_LT(doc.ImportPage(1, kBleedBox), 0);
  EXPECT_TRUE(log.has(ErrorKind::Value));
}

// Drawing onto a page that already has content (a page appended from a file)
// keeps that content as it was, whatever transformation it leaves behind,
// and draws in the page's own coordinates.
TEST_F(PdfPlacementEdit, DrawingOnAnExistingPageKeepsItsContent) {
  const QString plain = makeMarkerPage(dir, 0);
  // Content that ends with the coordinate system moved and scaled.
  const QString skewed = dir.filePath("skewed.pdf");
  editPdf(plain, skewed, [](QPDF& q) {
    QPDFObjectHandle page = q.getAllPages().front();
    QPDFPageObjectHelper(page).addPageContents(q.newStream(std::string("0.5 0 0 0.5 100 100 cm\n")), false);
  });
  ASSERT_NO_FATAL_FAILURE(start("edited.pdf"));
  ASSERT_GE(doc.OpenImportFile(skewed, 0, QString()), 0);
  ASSERT_EQ(doc.ImportPDFFile(1, 1.0, 1.0), 1);
  ASSERT_TRUE(doc.EditPage(1));
  doc.SetFillColor(0);
  doc.Rectangle(230, 60, 20, 20, kPathFill);  // lower-right corner of the media box
  ASSERT_TRUE(doc.EndPage());
  ASSERT_NO_FATAL_FAILURE(closeClean());
  const QImage image = renderPage(out);
  ASSERT_EQ(image.size(), QSize(200, 100));
  // Both squares: the page's own at the upper left, ours at the lower right.
  EXPECT_TRUE(near(grayRegion(image, 0, 60), QRectF(0, 0, 200, 100)));
  EXPECT_LT(qGray(image.pixel(190, 90)), 60);
  EXPECT_LT(qGray(image.pixel(10, 10)), 60);
  EXPECT_GT(qGray(image.pixel(100, 50)), 150);
}

// Top-down coordinates measure y from the top edge of the page.
TEST_F(PdfPlacementEdit, TopDownCoordinates) {
  ASSERT_NO_FATAL_FAILURE(start("topdown.pdf"));
  doc.Append();
  doc.SetPageWidth(200);
  doc.SetPageHeight(100);
  ASSERT_TRUE(doc.SetPageCoords(1));
  doc.SetFillColor(0);
  doc.Rectangle(10, 5, 30, 20, kPathFill);
  ASSERT_TRUE(doc.CloseFile());
  EXPECT_TRUE(near(grayRegion(renderPage(out), 0, 60), QRectF(10, 5, 30, 20)));
}

// Appending pages at a scale draws each page scaled onto a page of the
// scaled size.
TEST_F(PdfPlacementEdit, ScaledPageImport) {
  const QString source = makeMarkerPage(dir, 90);
  ASSERT_NO_FATAL_FAILURE(start("scaled.pdf"));
  ASSERT_GE(doc.OpenImportFile(source, 0, QString()), 0);
  ASSERT_EQ(doc.ImportPDFFile(1, 0.5, 0.5), 1);
  EXPECT_EQ(doc.GetPage(1)->BBox(kMediaBox), (PdfRect{0, 0, 50, 100}));
  ASSERT_TRUE(doc.CloseFile());
  EXPECT_TRUE(log.errors.empty()) << log.text().toStdString();
  // Turned page: the marker is at the upper right, 10 points square.
  EXPECT_TRUE(near(grayRegion(renderPage(out), 0, 60), QRectF(40, 0, 10, 10)));
}

// A shared form is stored once however many pages draw it, paints in its own
// colour whatever the page placing it has set (the first page places it
// before setting any), and leaves the page's state as it was.
TEST_F(PdfSharedForm, StoredOnceAndPaintedInItsOwnColoursOnEveryPage) {
  ASSERT_NO_FATAL_FAILURE(start("shared.pdf"));
  const std::uint32_t blue = 0xFF0000, green = 0x00FF00;
  auto fill = [this](std::uint32_t rgb, double x, double y) {
    doc.SetFillColorSpace(kDeviceRGB);
    doc.SetFillColor(rgb);
    doc.Rectangle(x, y, 50, 50, kPathFill);
  };
  // In black, the colour a page starts with.
  int handle = -1;
  auto form = [&](double x, double y) {
    ASSERT_TRUE(doc.BeginSharedForm());
    doc.SetFillColorSpace(kDeviceGray);
    doc.SetFillColor(0);
    doc.Rectangle(x, y, 50, 50, kPathFill);
    ASSERT_TRUE(doc.EndSharedForm(&handle));
  };
  auto page = [this] {
    ASSERT_TRUE(doc.Append());
    doc.SetPageWidth(200);
    doc.SetPageHeight(100);
  };
  page();
  form(100, 0);
  const int first = handle;
  fill(blue, 0, 0);
  page();
  fill(green, 0, 0);
  form(100, 0);
  fill(green, 50, 50);  // green again after the form: nothing to set, still green
  page();
  ASSERT_TRUE(doc.BeginSharedForm());
  ASSERT_TRUE(doc.EndSharedForm(&handle));  // an empty form places nothing
  EXPECT_EQ(handle, -1);
  form(150, 50);
  EXPECT_NE(handle, first);
  fill(green, 0, 0);
  ASSERT_TRUE(doc.PlaceSharedForm(first));  // the first form again, by its handle
  EXPECT_EQ(doc.SharedFormCount(), 2);
  ASSERT_TRUE(doc.CloseFile());
  EXPECT_TRUE(log.errors.empty()) << log.text().toStdString();
  QString check;
  EXPECT_TRUE(qpdfCheckClean(out, &check)) << check.toStdString();

  QPDF q;
  q.processFile(QFile::encodeName(out).constData());
  const std::vector<QPDFObjectHandle> pages = q.getAllPages();
  ASSERT_EQ(pages.size(), 3u);
  auto formOf = [](QPDFObjectHandle p) {
    std::set<QPDFObjGen> forms;
    for (const auto& [name, x] : QPDFPageObjectHelper(p).getAttribute("/Resources", false).getKey("/XObject").ditems())
      forms.insert(x.getObjGen());
    return forms;
  };
  EXPECT_EQ(formOf(pages[0]), formOf(pages[1]));
  EXPECT_EQ(formOf(pages[2]).size(), 2u);

  auto colourAt = [this](int page, int x, int y) { return renderPage(out, page).pixel(x, 100 - y); };
  EXPECT_EQ(colourAt(0, 125, 25), qRgb(0, 0, 0));
  EXPECT_EQ(colourAt(0, 25, 25), qRgb(0, 0, 255));
  EXPECT_EQ(colourAt(1, 125, 25), qRgb(0, 0, 0));
  EXPECT_EQ(colourAt(1, 25, 25), qRgb(0, 255, 0));
  EXPECT_EQ(colourAt(1, 75, 75), qRgb(0, 255, 0));
  EXPECT_EQ(colourAt(2, 175, 75), qRgb(0, 0, 0));
  EXPECT_EQ(colourAt(2, 125, 25), qRgb(0, 0, 0));
  EXPECT_EQ(colourAt(2, 125, 75), qRgb(255, 255, 255));
}

TEST_F(PdfSharedForm, MisusedFormsFailAndAPageEndedInOneKeepsNoneOfIt) {
  ASSERT_NO_FATAL_FAILURE(start("misused.pdf"));
  EXPECT_FALSE(doc.BeginSharedForm());  // no page
  ASSERT_TRUE(doc.Append());
  EXPECT_FALSE(doc.EndSharedForm());     // none begun
  EXPECT_FALSE(doc.PlaceSharedForm(0));  // no such form
  ASSERT_TRUE(doc.BeginSharedForm());
  EXPECT_FALSE(doc.BeginSharedForm());  // one at a time
  doc.SetFillColor(0);
  doc.Rectangle(0, 0, 100, 100, kPathFill);
  ASSERT_TRUE(doc.EndPage());  // the form is dropped with its square
  EXPECT_FALSE(doc.EndSharedForm());
  EXPECT_EQ(doc.SharedFormCount(), 0);
  EXPECT_EQ(log.errors.size(), 5u) << log.text().toStdString();
  for (const PdfError& e : log.errors) EXPECT_EQ(e.kind, ErrorKind::Value);
  ASSERT_TRUE(doc.CloseFile());
  EXPECT_TRUE(qpdfCheckClean(out));
  EXPECT_EQ(qGray(renderPage(out).pixel(50, 790)), 255);
}

namespace {

// A sheet whose marks leave set, besides the colours, widths and text the
// layer's own drawing sets, everything else a sheet's stream can leave in
// force: dashes, caps, joins, intent, text state and transparency.
class SheetLeavingEveryState : public PdfDocument {
 public:
  bool leaveEverything() {
    QPDFObjectHandle gs = outputPdf().makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /ExtGState /CA 0.3 /ca 0.3 /BM /Multiply /OP true /op true /OPM 1 /AIS true /TK false >>"));
    const std::string name = addPageResource("/ExtGState", gs, "Left");
    return appendContent(name + " gs [9 5] 0 d 2 J 1 j 2 M /Saturation ri 4 Tc 9 Tw 40 Tz 30 TL 3 Tr 6 Ts\n");
  }
};

// The marks a sheet draws before its pages: a red crop mark 5 points wide,
// a slug in the registration colour, the white knock-out of the cell.
void drawMarksAndKnockOut(SheetLeavingEveryState& sheet, const QRectF& cell) {
  sheet.SetStrokeColorSpace(kDeviceRGB);
  sheet.SetStrokeColor(0x0000FF);
  sheet.SetLineWidth(5);
  sheet.MoveTo(cell.left() - 30, cell.top() - 10);
  sheet.LineTo(cell.left() - 10, cell.top() - 10);
  sheet.StrokePath();
  const int all = sheet.CreateSeparationCS(QStringLiteral("All"), kDeviceGray, 0, 0);
  sheet.SetExtFillColorSpace(all);
  sheet.SetFillColor(255);
  sheet.SetFont(QStringLiteral("DejaVu Sans"), 0, 6, true, 39);
  sheet.WriteText(cell.left(), cell.top() - 20, QStringLiteral("slug"));
  sheet.leaveEverything();
  sheet.SetFillColorSpace(kDeviceGray);
  sheet.SetFillColor(255);
  sheet.Rectangle(cell.x(), cell.y(), cell.width(), cell.height(), kPathFill);
}

}  // namespace

// A page that paints text, a fill and strokes without choosing a colour or
// a width, placed after marks that leave colours, widths, dashes, text state
// and transparency set and after its cell's white knock-out, shows on the
// sheet as it does alone: black, one point wide and solid, in both
// renderers; and the state its placement finds is a page's own.
TEST(PdfPlacementState, APagePaintingInTheDefaultsShowsOnTheSheetAsItDoesAlone) {
  QTemporaryDir dir;
  const QString pages = testsupport::writeProducerPages(dir.filePath("pages.pdf"));
  const QString sheetFile = dir.filePath("sheet.pdf");
  const QRectF cell(50, 50, 200, 200);
  {
    SheetLeavingEveryState sheet;
    ErrorLog log(sheet);
    ASSERT_TRUE(sheet.CreateNewPDF(sheetFile));
    ASSERT_TRUE(sheet.Append());
    sheet.SetPageWidth(300);
    sheet.SetPageHeight(300);
    drawMarksAndKnockOut(sheet, cell);
    ASSERT_GE(sheet.OpenImportFile(pages, 0, QString()), 0);
    // As the sheet places a page: clipped to its cell.
    ASSERT_TRUE(sheet.Rectangle(cell.x(), cell.y(), cell.width(), cell.height(), kPathNoPaint));
    ASSERT_TRUE(sheet.SaveGraphicState());
    ASSERT_TRUE(sheet.ClipPath(kClipNonZero, kPathNoPaint));
    ASSERT_TRUE(sheet.PlaceTemplateEx(sheet.ImportPage(1), cell.x(), cell.y(), 0, 0));
    ASSERT_TRUE(sheet.RestoreGraphicState());
    ASSERT_TRUE(sheet.CloseFile());
    EXPECT_TRUE(log.errors.empty()) << log.text().toStdString();
  }
  EXPECT_TRUE(qpdfCheckClean(sheetFile));
  EXPECT_TRUE(testsupport::placedInTheirOwnState(sheetFile));

  constexpr int kScale = 3;
  for (const testsupport::Renderer r : {testsupport::Renderer::QtPdf, testsupport::Renderer::Poppler}) {
    SCOPED_TRACE(testsupport::rendererName(r));
    const QImage alone = testsupport::renderOnWhite(r, pages, 0, kScale);
    const QImage onSheet = testsupport::cellOf(testsupport::renderOnWhite(r, sheetFile, 0, kScale), cell, 300, kScale);
    ASSERT_EQ(alone.size(), QSize(600, 600));
    ASSERT_EQ(onSheet.size(), alone.size());
    EXPECT_EQ(testsupport::differingBeyondEdges(onSheet, alone), 0);
    // The text is black, the rule and the strokes too.
    EXPECT_LT(qGray(onSheet.pixel(3 * 100, 3 * (200 - 103))), 60) << "the filled rule";
    // The stroke along y 70 is one point wide (three pixels, a fourth where
    // the renderer snaps it to the grid), solid from end to end, with no
    // cap beyond its ends.
    int dark = 0;
    for (int y = 3 * (200 - 74); y < 3 * (200 - 66); ++y) dark += qGray(onSheet.pixel(300, y)) < 128;
    EXPECT_GE(dark, 3);
    EXPECT_LE(dark, 4);
    int gaps = 0;
    for (int x = 3 * 17; x < 3 * 183; ++x) gaps += qGray(onSheet.pixel(x, 3 * 130 - 1)) >= 128;
    EXPECT_EQ(gaps, 0);
    EXPECT_GT(qGray(onSheet.pixel(3 * 184 + 1, 3 * 130 - 1)), 200) << "a cap past the end";
    int text = 0;
    for (int y = 3 * 40; y < 3 * 70; ++y)
      for (int x = 3 * 16; x < 3 * 150; ++x) text += qGray(onSheet.pixel(x, y)) < 60;
    EXPECT_GT(text, 2000) << "the text";
  }
}

// Every way the layer places a page: on a sheet, turned and clipped, at a
// scale onto a page of its own, onto a page that had content, and inside a
// form drawn once for many sheets; each finds a page's own state whatever
// was drawn before it.
TEST(PdfPlacementState, EveryPlacementStartsFromAPagesOwnState) {
  QTemporaryDir dir;
  const QString pages = testsupport::writeProducerPages(dir.filePath("pages.pdf"));
  struct Way {
    const char* name;
    std::function<void(SheetLeavingEveryState&)> place;
  };
  const Way ways[] = {
      {"plain", [](SheetLeavingEveryState& d) { d.PlaceTemplateEx(d.ImportPage(1), 10, 10, 0, 0); }},
      {"turned and clipped",
       [](SheetLeavingEveryState& d) {
         d.Rectangle(0, 0, 250, 250, kPathNoPaint);
         d.SaveGraphicState();
         d.ClipPath(kClipNonZero, kPathNoPaint);
         d.RotateCoords(90, 0, 0);
         d.PlaceTemplateEx(d.ImportPage(2), 10, -230, 200, 200);
         d.RestoreGraphicState();
       }},
      {"scaled onto the page", [](SheetLeavingEveryState& d) { d.ImportPageEx(3, 0.5, 0.5); }},
      {"in a shared form",
       [](SheetLeavingEveryState& d) {
         d.BeginSharedForm();
         d.SetFillColor(255);
         d.Rectangle(0, 0, 20, 20, kPathFill);
         d.PlaceTemplateEx(d.ImportPage(4), 10, 10, 0, 0);
         d.EndSharedForm(nullptr);
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    const QString file = dir.filePath(QStringLiteral("%1.pdf").arg(QLatin1String(way.name)));
    SheetLeavingEveryState doc;
    ErrorLog log(doc);
    ASSERT_TRUE(doc.CreateNewPDF(file));
    ASSERT_TRUE(doc.Append());
    drawMarksAndKnockOut(doc, QRectF(10, 10, 200, 200));
    ASSERT_GE(doc.OpenImportFile(pages, 0, QString()), 0);
    way.place(doc);
    ASSERT_TRUE(doc.CloseFile());
    EXPECT_TRUE(log.errors.empty()) << log.text().toStdString();
    EXPECT_TRUE(qpdfCheckClean(file));
    EXPECT_EQ(testsupport::formsPlaced(file).size(), 1u);
    EXPECT_TRUE(testsupport::placedInTheirOwnState(file));
  }
  // A page taken whole, drawn on, and a page placed over what was drawn.
  const QString edited = dir.filePath("edited.pdf");
  SheetLeavingEveryState doc;
  ErrorLog log(doc);
  ASSERT_TRUE(doc.CreateNewPDF(edited));
  ASSERT_GE(doc.OpenImportFile(pages, 0, QString()), 0);
  ASSERT_EQ(doc.ImportPDFFile(1, 1.0, 1.0), int(testsupport::producerPages().size()));
  ASSERT_TRUE(doc.EditPage(5));
  drawMarksAndKnockOut(doc, QRectF(0, 0, 100, 100));
  ASSERT_TRUE(doc.PlaceTemplateEx(doc.ImportPage(1), 0, 0, 100, 100));
  ASSERT_TRUE(doc.CloseFile());
  EXPECT_TRUE(log.errors.empty()) << log.text().toStdString();
  EXPECT_TRUE(qpdfCheckClean(edited));
  EXPECT_TRUE(testsupport::placedInTheirOwnState(edited));
}
