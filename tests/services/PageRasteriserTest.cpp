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
