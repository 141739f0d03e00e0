#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QDateTime>
#include <limits>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include "base/Colors.h"
#include "engine/LayOutSide.h"
#include "engine/MyDynapdfMBS.h"
#include "engine/RecordingSheetDevice.h"
#include "engine/SideDrawing.h"
#include "engine/SideLayout.h"
#include "engine/SideMarks.h"
#include "engine/SideRequest.h"
#include "output/RunSnapshotReader.h"
#include "platform/PdfTestSupport.h"
#include "platform/pdf/PdfDocument.h"
#include "services/PdfQueries.h"
#include "settings/Store.h"

using namespace engine;

namespace {

QString runTool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  process.waitForFinished(60000);
  return QString::fromUtf8(process.readAll());
}

struct WordBox {
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

std::map<QString, WordBox> wordBoxes(const QString& pdfPath, const QString& htmlPath) {
  runTool("pdftotext", {"-bbox", pdfPath, htmlPath});
  QFile file(htmlPath);
  file.open(QIODevice::ReadOnly);
  const QString html = QString::fromUtf8(file.readAll());
  std::map<QString, WordBox> words;
  QRegularExpression word(
      R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  for (auto it = word.globalMatch(html); it.hasNext();) {
    auto m = it.next();
    words.emplace(m.captured(5), WordBox{m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                                         m.captured(4).toDouble()});
  }
  return words;
}

bool dark(QRgb p) { return qGray(p) < 120; }
// Thin lines render antialiased: anything clearly darker than the paper.
bool inked(QRgb p) { return qGray(p) < 200; }
bool cyanish(QRgb p) { return qRed(p) < 90 && qGreen(p) > 120 && qBlue(p) > 170; }
bool orangeish(QRgb p) { return qRed(p) > 200 && qGreen(p) > 80 && qGreen(p) < 190 && qBlue(p) < 90; }
bool white(QRgb p) { return qGray(p) > 245; }

// Any pixel of the rectangle that matches.
template <typename Match>
bool anyIn(const QImage& image, QRect r, Match match) {
  r &= image.rect();
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (match(image.pixel(x, y))) return true;
  return false;
}

// A 600 x 500 plate with a 400 x 250 block at (100, 100), every mark on, and
// an output page that already uses a spot ink, as imposed pages would.
class SideMarksFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    base::SetupColors();
    path = folder.filePath("side.pdf");
    openPlate(doc, path);

    picture = QImage(600, 500, QImage::Format_ARGB32);
    picture.fill(Qt::white);

    MarkSheet& s = marks.sheet;
    s.StartingX = 100;
    s.StartingY = 100;
    s.TotalCropWidth = 400;
    s.TotalCropHeight = 250;
    s.PlateWidth = 600;
    s.PlateHeight = 500;
    s.MediaX = 20;
    s.MediaWidth = 560;
    s.MediaHeight = 460;
    s.MediaY = 500 - (20 + 460);
    s.PageBleed = 3;
    MarkSettings& m = marks.settings;
    m.CropMarkOffset = 10;
    m.CropMarklength = 15;
    m.CropMarklineWidth = 1;
    m.FoldingMarkOffset = 5;
    m.FoldingMarklength = 12;
    m.FoldingMarklineWidth = 1;
    m.ColorbarOffset = 5;
    m.SlugFontName = "DejaVu Sans";
    m.SlugFontSize = 8;
    m.ColorMode = 1;
    m.DoRegisterMarkCheckBox = true;
    m.DoSlugCheckBox = true;
    m.SlugPositionPopupMenu = 2;
    m.JobSluglineField = "Proof 2";
    m.LayMarkCheckBox = true;
    m.FoldingEnabled = true;
    m.DoCompanyInfoBarCheckBox = true;
    marks.side.CurrentJobName = "Catalogue (spring) \\ 1.tfdd";
    marks.side.SignatureNumber = 3;
    marks.side.SideSequenceNumber = 6;
    marks.side.IsBackSide = true;
    marks.side.SignaturePerFormPopup = 1;
    marks.artwork = output::ReadMarkArtwork();
    marks.pdf = &doc;
    marks.preview = &picture;

    cell.CropX = 100;
    cell.CropY = 100;
    cell.CropedWidth = 200;
    cell.CropedHeight = 125;
    cell.CropMarkVertical = {true, true, true, true};
    cell.CropMarkHorizontal = {true, true, true, true};
    cell.CollatteX = 296;
    cell.CollatteY = 195;
    cell.CollatteW = 8;
    cell.CollatteH = 30;

    // One vertical fold mark below the block on the fold at x 400, and a
    // folding cross.
    folds.FoldingMarksVertical.push_back(VerticalFoldingMark{400, 95, 83});
    folds.FoldingCrosses.push_back(FoldingCross{300, 225});
  }

  // A document of one plate that already prints a spot ink, as imposed
  // pages would.
  void openPlate(pdf::PdfDocument& d, const QString& file) {
    ASSERT_TRUE(d.CreateNewPDF(file));
    ASSERT_TRUE(d.Append());
    d.SetPageWidth(600);
    d.SetPageHeight(500);
    d.SetPageCoords(0);
    marks.RegistrationColorHandle = d.CreateSeparationCS("All", pdf::kDeviceGray, 0, 0);
    spot = d.CreateSeparationCS("Spot Orange", pdf::kDeviceCMYK, 0, pdf::CMYK(0, 128, 255, 0));
    d.SetExtColorSpace(spot);
    d.SetColors(255);
    d.Rectangle(300, 200, 20, 20, pdf::kPathFill);
  }

  // The imposition's painting order for one side.
  void drawSide(bool colorBar = true, bool grayBar = true, bool newDocument = true) {
    marks.startSide(newDocument);
    marks.DraWWhiteSafeAreas(cell);
    marks.DrawCropMarks(cell);
    marks.DrawFoldingMarks(folds);
    marks.MakeFoldingCrossMarks(folds);
    ASSERT_TRUE(marks.MakeSugAndRegistrationMarks());
    marks.DrawCollattingMarks(cell);
    marks.GetSeparationColours();
    marks.DrawColorCalibrationBar(colorBar, grayBar);
    marks.DrawSeparationDetails();
  }

  void write() {
    ASSERT_TRUE(doc.CloseFile()) << (doc.lastError() ? doc.lastError()->message : QString()).toStdString();
  }

  QTemporaryDir folder;
  QString path;
  pdf::PdfDocument doc;
  int spot = -1;
  QImage picture;
  SideMarks marks;
  PlacePDFData cell;
  DataObjectListClass folds;
};

}  // namespace

