#include <gtest/gtest.h>

#include <qpdf/QPDFObjectHandle.hh>

#include <QTemporaryDir>

#include "platform/PdfTestSupport.h"
#include "platform/pdf/PdfDocument.h"

using namespace pdf;

namespace {

QStringList colorants(PdfDocument& doc) {
  QStringList names;
  const int count = doc.GetColorSpaceCount();
  for (int h = 0; h < count; ++h) {
    auto cs = doc.GetColorSpaceObj(h);
    if (!cs) continue;
    for (int c = 0; c < cs->ColorantsCount(); ++c) names << cs->Colorants[c];
  }
  return names;
}

// A page filled with the spot colour "Gold" that also offers a DeviceN space
// of Cyan and "Silver" in its resources.
QString makeSpotPage(const QTemporaryDir& dir) {
  const QString plain = dir.filePath("spot-plain.pdf");
  const QString out = dir.filePath("spot.pdf");
  PdfDocument doc;
  EXPECT_TRUE(doc.CreateNewPDF(plain));
  doc.Append();
  doc.SetBBox(kMediaBox, 0, 0, 100, 100);
  const int gold = doc.CreateSeparationCS("Gold", kDeviceCMYK, 0, CMYK(0, 40, 255, 20));
  EXPECT_GE(gold, 0);
  doc.SetExtFillColorSpace(gold);
  doc.SetFillColor(255);
  doc.Rectangle(10, 10, 80, 80, kPathFill);
  EXPECT_TRUE(doc.CloseFile());
  editPdf(plain, out, [](QPDF& q) {
    QPDFObjectHandle fn = q.newStream("{ pop pop 0 0 0 0 }");
    fn.getDict().replaceKey("/FunctionType", QPDFObjectHandle::newInteger(4));
    fn.getDict().replaceKey("/Domain", QPDFObjectHandle::parse("[0 1 0 1]"));
    fn.getDict().replaceKey("/Range", QPDFObjectHandle::parse("[0 1 0 1 0 1 0 1]"));
    QPDFObjectHandle devn = QPDFObjectHandle::parse("[/DeviceN [/Cyan /Silver] /DeviceCMYK null]");
    devn.setArrayItem(3, fn);
    QPDFObjectHandle page = q.getAllPages().front();
    page.getKey("/Resources").getKey("/ColorSpace").replaceKey("/DN", devn);
  });
  return out;
}

}  // namespace

// The registration colour created for marks, a spot colour inside an
// imported page nested two forms deep, and a multi-ink space are all listed,
// each colorant once, and a listed spot can be selected to draw with.
TEST(PdfColorSpaces, ListsCreatedAndImportedColorantsThroughNestedForms) {
  QTemporaryDir dir;
  const QString spot = makeSpotPage(dir);
  // Wrap the spot page in another page, so that the colour space sits in a
  // form inside a form once imposed.
  const QString wrapped = dir.filePath("wrapped.pdf");
  {
    PdfDocument doc;
    ASSERT_TRUE(doc.CreateNewPDF(wrapped));
    doc.Append();
    ASSERT_GE(doc.OpenImportFile(spot, 0, QString()), 0);
    ASSERT_TRUE(doc.PlaceTemplateEx(doc.ImportPage(1), 0, 0, 0, 0));
    ASSERT_TRUE(doc.CloseFile());
  }
  const QString out = dir.filePath("imposed.pdf");
  PdfDocument doc;
  ErrorLog log(doc);
  ASSERT_TRUE(doc.CreateNewPDF(out));
  doc.Append();
  const int all = doc.CreateSeparationCS("All", kDeviceGray, 0, 0);
  ASSERT_GE(all, 0);
  EXPECT_EQ(doc.CreateSeparationCS("All", kDeviceGray, 0, 0), all);
  doc.SetExtColorSpace(all);
  doc.SetStrokeColor(255);
  doc.MoveTo(0, 0);
  doc.LineTo(100, 100);
  doc.StrokePath();
  ASSERT_GE(doc.OpenImportFile(wrapped, 0, QString()), 0);
  ASSERT_TRUE(doc.PlaceTemplateEx(doc.ImportPage(1), 200, 200, 0, 0));

  const QStringList names = colorants(doc);
  EXPECT_EQ(names, (QStringList{"All", "Gold", "Cyan", "Silver"}));
  // Asking again finds nothing new.
  EXPECT_EQ(colorants(doc), names);

  // Draw with the imported spot, as separation names on the slug are.
  const int count = doc.GetColorSpaceCount();
  int gold = -1;
  for (int h = 0; h < count; ++h)
    if (doc.GetColorSpaceObj(h)->Colorants.contains("Gold")) gold = h;
  ASSERT_GE(gold, 0);
  EXPECT_EQ(doc.GetColorSpaceObj(gold)->Type, kCsSeparation);
  ASSERT_TRUE(doc.SetExtColorSpace(gold));
  doc.SetColors(255);
  doc.Rectangle(0, 300, 50, 50, kPathFill);
  ASSERT_TRUE(doc.CloseFile());
  EXPECT_TRUE(log.errors.empty()) << log.text().toStdString();
  EXPECT_TRUE(qpdfCheckClean(out));
}

