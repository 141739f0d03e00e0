#include <QPainter>
#include <limits>

#include "EngineFixture.h"
#include "base/Colors.h"
#include "engine/CellPlacement.h"
#include "engine/PictureWithStringDraw.h"
#include "engine/SideDrawing.h"
#include "engine/SideLayout.h"
#include "engine/SideMarks.h"
#include "engine/SidePainting.h"

using namespace engine;
using namespace enginetest;

namespace {

// Pages placed one by one on the preview picture of a sheet 300 points high
// whose pages are 100 x 100, with the engine as the placer that keeps the
// run's thumbnails.
struct PreviewFixture : EngineFixture {
  MyDynapdfMBS engine;
  SidePlacer pages{engine.placer()};
  SideLayout side;
  QTemporaryDir resources;
  PreviewFixture() {
    support.s().CreateSettingsDictionaries();
    base::SetupColors();
    run.Result.picture = QImage(400, 300, QImage::Format_ARGB32_Premultiplied);
    run.Result.picture.fill(Qt::white);
    run.ShowPreviewFlag = false;
    run.ShowGuidesFlag = true;
    run.EditModeFlag = 0;
    side.sheet.PlateHeight = 300;
    side.grid.CropedWidthMain = 100;
    side.grid.CropedHeightMain = 100;
    side.marks.ColorMode = 0;
    // A blue stand-in for the missing-link icon; no modified-link icon.
    QImage icon(10, 10, QImage::Format_ARGB32);
    icon.fill(Qt::blue);
    icon.save(QDir(resources.path()).filePath("Filemodified_big_Red.png"));
    support.s().projectFiles.setResourceFolder(resources.path());
    engine.startSide(withJobRequest(run));
  }
  ~PreviewFixture() override { base::AppColors() = base::Colors(); }

  // A cell whose page of 100 x 100 has 5 points of bleed round it; `top` is
  // its top edge counted down from the sheet's, as the picture's rows are.
  PlacePDFData cell(double x, double top, LinkDisplayColor code) {
    PlacePDFData c;
    c.LinkDisplayColorCode = code;
    c.CropedWidth = c.CropedHeight = 100;
    c.CropX = x;
    c.CropY = side.sheet.PlateHeight - top - c.CropedHeight;
    c.Bleed = {5, 5, 5, 5};
    c.LinkWidth = c.LinkHeight = 110;
    return c;
  }
  // Places the cell as the imposition does: its mask and template from its
  // crop box, then the page, onto the run's targets as its switches stand.
  void place(PlacePDFData& c) {
    SetPDFDatas(c, SideLayout());
    SetCoOrdinates(c, SideLayout());
    EXPECT_TRUE(PlaceImage(c, 0, side, run.Request.job->artwork, engine.targets(run, &run.Result.picture), pages));
  }
  QColor at(int x, int y) const { return run.Result.picture.pixelColor(x, y); }
};

// A hairline centred on a pixel edge covers half of the pixels either side.
void expectHalfway(const QColor& actual, const QColor& line, const QColor& under) {
  EXPECT_NEAR(actual.red(), (line.red() + under.red()) / 2.0, 3);
  EXPECT_NEAR(actual.green(), (line.green() + under.green()) / 2.0, 3);
  EXPECT_NEAR(actual.blue(), (line.blue() + under.blue()) / 2.0, 3);
}

int dimmed(int channel) { return channel + (255 - channel) * 155 / 255; }

void expectNear(const QColor& actual, int r, int g, int b, int tolerance = 2) {
  EXPECT_NEAR(actual.red(), r, tolerance);
  EXPECT_NEAR(actual.green(), g, tolerance);
  EXPECT_NEAR(actual.blue(), b, tolerance);
}

}  // namespace