TEST_F(SideMarksFixture, WrittenSideCarriesRegistrationProcessAndSpotColours) {
  drawSide();
  write();
  QString check;
  EXPECT_TRUE(qpdfCheckClean(path, &check)) << check.toStdString();

  QPDF q;
  q.processFile(QFile::encodeName(path).constData());
  QPDFPageObjectHelper page(q.getAllPages().at(0));
  std::map<std::string, std::string> spaceOf;  // resource name -> colorant
  QPDFObjectHandle spaces = page.getAttribute("/Resources", false).getKey("/ColorSpace");
  ASSERT_TRUE(spaces.isDictionary());
  for (const std::string& key : spaces.getKeys()) {
    QPDFObjectHandle cs = spaces.getKey(key);
    if (cs.isArray() && cs.getArrayItem(0).isNameAndEquals("/Separation")) spaceOf[key] = cs.getArrayItem(1).getName();
  }
  std::string all, orange;
  for (const auto& [key, colorant] : spaceOf) {
    if (colorant == "/All") all = key;
    if (colorant == "/Spot Orange") orange = key;
  }
  ASSERT_FALSE(all.empty());
  ASSERT_FALSE(orange.empty());

  const QString content = QString::fromStdString(pageContent(path, 0));
  auto has = [&content](const QString& pattern) { return content.contains(QRegularExpression(pattern)); };
  const QString allName = QRegularExpression::escape(QString::fromStdString(all));
  const QString orangeName = QRegularExpression::escape(QString::fromStdString(orange));
  // Registration lines stroked in "All" at full tint; text filled in it.
  EXPECT_TRUE(has(allName + " CS 1 SCN")) << content.left(3000).toStdString();
  EXPECT_TRUE(has(allName + " cs 1 scn"));
  // Process patches in DeviceCMYK: cyan, and cyan at 70 %.
  EXPECT_TRUE(has("(^|\\s)1 0 0 0 k"));
  EXPECT_TRUE(has("0\\.698\\d* 0 0 0 k"));
  // The spot ink's own patches at 100, 70 and 40 %.
  EXPECT_TRUE(has(orangeName + " cs 0\\.698\\d* scn"));
  EXPECT_TRUE(has(orangeName + " cs 0\\.4\\d* scn"));

  const QString text = runTool("pdftotext", {"-raw", path, "-"});
  const QString slug = "Catalogue (spring) \\ 1.tfdd  Proof 2  Form 3.2 (6)  ";
  EXPECT_TRUE(text.simplified().contains(QString(slug).simplified())) << text.toStdString();
  EXPECT_TRUE(text.contains("Quirebind " + services::ShortVersionText())) << text.toStdString();
  for (const char* ink : {"Cyan", "Magenta", "Yellow", "Black", "Spot Orange"})
    EXPECT_TRUE(text.contains(ink)) << ink << "\n" << text.toStdString();
}

// Probe points in preview coordinates (top-down); the rasterised page uses the
// same pixels at one pixel per point.
TEST_F(SideMarksFixture, PageAndPreviewShowTheMarksWhereTheGeometryPutsThem) {
  drawSide();
  ASSERT_EQ(marks.MySeparationslist.entries.size(), 2u);
  EXPECT_EQ(marks.MySeparationslist.entries[0].Colorants, "All");
  EXPECT_EQ(marks.MySeparationslist.entries[1].Colorants, "Spot Orange");
  write();
  const QImage page = renderPage(path);
  ASSERT_FALSE(page.isNull());
  if (qEnvironmentVariableIsSet("QB_KEEP_MARK_PICTURES")) picture.save("/tmp/marks_preview.png");
  struct Probe {
    const char* mark;
    QRect area;
    bool (*match)(QRgb);
  };
  const Probe probes[] = {
      // Lower-left vertical crop mark: x 100, 10 to 25 below the cell's lower edge.
      {"crop mark", QRect(99, 412, 3, 10), inked},
      // Upper-right horizontal crop mark: y of the cell's top, right of it.
      {"crop mark right", QRect(312, 274, 10, 3), inked},
      // Fold mark below the block at x 400 (the preview draws it a pixel left).
      {"fold mark", QRect(398, 407, 4, 8), inked},
      // First cyan patch of the colour strip: from x 90, 132 to 145 down.
      {"cyan patch", QRect(91, 136, 6, 6), cyanish},
      // The gray strip left of the block: from x 73.9, 13.1 wide.
      {"gray strip", QRect(76, 160, 4, 100), dark},
      // Collating block.
      {"collating mark", QRect(297, 280, 5, 20), dark},
  };
  for (const Probe& p : probes) {
    EXPECT_TRUE(anyIn(page, p.area, p.match)) << "page: " << p.mark;
    EXPECT_TRUE(anyIn(picture, p.area, p.match)) << "preview: " << p.mark;
  }
  // Registration mark in the middle above the block: its box lies 10 above
  // the block's top edge, centred on x 300.
  EXPECT_TRUE(anyIn(page, QRect(290, 120, 20, 20), dark));
  EXPECT_TRUE(anyIn(picture, QRect(290, 120, 20, 20), dark));
  // The spot patches of the output strip follow the 24 process patches:
  // 25th patch of 32 over 420 points from x 90.
  const double w = 420.0 / 32;
  EXPECT_TRUE(anyIn(page, QRect(int(90 + 24 * w) + 2, 136, 6, 6), orangeish));
  // Safe area: white inside the offset band, where no mark reaches.
  EXPECT_TRUE(white(page.pixel(95, 300)));
}

// Safe areas, fold marks and folding crosses at numbers beyond any pixel
// become whole pixels without overflowing, and leave the preview as it was
// (not a number becomes 0, drawn at the corner).
TEST_F(SideMarksFixture, PreviewMarksBeyondAnyPixelDrawNothing) {
  marks.pdf = nullptr;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (double huge : {1e12, -1e12, 1e308, -1e308, nan}) {
    SCOPED_TRACE(huge);
    picture.fill(Qt::white);
    PlacePDFData far = cell;
    far.CropX = far.CropY = far.CropedWidth = far.CropedHeight = huge;
    DataObjectListClass lists;
    lists.FoldingMarksVertical.push_back(VerticalFoldingMark{huge, huge, huge});
    lists.FoldingMarksHorizontal.push_back(HorizontalFoldingMark{huge, huge, huge});
    lists.FoldingCrosses.push_back(FoldingCross{huge, huge});
    marks.startSide(true);
    marks.DraWWhiteSafeAreas(far);
    marks.DrawFoldingMarks(lists);
    marks.MakeFoldingCrossMarks(lists);
    if (!std::isnan(huge)) {
      EXPECT_FALSE(anyIn(picture, picture.rect(), [](QRgb p) { return !white(p); }));
    }
  }
}