// In a document of several pages each page lists what it prints: the spaces
// its imported pages reach and those made or asked for while it was open,
// none that only an earlier page uses.
TEST(PdfColorSpaces, EachPageListsTheSpacesItPrints) {
  QTemporaryDir dir;
  const QString spot = makeSpotPage(dir);
  PdfDocument doc;
  ErrorLog log(doc);
  ASSERT_TRUE(doc.CreateNewPDF(dir.filePath("two.pdf")));
  const auto names = [&doc] {
    QStringList found;
    for (int h : doc.GetPageColorSpaces()) found << doc.GetColorSpaceObj(h)->Colorants;
    return found;
  };
  doc.Append();
  const int all = doc.CreateSeparationCS("All", kDeviceGray, 0, 0);
  ASSERT_GE(doc.OpenImportFile(spot, 0, QString()), 0);
  ASSERT_TRUE(doc.PlaceTemplateEx(doc.ImportPage(1), 0, 0, 0, 0));
  EXPECT_EQ(names(), (QStringList{"All", "Gold", "Cyan", "Silver"}));

  doc.Append();
  EXPECT_TRUE(names().isEmpty());
  EXPECT_EQ(doc.CreateSeparationCS("All", kDeviceGray, 0, 0), all);
  doc.CreateSeparationCS("Varnish", kDeviceGray, 0, 128);
  EXPECT_EQ(names(), (QStringList{"All", "Varnish"}));
  // The document still knows every one of them.
  EXPECT_EQ(colorants(doc), (QStringList{"All", "Gold", "Cyan", "Silver", "Varnish"}));
  EXPECT_TRUE(log.errors.empty()) << log.text().toStdString();
}

TEST(PdfColorSpaces, PackedCmykRoundTrips) {
  const auto v = CMYK(1, 2, 3, 254);
  EXPECT_EQ(CofCMYK(v), 1);
  EXPECT_EQ(MofCMYK(v), 2);
  EXPECT_EQ(YofCMYK(v), 3);
  EXPECT_EQ(KofCMYK(v), 254);
  EXPECT_EQ(CMYK(0, 0, 0, 0), 0u);
}

// Colours reach the page as the caller set them: a separation tint, a CMYK
// fill and a gray stroke, nothing converted.
TEST(PdfColorSpaces, ColoursAreWrittenAsSet) {
  QTemporaryDir dir;
  const QString out = dir.filePath("colours.pdf");
  PdfDocument doc;
  ASSERT_TRUE(doc.CreateNewPDF(out));
  doc.Append();
  const int all = doc.CreateSeparationCS("All", kDeviceGray, 0, 0);
  doc.SetExtColorSpace(all);
  doc.SetFillColor(102);
  doc.Rectangle(0, 0, 10, 10, kPathFill);
  doc.SetFillColorSpace(kDeviceCMYK);
  doc.SetFillColor(CMYK(255, 0, 51, 0));
  doc.Rectangle(20, 0, 10, 10, kPathFill);
  doc.SetStrokeColorSpace(kDeviceGray);
  doc.SetStrokeColor(51);
  doc.SetLineWidth(0.5);
  doc.Rectangle(40, 0, 10, 10, kPathStroke);
  ASSERT_TRUE(doc.CloseFile());

  const std::string content = pageContent(out, 0);
  EXPECT_NE(content.find("/CS0 cs 0.4 scn"), std::string::npos) << content;
  EXPECT_NE(content.find("1 0 0.2 0 k"), std::string::npos) << content;
  EXPECT_NE(content.find("0.2 G"), std::string::npos) << content;
  EXPECT_NE(content.find("0.5 w"), std::string::npos) << content;
}