TEST_F(PreviewFixture, FramesColoursDimmingAndIcons) {
  PlacePDFData blank = cell(20, 20, LinkDisplayColor::BlankByUser);
  PlacePDFData missing = cell(150, 20, LinkDisplayColor::Missing);
  missing.PDFFile = "/gone/x.pdf";
  PlacePDFData modified = cell(280, 20, LinkDisplayColor::Linked);
  modified.PDFFile = "/gone/y.pdf";
  modified.Errormessages = linktext::modified();
  PlacePDFData none = cell(20, 170, LinkDisplayColor::NoPageNumber);
  for (PlacePDFData* c : {&blank, &missing, &modified, &none}) place(*c);

  expectNear(at(25, 110), 192, 223, 213);
  expectNear(at(25, 260), 176, 210, 226);
  // A missing link is dimmed with its icon centred; a modified one is dimmed
  // although its icon is not there.
  expectNear(at(155, 110), dimmed(233), dimmed(220), dimmed(190));
  expectNear(at(200, 70), 0, 0, 255);
  expectNear(at(285, 110), dimmed(204), dimmed(204), dimmed(204));
  expectNear(at(330, 70), dimmed(204), dimmed(204), dimmed(204));
  // The visible area framed red, the trimmed page in the guide colour, each
  // a hairline on the box's edge.
  const QColor page(192, 223, 213);
  expectHalfway(at(15, 60), QColor(255, 0, 0), page);
  expectHalfway(at(14, 60), QColor(255, 0, 0), Qt::white);
  const QColor guide = base::AppColors().PageFrameColor;
  expectHalfway(at(20, 60), guide, page);
  // Outside every cell the sheet is untouched.
  expectNear(at(140, 60), 255, 255, 255, 0);
}

TEST_F(PreviewFixture, ViewSwitchesLeaveOutWhatTheyHide) {
  run.ShowGuidesFlag = false;
  PlacePDFData c = cell(20, 20, LinkDisplayColor::Filler);
  place(c);
  expectNear(at(15, 60), 208, 200, 216);  // the bleed, no red frame
  run.ShowPagesFlag = false;
  PlacePDFData hidden = cell(150, 20, LinkDisplayColor::Filler);
  place(hidden);
  expectNear(at(200, 60), 255, 255, 255, 0);
}

TEST_F(PreviewFixture, ThumbnailsTurnWithThePage) {
  // A thumbnail whose upper half (the head of the page) is black.
  QImage thumb(100, 60, QImage::Format_RGB32);
  thumb.fill(Qt::white);
  QPainter(&thumb).fillRect(0, 0, 100, 30, Qt::black);
  addLink({1, "a.pdf", "/a.pdf"});
  ASSERT_TRUE(settings::ExecuteJobDatabase("UPDATE LinkSettings SET ThumbNail = ? WHERE LinkNumber = 1",
                                           {settings::PictureToJPEGText(thumb)}));
  settings::CloseAllDatabases();
  run.ShowPreviewFlag = true;
  run.ShowGuidesFlag = false;
  PlacePDFData c;
  c.PDFFile = "/a.pdf";
  c.LinkPreviewID = 1;
  c.RotationAngle = 90;
  c.LinkWidth = 100;
  c.LinkHeight = 60;
  c.CropX = 200;
  c.CropY = 100;
  c.CropedWidth = 60;
  c.CropedHeight = 100;
  place(c);
  // At 90 degrees the head points left.
  EXPECT_LT(at(210, 150).lightness(), 60);
  EXPECT_GT(at(250, 150).lightness(), 200);
  // The same cell drawn again without the stored thumbnail wanted: white.
  side.DonotUsePagePreview = true;
  run.Result.picture.fill(Qt::red);
  place(c);
  expectNear(at(210, 150), 255, 255, 255, 0);
}

// The pages' pictures come from what the run read of the job, each link's
// asked for once however many cells show it.
TEST_F(PreviewFixture, ThumbnailsComeFromTheRunsSnapshotOncePerLink) {
  struct Counted : LinkThumbnails {
    mutable int asked = 0;
    QImage thumbnail(qint32 linkNumber) const override {
      ++asked;
      QImage picture(100, 100, QImage::Format_RGB32);
      picture.fill(linkNumber == 1 ? Qt::black : Qt::white);
      return picture;
    }
  };
  const auto stored = std::make_shared<Counted>();
  auto job = std::make_shared<RunSnapshot>(*run.Request.job);
  job->thumbnails = stored;
  run.Request.job = job;
  engine.startSide(run);
  run.ShowPreviewFlag = true;
  run.ShowGuidesFlag = false;
  PlacePDFData left = cell(20, 20, LinkDisplayColor::Linked);
  PlacePDFData right = cell(150, 20, LinkDisplayColor::Linked);
  for (PlacePDFData* c : {&left, &right}) {
    c->PDFFile = "/a.pdf";
    c->LinkPreviewID = 1;
    place(*c);
  }
  EXPECT_EQ(stored->asked, 1);
  EXPECT_LT(at(70, 70).lightness(), 60);
  EXPECT_LT(at(200, 70).lightness(), 60);
}