TEST_F(SideMarksFixture, PickListHoldsARecordPerMarkWithItsKind) {
  marks.sheet.OutputMethod = 1;
  marks.sheet.PlateGripper = 20;
  drawSide();
  marks.DrawGripperStrip();
  std::map<QString, int> kinds;
  for (const EditableMark& mark : marks.EditableMarkList->Marks) ++kinds[mark.Name];
  EXPECT_EQ(kinds["CropMark"], 8);
  EXPECT_EQ(kinds["Slugline"], 1);
  EXPECT_EQ(kinds["Laymark"], 1);
  EXPECT_EQ(kinds["CompanyInfo"], 1);
  EXPECT_EQ(kinds["FoldingMark"], 1);
  EXPECT_EQ(kinds["ColorBar"], 1);
  EXPECT_EQ(kinds["GrayBar"], 1);
  EXPECT_EQ(kinds["Gripper"], 1);
  auto rectOf = [this](const QString& kind) {
    for (const EditableMark& mark : marks.EditableMarkList->Marks)
      if (mark.Name == kind) return mark.Rect;
    return PreviewRect{};
  };
  // The gripper band is where the preview paints it, on the paper's lower edge.
  const PreviewRect g = rectOf("Gripper");
  EXPECT_EQ(g.X, 20);
  EXPECT_EQ(g.Y, 460);
  EXPECT_EQ(g.W, 560);
  EXPECT_EQ(g.H, 20);
  // Records of the strips: the colour strip with room above and below, 19
  // high; the gray strip as its nine patches stand, 117 high.
  EXPECT_EQ(rectOf("ColorBar").H, 19);
  EXPECT_EQ(rectOf("GrayBar").H, 117);
}

// The preview's Show Marks switch hides marks on screen only.
TEST_F(SideMarksFixture, HiddenMarksStillPrint) {
  marks.showMarks = false;
  drawSide();
  write();
  EXPECT_TRUE(marks.EditableMarkList->Marks.empty());
  const QImage page = renderPage(path);
  EXPECT_TRUE(anyIn(page, QRect(99, 412, 3, 10), inked));
  EXPECT_FALSE(anyIn(picture, QRect(99, 412, 3, 10), inked));
  EXPECT_TRUE(anyIn(page, QRect(91, 136, 6, 6), cyanish));
  EXPECT_FALSE(anyIn(picture, QRect(91, 136, 6, 6), cyanish));
  EXPECT_TRUE(anyIn(page, QRect(297, 280, 5, 20), dark));
}

// Without a slug line the ink names start where the slug would, not at
// whatever an earlier side left behind.
TEST_F(SideMarksFixture, SeparationNamesStartAtTheirOwnAnchorWithoutASlug) {
  marks.settings.DoSlugCheckBox = false;
  marks.SeparationColorSlugX = 5;  // stale values of an earlier side
  marks.SeparationColorSlugY = 5;
  drawSide(false, false);
  write();
  const auto words = wordBoxes(path, folder.filePath("words.html"));
  ASSERT_TRUE(words.count("Cyan")) << "names missing";
  // Below the block: x = 100 + max(4, 10); baseline y = 100 - 10 - 8 - 1 = 81.
  EXPECT_NEAR(words.at("Cyan").xMin, 110, 1.5);
  EXPECT_NEAR(words.at("Cyan").yMax, 500 - 81, 4);
  EXPECT_LT(words.at("Cyan").xMax + 2, words.at("Magenta").xMin);
}

// A side's marks take the sheet and mark values from the side's layout, the
// job's name from the run's snapshot, the side from the request, and draw
// where the engine's targets for the run say: the picture and the recording
// of a preview, the document of an output run, on the one artwork cache the
// document keeps.
TEST(SideMarksOfSide, TakeTheLayoutTheRequestAndTheRunsTargets) {
  RunSnapshot job;
  job.output.JobName = "Book.tfdd";
  job.marks.CropMarkOffset = 1;  // the layout's values are the ones drawn
  SideRequest side;
  side.SideSequence = 4;
  side.IsBack = true;
  side.SignatureNumber = 2;
  SideLayout sheet;
  sheet.sheet.StartingX = 40;
  sheet.sheet.MediaY = 12;
  sheet.PageBleed = 3;
  sheet.marks.CropMarkOffset = 9;
  sheet.marks.SlugFontSize = 7;
  sheet.links.SignaturePerFormPopup = 1;

  MyDynapdfMBS engine;
  ImpositionRun preview = ImpositionRun::preview();
  preview.Result.picture = QImage(50, 50, QImage::Format_ARGB32);
  preview.ShowMarksFlag = false;
  SideDrawing drawing;
  SideTargets onScreen = engine.targets(preview, &preview.Result.picture);
  onScreen.drawing = &drawing;
  SideMarks shown = SideMarks::forSide(sheet, job, side, onScreen);
  EXPECT_EQ(shown.pdf, nullptr);
  EXPECT_EQ(shown.preview, &preview.Result.picture);
  EXPECT_EQ(shown.recording, &drawing.calls);
  EXPECT_FALSE(shown.showMarks);
  EXPECT_EQ(shown.sheet.StartingX, 40);
  EXPECT_EQ(shown.sheet.MediaY, 12);
  EXPECT_EQ(shown.sheet.PageBleed, 3);
  EXPECT_EQ(shown.settings.CropMarkOffset, 9);
  EXPECT_EQ(shown.settings.SlugFontSize, 7);
  EXPECT_EQ(shown.side.SideSequenceNumber, 4);
  EXPECT_TRUE(shown.side.IsBackSide);
  EXPECT_EQ(shown.side.SignatureNumber, 2);
  EXPECT_EQ(shown.side.SignaturePerFormPopup, 1);
  EXPECT_EQ(shown.side.CurrentJobName, "Book.tfdd");

  ImpositionRun output = ImpositionRun::output(true);
  const SideTargets onPress = engine.targets(output, nullptr);
  SideMarks first = SideMarks::forSide(sheet, job, side, onPress);
  EXPECT_EQ(first.pdf, &engine.output().document());
  EXPECT_EQ(first.preview, nullptr);
  EXPECT_EQ(first.recording, nullptr);
  EXPECT_TRUE(first.shareForms);
  // Every side of the document draws on one artwork cache, and each side's
  // strip and slug start afresh.
  first.SeparationColorSlugX = 77;
  first.ElapsedSwatchCount = 5;
  SideMarks next = SideMarks::forSide(sheet, job, side, engine.targets(output, nullptr));
  EXPECT_EQ(next.templates, first.templates);
  EXPECT_EQ(next.SeparationColorSlugX, 0);
  EXPECT_EQ(next.ElapsedSwatchCount, 0);
}

