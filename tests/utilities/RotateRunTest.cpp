#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <map>
#include <qpdf/QPDF.hh>

#include "UtilityTestSupport.h"
#include "support/PrintedPages.h"
#include "support/HostilePdfs.h"
#include "utilities/RotateRun.h"
#include "utilities/UtilityFiles.h"

using namespace utilities;
using namespace utiltest;

TEST(RotateRun, AnglesAndPlacements) {
  EXPECT_EQ(RotationAngleFor(0), -90);
  EXPECT_EQ(RotationAngleFor(1), 90);
  EXPECT_EQ(RotationAngleFor(2), 180);
  const RotatedPlacement right = ComputeRotatedPlacement(-90, 600, 800);
  EXPECT_DOUBLE_EQ(right.newWidth, 800);
  EXPECT_DOUBLE_EQ(right.newHeight, 600);
  EXPECT_DOUBLE_EQ(right.x, -600);
  EXPECT_DOUBLE_EQ(right.y, 0);
  const RotatedPlacement left = ComputeRotatedPlacement(90, 600, 800);
  EXPECT_DOUBLE_EQ(left.x, 0);
  EXPECT_DOUBLE_EQ(left.y, -800);
  const RotatedPlacement half = ComputeRotatedPlacement(180, 600, 800);
  EXPECT_DOUBLE_EQ(half.newWidth, 600);
  EXPECT_DOUBLE_EQ(half.x, -600);
  EXPECT_DOUBLE_EQ(half.y, -800);
}

// Each menu row against qpdf's own page rotation, on pages of different
// sizes, one with a /Rotate and one whose media box does not start at 0,0:
// the same sizes and the same rendered pages.
TEST(RotateRun, MatchesQpdfRotation) {
  QTemporaryDir dir;
  const QString source =
      writeArtPdf(dir.filePath("Brochure.pdf"),
                  {{200, 300}, {300, 180, 0, 0, 0, 1}, {240, 160, 0, 0, 90, 2}, {200, 260, 40, 30, 0, 3}});
  struct Case {
    int row;
    const char* qpdfAngle;
  } cases[] = {{0, "+90"}, {1, "-90"}, {2, "+180"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.qpdfAngle);
    RotateParameters p{source, c.row};
    base::DirectRunControl control;
    RunResult result = RotatePDFFile(p, control);
    ASSERT_TRUE(result.done()) << (result.failure ? result.failure->explanation.toStdString() : "");
    EXPECT_EQ(result.outputFiles, QStringList{dir.filePath("Brochure Rotated.pdf")});
    EXPECT_TRUE(mediatest::qpdfCheckClean(p.destination()));
    EXPECT_TRUE(testsupport::placedInTheirOwnState(p.destination()));
    const QString reference = dir.filePath(QStringLiteral("reference%1.pdf").arg(c.row));
    runTool("qpdf", {source, QStringLiteral("--rotate=%1").arg(c.qpdfAngle), reference});
    std::vector<QImage> ours = rasterPages(p.destination()), theirs = rasterPages(reference);
    ASSERT_EQ(ours.size(), 4u);
    ASSERT_EQ(theirs.size(), 4u);
    for (size_t i = 0; i < ours.size(); ++i) {
      EXPECT_EQ(ours[i].size(), theirs[i].size()) << "page " << i + 1;
      EXPECT_LE(maxDifference(ours[i], theirs[i]), 2) << "page " << i + 1;
    }
  }
}

TEST(RotateRun, FileWithoutPagesIsReportedAndNothingWritten) {
  QTemporaryDir dir;
  QPDF empty;
  empty.emptyPDF();
  const QString source = dir.filePath("empty.pdf");
  mediatest::writePdf(empty, source);
  RotateParameters p{source, 0};
  base::DirectRunControl control;
  RunResult result = RotatePDFFile(p, control);
  ASSERT_TRUE(result.failed());
  EXPECT_TRUE((result.failure->message + result.failure->explanation).contains("has no pages"))
      << result.failure->explanation.toStdString();
  EXPECT_FALSE(QFileInfo::exists(p.destination()));
}

// A page tree that leads back into itself is the file's damage, told in the
// words every route gives it, and nothing is written.
TEST(RotateRun, ATreeThatLeadsBackIntoItselfIsToldAsTheFilesDamage) {
  QTemporaryDir dir;
  const QString source = testsupport::branchLoopPdf(dir.filePath("branch-loop.pdf"));
  RotateParameters p{source, 0};
  base::DirectRunControl control;
  RunResult result = RotatePDFFile(p, control);
  ASSERT_TRUE(result.failed());
  EXPECT_EQ(result.failure->explanation.toStdString(),
            "The PDF file \"branch-loop.pdf\" is damaged and cannot be read: its page tree leads back into itself.");
  EXPECT_FALSE(QFileInfo::exists(p.destination()));
}

