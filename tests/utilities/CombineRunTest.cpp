/*
 * Tests combining chosen pages of several PDF files into one: reading files and folders into page
 * rows, editing the list of rows, and running CombinePDFFile on it. The fixture writes two small
 * sources, a with three pages and b with two, into a temporary folder where the tests put their
 * outputs and damaged files as well. Successful output is compared with what the qpdf tool makes
 * from the same selection, by page boxes and, in some tests, by rendered pixels. The tests for
 * skipped pages, refusals and cancels look at the lists in the result and at what is left on disk.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "UtilityTestSupport.h"
#include "base/BlockingWork.h"
#include "settings/Units.h"
#include "support/HostilePdfs.h"
#include "utilities/CombineRun.h"
#include "utilities/UtilityFiles.h"
#include "utilities/UtilitySource.h"

using namespace utilities;
using namespace utiltest;

namespace {

struct CombineFixture : ::testing::Test {
  // Each test gets a fixture of its own and so a fresh folder, which is what lets tests count the
  // files in it. The folder is deleted with the fixture.
  QTemporaryDir dir;
  QString a, b;
  void SetUp() override {
    // The pages differ in size, so a page out of place shows in its boxes. Page 2 of a has a crop
    // box, page 3 of a has a media box starting at 40,60, and page 1 of b is turned by 90 degrees.
    a = writeArtPdf(dir.filePath("a.pdf"), {{200, 300}, {300, 200, 0, 0, 0, 1, true}, {250, 250, 40, 60, 0, 2}});
    b = writeArtPdf(dir.filePath("b.pdf"), {{180, 240, 0, 0, 90, 3}, {210, 297, 0, 0, 0, 4}});
  }
  // Builds the name without creating anything, so path("gone.pdf") stands for a missing file.
  QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

}  // namespace

TEST_F(CombineFixture, PageRowsCarryFileNumberAndMediaBoxSize) {
  const settings::Units units;
  const CombineFileRead read = ReadCombineFile(a, units);
  const QVector<CombinePageRow>& rows = read.rows;
  EXPECT_TRUE(read.messages().isEmpty());
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(rows[0].filePath, QFileInfo(a).absoluteFilePath());
  EXPECT_EQ(rows[0].fileName, QStringLiteral("a.pdf"));
  // Page numbers count from 1 while the rows count from 0.
  EXPECT_EQ(rows[2].pageNumber, 3);
  // The media box, not the crop box, and its size wherever it lies.
  EXPECT_DOUBLE_EQ(rows[1].width, 300);
  // The box runs from 40 to 290 across, so a width taken from its right edge would give 290
  // instead of 250.
  EXPECT_DOUBLE_EQ(rows[2].width, 250);
  EXPECT_DOUBLE_EQ(rows[2].height, 250);
  // The page's own /Rotate is not applied to the row's size.
  const CombineFileRead rotated = ReadCombineFile(b, units);
  ASSERT_EQ(rotated.rows.size(), 2);
  // With the quarter turn applied the width would be 240.
  EXPECT_DOUBLE_EQ(rotated.rows[0].width, 180);

  mediatest::writeAll(path("broken.pdf"), "%PDF-1.4\nnothing here\n");
  for (const char* name : {"broken.pdf", "missing.pdf"}) {
    // A damaged file and a missing one are reported the same way: no rows, and a refusal whose
    // explanation names the file.
    const CombineFileRead refused = ReadCombineFile(path(name), units);
    EXPECT_TRUE(refused.rows.isEmpty());
    ASSERT_TRUE(refused.refusal);
    EXPECT_TRUE(refused.refusal->explanation.contains(name)) << refused.refusal->explanation.toStdString();
  }
}

namespace {

// Counts the reports of a reading and cancels it after `cancelAt` of them.
class CountingControl : public base::WorkControl {
 public:
  // The default of -1 never cancels.
  explicit CountingControl(int cancelAt = -1) : cancelAt_(cancelAt) {}
  // Turns true with report number cancelAt and stays true, so a reader may ask as often as it
  // likes.
  bool cancelled() const override { return cancelAt_ >= 0 && reports >= cancelAt_; }
  void progress(int value, int max, const QString& message) override {
    ++reports;
    last = value;
    maximum = max;
    // Reports with an empty message are counted but not listed, so messages shows how often a
    // reader really sent its text.
    if (!message.isEmpty()) messages << message;
  }
  int reports = 0, last = -1, maximum = 0;
  QStringList messages;

 private:
  int cancelAt_;
};

}  // namespace

// The readers of a chosen file report their pages as they go and stop at a
// cancel between two reports, giving nothing.
TEST_F(CombineFixture, ReadingAChosenFileReportsItsPagesAndStopsAtACancel) {
  const QString longFile = writeArtPdf(path("long.pdf"), std::vector<PageSpec>(300, {300, 200}));
  settings::Units units;
  for (const int cancelAt : {-1, 5}) {
    SCOPED_TRACE(cancelAt);
    // Each reader needs its own control: with a shared count, the second would find itself
    // cancelled before its first page.
    CountingControl rows(cancelAt), source(cancelAt);
    const CombineFileRead read = ReadCombineFile(longFile, units, &rows, "Reading long.pdf");
    const bool cancelled = read.cancelled;
    const UtilitySource chosen = ReadUtilitySource(longFile, units, &source);
    EXPECT_EQ(rows.messages, QStringList{"Reading long.pdf"});
    // The full page count is given from the start, so even the reading cancelled after five
    // reports knows it.
    for (const CountingControl* c : {&rows, &source}) EXPECT_EQ(c->maximum, 300);
    if (cancelAt < 0) {
      EXPECT_EQ(read.rows.size(), 300);
      EXPECT_FALSE(cancelled);
      EXPECT_EQ(chosen.pages.size(), 300);
      EXPECT_FALSE(chosen.cancelled);
      for (const CountingControl* c : {&rows, &source}) {
        // For 300 pages, 32 to 100 reports mean one about every 3 to 9 pages: often enough for a
        // cancel to take hold soon, without a report for each page. The last one has to come near
        // the end.
        EXPECT_GE(c->reports, 32);
        EXPECT_LE(c->reports, 100);
        EXPECT_GE(c->last, 290);
      }
    } else {
      // The rows read before the cancel are dropped, so a caller never gets part of a file.
      EXPECT_TRUE(read.rows.isEmpty());
      EXPECT_TRUE(read.messages().isEmpty());
      EXPECT_TRUE(cancelled);
      EXPECT_TRUE(chosen.cancelled);
      EXPECT_TRUE(chosen.pages.isEmpty());
      // A cancel is not a refusal, so callers have to look at cancelled separately to tell it from
      // a file that gave no pages.
      EXPECT_FALSE(chosen.refusal);
      // Exactly five: the reader sees the cancel after the fifth report and makes no sixth.
      for (const CountingControl* c : {&rows, &source}) EXPECT_EQ(c->reports, 5);
    }
  }
  const CombineFolderRead folder = ReadCombineFolder(dir.path(), units);
  // Three pages of a.pdf, two of b.pdf and 300 of long.pdf.
  EXPECT_EQ(folder.rows.size(), 305);
  EXPECT_TRUE(folder.unreadable.isEmpty());
  // One control serves the whole folder, and a cancel gives up the rows of the files already read
  // too.
  CountingControl stop(3);
  const CombineFolderRead stopped = ReadCombineFolder(dir.path(), units, &stop);
  EXPECT_TRUE(stopped.cancelled);
  EXPECT_TRUE(stopped.rows.isEmpty());
}

TEST_F(CombineFixture, ListEditsKeepRowsAndRefuseMovesPastTheEnds) {
  CombinePageList list;
  ASSERT_EQ(list.ImportFile(a).rows.size(), 3);
  ASSERT_EQ(list.ImportFile(b).rows.size(), 2);
  ASSERT_EQ(list.count(), 5);
  // Moving the first row up, the last row down or a row that does not exist returns false and
  // leaves the list unchanged.
  EXPECT_FALSE(list.moveUp(0));
  EXPECT_FALSE(list.moveDown(4));
  EXPECT_FALSE(list.moveUp(-1));
  // The order is now a1, a2, a3, b2, b1.
  EXPECT_TRUE(list.moveDown(3));  // next-to-last becomes last
  EXPECT_EQ(list.rows()[4].fileName, QStringLiteral("b.pdf"));
  EXPECT_EQ(list.rows()[4].pageNumber, 1);
  // Now a2, a1, a3, b2, b1. The width checked below shows that the row moved as a whole, size
  // included.
  EXPECT_TRUE(list.moveUp(1));
  EXPECT_EQ(list.rows()[0].pageNumber, 2);
  EXPECT_DOUBLE_EQ(list.rows()[0].width, 300);
  // The indices come unsorted and with a duplicate, and they refer to the list as it stood before
  // the call. Rows 3 (b2) and 1 (a1) go once each, leaving a2, a3, b1.
  list.DeleteLinks({3, 1, 3});
  ASSERT_EQ(list.count(), 3);
  EXPECT_EQ(list.rows()[0].pageNumber, 2);
  EXPECT_EQ(list.rows()[1].pageNumber, 3);
  EXPECT_EQ(list.rows()[2].fileName, QStringLiteral("b.pdf"));

  // A folder: its PDF files in name order, not its subfolders, hidden files
  // or other files; the unreadable ones named.
  QDir(dir.path()).mkdir("sub");
  writeArtPdf(path("sub/c.pdf"), {{100, 100}});
  writeArtPdf(path(".hidden.pdf"), {{100, 100}});
  // The ending in capitals still counts as a PDF, so this file is reported as unreadable rather
  // than passed over like notes.txt.
  mediatest::writeAll(path("broken.PDF"), "%PDF-1.4\nbroken");
  mediatest::writeAll(path("notes.txt"), "text");
  CombinePageList folder;
  const CombineFolderRead read = folder.ImportFolder(dir.path());
  ASSERT_EQ(read.unreadable.size(), 1);
  EXPECT_TRUE(read.unreadable[0].startsWith("broken.PDF: File error: ")) << read.unreadable[0].toStdString();
  // Three rows from a.pdf and two from b.pdf: the unreadable file does not stop the import of the
  // others.
  ASSERT_EQ(folder.count(), 5);
  EXPECT_EQ(folder.rows()[0].fileName, QStringLiteral("a.pdf"));
  EXPECT_EQ(folder.rows()[4].fileName, QStringLiteral("b.pdf"));
}

// The same pages in the same order as qpdf's own page selection: page count,
// every box and rotation, and the rendered pages.
TEST_F(CombineFixture, MatchesQpdfPageSelection) {
  CombineParameters p;
  // The sources alternate and page 2 of a appears twice, so a run that grouped pages by file or
  // dropped repeats would fail.
  p.pages = {{a, 2}, {b, 1}, {a, 1}, {a, 3}, {a, 2}, {b, 2}};
  p.destination = path("Combined Output.pdf");
  base::DirectRunControl control;
  RunResult result = CombinePDFFile(p, control);
  ASSERT_TRUE(result.done()) << (result.failure ? result.failure->explanation.toStdString() : "");
  EXPECT_TRUE(result.skipped.isEmpty()) << result.skipped.join('\n').toStdString();
  EXPECT_TRUE(mediatest::qpdfCheckClean(p.destination));

  const QString reference = path("reference.pdf");
  // The same selection written for qpdf; it has to be changed together with p.pages above.
  runTool("qpdf", {"--empty", "--pages", a, "2", b, "1", a, "1", a, "3", a, "2", b, "2", "--", reference});
  EXPECT_EQ(pageBoxes(p.destination), pageBoxes(reference));
  std::vector<QImage> ours = rasterPages(p.destination), theirs = rasterPages(reference);
  ASSERT_EQ(ours.size(), 6u);
  // Both counts are asserted first, because the loop uses one index for both lists.
  ASSERT_EQ(theirs.size(), 6u);
  // A difference of up to 2 is allowed, so small deviations in rendering do not fail the test.
  for (size_t i = 0; i < ours.size(); ++i) EXPECT_LE(maxDifference(ours[i], theirs[i]), 2) << "page " << i + 1;
}

TEST_F(CombineFixture, PagesThatCannotBeTakenAreSkippedAndListed) {
  mediatest::writeAll(path("broken.pdf"), "%PDF-1.4\nnothing here\n");
  CombineParameters p;
  // Three different reasons to skip: a missing file, a file that cannot be read, and page 9 of a
  // file with two pages.
  p.pages = {{a, 1}, {path("gone.pdf"), 1}, {path("broken.pdf"), 1}, {b, 9}, {b, 2}};
  p.destination = path("out.pdf");
  base::DirectRunControl control;
  RunResult result = CombinePDFFile(p, control);
  // Skipped pages do not make the run fail as long as some page could be taken; they are listed in
  // the order of the rows.
  ASSERT_TRUE(result.done());
  ASSERT_EQ(result.skipped.size(), 3) << result.skipped.join('\n').toStdString();
  EXPECT_TRUE(result.skipped[0].startsWith("Page 1 of gone.pdf"));
  EXPECT_TRUE(result.skipped[1].startsWith("Page 1 of broken.pdf"));
  EXPECT_TRUE(result.skipped[2].startsWith("Page 9 of b.pdf"));
  // No blank stand-ins: only the two pages that could be taken.
  EXPECT_EQ(pageBoxes(p.destination).size(), 2);

  p.pages = {{path("gone.pdf"), 1}};
  result = CombinePDFFile(p, control);
  // With no page taken at all there is nothing to write, so the run fails instead of ending as
  // done.
  EXPECT_TRUE(result.failed());
}

// A page of no size or of one beyond any press (a file changed since it was
// listed) is skipped, named as the link routes name it: nothing stands in
// for it in the output.
TEST_F(CombineFixture, PagesOfASizeNoPdfPageCanHaveAreSkippedWithTheirSize) {
  const QString zero = testsupport::squarePagePdf(path("zero-page.pdf"), 0);
  // Ten times the largest side of 14400 pt that the message below names.
  const QString huge = testsupport::squarePagePdf(path("huge-page.pdf"), 144000);
  const QString e30 = testsupport::hugeBoxPdf(path("1e30-box.pdf"));
  CombineParameters p;
  // Usable pages stand between the bad ones, so the output must be exactly a1 and b2, as in the
  // qpdf reference below.
  p.pages = {{zero, 1}, {a, 1}, {huge, 2}, {e30, 1}, {b, 2}};
  p.destination = path("out.pdf");
  base::DirectRunControl control;
  const RunResult result = CombinePDFFile(p, control);
  ASSERT_TRUE(result.done());
  ASSERT_EQ(result.skipped,
            (QStringList{"Page 1 of zero-page.pdf: " + services::UnusablePageSize(zero, 1, 0, 0),
                         "Page 2 of huge-page.pdf: " + services::UnusablePageSize(huge, 2, 144000, 144000),
                         "Page 1 of 1e30-box.pdf: " + services::UnusablePageSize(e30, 1, 1e30, 1e30)}));
  // The comparison above uses the same function as the run for its wording, so this line fixes the
  // text itself.
  EXPECT_TRUE(result.skipped[0].endsWith("is 0 x 0 pt: a PDF page is at least 1 pt and at most 14400 pt on a side."));
  EXPECT_TRUE(mediatest::qpdfCheckClean(p.destination));
  const QString reference = path("reference.pdf");
  runTool("qpdf", {"--empty", "--pages", a, "1", b, "2", "--", reference});
  EXPECT_EQ(pageBoxes(p.destination), pageBoxes(reference));
}

// Pages taken whole from a file whose page tree holds itself are skipped,
// each named with its file and page: qpdf's push of inherited attributes
// would follow the loop until the stack ran out.
TEST_F(CombineFixture, PagesOfATreeThatHoldsItselfAreSkipped) {
  const QString loop = testsupport::branchLoopPdf(path("branch-loop.pdf"));
  // The looped file comes once after a good file and once as the first source, so the outcome must
  // not depend on which file opens the run.
  for (const QString& first : {a, loop}) {
    SCOPED_TRACE(first.toStdString());
    CombineParameters p;
    p.pages = {{first, 1}, {loop, 2}, {b, 1}};
    p.destination = path("out.pdf");
    base::DirectRunControl control;
    const RunResult result = CombinePDFFile(p, control);
    ASSERT_TRUE(result.done());
    // With the looped file first, rows 1 and 2 are both skipped and one page is left; otherwise
    // row 2 alone is skipped and two are left.
    const int skipped = first == loop ? 2 : 1;
    ASSERT_EQ(result.skipped.size(), skipped) << result.skipped.join('\n').toStdString();
    // The last skipped entry is the looped file's page 2 in both passes, since the row after it,
    // from b, is taken.
    EXPECT_EQ(result.skipped.back(),
              "Page 2 of branch-loop.pdf: File error: Page 2: The PDF file \"branch-loop.pdf\" is damaged and "
              "cannot be read: its page tree leads back into itself.");
    EXPECT_EQ(pageBoxes(p.destination).size(), 3 - skipped);
  }
}

TEST_F(CombineFixture, ASourceRepairedWhileReadIsNotedOnceForTheUser) {
  const QString damaged = writeRepairablePdf(path("damaged.pdf"), {{200, 300}, {300, 200}});
  CombineParameters p;
  // Two rows come from the damaged file, yet one note is expected: notes go by file, not by page.
  p.pages = {{a, 1}, {damaged, 2}, {damaged, 1}, {b, 1}};
  p.destination = path("out.pdf");
  base::DirectRunControl control;
  RunResult result = CombinePDFFile(p, control);
  ASSERT_TRUE(result.done());
  EXPECT_TRUE(result.skipped.isEmpty()) << result.skipped.join('\n').toStdString();
  ASSERT_EQ(result.notes.size(), 1) << result.notes.join('\n').toStdString();
  EXPECT_TRUE(result.notes[0].startsWith("The PDF file \"damaged.pdf\" is damaged and was repaired while reading"));
  EXPECT_TRUE(result.notes[0].endsWith("Check the pages taken from it."));
  EXPECT_EQ(pageBoxes(p.destination).size(), 4);

  p.pages = {{a, 1}, {b, 1}};
  // A run over sound files has no notes, so the note of the earlier run does not carry over.
  EXPECT_TRUE(CombinePDFFile(p, control).notes.isEmpty());
}

TEST_F(CombineFixture, RefusesADestinationThatIsOneOfTheSources) {
  const QByteArray before = mediatest::readAll(b);
  QFile::link(b, path("link.pdf"));
  // Three spellings of the same file: its plain path, one with "/./" in it, and a link to it.
  // Comparing the paths as text would miss the last two.
  for (const QString& destination : {b, dir.path() + "/./b.pdf", path("link.pdf")}) {
    CombineParameters p;
    p.pages = {{a, 1}, {b, 1}};
    p.destination = destination;
    std::optional<UserMessage> problem = CheckCombine(p);
    ASSERT_TRUE(problem) << destination.toStdString();
    base::DirectRunControl control;
    // The run refuses by itself as well, so a caller that leaves out CheckCombine still cannot
    // overwrite a source.
    EXPECT_TRUE(CombinePDFFile(p, control).failed());
    // The refusal has to come before the destination is opened for writing, or the source would
    // already be lost.
    EXPECT_EQ(mediatest::readAll(b), before);
  }
  // A folder no one can write, whatever the account's rights: a path under a
  // regular file.
  CombineParameters underFile;
  underFile.pages = {{a, 1}};
  underFile.destination = a + "/Combined Output.pdf";
  EXPECT_EQ(CheckCombine(underFile), (UserMessage{"You don't have enough access privilege to the Folder",
                                                  "Please make sure you have enough access to the folder"}));
  base::DirectRunControl control;
  EXPECT_TRUE(CombinePDFFile(underFile, control).failed());

  CombineParameters empty;
  // A usable destination is set, so the empty list is what gets reported.
  empty.destination = path("x.pdf");
  EXPECT_EQ(CheckCombine(empty),
            (UserMessage{"No PDF files found in the list", "Please select some PDF files to combine"}));
}

// A cancel keeps the rows copied before it, as a complete file; with none
// copied an earlier file of that name is left as it was.
TEST_F(CombineFixture, CancelledRunKeepsThePagesCopiedSoFar) {
  CombineParameters p;
  // Page 3 comes before page 1, so the kept part also shows that the order of the rows is held,
  // not the order in the source.
  p.pages = {{a, 3}, {a, 1}, {b, 2}, {b, 1}};
  p.destination = path("out.pdf");
  mediatest::writeAll(p.destination, "an earlier output");
  base::DirectRunControl control;
  control.cancelAfter(3);  // the start and two rows
  RunResult result = CombinePDFFile(p, control);
  ASSERT_TRUE(result.cancelled());
  // A cancelled run still lists the file it wrote, and an empty list means that nothing was
  // written.
  EXPECT_EQ(result.outputFiles, QStringList{p.destination});
  EXPECT_TRUE(mediatest::qpdfCheckClean(p.destination));
  const QString reference = path("reference.pdf");
  runTool("qpdf", {"--empty", "--pages", a, "3,1", "--", reference});
  EXPECT_EQ(pageBoxes(p.destination), pageBoxes(reference));
  const std::vector<QImage> ours = rasterPages(p.destination), theirs = rasterPages(reference);
  ASSERT_EQ(ours.size(), 2u);
  for (size_t i = 0; i < ours.size(); ++i) EXPECT_LE(maxDifference(ours[i], theirs[i]), 2) << "page " << i + 1;

  // The missing file is skipped but still counts as a report, so the cancel comes before any page
  // has been copied.
  p.pages = {{path("gone.pdf"), 1}, {a, 1}, {b, 1}};
  p.destination = path("second.pdf");
  mediatest::writeAll(p.destination, "an earlier output");
  base::DirectRunControl early;
  early.cancelAfter(2);  // the start and the missing row
  result = CombinePDFFile(p, early);
  EXPECT_TRUE(result.cancelled());
  EXPECT_TRUE(result.outputFiles.isEmpty());
  EXPECT_EQ(mediatest::readAll(p.destination), QByteArray("an earlier output"));
  // No temporary left beside them: a.pdf, b.pdf, out.pdf, reference.pdf, second.pdf.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 5);
}