TEST(SlugText, ComposesJobFormSideAndBatchSection) {
  SideMarks marks;
  marks.side.CurrentJobName = "Catalogue";
  marks.settings.JobSluglineField = "Proof 2";
  struct Case {
    int perForm;
    bool back;
    int form, sequence;
    bool batch;
    int mode, number, first, last;
    bool pdf;
    QString expected;
  };
  const Case cases[] = {
      {0, false, 3, 5, false, 0, 0, 1, 1, true, "Catalogue  Proof 2  Form 3 (5)  D-T"},
      {1, false, 3, 5, false, 0, 0, 1, 1, true, "Catalogue  Proof 2  Form 3.1 (5)  D-T"},
      {1, true, 3, 6, false, 0, 0, 1, 1, true, "Catalogue  Proof 2  Form 3.2 (6)  D-T"},
      {0, false, 3, 5, true, 0, 3, 5, 6, true, "Catalogue  Proof 2  Form 3 (5) Sec-3 (5-6)   D-T"},
      {0, false, 3, 5, true, 1, 2, 1, 8, true, "Catalogue  Proof 2  Form 3 (5) Sec-2 (9-16)   D-T"},
      {0, false, 3, 5, true, 2, 2, 1, 8, true, "Catalogue  Proof 2  Form 3 (5)  D-T"},
      // The preview never shows a batch section.
      {0, false, 3, 5, true, 0, 3, 5, 6, false, "Catalogue  Proof 2  Form 3 (5)  D-T"},
  };
  for (const Case& c : cases) {
    marks.side.SignaturePerFormPopup = c.perForm;
    marks.side.IsBackSide = c.back;
    marks.side.SignatureNumber = c.form;
    marks.side.SideSequenceNumber = c.sequence;
    marks.side.BatchOutputEnabled = c.batch;
    marks.side.BatchMode = c.mode;
    marks.side.BatchNumber = c.number;
    marks.side.OutputFirstSide = c.first;
    marks.side.OutputLastSide = c.last;
    EXPECT_EQ(marks.GetSluglineDetails(c.pdf, "D", "T"), c.expected);
  }
  marks.settings.JobSluglineField.clear();
  marks.side = MarkSide{};
  marks.side.CurrentJobName = "Job";
  EXPECT_TRUE(marks.GetSluglineDetails(false, "D", "T").startsWith("Job    Form 1 (1)"));
}

// The plate names the job without the window's modified marker, and the
// default slug text "by " without a user name prints no lone "by".
TEST(SlugText, JobNameWithoutMarkerAndByOnlyWithAName) {
  struct Case {
    QString job, slug, expected;
  };
  const Case cases[] = {
      {"Untitled Imposition*", "by ", "Untitled Imposition    Form 1.1 (1)  D-T"},
      {"Untitled Imposition**", "by", "Untitled Imposition    Form 1.1 (1)  D-T"},
      {"Book.qbj*", "by Ann Lee", "Book.qbj  by Ann Lee  Form 1.1 (1)  D-T"},
      {"Book.qbj", "by Ann Lee", "Book.qbj  by Ann Lee  Form 1.1 (1)  D-T"},
      {"Book.qbj", "bypass", "Book.qbj  bypass  Form 1.1 (1)  D-T"},
  };
  for (const Case& c : cases) {
    SideMarks marks;
    marks.side.SignaturePerFormPopup = 1;
    marks.side.SignatureNumber = 1;
    marks.side.SideSequenceNumber = 1;
    marks.side.CurrentJobName = c.job;
    marks.settings.JobSluglineField = c.slug;
    EXPECT_EQ(marks.GetSluglineDetails(true, "D", "T"), c.expected) << c.job.toStdString();
  }
}

TEST(MarkTemplates, ImportsEachArtworkOnceAndSkipsFailures) {
  QTemporaryDir folder;
  const MarkArtwork artwork = output::ReadMarkArtwork();
  ASSERT_TRUE(QFile::exists(artwork.RegistrationMarkFile));
  pdf::PdfDocument doc;
  doc.setErrorHandler([](const pdf::PdfError&) {});
  ASSERT_TRUE(doc.CreateNewPDF());
  ASSERT_TRUE(doc.Append());
  MarkTemplateCache cache;
  double w = -1, h = -1;
  const int first = cache.ImportResourcePDFAsTemplate(doc, artwork.RegistrationMarkFile, 1, w, h);
  EXPECT_GE(first, 0);
  EXPECT_GT(w, 0);
  EXPECT_GT(h, 0);
  double w2 = 0, h2 = 0;
  EXPECT_EQ(cache.ImportResourcePDFAsTemplate(doc, artwork.RegistrationMarkFile, 1, w2, h2), first);
  EXPECT_EQ(w2, w);
  EXPECT_EQ(h2, h);
  EXPECT_EQ(cache.importCount(), 1);

  // Names that differ only in case are different files here.
  const QString lower = folder.filePath("mark.pdf"), upper = folder.filePath("MARK.pdf");
  ASSERT_TRUE(QFile::copy(artwork.SideLayLFile, lower));
  ASSERT_TRUE(QFile::copy(artwork.SideLayRFile, upper));
  EXPECT_GE(cache.ImportResourcePDFAsTemplate(doc, lower, 1, w, h), 0);
  EXPECT_GE(cache.ImportResourcePDFAsTemplate(doc, upper, 1, w, h), 0);
  EXPECT_EQ(cache.importCount(), 3);

  // A missing file leaves the sizes alone; a broken one fails once, and
  // stays failed without another import.
  w = h = 7;
  EXPECT_EQ(cache.ImportResourcePDFAsTemplate(doc, folder.filePath("none.pdf"), 1, w, h), -1);
  EXPECT_EQ(w, 7);
  const QString broken = folder.filePath("broken.pdf");
  QFile file(broken);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("%PDF-1.4 not really");
  file.close();
  EXPECT_EQ(cache.ImportResourcePDFAsTemplate(doc, broken, 1, w, h), -1);
  EXPECT_EQ(cache.ImportResourcePDFAsTemplate(doc, broken, 1, w, h), -1);
  EXPECT_EQ(cache.importCount(), 4);
  EXPECT_EQ(w, 7);
}

TEST(ColourStrip, EndsWhenNothingCanBeDrawnOrThereIsNoRoom) {
  base::SetupColors();
  pdf::PdfDocument doc;
  ASSERT_TRUE(doc.CreateNewPDF());
  ASSERT_TRUE(doc.Append());
  doc.SetPageWidth(300);
  doc.SetPageHeight(300);
  SideMarks marks;
  marks.pdf = &doc;
  marks.RegistrationColorHandle = doc.CreateSeparationCS("All", pdf::kDeviceGray, 0, 0);
  marks.sheet.StartingX = 50;
  marks.sheet.StartingY = 50;
  marks.sheet.TotalCropWidth = 200;
  marks.sheet.TotalCropHeight = 200;
  marks.settings.CropMarkOffset = 10;
  marks.GetSeparationColours();
  ASSERT_EQ(marks.MySeparationslist.entries.size(), 1u);
  EXPECT_EQ(marks.MySeparationslist.entries[0].Colorants, "All");

  // Spot only with no spot ink: no pass draws a patch, and the loop ends.
  marks.settings.SwatchColorType = 2;
  marks.DrawColorCalibrationBar(true, false);
  EXPECT_EQ(marks.ElapsedSwatchCount, 0);

  // The small strip after a pass that filled the strip adds nothing past its end.
  marks.startSide(false);
  marks.GetSeparationColours();
  marks.settings.SwatchColorType = 0;
  marks.settings.DoSmallColorBarCheckBox = true;
  marks.sheet.TotalCropWidth = 13 * 10 - 20;  // room for 10 patches, fewer than a process set
  marks.DrawColorCalibrationBar(true, false);
  EXPECT_EQ(marks.ElapsedSwatchCount, marks.TotalSwatchCount);
  EXPECT_EQ(marks.TotalSwatchCount, 10);

  // A strip shorter than one patch draws nothing and records nothing.
  marks.startSide(false);
  marks.sheet.TotalCropWidth = 0;
  marks.settings.CropMarkOffset = 5;
  marks.DrawColorCalibrationBar(true, true);
  EXPECT_EQ(marks.ElapsedSwatchCount, 0);
  EXPECT_TRUE(marks.EditableMarkList->Marks.empty());
}

