/*
 * Sets two page boxes in a new PDF and reads them back on the open page, from the written file
 * opened for import, and from the page imported into a second document.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/pdf/PdfDocument.h"
#include "platform/PdfTestSupport.h"

using namespace pdf;

// Boxes set on a page read back exactly, and a box never set reads as absent:
// callers decide from that absence which box a page offers.
TEST(PdfBoxes, SetBoxesReadBackAndMissingOnesAreAbsent) {
  QTemporaryDir dir;
  const QString file = dir.filePath("boxes.pdf");
  {
    PdfDocument doc;
    ErrorLog log(doc);
    ASSERT_TRUE(doc.CreateNewPDF(file));
    ASSERT_TRUE(doc.Append());
    // The fractions are eighths or coarser (602.125 is 602 + 1/8), so a double holds them exactly
    // and equality needs no tolerance.
    ASSERT_TRUE(doc.SetBBox(kMediaBox, 0, 0, 612.5, 792));
    ASSERT_TRUE(doc.SetBBox(kTrimBox, 10.25, 20, 602.125, 772));
    EXPECT_EQ(doc.GetBBox(kMediaBox), (PdfRect{0, 0, 612.5, 792}));
    EXPECT_EQ(doc.GetBBox(kTrimBox), (PdfRect{10.25, 20, 602.125, 772}));
    EXPECT_FALSE(doc.GetBBox(kArtBox));
    EXPECT_FALSE(doc.GetBBox(kBleedBox));
    EXPECT_FALSE(doc.GetBBox(kCropBox));
    ASSERT_TRUE(doc.EndPage());
    ASSERT_TRUE(doc.CloseFile());
    EXPECT_TRUE(log.errors.empty());
  }
  EXPECT_TRUE(qpdfCheckClean(file));

  PdfDocument reader;
  ASSERT_TRUE(reader.CreateNewPDF());
  ASSERT_GE(reader.OpenImportFile(file, 0, QString()), 0);
  EXPECT_EQ(reader.GetInPageCount(), 1);
  EXPECT_EQ(reader.GetInBBox(1, kTrimBox), (PdfRect{10.25, 20, 602.125, 772}));
  EXPECT_FALSE(reader.GetInBBox(1, kCropBox));
  // The file has one page, so page 2 is past its end and reads as absent too.
  EXPECT_FALSE(reader.GetInBBox(2, kMediaBox));
  ASSERT_EQ(reader.ImportPDFFile(1, 1.0, 1.0), 1);
  // GetBBox takes no page number, so the imported page is opened first.
  ASSERT_TRUE(reader.EditPage(1));
  EXPECT_EQ(reader.GetBBox(kMediaBox), (PdfRect{0, 0, 612.5, 792}));
  EXPECT_FALSE(reader.GetBBox(kBleedBox));
}
