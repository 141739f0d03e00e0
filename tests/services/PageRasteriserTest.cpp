#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/pdf/PdfDocument.h"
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