TEST(CollatingPage, LowestPositivePageAndTheAngleOfItsLastCell) {
  const QVector<CollatingCellRow> front = {{0, 1}, {7, 2}, {-3, 1}, {4, 3}, {4, 1}};
  const QVector<CollatingCellRow> back = {{4, 2}, {9, 0}};
  CollatingPage one = GetCollattingPageDetails(front, back, 0);
  EXPECT_EQ(one.CollatingMarkPageNumber, 4);
  EXPECT_EQ(one.CollatingMarkPageRotation, 1);
  CollatingPage two = GetCollattingPageDetails(front, back, 1);
  EXPECT_EQ(two.CollatingMarkPageNumber, 4);
  EXPECT_EQ(two.CollatingMarkPageRotation, 2);
  // An empty back side takes nothing away from the front's page.
  EXPECT_EQ(GetCollattingPageDetails(front, {}, 1).CollatingMarkPageNumber, 4);
  CollatingPage none = GetCollattingPageDetails({{0, 1}}, {}, 1, 3);
  EXPECT_EQ(none.CollatingMarkPageNumber, 150000);
  EXPECT_EQ(none.CollatingMarkPageRotation, 3);
}

TEST(EditableMarks, PicksTheFirstRecordHoldingThePointBordersIncluded) {
  DataObjectListMiscClass list;
  MakeEditableObject(&list, 10, 10, 20, 20, markkind::CropMark);
  MakeEditableObject(&list, 15, 15, 50, 50, markkind::Slugline);
  EXPECT_EQ(PickEditableMark(list, 20, 20), 0);
  EXPECT_EQ(PickEditableMark(list, 30, 30), 0);  // right and bottom border
  EXPECT_EQ(PickEditableMark(list, 31, 31), 1);
  EXPECT_EQ(PickEditableMark(list, 5, 5), std::nullopt);
  MakeEditableObject(nullptr, 0, 0, 1, 1, markkind::Gripper);  // reported, no crash
  EXPECT_EQ(list.Marks.size(), 2u);
}

TEST(Separations, AnInkNamedTwiceIsListedOnceWithItsFirstSpace) {
  pdf::PdfDocument doc;
  ASSERT_TRUE(doc.CreateNewPDF());
  ASSERT_TRUE(doc.Append());
  const int all = doc.CreateSeparationCS("All", pdf::kDeviceGray, 0, 0);
  const int first = doc.CreateSeparationCS("Varnish", pdf::kDeviceGray, 0, 128);
  doc.CreateSeparationCS("VARNISH", pdf::kDeviceCMYK, 0, pdf::CMYK(0, 0, 40, 0));
  SideMarks marks;
  marks.pdf = &doc;
  marks.GetSeparationColours();
  ASSERT_EQ(marks.MySeparationslist.entries.size(), 2u);
  EXPECT_EQ(marks.MySeparationslist.entries[0].ColourHandles, all);
  EXPECT_EQ(marks.MySeparationslist.entries[1].Colorants, "Varnish");
  EXPECT_EQ(marks.MySeparationslist.entries[1].ColourHandles, first);
}

// A document of many sheets stores what its marks draw alike once, in forms,
// and prints every sheet as drawing each inline would; the slug line stays
// each sheet's own.
TEST_F(SideMarksFixture, MarksAlikeOnEverySheetAreStoredOnceAndPrintAsDrawnInline) {
  pdf::PdfDocument shared;
  const QString sharedPath = folder.filePath("shared.pdf");
  openPlate(shared, sharedPath);
  marks.preview = nullptr;
  // Both documents' slug lines show one time, or a sheet drawn into one a
  // second after the other would differ by its slug alone.
  marks.slugTime = QDateTime::currentDateTime();
  // Each document has marks of its own, with their own artwork templates.
  SideMarks formedMarks = marks;
  formedMarks.templates = std::make_shared<MarkTemplateCache>();
  formedMarks.EditableMarkList = std::make_shared<DataObjectListMiscClass>();
  int formsAfterFirstSheet = 0;
  // The two documents take each sheet in turn.
  for (int sheet = 0; sheet < 2; ++sheet)
    for (pdf::PdfDocument* d : {&doc, &shared}) {
      if (d == &shared) std::swap(marks, formedMarks);
      if (sheet == 1) {
        ASSERT_TRUE(d->Append());
        d->SetPageWidth(600);
        d->SetPageHeight(500);
        // The page prints the same inks and leaves another one in force
        // than the first did.
        d->SetExtColorSpace(spot);
        d->SetColors(255);
        d->Rectangle(300, 200, 20, 20, pdf::kPathFill);
        d->SetFillColorSpace(pdf::kDeviceCMYK);
        d->SetFillColor(pdf::CMYK(255, 0, 0, 0));
        d->Rectangle(330, 200, 20, 20, pdf::kPathFill);
      }
      marks.pdf = d;
      marks.shareForms = d == &shared;
      marks.side.SideSequenceNumber = 6 + sheet;
      drawSide(true, true, sheet == 0);
      if (d == &shared && sheet == 0) formsAfterFirstSheet = shared.SharedFormCount();
      if (d == &shared) std::swap(marks, formedMarks);
    }
  EXPECT_GT(formsAfterFirstSheet, 5);
  EXPECT_EQ(shared.SharedFormCount(), formsAfterFirstSheet);
  write();
  ASSERT_TRUE(shared.CloseFile());
  QString check;
  EXPECT_TRUE(qpdfCheckClean(sharedPath, &check)) << check.toStdString();
  for (int sheet = 0; sheet < 2; ++sheet) {
    const QImage inline_ = renderPage(path, sheet, 2), formed = renderPage(sharedPath, sheet, 2);
    ASSERT_FALSE(inline_.isNull());
    EXPECT_TRUE(inline_ == formed) << "sheet " << sheet + 1;
  }
  const QString text = runTool("pdftotext", {"-raw", sharedPath, "-"});
  EXPECT_TRUE(text.contains("(6)")) << text.toStdString();
  EXPECT_TRUE(text.contains("(7)")) << text.toStdString();
  // The second sheet places the first one's forms: its own content is not
  // much more than the slug line.
  const size_t own = pageContent(sharedPath, 1).size(), drawn = pageContent(path, 1).size();
  EXPECT_LT(own * 4, drawn) << own << " of " << drawn;
}

