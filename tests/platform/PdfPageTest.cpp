#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <string>
#include <vector>

#include "platform/PdfTestSupport.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"

using namespace pdf;

namespace {

// A page under a page tree node, both given as dictionaries of their own
// keys: what a file read from disk hands the layer.
struct Tree {
  QPDF q;
  QPDFObjectHandle node, page;
  Tree(const std::string& nodeKeys, const std::string& pageKeys) {
    q.emptyPDF();
    node = q.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Pages " + nodeKeys + " >>"));
    page = q.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page " + pageKeys + " >>"));
    page.replaceKey("/Parent", node);
  }
};

std::vector<double> numbers(QPDFObjectHandle array) {
  std::vector<double> out;
  for (QPDFObjectHandle item : array.aitems()) out.push_back(item.getNumericValue());
  return out;
}

}  // namespace

// Whatever a file writes for /Rotate, a viewer turns the page by a right
// angle clockwise, and the placement builds its matrix from that angle.
TEST(PdfPage, RotationIsARightAngleFromThePageOrItsTree) {
  struct Case {
    const char* node;
    const char* page;
    int expected;
  } cases[] = {
      {"", "", 0},
      {"", "/Rotate 90", 90},
      {"", "/Rotate -90", 270},
      {"", "/Rotate -450", 270},
      {"", "/Rotate 450", 90},
      {"", "/Rotate 360", 0},
      {"", "/Rotate 90.0", 90},
      {"", "/Rotate 135", 90},  // not a right angle: the one below it
      {"", "/Rotate (90)", 0},
      {"/Rotate 270", "", 270},
      {"/Rotate 270", "/Rotate 0", 0},
  };
  for (const Case& c : cases) {
    Tree t(c.node, c.page);
    EXPECT_EQ(PdfPage(t.page).rotation(), c.expected) << "node \"" << c.node << "\", page \"" << c.page << "\"";
  }
}

// Media and crop boxes come down the page tree, the others do not; corners
// given in any order read as one rectangle, and a box that is not four
// finite numbers is no box.
TEST(PdfPage, BoxesInheritOnlyMediaAndCropAndRejectBrokenArrays) {
  struct Case {
    const char* node;
    const char* page;
    int box;
    std::optional<PdfRect> expected;
  } cases[] = {
      {"/MediaBox [0 0 300 400]", "", kMediaBox, PdfRect{0, 0, 300, 400}},
      {"/CropBox [10 20 290 380]", "", kCropBox, PdfRect{10, 20, 290, 380}},
      {"/TrimBox [10 20 290 380]", "", kTrimBox, std::nullopt},
      {"/BleedBox [10 20 290 380]", "", kBleedBox, std::nullopt},
      {"/MediaBox [0 0 300 400]", "/MediaBox [0 0 100 200]", kMediaBox, PdfRect{0, 0, 100, 200}},
      {"", "/TrimBox [290 380 10 20]", kTrimBox, PdfRect{10, 20, 290, 380}},
      {"", "/ArtBox [0 0 100]", kArtBox, std::nullopt},
      {"", "/ArtBox [0 0 100 (x)]", kArtBox, std::nullopt},
      {"", "/MediaBox [0 0 100 200]", 99, std::nullopt},
      // Exponents are no PDF numbers: qpdf reads "1e30" as a string. A
      // media box so written that names a size beyond any page is read as
      // that size, to be refused as too large; one of a page's size, or
      // another box, stays no box, as it is to any reader.
      {"", "/MediaBox [0 0 (1e30) (1e30)]", kMediaBox, PdfRect{0, 0, 1e30, 1e30}},
      {"/MediaBox [0 0 (+2E+5) 300]", "", kMediaBox, PdfRect{0, 0, 2e5, 300}},
      {"", "/MediaBox [0 0 (6.12e2) (7.92e2)]", kMediaBox, std::nullopt},
      {"", "/CropBox [0 0 (1e30) (1e30)]", kCropBox, std::nullopt},
      {"", "/MediaBox [0 0 (1e30 pt) (1e30)]", kMediaBox, std::nullopt},
      {"", "/MediaBox [0 0 (1e999) (1e30)]", kMediaBox, std::nullopt},
  };
  for (const Case& c : cases) {
    Tree t(c.node, c.page);
    EXPECT_EQ(PdfPage(t.page).box(c.box), c.expected) << "node \"" << c.node << "\", page \"" << c.page << "\"";
  }
  // A tree that loops back on itself ends the look-up instead of the run.
  Tree loop("", "");
  loop.node.replaceKey("/Parent", loop.page);
  EXPECT_FALSE(PdfPage(loop.page).box(kMediaBox));
  EXPECT_EQ(PdfPage(loop.page).rotation(), 0);
}