// The run writes beside the source: a read-only source in a writeable folder
// is fine, a writeable source in a read-only folder is refused up front.
TEST(RotateRun, ChecksTheTargetFolderNotTheSource) {
  QTemporaryDir dir;
  const QString source = writeArtPdf(dir.filePath("a.pdf"), {{200, 300}});
  QFile::setPermissions(source, QFile::ReadOwner);
  RotateParameters p{source, 2};
  EXPECT_FALSE(CheckRotate(p));
  base::DirectRunControl control;
  EXPECT_TRUE(RotatePDFFile(p, control).done());

  QDir(dir.path()).mkdir("locked");
  const QString locked = writeArtPdf(dir.filePath("locked/b.pdf"), {{200, 300}});
  // No one may write there: refused whatever rights the account running the
  // tests has, and nothing is written.
  QFile::setPermissions(dir.filePath("locked"), QFile::ReadOwner | QFile::ExeOwner);
  const UserMessage refused{"You don't have enough access privilege to the Folder",
                            "Please make sure you have enough access to the folder"};
  EXPECT_EQ(CheckRotate({locked, 0}), refused);
  EXPECT_TRUE(RotatePDFFile({locked, 0}, control).failed());
  QFile::setPermissions(dir.filePath("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  EXPECT_EQ(QDir(dir.filePath("locked")).entryList(QDir::Files), QStringList{"b.pdf"});
}

TEST(UtilityFiles, OutputNamesAndFileTests) {
  struct Name {
    QString got, expected;
  } names[] = {
      {SplitOutputPath("/j/Brochure.pdf"), "/j/Brochure Split.pdf"},
      {SplitOutputPath("/j/Brochure.PDF"), "/j/Brochure Split.pdf"},
      {RotatedOutputPath("/j/Brochure Rotated.pdf"), "/j/Brochure Rotated Rotated.pdf"},
      {ImagePdfOutputPath("/j/scan.tif"), "/j/scan.tif.pdf"},
      {ImagePdfOutputPath("/j/Photo.JPG"), "/j/Photo.JPG.pdf"},
      {PdfImageOutputPath("/Jobs/brochure.pdf", 7, 1), "/Jobs/brochure.pdf-007.jpg"},
      {PdfImageOutputPath("/Jobs/brochure.pdf", 1234, 0), "/Jobs/brochure.pdf-1234.tiff"},
      {CombinedOutputProposedName(), "Combined Output.pdf"},
  };
  for (const Name& n : names) EXPECT_EQ(n.got, n.expected);

  QTemporaryDir dir;
  for (const char* name :
       {"Report.PDF", "x.pdf.zip", ".hidden.pdf", "a.JPG", "b.Jpeg", "c.TIF", "d.tiff", "e.jpe", "f.png", "g"})
    mediatest::writeAll(dir.filePath(name), "x");
  QDir(dir.path()).mkdir("Scans.pdf");
  QDir(dir.path()).mkdir("pic.jpg");
  EXPECT_TRUE(IsUtilityPdfFile(dir.filePath("Report.PDF")));
  EXPECT_TRUE(IsUtilityPdfFile(dir.filePath("Report.PDF"), true));
  // Rotate and tile refuse a file without write permission, even when run by root.
  QFile::setPermissions(dir.filePath("Report.PDF"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
  EXPECT_TRUE(IsUtilityPdfFile(dir.filePath("Report.PDF")));
  EXPECT_FALSE(IsUtilityPdfFile(dir.filePath("Report.PDF"), true));
  for (const char* name : {"x.pdf.zip", ".hidden.pdf", "Scans.pdf", "missing.pdf"})
    EXPECT_FALSE(IsUtilityPdfFile(dir.filePath(name))) << name;
  for (const char* name : {"a.JPG", "b.Jpeg", "c.TIF", "d.tiff"}) EXPECT_TRUE(IsaImageFile(dir.filePath(name))) << name;
  for (const char* name : {"e.jpe", "f.png", "g", "Report.PDF", "pic.jpg"})
    EXPECT_FALSE(IsaImageFile(dir.filePath(name))) << name;
  EXPECT_EQ(
      FolderItemsLastFirst(dir.path(), &IsaImageFile),
      (QStringList{dir.filePath("d.tiff"), dir.filePath("c.TIF"), dir.filePath("b.Jpeg"), dir.filePath("a.JPG")}));
}

namespace {

std::vector<double> numbers(QPDFObjectHandle array) {
  std::vector<double> v;
  for (QPDFObjectHandle item : array.aitems()) v.push_back(item.isNull() ? -1 : item.getNumericValue());
  return v;
}

QPDFObjectHandle rectArray(const std::vector<double>& r) {
  QPDFObjectHandle a = QPDFObjectHandle::newArray();
  for (double v : r) a.appendItem(QPDFObjectHandle::newReal(v, 2));
  return a;
}

// The rectangle turned `clockwise` degrees about the origin, then moved with
// the media box so the turned media box starts at 0,0.
std::vector<double> turnedBox(const std::vector<double>& r, const std::vector<double>& media, int clockwise) {
  const double a = -clockwise * M_PI / 180, c = std::round(std::cos(a)), s = std::round(std::sin(a));
  auto corners = [&](const std::vector<double>& b) {
    std::vector<double> xs, ys;
    for (double x : {b[0], b[2]})
      for (double y : {b[1], b[3]}) xs.push_back(c * x - s * y), ys.push_back(s * x + c * y);
    return std::vector<double>{*std::min_element(xs.begin(), xs.end()), *std::min_element(ys.begin(), ys.end()),
                               *std::max_element(xs.begin(), xs.end()), *std::max_element(ys.begin(), ys.end())};
  };
  const std::vector<double> m = corners(media), b = corners(r);
  return {b[0] - m[0], b[1] - m[1], b[2] - m[0], b[3] - m[1]};
}

QPDFObjectHandle link(const std::vector<double>& area, const std::string& rest) {
  QPDFObjectHandle l = QPDFObjectHandle::parse("<< /Type /Annot /Subtype /Link /Border [0 0 0] " + rest + " >>");
  l.replaceKey("/Rect", rectArray(area));
  return l;
}

QPDFObjectHandle destination(QPDFObjectHandle page, const std::string& view) {
  QPDFObjectHandle d = QPDFObjectHandle::parse("[null " + view + "]");
  d.setArrayItem(0, page);
  return d;
}

}  // namespace

// Two pages, the first with five different boxes (the bleed box reaching
// past the media box), links to the second page straight, by a name in the
// name tree and by an old-style name, a web link over two quads, a link with
// a drawn look, a link to a name that does not exist and a note; the second
// page links back to the whole first page and to an area of it, and lists
// the first page's web link as its own too. Turned by
// each menu row, on pages with and without a /Rotate of their own: the
// boxes and link areas turn with the page (each box cut to the media box),
// the links lead to the same pages and views there, the web link to the
// web, and the page shows what qpdf's own turn shows, drawn look included.
TEST(RotateRun, KeepsBoxesAndLinksTurned) {
  QTemporaryDir dir;
  const std::vector<double> media{10, 20, 430, 615}, crop{20, 30, 420, 605}, bleed{5, 25, 425, 610},
      bleedCut{10, 25, 425, 610}, trim{30, 40, 410, 595}, art{50, 60, 300, 500}, nextArea{40, 100, 140, 130},
      webArea{200, 300, 260, 340}, drawnArea{220, 150, 320, 180},
      quads{200, 330, 260, 330, 200, 340, 260, 340, 200, 300, 230, 300, 200, 310, 230, 310},
      fitRect{100, 200, 300, 400};
  struct Case {
    int row, sourceRotate, clockwise;
    const char* qpdfAngle;
  } cases[] = {{0, 0, 90, "+90"}, {1, 0, 270, "-90"}, {2, 0, 180, "+180"}, {1, 90, 0, "-90"}, {2, 270, 90, "+180"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << c.row << ", source turned " << c.sourceRotate);
    const QString source = dir.filePath(QStringLiteral("Boxes%1.pdf").arg(c.sourceRotate));
    {
      QPDF pdf;
      pdf.emptyPDF();
      for (int i = 0; i < 2; ++i) addArtPage(pdf, {420, 595, 10, 20, c.sourceRotate, i});
      std::vector<QPDFObjectHandle> pages = pdf.getAllPages();
      pages[0].replaceKey("/CropBox", rectArray(crop));
      pages[0].replaceKey("/BleedBox", rectArray(bleed));
      pages[0].replaceKey("/TrimBox", rectArray(trim));
      pages[0].replaceKey("/ArtBox", rectArray(art));
      QPDFObjectHandle toNext = link(nextArea, "");
      toNext.replaceKey("/Dest", destination(pages[1], "/XYZ 60 500 null"));
      QPDFObjectHandle web = link(webArea, "/A << /S /URI /URI (https://example.com/job) >>");
      web.replaceKey("/QuadPoints", rectArray(quads));
      QPDFObjectHandle byName = link(nextArea, "/A << /S /GoTo /D (chapter) >>");
      QPDFObjectHandle byOldName = link(nextArea, "/Dest /Intro");
      QPDFObjectHandle nowhere = link(nextArea, "/Dest (missing)");
      QPDFObjectHandle drawn = link(drawnArea, "");
      QPDFObjectHandle look = pdf.newStream("1 0 1 rg 0 0 100 15 re f");
      look.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
      look.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
      look.getDict().replaceKey("/BBox", rectArray({0, 0, 100, 30}));
      drawn.replaceKey("/AP", QPDFObjectHandle::newDictionary({{"/N", look}}));
      drawn.replaceKey("/Dest", destination(pages[1], "/Fit"));
      // Hidden, so that the pictures below compare the rest.
      QPDFObjectHandle note = QPDFObjectHandle::parse("<< /Type /Annot /Subtype /Text /F 2 /Contents (x) >>");
      note.replaceKey("/Rect", rectArray(webArea));
      QPDFObjectHandle annots = QPDFObjectHandle::newArray();
      web = pdf.makeIndirectObject(web);
      for (QPDFObjectHandle a : {toNext, web, byName, byOldName, nowhere, drawn, note})
        annots.appendItem(a.isIndirect() ? a : pdf.makeIndirectObject(a));
      pages[0].replaceKey("/Annots", annots);
      QPDFObjectHandle back = link(nextArea, "/A << /S /GoTo >>");
      back.getKey("/A").replaceKey("/D", destination(pages[0], "/Fit"));
      QPDFObjectHandle toArea = link(webArea, "");
      toArea.replaceKey("/Dest", destination(pages[0], "/FitR 100 200 300 400"));
      // The web link is the first page's own object, listed here too.
      pages[1].replaceKey(
          "/Annots", QPDFObjectHandle::newArray({pdf.makeIndirectObject(back), pdf.makeIndirectObject(toArea), web}));
      QPDFObjectHandle tree = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Names [(chapter) null] >>"));
      tree.getKey("/Names").setArrayItem(1, destination(pages[1], "/FitH 400"));
      pdf.getRoot().replaceKey("/Names", QPDFObjectHandle::newDictionary({{"/Dests", tree}}));
      pdf.getRoot().replaceKey("/Dests",
                               QPDFObjectHandle::newDictionary({{"/Intro", destination(pages[1], "/FitV 100")}}));
      mediatest::writePdf(pdf, source);
    }
    RotateParameters p{source, c.row};
    base::DirectRunControl control;
    ASSERT_TRUE(RotatePDFFile(p, control).done());
    QString check;
    EXPECT_TRUE(mediatest::qpdfCheckClean(p.destination(), &check)) << check.toStdString();

    // What a viewer shows: the page's crop box, its content and the link's
    // drawn look, as qpdf's turn of the same file shows them.
    const QString reference = dir.filePath("reference.pdf");
    runTool("qpdf", {source, QStringLiteral("--rotate=%1").arg(c.qpdfAngle), reference});
    std::vector<QImage> ours = rasterPages(p.destination(), 72, {"-cropbox"}),
                        theirs = rasterPages(reference, 72, {"-cropbox"});
    ASSERT_EQ(ours.size(), 2u);
    ASSERT_EQ(theirs.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(ours[i].size(), theirs[i].size()) << "page " << i + 1;
      EXPECT_LE(maxDifference(ours[i], theirs[i]), 2) << "page " << i + 1;
    }

    QPDF out;
    out.processFile(p.destination().toStdString().c_str());
    std::vector<QPDFObjectHandle> pages = out.getAllPages();
    ASSERT_EQ(pages.size(), 2u);
    // The source's own turn and the run's add up.
    const int turn = c.clockwise;
    EXPECT_EQ(numbers(pages[0].getKey("/MediaBox")), turnedBox(media, media, turn));
    EXPECT_EQ(numbers(pages[0].getKey("/CropBox")), turnedBox(crop, media, turn));
    EXPECT_EQ(numbers(pages[0].getKey("/BleedBox")), turnedBox(bleedCut, media, turn));
    EXPECT_EQ(numbers(pages[0].getKey("/TrimBox")), turnedBox(trim, media, turn));
    EXPECT_EQ(numbers(pages[0].getKey("/ArtBox")), turnedBox(art, media, turn));
    EXPECT_FALSE(pages[1].hasKey("/CropBox"));

    QPDFObjectHandle annots = pages[0].getKey("/Annots");
    ASSERT_TRUE(annots.isArray());
    ASSERT_EQ(annots.getArrayNItems(), 5);  // the link to nowhere and the note are gone
    QPDFObjectHandle toNext = annots.getArrayItem(0), web = annots.getArrayItem(1), byName = annots.getArrayItem(2),
                     byOldName = annots.getArrayItem(3), drawn = annots.getArrayItem(4);
    for (QPDFObjectHandle l : {toNext, web, byName, byOldName, drawn})
      EXPECT_EQ(l.getKey("/P").getObjGen(), pages[0].getObjGen());
    EXPECT_EQ(numbers(toNext.getKey("/Rect")), turnedBox(nextArea, media, turn));
    EXPECT_EQ(numbers(web.getKey("/Rect")), turnedBox(webArea, media, turn));
    EXPECT_EQ(numbers(drawn.getKey("/Rect")), turnedBox(drawnArea, media, turn));
    EXPECT_EQ(web.getKey("/A").getKey("/URI").getUTF8Value(), "https://example.com/job");
    std::vector<double> turnedQuads;
    for (size_t i = 0; i < quads.size(); i += 2) {
      const std::vector<double> point = turnedBox({quads[i], quads[i + 1], quads[i], quads[i + 1]}, media, turn);
      turnedQuads.push_back(point[0]);
      turnedQuads.push_back(point[1]);
    }
    EXPECT_EQ(numbers(web.getKey("/QuadPoints")), turnedQuads);

    // The views turn with the pages: an edge a view names that turns into
    // one it cannot (its right or bottom) is left to the viewer (-1 here).
    struct View {
      std::vector<double> xyz, fitH, fitV;
      const char *fitHKind, *fitVKind;
    };
    const std::map<int, View> views{
        {0, {{50, 480}, {380}, {90}, "/FitH", "/FitV"}},
        {90, {{-1, 370}, {-1}, {330}, "/FitV", "/FitH"}},
        {180, {{-1, -1}, {-1}, {-1}, "/FitH", "/FitV"}},
        {270, {{115, -1}, {215}, {-1}, "/FitV", "/FitH"}},
    };
    const View& v = views.at(turn);
    auto leadsTo = [](QPDFObjectHandle l, QPDFObjectHandle page, const char* kind) {
      EXPECT_FALSE(l.hasKey("/A"));
      QPDFObjectHandle d = l.getKey("/Dest");
      EXPECT_TRUE(d.isArray() && d.getArrayNItems() >= 2);
      if (!d.isArray() || d.getArrayNItems() < 2) return std::vector<double>{};
      EXPECT_EQ(d.getArrayItem(0).getObjGen(), page.getObjGen());
      EXPECT_EQ(d.getArrayItem(1).getName(), kind);
      std::vector<double> view;
      for (int i = 2; i < d.getArrayNItems(); ++i)
        view.push_back(d.getArrayItem(i).isNull() ? -1 : d.getArrayItem(i).getNumericValue());
      return view;
    };
    std::vector<double> xyz = leadsTo(toNext, pages[1], "/XYZ");
    EXPECT_EQ(xyz, (std::vector<double>{v.xyz[0], v.xyz[1], -1}));
    EXPECT_EQ(leadsTo(byName, pages[1], v.fitHKind), v.fitH);
    EXPECT_EQ(leadsTo(byOldName, pages[1], v.fitVKind), v.fitV);
    EXPECT_TRUE(leadsTo(drawn, pages[1], "/Fit").empty());

    QPDFObjectHandle back = pages[1].getKey("/Annots");
    ASSERT_TRUE(back.isArray());
    ASSERT_EQ(back.getArrayNItems(), 3);
    EXPECT_TRUE(leadsTo(back.getArrayItem(0), pages[0], "/Fit").empty());
    EXPECT_EQ(leadsTo(back.getArrayItem(1), pages[0], "/FitR"), turnedBox(fitRect, media, turn));
    // Turned once on each page, each page's its own.
    QPDFObjectHandle sharedWeb = back.getArrayItem(2);
    EXPECT_NE(sharedWeb.getObjGen(), web.getObjGen());
    EXPECT_EQ(sharedWeb.getKey("/P").getObjGen(), pages[1].getObjGen());
    EXPECT_EQ(numbers(sharedWeb.getKey("/Rect")), turnedBox(webArea, media, turn));
  }
}
