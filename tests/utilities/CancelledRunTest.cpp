#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "UtilityTestSupport.h"
#include "utilities/RotateRun.h"
#include "utilities/TileRun.h"

using namespace utilities;
using namespace utiltest;

namespace {

// A run cut short after a number of source pages: what it keeps must be the
// first pages of what the whole run writes, as a file of its own.
struct CancelCase {
  const char* name;
  std::function<RunResult(const QString& source, base::RunControl&)> run;
  std::function<QString(const QString& source)> destination;
  int pagesPerSourcePage;
  // Progress reports the run makes before its first page is done; a cancel
  // after k pages comes with report number reportsBeforeFirstPage + k.
  int reportsBeforeFirstPage;
};

const CancelCase cases[] = {
    {"tile", [](const QString& s, base::RunControl& c) { return SplitPDFFile(tileParameters(s), c); },
     [](const QString& s) { return tileParameters(s).destination(); }, 3, 1},
    {"rotate",
     [](const QString& s, base::RunControl& c) {
       return RotatePDFFile(RotateParameters{s, 0}, c);
     },
     [](const QString& s) {
       return RotateParameters{s, 0}.destination();
     },
     1, 0},
};

}  // namespace

TEST(CancelledRun, KeepsThePagesDoneBeforeTheCancelAsACompleteFile) {
  for (const CancelCase& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    // Pages of different sizes, one turned and one whose media box does not
    // start at 0,0, so that a page kept out of place or with another's box
    // shows.
    const QString source = writeArtPdf(dir.filePath("Book.pdf"), {{200, 300},
                                                                  {300, 180, 0, 0, 0, 1},
                                                                  {240, 160, 0, 0, 90, 2},
                                                                  {200, 260, 40, 30, 0, 3},
                                                                  {220, 220, 0, 0, 0, 4}});
    const QString out = c.destination(source);
    base::DirectRunControl whole;
    ASSERT_TRUE(c.run(source, whole).done());
    const QStringList allBoxes = pageBoxes(out);
    const std::vector<QImage> allPages = rasterPages(out);
    ASSERT_EQ(allBoxes.size(), 5 * c.pagesPerSourcePage);

    for (int kept : {1, 3}) {
      SCOPED_TRACE(kept);
      mediatest::writeAll(out, "an earlier output");
      base::DirectRunControl control;
      control.cancelAfter(c.reportsBeforeFirstPage + kept);
      const RunResult result = c.run(source, control);
      ASSERT_TRUE(result.cancelled());
      EXPECT_EQ(result.outputFiles, QStringList{out});
      EXPECT_TRUE(mediatest::qpdfCheckClean(out));
      const int count = kept * c.pagesPerSourcePage;
      EXPECT_EQ(pageBoxes(out), allBoxes.mid(0, count));
      const std::vector<QImage> pages = rasterPages(out);
      ASSERT_EQ(int(pages.size()), count);
      for (int i = 0; i < count; ++i) EXPECT_LE(maxDifference(pages[size_t(i)], allPages[size_t(i)]), 2) << i + 1;
    }
  }
}

// The first page cannot be taken (it has no media box): cancelled after it,
// the run has nothing to keep and leaves an earlier file of that name, and
// no temporary, behind.
TEST(CancelledRun, WithNoPageDoneWritesNothing) {
  for (const CancelCase& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    QPDF pdf;
    pdf.emptyPDF();
    addArtPage(pdf, {200, 300});
    addArtPage(pdf, {200, 300, 0, 0, 0, 1});
    QPDFPageDocumentHelper(pdf).getAllPages().front().getObjectHandle().removeKey("/MediaBox");
    const QString source = dir.filePath("Book.pdf");
    mediatest::writePdf(pdf, source);
    const QString out = c.destination(source);
    mediatest::writeAll(out, "an earlier output");
    base::DirectRunControl control;
    control.cancelAfter(c.reportsBeforeFirstPage + 1);
    const RunResult result = c.run(source, control);
    ASSERT_TRUE(result.cancelled());
    EXPECT_TRUE(result.outputFiles.isEmpty());
    EXPECT_EQ(result.skipped.size(), 1);
    EXPECT_EQ(mediatest::readAll(out), QByteArray("an earlier output"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
  }
}
