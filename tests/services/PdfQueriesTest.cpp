/*
 * Writes small PDFs into a temporary folder and checks what the page queries answer about them.
 * The size tests go through finished files, so makePdf closes each document before GetPDFPageSize
 * opens it by path. HasPageBox is asked about a document still being written. The producer test
 * reads the closed file back with QPDF, so the program's writer does not vouch for its own output.
 * The last test feeds hand-made errors to PdfErrorText and needs no file.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <qpdf/QPDF.hh>

#include "base/JobState.h"
#include "platform/pdf/PdfDocument.h"
#include "services/PdfQueries.h"
#include "support/HostilePdfs.h"

using namespace base;
using namespace services;

namespace {

// The rectangle holds edges, not a width and a height: {10, 20, 622, 700} is 612 wide and 680
// high.
struct Box {
  int box;
  pdf::PdfRect r;
};

// A one-page PDF with a 612 x 792 media box and the given further boxes.
QString makePdf(const QTemporaryDir& dir, const char* name, const std::vector<Box>& boxes) {
  const QString path = dir.filePath(QString::fromLatin1(name));
  pdf::PdfDocument doc;
  // EXPECT rather than ASSERT: gtest's ASSERT macros return without a value, which a function that
  // returns the path cannot do. A failure here is reported and the function still runs on to the
  // end.
  EXPECT_TRUE(doc.CreateNewPDF(path));
  EXPECT_TRUE(doc.Append());
  doc.SetPageWidth(612);
  doc.SetPageHeight(792);
  // The boxes belong to the open page, so they are set between Append and EndPage.
  for (const Box& b : boxes) doc.SetBBox(b.box, b.r.Left, b.r.Bottom, b.r.Right, b.r.Top);
  doc.EndPage();
  EXPECT_TRUE(doc.CloseFile());
  return path;
}

}  // namespace

TEST(PdfQueries, PageSizePrefersTrimThenCropThenBleedThenMedia) {
  QTemporaryDir dir;
  const QString mediaOnly = makePdf(dir, "media.pdf", {});
  // The trim box wins over the crop box: 622 - 10 = 612 and 700 - 20 = 680. The width equals the
  // media box's, so it is the height, 680 and not 792 or 780, that shows which box was taken.
  const QString all = makePdf(dir, "all.pdf", {{pdf::kCropBox, {0, 0, 600, 780}}, {pdf::kTrimBox, {10, 20, 622, 700}}});
  // The bleed box lies off the origin, so the size must be a difference of edges: 505 - 5 = 500
  // and 705 - 5 = 700.
  const QString bleed = makePdf(dir, "bleed.pdf", {{pdf::kBleedBox, {5, 5, 505, 705}}});

  struct Case {
    QString file;
    int page;
    std::optional<QSizeF> size;
  } cases[] = {
      {mediaOnly, 1, QSizeF(612, 792)}, {all, 1, QSizeF(612, 680)},
      {bleed, 1, QSizeF(500, 700)},     {mediaOnly, 2, std::nullopt},  // no such page: no size, not a stale one
      {mediaOnly, 0, std::nullopt},     {dir.filePath(QStringLiteral("missing.pdf")), 1, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<QSizeF> got = GetPDFPageSize(c.file, c.page);
    EXPECT_EQ(got.has_value(), c.size.has_value()) << c.file.toStdString() << " page " << c.page;
    // A missing or unexpected size was reported just above; the guard keeps an empty optional from
    // being dereferenced.
    if (got && c.size) {
      EXPECT_EQ(*got, *c.size) << c.file.toStdString();
    }
  }
}

TEST(PdfQueries, BrokenFileHasNoSize) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("broken.pdf"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The first line is a proper PDF header, so looking at the start of the file is not enough to
  // refuse it.
  f.write("%PDF-1.4\nthis is not a PDF at all\n");
  // QFile buffers what is written, so the text reaches the file for certain only once it is
  // closed.
  f.close();
  EXPECT_FALSE(GetPDFPageSize(path, 1));
}

// A page behind a loop in the file's page tree has a size nobody can read:
// the file's damage is what the user is told, not a page without a box.
TEST(PdfQueries, APageBehindALoopInTheTreeIsToldAsTheFilesDamage) {
  QTemporaryDir dir;
  const QString path = testsupport::branchLoopPdf(dir.filePath(QStringLiteral("branch-loop.pdf")));
  QString problem;
  // The first page is still readable, so the loop must not refuse the whole file.
  ASSERT_TRUE(GetPDFPageSize(path, 1, &problem)) << problem.toStdString();
  EXPECT_FALSE(GetPDFPageSize(path, 2, &problem));
  EXPECT_NE(problem.indexOf("\"branch-loop.pdf\" is damaged and cannot be read: its page tree leads back into itself"),
            -1)
      << problem.toStdString();
}

TEST(PdfQueries, HasPageBoxSwapsMediaAndTrim) {
  pdf::PdfDocument doc;
  ASSERT_TRUE(doc.CreateNewPDF());
  ASSERT_TRUE(doc.Append());
  doc.SetPageWidth(612);
  doc.SetPageHeight(792);
  doc.SetBBox(pdf::kTrimBox, 10, 10, 600, 780);
  EXPECT_TRUE(HasPageBox(doc, 3));   // media
  EXPECT_TRUE(HasPageBox(doc, 4));   // trim
  EXPECT_FALSE(HasPageBox(doc, 0));  // art
  EXPECT_FALSE(HasPageBox(doc, 1));  // bleed
  EXPECT_FALSE(HasPageBox(doc, 5));
  EXPECT_FALSE(HasPageBox(doc, -1));
  // The page was never ended nor the file closed, so the document is released by hand.
  doc.FreePDF();
}

TEST(PdfQueries, ProducerTextNamesTheJob) {
  ScopedJobState state;
  state->CurrentJobName = QStringLiteral("Catalogue.tfdd");
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("out.pdf"));
  pdf::PdfDocument doc;
  ASSERT_TRUE(doc.CreateNewPDF(path));
  doc.Append();
  doc.SetPageWidth(100);
  doc.SetPageHeight(100);
  // The texts are set while the document is open; they are read back only after CloseFile has
  // written them.
  PDFProducerText(doc);
  doc.EndPage();
  ASSERT_TRUE(doc.CloseFile());

  QPDF q;
  q.processFile(path.toStdString().c_str());
  QPDFObjectHandle info = q.getTrailer().getKey("/Info");
  ASSERT_TRUE(info.isDictionary());
  EXPECT_EQ(info.getKey("/Title").getUTF8Value(), "Catalogue.tfdd");
  EXPECT_EQ(info.getKey("/Subject").getUTF8Value(), "Catalogue.tfdd");
  EXPECT_EQ(info.getKey("/Creator").getUTF8Value(), "Morvanta PDF library 1.2");
  // rfind with position 0 tests for a prefix: it gives 0 only where the text begins with these
  // words, and what follows them is left open.
  EXPECT_EQ(info.getKey("/Producer").getUTF8Value().rfind("KRTX.1.2", 0), 0u);
  const std::string author = info.getKey("/Author").getUTF8Value();
  const std::string tail = ", Quirebind v" + ShortVersionText().toStdString();
  // Without this check a shorter author would make the unsigned subtraction below wrap round and
  // substr throw.
  ASSERT_GE(author.size(), tail.size());
  EXPECT_EQ(author.substr(author.size() - tail.size()), tail);
  EXPECT_TRUE(q.getRoot().getKey("/ViewerPreferences").getKey("/DisplayDocTitle").isBool());
}

// A fault is worded with its place where the layer's message does not name
// it already, and one message of the layer's own is left as it is.
TEST(PdfQueries, ErrorTextNamesThePlaceOnce) {
  using pdf::ErrorKind;
  // The place is put in front only as far as the message lacks it. A bare "odd" gets the file. The
  // message that names page 3 of "a.pdf" gets nothing, not even its object 12 0. The message about
  // page 13 already names the file, so only "Page 1" is added. Page 0 stands for no page, and an
  // empty path leaves just the kind of error.
  const struct {
    pdf::PdfError error;
    const char* text;
  } cases[] = {
      {{ErrorKind::File, -5, "invalid stream data", "/jobs/a.pdf", 3, {12, 0}},
       "File error: Page 3 of \"a.pdf\" (object 12 0): invalid stream data"},
      {{ErrorKind::Value, -4, "odd", "/jobs/a.pdf", 0, {}}, "Value error: \"a.pdf\": odd"},
      {{ErrorKind::File, -5, "The contents of page 3 of \"a.pdf\" cannot be decoded.", "/jobs/a.pdf", 3, {12, 0}},
       "File error: The contents of page 3 of \"a.pdf\" cannot be decoded."},
      // Page 13 is not page 1, though its words begin as page 1's do.
      {{ErrorKind::File, -5, "Page 13 of \"a.pdf\" has no media box.", "/jobs/a.pdf", 1, {}},
       "File error: Page 1: Page 13 of \"a.pdf\" has no media box."},
      {{ErrorKind::Warning, 0, "The PDF file \"a.pdf\" is damaged and was repaired.", "/jobs/a.pdf", 0, {}},
       "Warning: The PDF file \"a.pdf\" is damaged and was repaired."},
      {{ErrorKind::Fatal, -1, "CloseFile: out of memory.", QString(), 0, {}}, "Fatal error: CloseFile: out of memory."},
  };
  for (const auto& c : cases) EXPECT_EQ(services::PdfErrorText(c.error).toStdString(), c.text);
}
