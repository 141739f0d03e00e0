/*
 * Builds small PDFs in a temporary folder and runs them through the import functions in
 * `services`, checking the link rows, messages and failures that come back. The fixture's `pdf`
 * helper writes a file with a chosen page count and boxes and returns its path, which the tests
 * pass to page counting, page import, folder listing, the open check or relinking. Damaged, locked
 * and misnamed files are made from raw bytes or by rewriting a sound file. The relink test goes
 * one step further: it imports rows from one file, edits them in memory and points some of them at
 * another.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include "platform/MediaTestSupport.h"
#include "services/LinkDates.h"
#include "services/LinkImport.h"

namespace {

using services::LinkImportResult;

// GoogleTest builds a new fixture for each test, so each one starts with an empty folder, and
// QTemporaryDir deletes it with its files when the test ends. The same file name can therefore be
// used in several tests.
struct LinkImportTest : ::testing::Test {
  QTemporaryDir dir;
  QString path(const QString& name) { return QDir(dir.path()).filePath(name); }

  // Pages of 200 x 300 points with the given extra boxes ("/TrimBox [...]").
  QString pdf(const QString& name, int pages, const std::string& boxes = {}) {
    QPDF doc;
    doc.emptyPDF();
    for (int i = 0; i < pages; ++i) {
      QPDFObjectHandle page = mediatest::addPage(doc, 200, 300, "0 g 10 10 20 20 re f\n");
      if (!boxes.empty()) {
        // The boxes are parsed as one PDF dictionary, so a single string can carry several, and
        // each key replaces a box of that name the page already has.
        QPDFObjectHandle extra = QPDFObjectHandle::parse("<< " + boxes + " >>");
        for (const std::string& key : extra.getKeys()) page.replaceKey(key, extra.getKey(key));
      }
    }
    const QString file = path(name);
    mediatest::writePdf(doc, file);
    return file;
  }
};

TEST_F(LinkImportTest, PagesBecomeLinkedRowsOfTheirBox) {
  // The BleedBox has its corners in reverse order; its row must still come out as 200 x 300, not
  // as negative sizes.
  const QString file = pdf("Book.pdf", 5, "/TrimBox [10 10 190 290] /ArtBox [0 0 0.5 300] /BleedBox [200 300 0 0]");
  struct Case {
    int box;
    int first, last;
    QString name;
    double width, height;
    int code;
  };
  // Trim measures 190 - 10 = 180 by 290 - 10 = 280. Box 0 is not a failure: the row is named
  // "*Error*", keeps code 0 and takes the media size.
  const Case cases[] = {
      {3, 1, 5, "Media", 200, 300, 3}, {4, 2, 2, "Trim", 180, 280, 4},     {0, 1, 2, "*Error*", 200, 300, 0},
      {1, 1, 1, "Bleed", 200, 300, 1}, {7, 1, 1, "MediaBox", 200, 300, 7}, {3, 4, 9, "Media", 200, 300, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    const LinkImportResult r = services::ImportLinkPages(file, c.first, c.last, c.box);
    EXPECT_FALSE(r.failed);
    EXPECT_TRUE(r.boxMessage.isEmpty());
    // A last page beyond the file is cut to its end: pages 4 to 9 of 5 give 5 - 4 + 1 = 2 rows.
    // This must be an ASSERT, because `first()` below needs a row.
    ASSERT_EQ(r.rows.size(), std::min(c.last, 5) - c.first + 1);
    const services::LinkRecord& row = r.rows.first();
    EXPECT_EQ(row.PageNumber, c.first);
    EXPECT_EQ(row.Name, "Book.pdf");
    EXPECT_EQ(row.FilePath, file);
    EXPECT_EQ(row.BBoxName, c.name);
    EXPECT_EQ(row.BBox, c.code);
    EXPECT_EQ(row.PageWidth, c.width);
    EXPECT_EQ(row.PageHeight, c.height);
    EXPECT_EQ(row.Comments, "File import");
    EXPECT_TRUE(row.Linked);
    EXPECT_FALSE(row.isBlank());
    EXPECT_EQ(row.PageShiftX, 0.0);
    EXPECT_EQ(row.DateModified, services::FileModificationSeconds(file));
  }
}

// The first page without the box says so once; it and every later page are
// measured on the media box.
TEST_F(LinkImportTest, MissingBoxFallsBackToMediaForTheRestOfTheRun) {
  const QString file = pdf("NoCrop.pdf", 3);
  const LinkImportResult r = services::ImportLinkPages(file, 1, 3, 2);
  ASSERT_EQ(r.rows.size(), 3);
  // The asterisk marks just the row where the fallback happened; later rows carry the plain media
  // name.
  EXPECT_EQ(r.rows[0].BBoxName, "*MediaBox");
  EXPECT_EQ(r.rows[1].BBoxName, "Media");
  for (const services::LinkRecord& row : r.rows) EXPECT_EQ(row.BBox, 3);
  EXPECT_EQ(r.boxMessage, "The bounding box 'Crop Box' not available in the file\nUsing 'Media Box' instead");
  EXPECT_EQ(r.boxCode, 3);
}

TEST_F(LinkImportTest, FilesThatCannotBeImportedSaySo) {
  const QString good = pdf("good.pdf", 2);
  const QString locked = path("locked.pdf");
  {
    // The block ends the lives of the document and writer before the locked file is read back.
    QPDF doc;
    doc.processFile(QFile::encodeName(good).constData());
    const QByteArray name = QFile::encodeName(locked);
    QPDFWriter writer(doc, name.constData());
    // The user password is not blank, so opening the file without one fails, which the "password"
    // check at the end relies on.
    writer.setR6EncryptionParameters("user", "owner", true, true, true, true, true, true, qpdf_r3p_full, true);
    writer.write();
  }
  const QByteArray whole = mediatest::readAll(good);
  mediatest::writeAll(path("truncated.pdf"), whole.left(whole.size() / 3));
  mediatest::writeAll(path("text.pdf"), "no PDF at all");
  for (const QString& name :
       {QString("locked.pdf"), QString("truncated.pdf"), QString("text.pdf"), QString("gone.pdf")}) {
    SCOPED_TRACE(name.toStdString());
    QString problem;
    const std::optional<int> count = services::ImportPageCount(path(name), &problem);
    const LinkImportResult r = services::ImportLinkPages(path(name), 1, 2, 3);
    // Counting and importing must agree: if the count succeeds the import may not fail, and if it
    // gives none the import must fail with a reason and no rows.
    if (count) {
      // A truncated file some readers repair: then its pages must be whole.
      EXPECT_FALSE(r.failed);
      EXPECT_LE(r.rows.size(), *count);
      continue;
    }
    EXPECT_FALSE(problem.isEmpty());
    EXPECT_TRUE(r.failed);
    EXPECT_TRUE(r.rows.isEmpty());
    EXPECT_FALSE(r.problem.isEmpty());
  }
  QString problem;
  services::ImportPageCount(locked, &problem);
  EXPECT_TRUE(problem.contains("password")) << problem.toStdString();
  // The problem pointer is optional; null is accepted when the caller wants just the count.
  EXPECT_EQ(services::ImportPageCount(good, nullptr), 2);
}

TEST_F(LinkImportTest, EmptyAndLongFiles) {
  // A file without pages adds nothing and says why.
  QString problem;
  EXPECT_FALSE(services::ImportPageCount(pdf("none.pdf", 0), &problem));
  EXPECT_TRUE(problem.contains("no pages")) << problem.toStdString();
  EXPECT_TRUE(services::ImportLinkPages(path("none.pdf"), 1, 1, 3).rows.isEmpty());
  const LinkImportResult many = services::ImportLinkPages(pdf("many.pdf", 400), 1, 400, 3);
  ASSERT_EQ(many.rows.size(), 400);
  EXPECT_EQ(many.rows.last().PageNumber, 400);
}

TEST_F(LinkImportTest, FolderImportTakesVisiblePdfFilesOnly) {
  // Created in the order b, a, so the expected list also shows that the result is sorted, and that
  // the extension matches in either case.
  pdf("b.PDF", 1);
  pdf("a.pdf", 1);
  pdf(".hidden.pdf", 1);
  mediatest::writeAll(path("notes.txt"), "x");
  QDir(dir.path()).mkdir("folder.pdf");
  QStringList names;
  for (const QString& f : services::ImportablePdfFilesIn(dir.path())) names << QFileInfo(f).fileName();
  EXPECT_EQ(names, (QStringList{"a.pdf", "b.PDF"}));
}

TEST_F(LinkImportTest, OnlyRealPdfFilesAreOpened) {
  const QString good = pdf("good.pdf", 1);
  // Name and content must both fit: this file has the extension without PDF content, the next has
  // the content without the extension.
  mediatest::writeAll(path("fake.pdf"), "#!/bin/sh\necho no\n");
  mediatest::writeAll(path("real.sh"), mediatest::readAll(good));
  QDir(dir.path()).mkdir("dir.pdf");
  EXPECT_TRUE(services::IsOpenableLinkedPdf(good));
  EXPECT_FALSE(services::IsOpenableLinkedPdf(path("fake.pdf")));
  EXPECT_FALSE(services::IsOpenableLinkedPdf(path("real.sh")));
  EXPECT_FALSE(services::IsOpenableLinkedPdf(path("dir.pdf")));
  EXPECT_FALSE(services::IsOpenableLinkedPdf(path("gone.pdf")));
}

}  // namespace

namespace {

// The chosen rows move to the new file page for page; blank rows and pages
// the new file lacks stay as they were.
TEST_F(LinkImportTest, RelinkMovesChosenRowsToTheNewFile) {
  const QString old = pdf("old.pdf", 4);
  const QString fresh = pdf("new.pdf", 2, "/TrimBox [0 0 100 100]");
  QList<services::LinkRecord> rows = services::ImportLinkPages(old, 1, 4, 3).rows;
  // The insertion moves the later pages down: index 0 is page 1, 1 the blank, 2 page 2, 3 page 3
  // and 4 page 4.
  rows.insert(1, services::BlankLinkRecord("Inserted"));
  rows[0].PageShiftX = 1.5;
  rows[2].Linked = false;
  // Of the four chosen rows, the blank is skipped and page 4 does not exist in the new file,
  // leaving two relinked. The missing page sets `tooFewPages` without failing the run.
  const services::RelinkResult r = services::RelinkRows(rows, {0, 1, 2, 4}, fresh, 4);
  EXPECT_EQ(r.relinked, 2);
  EXPECT_TRUE(r.tooFewPages);
  EXPECT_EQ(rows[0].Name, "new.pdf");
  EXPECT_EQ(rows[0].PageWidth, 100.0);
  EXPECT_EQ(rows[0].BBoxName, "Trim");
  // The shift and the Linked flag set above belong to the row, not the file, so they survive
  // relinking while name, path and page size are replaced.
  EXPECT_EQ(rows[0].PageShiftX, 1.5);
  EXPECT_TRUE(rows[1].isBlank());
  EXPECT_EQ(rows[1].Name, "<<< Blank page >>>");
  EXPECT_EQ(rows[2].FilePath, fresh);
  EXPECT_FALSE(rows[2].Linked);
  EXPECT_EQ(rows[3].Name, "old.pdf");  // not chosen
  EXPECT_EQ(rows[4].Name, "old.pdf");  // page 4 of a 2-page file

  // Starts with a PDF header but has no usable body, so relinking must fail and leave the chosen
  // row on its earlier file.
  mediatest::writeAll(path("broken.pdf"), "%PDF-1.4 garbage");
  const QList<services::LinkRecord> before = rows;
  const services::RelinkResult bad = services::RelinkRows(rows, {0}, path("broken.pdf"), 3);
  EXPECT_TRUE(bad.failed);
  EXPECT_EQ(rows[0].FilePath, before[0].FilePath);
}

}  // namespace