// The underlay and mark colours of the crop marks by colour mode, as the
// content stream selects them.
TEST_F(SideMarksFixture, CropMarkColoursFollowTheColourMode) {
  struct Case {
    int mode;
    const char* underlay;
    const char* mark;
  };
  const Case cases[] = {
      {1, "0 0 0 0 K", " CS 1 SCN"},
      {2, "1 G", "0 G"},
      {0, " CS 0 SCN", " CS 1 SCN"},
  };
  for (const Case& c : cases) {
    pdf::PdfDocument page;
    ASSERT_TRUE(page.CreateNewPDF());
    ASSERT_TRUE(page.Append());
    page.SetPageWidth(600);
    page.SetPageHeight(500);
    marks.pdf = &page;
    marks.preview = nullptr;
    marks.RegistrationColorHandle = page.CreateSeparationCS("All", pdf::kDeviceGray, 0, 0);
    marks.settings.ColorMode = c.mode;
    marks.DrawCropMarks(cell);
    const QString file = folder.filePath(QString("crop%1.pdf").arg(c.mode));
    ASSERT_TRUE(page.OpenOutputFile(file));
    ASSERT_TRUE(page.CloseFile());
    const std::string content = pageContent(file, 0);
    const size_t underlay = content.find(c.underlay), mark = content.find(c.mark, underlay + 1);
    EXPECT_NE(underlay, std::string::npos) << c.mode << "\n" << content.substr(0, 400);
    EXPECT_NE(mark, std::string::npos) << c.mode;
    // Eight lines, twice: under and over.
    size_t strokes = 0;
    for (size_t at = content.find(" l\n"); at != std::string::npos; at = content.find(" l\n", at + 1)) ++strokes;
    EXPECT_EQ(strokes, 16u) << c.mode;
  }
}

TEST_F(SideMarksFixture, MarksAroundTheBlockFollowTheirSwitches) {
  marks.pdf = nullptr;
  auto rects = [this](const QString& kind) {
    std::vector<PreviewRect> out;
    for (const EditableMark& m : marks.EditableMarkList->Marks)
      if (m.Name == kind) out.push_back(m.Rect);
    return out;
  };

  // Without corner marks, the four middles.
  marks.settings.NoCornerMarksCheckBox = true;
  marks.startSide(true);
  marks.MakeSugAndRegistrationMarks();
  EXPECT_EQ(rects("CropMark").size(), 4u);

  // A slug position the preferences never store reads as the first: left.
  marks.settings.SlugPositionPopupMenu = 7;
  marks.settings.DoRegisterMarkCheckBox = false;
  picture.fill(Qt::white);
  marks.startSide(true);
  marks.MakeSugAndRegistrationMarks();
  ASSERT_EQ(rects("Slugline").size(), 1u);
  const PreviewRect slug = rects("Slugline")[0];
  // The anchor as on the press: 10 + 4 left of the block, 10 above its
  // lower edge; the record is the turned type's body.
  EXPECT_EQ(slug.X, int(100 - (10 + 4) - 0.8 * 8));
  EXPECT_NEAR(slug.Y + slug.H, 400 - 10, 1);
  EXPECT_GT(slug.H, 100);
  // The turned text runs up from the anchor, inside its record.
  EXPECT_TRUE(anyIn(picture, QRect(slug.X, slug.Y + slug.H - 20, slug.W, 20), inked));
  EXPECT_TRUE(anyIn(picture, QRect(slug.X, slug.Y, slug.W, 20), inked));
  EXPECT_FALSE(anyIn(picture, QRect(slug.X, slug.Y - 30, slug.W, 25), inked));
  marks.settings.DoRegisterMarkCheckBox = true;

  // The side-lay mark: right on the back of a work-and-turn job, left
  // otherwise, none for trimmed output.
  struct Lay {
    bool back;
    int turning;
    bool trimmed;
    int marks;
    bool right;
  };
  const Lay lays[] = {
      {false, 0, false, 1, false}, {true, 0, false, 1, true}, {true, 1, false, 1, false}, {false, 0, true, 0, false}};
  for (const Lay& l : lays) {
    SCOPED_TRACE(testing::Message() << "back " << l.back << " turning " << l.turning << " trimmed " << l.trimmed);
    marks.side.IsBackSide = l.back;
    marks.side.PaperTurningPopupMenu = l.turning;
    marks.side.TrimmedOutputMode = l.trimmed;
    marks.startSide(true);
    marks.MakeSugAndRegistrationMarks();
    const auto lay = rects("Laymark");
    ASSERT_EQ(int(lay.size()), l.marks);
    if (l.marks) {
      EXPECT_EQ(lay[0].X > 300, l.right);
    }
  }

  // Without the slug option neither slug nor company bar; the side-lay mark stays.
  marks.side.TrimmedOutputMode = false;
  marks.settings.DoSlugCheckBox = false;
  marks.startSide(true);
  marks.MakeSugAndRegistrationMarks();
  EXPECT_TRUE(rects("Slugline").empty());
  EXPECT_TRUE(rects("CompanyInfo").empty());
  EXPECT_EQ(rects("Laymark").size(), 1u);
}

