#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <qpdf/QPDF.hh>

#include "UtilityTestSupport.h"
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
    DirectRunControl control;
    RunResult result = RotatePDFFile(p, control);
    ASSERT_TRUE(result.done()) << (result.failure ? result.failure->explanation.toStdString() : "");
    EXPECT_EQ(result.outputFiles, QStringList{dir.filePath("Brochure Rotated.pdf")});
    EXPECT_TRUE(mediatest::qpdfCheckClean(p.destination()));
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
  DirectRunControl control;
  RunResult result = RotatePDFFile(p, control);
  ASSERT_TRUE(result.failed());
  EXPECT_TRUE((result.failure->message + result.failure->explanation).contains("has no pages"))
      << result.failure->explanation.toStdString();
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
  DirectRunControl control;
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
  for (const char* name : {"x.pdf.zip", ".hidden.pdf", "Scans.pdf", "missing.pdf"})
    EXPECT_FALSE(IsUtilityPdfFile(dir.filePath(name))) << name;
  for (const char* name : {"a.JPG", "b.Jpeg", "c.TIF", "d.tiff"}) EXPECT_TRUE(IsaImageFile(dir.filePath(name))) << name;
  for (const char* name : {"e.jpe", "f.png", "g", "Report.PDF", "pic.jpg"})
    EXPECT_FALSE(IsaImageFile(dir.filePath(name))) << name;
  EXPECT_EQ(
      FolderItemsLastFirst(dir.path(), &IsaImageFile),
      (QStringList{dir.filePath("d.tiff"), dir.filePath("c.TIF"), dir.filePath("b.Jpeg"), dir.filePath("a.JPG")}));
}
