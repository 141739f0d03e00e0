#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>
#include <string>
#include <vector>

#include "platform/MediaTestSupport.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/RasterRenderer.h"
#include "services/PageRasteriser.h"

using namespace services;

TEST(PageRasteriser, PictureHasTheMediaBoxSizeAndAWhiteBackground) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("letter.pdf"));
  {
    pdf::PdfDocument doc;
    ASSERT_TRUE(doc.CreateNewPDF(file));
    ASSERT_TRUE(doc.Append());
    doc.SetPageWidth(612);
    doc.SetPageHeight(792);
    doc.SetColorSpace(pdf::kDeviceRGB);
    doc.SetFillColor(pdf::PdfRGB(0, 0, 255));
    doc.Rectangle(0, 0, 100, 100, pdf::kPathFill);  // lower-left corner
    doc.EndPage();
    ASSERT_TRUE(doc.CloseFile());
  }
  const QImage page = RenderPDFPageToPicture(file, 1);
  ASSERT_FALSE(page.isNull());
  EXPECT_EQ(page.size(), QSize(612, 792));
  EXPECT_EQ(page.pixelColor(300, 300), QColor(Qt::white));
  const QColor corner = page.pixelColor(50, 792 - 50);
  EXPECT_GT(corner.blue(), 200);
  EXPECT_LT(corner.red(), 60);

  EXPECT_TRUE(RenderPDFPageToPicture(file, 2).isNull());  // one beyond the last page
  EXPECT_TRUE(RenderPDFPageToPicture(file, 0).isNull());
  EXPECT_TRUE(RenderPDFPageToPicture(dir.filePath(QStringLiteral("missing.pdf")), 1).isNull());
}

// A page pictured from the shared read of its file is the picture a fresh
// read of the file gave, pixel for pixel: turned pages and resources the
// pages inherit from the page tree included.
TEST(PageRasteriser, PictureFromTheSharedReadIsTheFreshReadsPicture) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("mixed.pdf"));
  {
    QPDF pdf;
    pdf.emptyPDF();
    for (int i = 0; i < 3; ++i) mediatest::addPage(pdf, 150 + 40 * i, 200, "0 0 1 rg 10 10 60 30 re f\n");
    std::vector<QPDFObjectHandle> pages = pdf.getAllPages();
    pages[1].replaceKey("/Rotate", QPDFObjectHandle::newInteger(90));
    // Page 3 takes its resources from the page tree.
    QPDFObjectHandle root = pdf.getRoot().getKey("/Pages");
    root.replaceKey("/Resources", pages[2].getKey("/Resources"));
    pages[2].removeKey("/Resources");
    mediatest::writePdf(pdf, file);
  }
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    const QImage fresh =
        pdf::RasterRenderer::renderFile(file, n - 1, pdf::RasterBox::Media, 72).image.convertToFormat(QImage::Format_RGB32);
    const QImage shared = RenderPDFPageToPicture(file, n);
    ASSERT_FALSE(shared.isNull());
    EXPECT_EQ(shared, fresh);
  }
}

// A crop box smaller than the media box must not stretch the page: the
// picture is the media box, one pixel per point, drawn where the page draws.
TEST(PageRasteriser, CropBoxOtherThanTheMediaBoxKeepsThePageUndistorted) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("cropped.pdf"));
  {
    pdf::PdfDocument doc;
    ASSERT_TRUE(doc.CreateNewPDF(file));
    ASSERT_TRUE(doc.Append());
    doc.SetPageWidth(600);
    doc.SetPageHeight(800);
    ASSERT_TRUE(doc.SetBBox(pdf::kCropBox, 100, 100, 400, 500));
    doc.SetColorSpace(pdf::kDeviceRGB);
    doc.SetFillColor(pdf::PdfRGB(0, 0, 255));
    doc.Rectangle(0, 0, 100, 100, pdf::kPathFill);  // lower-left, inside the crop box
    doc.SetFillColor(pdf::PdfRGB(255, 0, 0));
    doc.Rectangle(500, 700, 100, 100, pdf::kPathFill);  // upper-right, outside it
    doc.EndPage();
    ASSERT_TRUE(doc.CloseFile());
  }
  const QImage page = RenderPDFPageToPicture(file, 1);
  ASSERT_FALSE(page.isNull());
  EXPECT_EQ(page.size(), QSize(600, 800));
  const QColor blue = page.pixelColor(50, 800 - 50);
  EXPECT_GT(blue.blue(), 200);
  EXPECT_LT(blue.red(), 60);
  // Stretched by two, the blue square would reach here.
  EXPECT_EQ(page.pixelColor(150, 800 - 150), QColor(Qt::white));
  const QColor red = page.pixelColor(550, 50);
  EXPECT_GT(red.red(), 200);
  EXPECT_LT(red.blue(), 60);
}