// A chosen company bar whose file is gone: output and preview both fall back
// to the default artwork, at the same place.
TEST_F(SideMarksFixture, CompanyBarFallsBackAlikeInBothTargets) {
  // A job's logo path is taken only when it names a readable PDF file.
  {
    QFile text(folder.filePath("logo.pdf"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a PDF");
  }
  for (const QString& chosen : {folder.filePath("logo.pdf"), folder.path(), QStringLiteral("/dev/zero")}) {
    marks.settings.CompanyInfoImagePathfield = chosen;
    EXPECT_EQ(marks.companyInfoBarFile(), marks.artwork.CompanyInfoBarFile) << chosen.toStdString();
  }
  const QString real = folder.filePath("real.pdf");
  ASSERT_TRUE(QFile::copy(marks.artwork.CompanyInfoBarFile, real));
  marks.settings.CompanyInfoImagePathfield = real;
  EXPECT_EQ(marks.companyInfoBarFile(), real);
  marks.settings.CompanyInfoImagePathfield = folder.filePath("gone.pdf");
  EXPECT_EQ(marks.companyInfoBarFile(), marks.artwork.CompanyInfoBarFile);
  drawSide(false, false);
  write();
  const QImage page = renderPage(path);
  PreviewRect bar;
  int count = 0;
  for (const EditableMark& m : marks.EditableMarkList->Marks)
    if (m.Name == "CompanyInfo") bar = m.Rect, ++count;
  ASSERT_EQ(count, 1);
  EXPECT_EQ(bar.X, int(100 + 400 + 15));
  EXPECT_EQ(bar.Y + bar.H, 400 - 10);
  // Something of the artwork is printed inside the rectangle the preview records.
  EXPECT_TRUE(anyIn(page, QRect(bar.X, bar.Y, bar.W, bar.H), inked));
  EXPECT_FALSE(anyIn(page, QRect(bar.X + bar.W + 2, bar.Y, 4, bar.H), inked));
}

// An artwork taller than wide still sits centred on the side edges and clear
// below the block: the heights are measured with its height.
TEST_F(SideMarksFixture, RegistrationMarksMeasureHeightsWithTheArtworksHeight) {
  marks.artwork.RegistrationMarkFile = marks.artwork.SideLayLFile;
  double w = 0, h = 0;
  ASSERT_GE(marks.templates->ImportResourcePDFAsTemplate(doc, marks.artwork.RegistrationMarkFile, 1, w, h), 0);
  ASSERT_NE(w, h);
  marks.preview = nullptr;
  marks.settings.DoSlugCheckBox = false;
  marks.settings.NoCornerMarksCheckBox = true;
  marks.MakeSugAndRegistrationMarks();
  write();
  const QString content = QString::fromStdString(pageContent(path, 0));
  QVector<QPointF> placed;
  QRegularExpression cm(R"( 1 0 0 1 ([-0-9.]+) ([-0-9.]+) cm /Fm)");
  for (auto it = cm.globalMatch(content); it.hasNext();) {
    auto m = it.next();
    placed << QPointF(m.captured(1).toDouble(), m.captured(2).toDouble());
  }
  ASSERT_EQ(placed.size(), 4) << content.toStdString();
  const double O = 10;
  EXPECT_NEAR(placed[0].y(), 100 + 250 + O, 0.01);      // top middle
  EXPECT_NEAR(placed[1].y(), 100 + 125 - h / 2, 0.01);  // left middle
  EXPECT_NEAR(placed[1].x(), 100 - (O + w), 0.01);
  EXPECT_NEAR(placed[3].y(), 100 - (O + h), 0.01);  // bottom middle
  EXPECT_NEAR(placed[3].x(), 100 + 200 - w / 2, 0.01);
}

namespace {

// The calls the marks drew, one line a call: kind, audience, ink, width and
// geometry, so that a table can hold them exactly.
QStringList described(const std::vector<DeviceCall>& calls) {
  QStringList out;
  auto ink = [](const Ink& i) {
    static const char* spaces[] = {"gray", "rgb", "cmyk", "reg", "sep"};
    return QStringLiteral("%1 %2").arg(spaces[int(i.space)]).arg(i.value, 0, 16);
  };
  auto audience = [](Audience a) { return a == Audience::Both ? "both" : a == Audience::Press ? "press" : "preview"; };
  for (const DeviceCall& c : calls) {
    const QRectF b = c.sheetBounds();
    switch (c.kind) {
      case DeviceCall::Kind::Line:
        out << QStringLiteral("line %1 %2 w%3 %4,%5 %6,%7")
                   .arg(audience(c.state.audience), ink(c.state.stroke))
                   .arg(c.state.lineWidth)
                   .arg(c.line.x1())
                   .arg(c.line.y1())
                   .arg(c.line.x2())
                   .arg(c.line.y2());
        break;
      case DeviceCall::Kind::Rectangle:
        out << QStringLiteral("fill %1 %2 %3,%4 %5x%6")
                   .arg(audience(c.state.audience), ink(c.state.fill))
                   .arg(b.x())
                   .arg(b.y())
                   .arg(b.width())
                   .arg(b.height());
        break;
      case DeviceCall::Kind::Place:
        out << QStringLiteral("place %1 t%2 %3,%4 %5x%6")
                   .arg(audience(c.state.audience))
                   .arg(c.placement.pdfTemplate >= 0 ? "pdf" : "none")
                   .arg(b.x())
                   .arg(b.y())
                   .arg(b.width())
                   .arg(b.height());
        break;
      case DeviceCall::Kind::Text:
        out << QStringLiteral("text %1 %2 %3 %4,%5 r%6 %7")
                   .arg(audience(c.state.audience), ink(c.state.fill))
                   .arg(c.text.size)
                   .arg(c.text.origin.x())
                   .arg(c.text.origin.y())
                   .arg(c.text.rotation)
                   .arg(c.text.text);
        break;
      case DeviceCall::Kind::Region:
        out << QStringLiteral("region %1,%2 %3x%4").arg(b.x()).arg(b.y()).arg(b.width()).arg(b.height());
        break;
    }
  }
  return out;
}

}  // namespace

// Each cell and fold mark is drawn once with its exact geometry, ink and
// width: the white underlay of the crop marks only on the press, the safe
// area's screen tint only in the preview.
TEST_F(SideMarksFixture, CellAndFoldMarksDrawTheirExactGeometry) {
  RecordingSheetDevice recording;
  marks.recording = &recording;
  marks.pdf = nullptr;
  marks.preview = nullptr;
  cell.CropMarkVertical = {true, false, true, true};
  cell.CropMarkHorizontal = {true, true, false, true};
  marks.settings.CropMarklineWidth = 0.5;
  struct Case {
    int colorMode;
    const char* paper;
    const char* mark;
  };
  for (const Case& c : {Case{1, "cmyk 0", "reg ff"}, Case{2, "gray ff", "gray 0"}, Case{0, "reg 0", "reg ff"}}) {
    SCOPED_TRACE(c.colorMode);
    recording.clear();
    marks.settings.ColorMode = c.colorMode;
    marks.DraWWhiteSafeAreas(cell);
    marks.DrawCropMarks(cell);
    marks.DrawFoldingMarks(folds);
    const QString paper = c.paper, mark = c.mark;
    // Cell at (100, 100) 200 x 125; offset 10, length 15.
    const QStringList crop = {"line %1 w%2 100,90 100,75", "line %1 w%2 300,235 300,250",
                              "line %1 w%2 300,90 300,75", "line %1 w%2 90,100 75,100",
                              "line %1 w%2 90,225 75,225", "line %1 w%2 310,100 325,100"};
    // The safe area's tint as the device packs RGB: red in the low bits.
    const QColor t = base::CMYColor(0.07, 0.06, 0.05);
    QStringList expected = {QStringLiteral("fill press cmyk 0 90,90 220x145"),
                            QStringLiteral("fill preview rgb %1 90,90 220x145")
                                .arg(quint32(t.red()) | quint32(t.green()) << 8 | quint32(t.blue()) << 16, 0, 16)};
    for (const QString& l : crop) expected << l.arg("press " + paper).arg(1);
    for (const QString& l : crop) expected << l.arg("both " + mark).arg(0.5);
    expected << QStringLiteral("line both %1 w1 400,95 400,83").arg(mark);
    EXPECT_EQ(described(recording.calls()).join('\n').toStdString(), expected.join('\n').toStdString());
  }
}

// The press and the preview show the cell and fold marks on the same pixels:
// no mark is drawn a pixel aside on the screen.
TEST_F(SideMarksFixture, CellAndFoldMarksLandOnTheSamePixelsOnPressAndPreview) {
  marks.settings.CropMarklineWidth = 2;
  marks.settings.FoldingMarklineWidth = 2;
  marks.startSide(true);
  marks.DrawCropMarks(cell);
  marks.DrawFoldingMarks(folds);
  marks.MakeFoldingCrossMarks(folds);
  write();
  const QImage page = renderPage(path);
  struct Probe {
    const char* mark;
    QRect area;  // preview pixels around the mark, nothing else inside
  };
  const Probe probes[] = {
      {"crop mark below the lower-left corner", QRect(95, 408, 10, 20)},
      {"crop mark right of the upper-right corner", QRect(305, 270, 25, 10)},
      {"fold mark below the block", QRect(395, 400, 10, 25)},
      {"folding cross", QRect(280, 255, 40, 40)},
  };
  for (const Probe& p : probes) {
    SCOPED_TRACE(p.mark);
    const QRect press = grayRegion(page.copy(p.area), 0, 128), screen = grayRegion(picture.copy(p.area), 0, 128);
    ASSERT_FALSE(press.isEmpty());
    // The marks lie on whole points here: their edges are pixel edges, and
    // both rasterisers must fill the same pixels.
    EXPECT_EQ(press, screen) << press.x() << "," << press.y() << " " << press.width() << "x" << press.height() << " / "
                             << screen.x() << "," << screen.y() << " " << screen.width() << "x" << screen.height();
  }
}

// The marks round the block, each at its exact place and size on the sheet,
// with the artwork's own size and the text's measured width: registration
// marks with corners, the info line (press only), the slug line below the
// block, the company bar turned up its right side and the side-lay mark on
// the paper's right edge (a work-and-turn back).
TEST_F(SideMarksFixture, SheetEdgeMarksDrawTheirExactGeometry) {
  RecordingSheetDevice recording;
  marks.recording = &recording;
  marks.preview = nullptr;
  marks.startSide(true);
  // The slug prints the time of day, which may turn over while the side is
  // drawn: the recorded text is the one read before or the one read after.
  const QString slugBefore = marks.GetSluglineDetails(true);
  ASSERT_TRUE(marks.MakeSugAndRegistrationMarks());
  const QString slugAfter = marks.GetSluglineDetails(true);
  double rw = 0, rh = 0, cw = 0, ch = 0, lw = 0, lh = 0;
  ASSERT_TRUE(MarkArtworkSize(marks.artwork.RegistrationMarkFile, rw, rh));
  ASSERT_TRUE(MarkArtworkSize(marks.artwork.CompanyInfoBarFile, cw, ch));
  ASSERT_TRUE(MarkArtworkSize(marks.artwork.SideLayRFile, lw, lh));
  auto width = [this](double size, const QString& text) {
    EXPECT_GE(doc.SetFont("DejaVu Sans", 0, size, true, 39), 0);
    return doc.GetTextWidth(text);
  };
  auto box = [](const char* kind, double x, double y, double w, double h) {
    return QStringLiteral("%1 %2,%3 %4x%5").arg(kind).arg(x).arg(y).arg(w).arg(h);
  };
  QStringList expected;
  const double O = 10;
  const QPointF spots[] = {{100 - (O + rw), 360},          {300 - rw / 2, 360},  {510, 360},
                           {100 - (O + rw), 225 - rh / 2}, {510, 225 - rh / 2},  {100 - (O + rw), 100 - (O + rh)},
                           {300 - rw / 2, 100 - (O + rh)}, {510, 100 - (O + rh)}};
  for (const QPointF& p : spots) {
    expected << box("place both tpdf", p.x(), p.y(), rw, rh);
    expected << box("region", p.x() - rw / 2, p.y() - rh / 2, 2 * rw, 2 * rh);
  }
  const QString info = QStringLiteral("Quirebind ") + services::ShortVersionText();
  expected << QStringLiteral("text press reg ff 6 %1,%2 r0 %3")
                  .arg(100 + 400 - O - std::trunc(width(6, info)))
                  .arg(100 - O - 9)
                  .arg(info);
  const QString slug = described(recording.calls()).join('\n').contains(slugBefore) ? slugBefore : slugAfter;
  expected << QStringLiteral("text both reg ff 8 110,81 r0 %1").arg(slug);
  expected << box("region", 110, 81 - 0.2 * 8, width(8, slug), 8);
  expected << box("place both tpdf", 515, 110, ch, cw) << box("region", 515, 110, ch, cw);
  expected << box("place both tpdf", 580 - lw / 1.9, 100 + lh + 100, lw, lh)
           << box("region", 580 - lw / 1.9, 100 + lh + 100, lw, lh);
  EXPECT_EQ(described(recording.calls()).join('\n').toStdString(), expected.join('\n').toStdString());
  // The names start three blanks after the slug's end.
  EXPECT_EQ(marks.SeparationColorSlugX, 110 + std::trunc(width(8, slug + "   ")));
  EXPECT_EQ(marks.SeparationColorSlugY, 81);
}

// The strips at their exact places: the gray strip's nine registration tints
// down the block's left side, and the colour strip's patches from the block's
// left edge less the offset, each labelled above in its own ink.
TEST_F(SideMarksFixture, ColourStripsDrawTheirExactPatches) {
  RecordingSheetDevice recording;
  marks.recording = &recording;
  marks.preview = nullptr;
  marks.startSide(true);
  marks.GetSeparationColours();
  marks.DrawColorCalibrationBar(false, true);
  // 420 points of strip hold 32 patches.
  const double w = 420.0 / 32, x = 100 - 10 - w - 3;
  QStringList gray;
  for (int k = 9; k >= 1; --k)
    gray << QStringLiteral("fill both reg %1 %2,%3 %4x13")
                .arg(int(k * 25.5), 0, 16)
                .arg(x)
                .arg(327 - 13 * (9 - k))
                .arg(w);
  gray << QStringLiteral("region %1,223 %2x117").arg(x).arg(w);
  EXPECT_EQ(described(recording.calls()).join('\n').toStdString(), gray.join('\n').toStdString());

  recording.clear();
  marks.startSide(true);
  marks.GetSeparationColours();
  marks.DrawColorCalibrationBar(true, false);
  const QStringList calls = described(recording.calls());
  ASSERT_GE(calls.size(), 4);
  EXPECT_EQ(calls[0].toStdString(), QStringLiteral("fill both cmyk ff000000 90,355 %1x13").arg(w).toStdString());
  EXPECT_TRUE(calls[1].startsWith("text both cmyk ff000000 4 ")) << calls[1].toStdString();
  EXPECT_EQ(calls[2].toStdString(),
            QStringLiteral("fill both cmyk b2000000 %1,355 %2x13").arg(90 + w).arg(w).toStdString());
  EXPECT_EQ(calls.last().toStdString(), QStringLiteral("region 90,351.75 420x19.5").toStdString());
}

// The collating block is one gray fill on both targets; the gripper band
// shows gray 160 through a mask of gray 100 over the paper.
TEST_F(SideMarksFixture, CollatingBlockAndGripperBand) {
  RecordingSheetDevice recording;
  marks.recording = &recording;
  marks.DrawCollattingMarks(cell);
  EXPECT_EQ(described(recording.calls()).join('\n').toStdString(), "fill both gray 60 296,195 8x30");
  write();
  const QImage page = renderPage(path);
  // Collating block at preview y 500 - 225 = 275 to 305.
  EXPECT_EQ(grayRegion(page, 90, 100), QRect(296, 275, 8, 30));
  EXPECT_EQ(grayRegion(picture, 90, 100), QRect(296, 275, 8, 30));

  marks.sheet.OutputMethod = 1;
  marks.sheet.PlateGripper = 20;
  picture.fill(Qt::white);
  marks.DrawGripperStrip();
  // Over white: 255 - 155 / 255 * (255 - 160), about 197.
  const QRgb band = picture.pixel(300, 20 + 460 - 10);
  EXPECT_NEAR(qGray(band), 197, 2);
  EXPECT_EQ(qRed(band), qBlue(band));
}