TEST(PictureText, AnchorsOfThePageInformation) {
  using A = PictureWithStringDraw;
  // Size 50 with a second line on an upright page.
  A::Anchors up = A::threeLineAnchors(0, 0, 200, 400, 50, true, A::textAngleForPage(0));
  EXPECT_EQ(up.y[0], 400 - 65);
  EXPECT_EQ(up.y[1], 400 - 46);
  EXPECT_EQ(up.y[2], 400 - 31);
  EXPECT_EQ(up.x[0], 100);
  // Without a second line the third takes its place.
  A::Anchors single = A::threeLineAnchors(0, 0, 200, 400, 50, false, 0);
  EXPECT_EQ(single.y[0], 400 - 50);
  EXPECT_EQ(single.y[2], single.y[1]);
  // Turned pages put the texts along the matching edge.
  EXPECT_EQ(A::textAngleForPage(90), 270);
  EXPECT_EQ(A::threeLineAnchors(10, 0, 200, 400, 50, true, 270).x[0], 10 + 200 - 65);
  EXPECT_EQ(A::threeLineAnchors(10, 0, 200, 400, 50, true, 90).x[0], 10 + 65);

  // Text lands in the picture, turned: at 90 degrees it runs downwards.
  QImage picture(200, 200, QImage::Format_ARGB32);
  picture.fill(Qt::white);
  A draw(picture);
  draw.TextSize = 20;
  draw.DrawStringShape("MMMMMM", 100, 20, 90);
  int inked = 0, wide = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x)
      if (picture.pixelColor(x, y).lightness() < 128) {
        ++inked;
        if (std::abs(x - 100) > 25) ++wide;
      }
  EXPECT_GT(inked, 50);
  EXPECT_EQ(wide, 0);
}

// The arrow that points to the head of the page, for an A5-like page.
TEST_F(PreviewFixture, HeadArrowStandsAtTheEdgeItPointsTo) {
  run.Result.picture = QImage(600, 700, QImage::Format_ARGB32_Premultiplied);
  side.sheet.PlateHeight = 700;
  side.grid.CropedWidthMain = 420;
  side.grid.CropedHeightMain = 595;
  const QColor guide = base::AppColors().PageFrameColor;
  struct Case {
    int angle;
    QRect arrow;  // Q = 140 from the corner the geometry gives
  };
  const Case cases[] = {{0, QRect(190, 52, 141, 141)}, {90, QRect(82, 247, 141, 141)}};
  for (const Case& c : cases) {
    run.Result.picture.fill(Qt::white);
    PlacePDFData page = cell(50, 20, LinkDisplayColor::Linked);
    page.CropedWidth = page.LinkWidth = 420;
    page.CropedHeight = page.LinkHeight = 595;
    page.CropY = side.sheet.PlateHeight - 20 - 595;
    page.Bleed = {};
    page.RotationAngle = c.angle;
    if (c.angle == 90) std::swap(page.LinkWidth, page.LinkHeight);
    place(page);
    QRect found;
    for (int y = 25; y < 610; ++y)
      for (int x = 55; x < 465; ++x)
        if (at(x, y) == guide) found |= QRect(x, y, 1, 1);
    SCOPED_TRACE(c.angle);
    EXPECT_NEAR(found.left(), c.arrow.left(), 2);
    EXPECT_NEAR(found.top(), c.arrow.top(), 2);
    EXPECT_NEAR(found.width(), c.arrow.width(), 3);
    EXPECT_NEAR(found.height(), c.arrow.height(), 3);
  }
  // Edit mode writes the page numbers too, also before the canvas has a size.
  run.EditModeFlag = 1;
  run.PreviewCanvasWidth = run.PreviewCanvasHeight = 0;
  run.Result.picture.fill(Qt::white);
  PlacePDFData page = cell(50, 20, LinkDisplayColor::Linked);
  page.SymbolicPageNumber = 3;
  page.DynamicPageNumber = 7;
  place(page);
  const QColor orange = base::AppColors().TextShapeOrange;
  int orangePixels = 0;
  for (int y = 0; y < 700; ++y)
    for (int x = 0; x < 600; ++x) orangePixels += at(x, y) == orange ? 1 : 0;
  EXPECT_GT(orangePixels, 20);
}

// Cell numbers far beyond any pixel (a damaged job the checks before the
// preview would refuse) still become whole pixels without overflowing, and
// draw nothing onto the sheet.
TEST_F(PreviewFixture, NumbersBeyondAnyPixelDrawNothing) {
  run.EditModeFlag = 1;
  side.grid.CropedWidthMain = 1e300;
  side.grid.CropedHeightMain = 1e300;
  for (double huge : {1e12, -1e12, 1e308, std::numeric_limits<double>::quiet_NaN()}) {
    SCOPED_TRACE(huge);
    run.Result.picture.fill(Qt::white);
    for (int angle : {0, 90, 180, 270}) {
      PlacePDFData c = cell(huge, huge, LinkDisplayColor::Filler);
      c.CropedWidth = c.CropedHeight = c.LinkWidth = c.LinkHeight = huge;
      c.RotationAngle = angle;
      c.SymbolicPageNumber = 1;
      place(c);
    }
    EXPECT_EQ(run.Result.picture.pixelColor(200, 150), QColor(Qt::white));
  }
}