namespace {

QPDFObjectHandle stream(QPDF& pdf, const std::string& data, bool deflated = false) {
  QPDFObjectHandle s = QPDFObjectHandle::newStream(&pdf);
  s.replaceStreamData(data, deflated ? QPDFObjectHandle::newName("/FlateDecode") : QPDFObjectHandle::newNull(),
                      QPDFObjectHandle::newNull());
  return s;
}

QPDFObjectHandle form(QPDF& pdf, const std::string& data, QPDFObjectHandle xobjects) {
  QPDFObjectHandle f = stream(pdf, data);
  QPDFObjectHandle dict = f.getDict();
  dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
  dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
  dict.replaceKey("/BBox", QPDFObjectHandle::parse("[0 0 200 200]"));
  if (xobjects.isDictionary())
    dict.replaceKey("/Resources", QPDFObjectHandle::parse("<< >>")),
        dict.getKey("/Resources").replaceKey("/XObject", xobjects);
  return f;
}

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

}  // namespace

// Pages built to exhaust the renderer's memory: contents that inflate far
// beyond any real page, contents that paint millions of paths, small forms
// drawn inside each other a hundred thousand times, and a font whose file
// inflates beyond any real font. Each is refused with a message before the
// renderer sees it, instead of growing until the allocation fails.
TEST(PageRasteriser, PageBombsStopAtTheBoundWithAMessage) {
  QTemporaryDir dir;
  const std::pair<const char*, std::function<void(QPDF&, QPDFObjectHandle)>> bombs[] = {
      {"inflating",
       [](QPDF& pdf, QPDFObjectHandle page) {
         page.replaceKey("/Contents", stream(pdf, mediatest::deflatedRepeat(" ", size_t(320) << 20), true));
       }},
      {"painting",
       [](QPDF& pdf, QPDFObjectHandle page) {
         page.replaceKey("/Contents",
                         stream(pdf, mediatest::deflatedRepeat("0 0 m 1 1 l S\n", size_t(64) << 20), true));
       }},
      {"nested forms",
       [](QPDF& pdf, QPDFObjectHandle page) {
         QPDFObjectHandle inner = form(pdf, repeat("0 0 m 1 1 l S\n", 1000), QPDFObjectHandle());
         QPDFObjectHandle middle = form(pdf, repeat("/A Do\n", 1000), QPDFObjectHandle::parse("<< >>"));
         middle.getDict().getKey("/Resources").getKey("/XObject").replaceKey("/A", inner);
         QPDFObjectHandle xobjects = QPDFObjectHandle::parse("<< >>");
         xobjects.replaceKey("/B", middle);
         page.getKey("/Resources").replaceKey("/XObject", xobjects);
         page.replaceKey("/Contents", stream(pdf, repeat("/B Do\n", 100)));
       }},
      {"font file",
       [](QPDF& pdf, QPDFObjectHandle page) {
         QPDFObjectHandle font = QPDFObjectHandle::parse(
             "<< /Type /Font /Subtype /TrueType /BaseFont /Bomb /FontDescriptor << /Type /FontDescriptor "
             "/FontName /Bomb /Flags 32 >> >>");
         font.getKey("/FontDescriptor")
             .replaceKey("/FontFile2",
                         stream(pdf, mediatest::deflatedRepeat(std::string(1, '\0'), size_t(320) << 20), true));
         QPDFObjectHandle fonts = QPDFObjectHandle::newDictionary();
         fonts.replaceKey("/F1", pdf.makeIndirectObject(font));
         page.getKey("/Resources").replaceKey("/Font", fonts);
         page.replaceKey("/Contents", stream(pdf, "BT /F1 12 Tf 10 10 Td (a) Tj ET\n"));
       }},
  };
  for (const auto& [name, build] : bombs) {
    SCOPED_TRACE(name);
    const QString file = dir.filePath(QString::fromLatin1(name) + ".pdf");
    {
      QPDF pdf;
      pdf.emptyPDF();
      QPDFObjectHandle page =
          pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 200 200] /Resources << >> >>"));
      build(pdf, page);
      pdf.addPage(page, false);
      const std::string path = QFile::encodeName(file).toStdString();
      QPDFWriter writer(pdf, path.c_str());
      writer.setDecodeLevel(qpdf_dl_none);
      writer.write();
    }
    ASSERT_LT(QFileInfo(file).size(), 4 << 20);
    QString problem;
    EXPECT_TRUE(RenderPDFPageToPicture(file, 1, &problem).isNull());
    EXPECT_TRUE(problem.contains("cannot be rendered") && problem.contains("memory")) << problem.toStdString();
  }
}