// A page whose crop box and turn it takes from its page tree, the crop box
// reaching past the media box: the template is the crop box as a viewer
// shows it (cut to the media box) and turned by the inherited /Rotate.
TEST(PdfPage, TemplateOfAPageTakesItsBoxAndTurnFromItsTree) {
  QTemporaryDir dir;
  const QString plain = dir.filePath("plain.pdf"), inherited = dir.filePath("inherited.pdf");
  {
    PdfDocument doc;
    ASSERT_TRUE(doc.CreateNewPDF(plain));
    ASSERT_TRUE(doc.Append());
    ASSERT_TRUE(doc.SetBBox(kMediaBox, 50, 60, 250, 160));
    doc.Rectangle(60, 70, 20, 20, kPathFill);
    ASSERT_TRUE(doc.CloseFile());
  }
  editPdf(plain, inherited, [](QPDF& q) {
    QPDFObjectHandle root = q.getRoot().getKey("/Pages");
    root.replaceKey("/CropBox", QPDFObjectHandle::parse("[40 80 200 300]"));
    root.replaceKey("/Rotate", QPDFObjectHandle::newInteger(-270));
  });

  const QString out = dir.filePath("placed.pdf");
  PdfDocument doc;
  ErrorLog log(doc);
  ASSERT_TRUE(doc.CreateNewPDF(out));
  ASSERT_TRUE(doc.Append());
  ASSERT_GE(doc.OpenImportFile(inherited, 0, QString()), 0);
  EXPECT_EQ(doc.GetInRotate(1), 90);
  EXPECT_EQ(doc.GetInBBox(1, kCropBox), (PdfRect{40, 80, 200, 300}));
  const int handle = doc.ImportPage(1, kCropBox);
  ASSERT_GE(handle, 0) << log.text().toStdString();
  // Cut: 50..200 x 80..160, 150 x 80; turned a quarter, 80 x 150.
  EXPECT_DOUBLE_EQ(doc.GetTemplWidth(handle), 80);
  EXPECT_DOUBLE_EQ(doc.GetTemplHeight(handle), 150);
  ASSERT_TRUE(doc.PlaceTemplateEx(handle, 0, 0, 0, 0));
  ASSERT_TRUE(doc.CloseFile());
  EXPECT_TRUE(log.errors.empty()) << log.text().toStdString();
  EXPECT_TRUE(qpdfCheckClean(out));

  QPDF q;
  const std::string name = QFile::encodeName(out).toStdString();
  q.processFile(name.c_str());
  QPDFObjectHandle page = q.getAllPages().front();
  QPDFObjectHandle xobjects = page.getKey("/Resources").getKey("/XObject");
  ASSERT_TRUE(xobjects.isDictionary());
  ASSERT_EQ(xobjects.getKeys().size(), 1u);
  QPDFObjectHandle form = xobjects.getKey(*xobjects.getKeys().begin());
  EXPECT_EQ(numbers(form.getDict().getKey("/BBox")), (std::vector<double>{50, 80, 200, 160}));
  // Turned a quarter clockwise and moved so that the turned box starts at
  // 0,0.
  EXPECT_EQ(numbers(form.getDict().getKey("/Matrix")), (std::vector<double>{0, -1, 1, 0, -80, 200}));
}
