/*
 * Drives RunBatchOutput through three modes with a scripted engine: blocks of signatures (0),
 * sections of the link table (1) and the PDFs of a folder (2). A test stores link rows and
 * settings, lets runToEnd finish the batch, then reads the recorded engine calls, the written
 * files and the messages. The section and folder tests also compare linkRows() before and after,
 * because a batch shows its runs other links while the stored ones must stay as they are.
 */
#include "OutputFixture.h"
#include "base/ErrorReporting.h"
#include "output/BatchOutput.h"
#include "support/RunToEnd.h"

namespace outputtest {
namespace {

struct BatchWorld : OutputWorld {
  BatchWorld() {
    // A one-sided job: side r of a run is form r.
    out->BatchOutput = true;
    out->Kind = engine::RunKind::OneFile;
  }
  // The job's link rows as stored: linked flag, number and path of each.
  QStringList linkRows() {
    QStringList rows;
    settings::RecordSetRef r = probe().select("SELECT * FROM LinkSettings ORDER BY rowid");
    for (; r && !r->atEnd(); r->moveNext())
      rows << r->field("Linked").text() + "/" + r->field("LinkNumber").text() + "/" + r->field("FilePath").text();
    return rows;
  }
};

// The world is kept apart from ::testing::Test, which is abstract, so that a test can also make a
// BatchWorld as a plain local.
struct BatchTest : ::testing::Test, BatchWorld {};

TEST_F(BatchTest, BreakUpsCoverTheRangeInBlocks) {
  struct Case {
    int first, last, perPdf;
    QStringList runs;
  } cases[] = {
      {3, 10, 4, {"3-6", "7-10"}},
      {1, 5, 9, {"1-5"}},
      // No block size: one run over the whole range, not an endless loop.
      {2, 4, 0, {"2-4"}},
  };
  for (const Case& c : cases) {
    // A world for each case: the file list is compared as a whole, so PDFs of an earlier case
    // would break it.
    BatchWorld t;
    t.out->BatchMode = 0;
    t.out->FirstSignature = c.first;
    t.out->LastSignature = c.last;
    t.out->SignaturesPerPDF = c.perPdf;
    EXPECT_TRUE(testsupport::runToEnd([&] { return output::RunBatchOutput(t.out.state()); }));
    QStringList written = t.files();
    QStringList expected;
    // The section number counts runs from 1, whatever the first signature is: 3 to 10 by 4 gives
    // "Book (3-6) Sec-1.pdf" and "Book (7-10) Sec-2.pdf".
    for (int i = 0; i < c.runs.size(); ++i)
      expected << QStringLiteral("Book (%1) Sec-%2.pdf").arg(c.runs[i]).arg(i + 1);
    expected.sort();
    EXPECT_EQ(written, expected) << c.first << "-" << c.last << " by " << c.perPdf;
  }
}

TEST_F(BatchTest, SectionsMoveInMemoryAndLeaveTheJobAsItWas) {
  // 40 rows, of which the first 16 are linked and numbered. At 16 links to a section the runs
  // start at offsets 0, 16 and 32, and the last one has just 8 rows left.
  for (int i = 1; i <= 40; ++i) link(i <= 16 ? i : 0, i <= 16, "a.pdf", "/x/a.pdf", i);
  const QStringList before = linkRows();
  out->BatchMode = 1;
  out->FirstSignature = 1;
  out->LastSignature = 2;
  EXPECT_TRUE(testsupport::runToEnd([&] { return output::RunBatchOutput(out.state()); }));
  EXPECT_EQ(out->SectionLinkCount, 16);
  EXPECT_EQ(out->TotalLinkCount, 40);
  QList<int> offsets;
  for (const EngineScript::Call& call : script.calls) {
    // A run calls the engine more than once with the same offset, so the distinct offsets are kept
    // in the order they first appear.
    if (!offsets.contains(call.offset)) offsets << call.offset;
    EXPECT_EQ(call.count, 16);
  }
  EXPECT_EQ(offsets, (QList<int>{0, 16, 32}));
  EXPECT_EQ(linkRows(), before);

  // The view the third run gets: rows 33 to 40 only, numbered as they stand.
  engine::BatchLinks third{32, 16, QString()};
  bool linked = true;
  qint32 number = 0;
  QString path;
  // Row 32 is the last of the second section, so the flag that went in as true must come back
  // false. Row 33 is the first past the offset and turns it on again.
  third.apply(32, linked, number, path);
  EXPECT_FALSE(linked);
  third.apply(33, linked, number, path);
  EXPECT_TRUE(linked);
  EXPECT_EQ(number, 33);
}

TEST_F(BatchTest, FolderRunsTakeEachGoodPdfAndListTheRest) {
  link(1, true, "a.pdf", "/x/a.pdf", 1);
  link(2, true, "a.pdf", "/x/a.pdf", 3);
  const QStringList before = linkRows();
  const QDir source(support.root.filePath("Source"));
  QDir().mkpath(source.path());
  writePdf(source.filePath("B.PDF"), 3);
  writePdf(source.filePath("a.pdf"), 4);
  // Two pages, one fewer than the links need; B.PDF with exactly three is still enough.
  writePdf(source.filePath("c short.pdf"), 2);
  writePdf(source.filePath(".hidden.pdf"), 5);
  QDir().mkpath(source.filePath("folder.pdf"));
  QFile junk(source.filePath("notes.txt"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.close();
  out->BatchMode = 2;
  out->BatchSourceFolder = source.path();
  out->FirstSignature = 1;
  out->LastSignature = 1;

  EXPECT_TRUE(testsupport::runToEnd([&] { return output::RunBatchOutput(out.state()); }));
  // The short PDF stays in the list of files found, and is passed over when its turn comes. The
  // hidden file, the folder named like a PDF and the text file are not in the list at all.
  EXPECT_EQ(out->BatchPDFFiles,
            (QStringList{source.filePath("B.PDF"), source.filePath("a.pdf"), source.filePath("c short.pdf")}));
  // The highest page asked for, 3, not the highest link number, 2.
  EXPECT_EQ(out->MaxLinkedPageNumber, 3);
  QStringList sources;
  for (const EngineScript::Call& call : script.calls) sources << QFileInfo(call.source).fileName();
  EXPECT_EQ(sources, (QStringList{"B.PDF", "a.pdf"}));
  QFile errors(QDir(folder).filePath("Batch Errors.text"));
  ASSERT_TRUE(errors.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(errors.readAll()), source.filePath("c short.pdf") + base::LineBreak());
  EXPECT_TRUE(files().contains("001 Book (1-1) B.pdf")) << files().join("|").toStdString();
  EXPECT_TRUE(files().contains("002 Book (1-1) a.pdf"));
  EXPECT_EQ(linkRows(), before);
}

TEST_F(BatchTest, FolderBatchWithoutNumberedLinkMakesNoRun) {
  // Linked, but with the number 0, which does not count as a numbered link.
  link(0, true, "a.pdf", "/x/a.pdf");
  out->BatchMode = 2;
  out->BatchSourceFolder = support.root.path();
  EXPECT_FALSE(testsupport::runToEnd([&] { return output::RunBatchOutput(out.state()); }));
  EXPECT_TRUE(script.calls.isEmpty());
}

TEST_F(BatchTest, UnwritableErrorListIsTold) {
  // Page 9 of a PDF with one page, so that the batch has an entry to write to its error list.
  link(1, true, "a.pdf", "/x/a.pdf", 9);
  const QDir source(support.root.filePath("Source"));
  QDir().mkpath(source.path());
  writePdf(source.filePath("a.pdf"), 1);
  QDir().mkpath(QDir(folder).filePath("Batch Errors.text"));  // a folder where the list should go
  out->BatchMode = 2;
  out->BatchSourceFolder = source.path();
  // The batch still succeeds; the lost list is told by the message alone.
  EXPECT_TRUE(testsupport::runToEnd([&] { return output::RunBatchOutput(out.state()); }));
  EXPECT_EQ(messages(), QStringList{"The batch error list could not be written"});
}

}  // namespace
}  // namespace outputtest