// A side of two cells drawn for the preview alone: the plate's background
// first, each cell's pick regions and crop marks in walk order, then the
// pages over every mark, each under its cell's tag; nothing is asked of an
// output document there is not.
TEST(DrawSide, DrawsEachCellsLayersInWalkOrderAndThePagesOverTheMarks) {
  struct NoDocument : PagePlacer {
    qint32 importPage(const PlacePDFData&) override {
      ADD_FAILURE() << "a page imported without an output document";
      return -1;
    }
    void pagePlaced(bool) override { ADD_FAILURE() << "a page placed without an output document"; }
    QImage thumbnail(qint32) override { return QImage(); }
  } placer;
  SideLayout side;
  side.cells.resize(2);
  for (size_t i = 0; i < side.cells.size(); ++i) {
    PlacePDFData& c = side.cells[i];
    c.CropX = 50 + 120 * double(i);
    c.CropY = 50;
    c.CropedWidth = c.CropedHeight = c.LinkWidth = c.LinkHeight = 100;
    c.CropMarkVertical = {true, true, true, true};
    c.CropMarkHorizontal = {true, true, true, true};
    SetPDFDatas(c, SideLayout());
    SetCoOrdinates(c, SideLayout());
  }
  side.grid.HorizontalRepeat = 2;
  side.grid.VerticalRepeat = 1;
  side.sheet.PlateWidth = 400;
  side.sheet.PlateHeight = 300;
  side.sheet.StartingX = side.sheet.StartingY = 50;
  side.sheet.TotalCropWidth = 220;
  side.sheet.TotalCropHeight = 100;
  side.grid.CropedWidthMain = side.grid.CropedHeightMain = 100;
  side.marks.DoCropMarkCheckBox = true;
  side.marks.CropMarkOffset = 3;
  side.marks.CropMarklength = 10;
  side.marks.CropMarklineWidth = 0.5;
  const RunSnapshot job;
  SideDrawing drawing;
  SideTargets targets;
  targets.previewing = true;
  targets.drawing = &drawing;
  SideMarks marks = SideMarks::forSide(side, job, SideRequest(), targets);
  marks.startSide(true);
  DrawSide(side, job, marks, targets, placer);

  const std::vector<DeviceCall>& calls = drawing.calls.calls();
  auto first = [&](SheetPart part, int index, DeviceCall::Kind kind) {
    for (size_t i = 0; i < calls.size(); ++i)
      if (PartOfTag(calls[i].state.tag) == part && IndexOfTag(calls[i].state.tag) == index && calls[i].kind == kind)
        return i;
    return calls.size();
  };
  auto last = [&](SheetPart part) {
    size_t found = calls.size();
    for (size_t i = 0; i < calls.size(); ++i)
      if (PartOfTag(calls[i].state.tag) == part) found = i;
    return found;
  };
  const size_t regions0 = first(SheetPart::Page, 0, DeviceCall::Kind::Region);
  const size_t regions1 = first(SheetPart::Page, 1, DeviceCall::Kind::Region);
  const size_t cropMarks = first(SheetPart::CropMark, 0, DeviceCall::Kind::Line);
  const size_t page0 = first(SheetPart::Page, 0, DeviceCall::Kind::Place);
  const size_t page1 = first(SheetPart::Page, 1, DeviceCall::Kind::Place);
  ASSERT_LT(page1, calls.size());
  EXPECT_LT(regions0, cropMarks);
  EXPECT_LT(cropMarks, regions1);
  EXPECT_LT(last(SheetPart::CropMark), page0);
  EXPECT_LT(page0, page1);
  EXPECT_EQ(calls[page1].placement.box, QRectF(side.cells[1].TemplateX, side.cells[1].TemplateY, 100, 100));
  // Under them all the plate, in the drawing alone.
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(PartOfTag(calls.front().state.tag), SheetPart::Background);
  EXPECT_EQ(calls.front().state.audience, Audience::Preview);
  EXPECT_LT(last(SheetPart::Background), regions0);
  EXPECT_EQ(drawing.PlateWidth, 400);
}
