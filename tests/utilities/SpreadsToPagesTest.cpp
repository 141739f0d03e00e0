#include <gtest/gtest.h>

#include <QFileInfo>
#include <map>
#include <qpdf/QPDF.hh>

#include "platform/MediaTestSupport.h"
#include "settings/Store.h"
#include "support/HostilePdfs.h"
#include "support/OpenLinkJob.h"
#include "support/SqliteProbe.h"
#include "utilities/SpreadsToPages.h"

namespace {

using services::LinkRecord;
using utilities::SpreadsToPagesChoice;

// An open one-page-a-side job whose links are spreads of a PDF beside it:
// four linked spreads with an unlinked row between them.
struct SpreadsToPagesTest : ::testing::Test, testsupport::OpenLinkJob {
  SpreadsToPagesTest() : OpenLinkJob(true) {
    QPDF doc;
    doc.emptyPDF();
    for (int i = 0; i < 4; ++i) mediatest::addPage(doc, 864, 612, "0 g 10 10 400 300 re f\n");
    spreads = jobs.filePath("spreads.pdf");
    mediatest::writePdf(doc, spreads);
  }

  testsupport::SqliteProbe probe() { return testsupport::SqliteProbe(support.databases().JobFile); }
  QVariantList column(const QString& name) { return probe().values("LinkSettings", name); }
  settings::Dictionary& book() { return *support.s().SignatureSettings; }

  LinkRecord spread(int page, bool linked = true) const {
    LinkRecord r;
    r.Linked = linked;
    r.Name = "spreads.pdf";
    r.FilePath = spreads;
    r.PageNumber = page;
    r.PageWidth = 864;
    r.PageHeight = 612;
    r.BBox = 1;
    r.BBoxName = "Crop";
    r.Comments = services::kFileImportRemark;
    r.PageShiftX = 5;  // an earlier nudge, replaced by a split
    r.PageShiftY = -3;
    r.DateModified = 1000 + page;
    return r;
  }
  // Rows A..D linked (pages 1..4), one unlinked row after A.
  void storeLinks(int linked = 4) {
    QList<LinkRecord> rows;
    for (int i = 1; i <= linked; ++i) {
      rows << spread(i);
      if (i == 1) rows << spread(4, false);
    }
    services::LinkSaveSources keep;
    keep.modifiedDate = [](const LinkRecord& r) { return r.DateModified; };
    ASSERT_TRUE(services::SaveLinkRecords(rows, keep));
  }
  bool convert(const SpreadsToPagesChoice& choice) {
    QList<LinkRecord> linked;
    utilities::LoadLinkSettings(linked);
    return utilities::ConvertSpreadsToPages(linked, choice);
  }

  QString spreads;
};

// The rows each choice gives, with the job's page size before and after:
// the shift is a quarter of the whole spread's size along the binding axis,
// and bleed has no part in it.
TEST_F(SpreadsToPagesTest, SplitsTheLinkedRowsAndHalvesThePageSize) {
  struct Case {
    const char* name;
    int axis;
    int order;
    bool cover;
    double bleed;
    int linked;
    QVariantList pages;
    QVariantList shiftX;
    double width, height;  // after
  } cases[] = {
      {"cover pages, left to right", 0, 0, true, 0, 4, {1, 2, 2, 3, 3, 4}, {5, 216, -216, 216, -216, 5}, 432, 612},
      {"no cover pages, with bleed",
       0,
       0,
       false,
       9,
       4,
       {1, 1, 2, 2, 3, 3, 4, 4},
       {216, -216, 216, -216, 216, -216, 216, -216},
       432,
       612},
      {"right to left", 0, 1, true, 0, 3, {1, 2, 2, 3}, {5, -216, 216, 5}, 432, 612},
      {"horizontal binding axis", 1, 0, false, 9, 2, {1, 1, 2, 2}, {153, -153, 153, -153}, 864, 306},
      {"two cover pages only", 0, 0, true, 0, 2, {1, 2}, {5, 5}, 432, 612},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    book().set("BindingAxisPopupMenu", settings::Value(c.axis));
    book().set("PageCropWidthField", settings::Value(864.0));
    book().set("PageCropHeightField", settings::Value(612.0));
    book().set("PageBleedField", settings::Value(c.bleed));
    job->JobModified = false;
    job->SignatureListCurrent = true;
    storeLinks(c.linked);

    ASSERT_TRUE(convert({c.order, c.cover}));
    const int n = int(c.pages.size());
    QVariantList numbers, ones, widths, shiftY, dates;
    for (int i = 1; i <= n; ++i) {
      numbers << i;
      ones << 1;
      widths << 864.0;
      shiftY << -3.0;
    }
    EXPECT_EQ(column("PageNumber"), c.pages);
    EXPECT_EQ(column("LinkNumber"), numbers);
    EXPECT_EQ(column("Linked"), ones);  // the unlinked row is gone
    EXPECT_EQ(column("PageShiftX"), c.shiftX);
    EXPECT_EQ(column("PageShiftY"), shiftY);
    EXPECT_EQ(column("PageWidth"), widths);  // the whole spread's, in both halves
    for (const QVariant& page : c.pages) dates << 1000.0 + page.toInt();
    EXPECT_EQ(column("DateModified"), dates);
    EXPECT_EQ(probe().count("LinkSettings WHERE length(ThumbNail) > 0"), n);
    EXPECT_DOUBLE_EQ(book().value("PageCropWidthField").toDouble(), c.width);
    EXPECT_DOUBLE_EQ(book().value("PageCropHeightField").toDouble(), c.height);
    EXPECT_DOUBLE_EQ(book().value("PageBleedField").toDouble(), c.bleed);
    EXPECT_TRUE(job->JobModified);
    EXPECT_FALSE(job->SignatureListCurrent);
  }
  EXPECT_TRUE(support.messages.messages().isEmpty());
}

// Nothing marks a converted row: a second run splits again and halves again.
TEST_F(SpreadsToPagesTest, ASecondRunSplitsAgain) {
  book().set("PageCropWidthField", settings::Value(864.0));
  storeLinks(2);
  ASSERT_TRUE(convert({0, false}));
  ASSERT_TRUE(convert({0, false}));
  EXPECT_EQ(column("PageNumber"), (QVariantList{1, 1, 1, 1, 2, 2, 2, 2}));
  EXPECT_EQ(column("PageShiftX"), (QVariantList{108, -108, 108, -108, 108, -108, 108, -108}));
  EXPECT_DOUBLE_EQ(book().value("PageCropWidthField").toDouble(), 216);
}

// A write that fails leaves the rows and the page size as they were; a job
// without a linked row is told so and nothing is written.
TEST_F(SpreadsToPagesTest, AFailedWriteOrNoLinkChangesNothing) {
  book().set("PageCropWidthField", settings::Value(864.0));
  storeLinks(3);
  const QVariantList before = column("PageShiftX");
  // The rows are written in place and the rest appended: both are refused.
  for (const char* write : {"INSERT", "UPDATE"})
    probe().exec(QStringLiteral("CREATE TRIGGER refuse%1 BEFORE %1 ON LinkSettings WHEN NEW.PageShiftX < 0 "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                     .arg(QLatin1String(write)));
  job->JobModified = false;
  EXPECT_FALSE(convert({0, true}));
  EXPECT_EQ(column("PageShiftX"), before);
  EXPECT_DOUBLE_EQ(book().value("PageCropWidthField").toDouble(), 864);
  EXPECT_FALSE(job->JobModified);
  EXPECT_EQ(support.messages.messages(), QStringList{"The page links could not be saved"});
  probe().exec("DROP TRIGGER refuseINSERT");
  probe().exec("DROP TRIGGER refuseUPDATE");

  probe().exec("UPDATE LinkSettings SET Linked = 0");
  support.messages.clear();
  EXPECT_FALSE(convert({0, false}));
  EXPECT_EQ(probe().count("LinkSettings"), 4);
  EXPECT_DOUBLE_EQ(book().value("PageCropWidthField").toDouble(), 864);
  ASSERT_EQ(support.messages.shown.size(), 1);
  EXPECT_EQ(support.messages.shown[0].message, "No PDF links available for output");
  EXPECT_EQ(support.messages.shown[0].explanation, "Please Add some PDF links ");
}

// A job whose spreads are linked to a file that cannot be read is not
// converted: the user is told which file and why, and the rows and the page
// size stay as they were. A file repaired while it is read converts.
TEST_F(SpreadsToPagesTest, AnUnreadableLinkedFileIsNamedWithItsReasonAndNothingChanges) {
  book().set("PageCropWidthField", settings::Value(864.0));
  struct Case {
    const char* kind;
    const char* reason;  // empty: converted
  } cases[] = {
      {"unrepairable-xref",
       "unrepairable-xref.pdf: File error: The PDF file \"unrepairable-xref.pdf\" is damaged and "
       "cannot be read"},
      {"encrypted", "encrypted.pdf: File error: The PDF file \"encrypted.pdf\" is password protected"},
      {"page-loop", "page-loop.pdf: File error: The PDF file \"page-loop.pdf\" is damaged and cannot be read"},
      {"empty", "empty.pdf: File error: \"empty.pdf\" is not a PDF file."},
      {"missing", "missing.pdf: the file was not found"},
      {"repairable-xref", ""},
  };
  QDir folder(jobs.filePath("hostile"));
  ASSERT_TRUE(folder.mkpath("."));
  std::map<QString, QString> files;
  for (const testsupport::HostilePdf& h : testsupport::hostilePdfs(folder)) files[h.kind] = h.file;
  files["missing"] = folder.filePath("missing.pdf");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    storeLinks(2);
    // The second spread lies in the file at fault.
    probe().exec(QStringLiteral("UPDATE LinkSettings SET FilePath = '%1', Name = '%2' WHERE PageNumber = 2")
                     .arg(files[c.kind], QFileInfo(files[c.kind]).fileName()));
    const QVariantList before = column("PageShiftX");
    job->JobModified = false;
    support.messages.clear();
    const bool converted = convert({0, false});
    if (*c.reason) {
      EXPECT_FALSE(converted);
      ASSERT_EQ(support.messages.messages(), QStringList{"Some linked PDF files cannot be read"});
      EXPECT_TRUE(support.messages.shown[0].explanation.startsWith(c.reason))
          << support.messages.shown[0].explanation.toStdString();
      EXPECT_EQ(column("PageShiftX"), before);
      EXPECT_DOUBLE_EQ(book().value("PageCropWidthField").toDouble(), 864);
      EXPECT_FALSE(job->JobModified);
    } else {
      EXPECT_TRUE(converted);
      EXPECT_TRUE(support.messages.shown.isEmpty()) << support.messages.messages().join(" | ").toStdString();
      EXPECT_EQ(column("PageShiftX"), (QVariantList{216.0, -216.0, 216.0, -216.0}));
    }
  }
}

// A file that reads whose linked page no route takes (of no size, beyond
// any press, a box of 1e30, behind a loop of the page tree) or that cannot
// be drawn (its contents inflate beyond any real page) is refused as an
// unreadable one is, with the words the links routes use for the page, and
// nothing changes: converted, its halves would show nothing.
TEST_F(SpreadsToPagesTest, AFileThatReadsWithAPageThatCannotBeUsedIsRefusedWithWhy) {
  book().set("PageCropWidthField", settings::Value(864.0));
  struct Case {
    const char* kind;
    int page;
    const char* reason;
  } cases[] = {
      {"zero-page", 2, "Page 2 of \"zero-page.pdf\" is 0 x 0 pt: a PDF page is at least 1 pt"},
      {"huge-page", 2, "Page 2 of \"huge-page.pdf\" is 144000 x 144000 pt: a PDF page is at least 1 pt"},
      {"1e30-box", 2, "Page 2 of \"1e30-box.pdf\" is 1e+30 x 1e+30 pt: a PDF page is at least 1 pt"},
      {"branch-loop", 2, "The PDF file \"branch-loop.pdf\" is damaged and cannot be read: its page tree leads back"},
      {"bomb", 1, "Page 1 of \"bomb.pdf\" cannot be drawn: The page cannot be rendered"},
  };
  QDir folder(jobs.filePath("hostile"));
  ASSERT_TRUE(folder.mkpath("."));
  std::map<QString, QString> files;
  for (const testsupport::HostilePdf& h : testsupport::hostilePdfs(folder)) files[h.kind] = h.file;
  for (const testsupport::HostilePdf& h : testsupport::damagedPagePdfs(folder)) files[h.kind] = h.file;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    storeLinks(2);
    // The second spread lies in the file at fault.
    probe().exec("UPDATE LinkSettings SET FilePath = ?, Name = ?, PageNumber = ? WHERE PageNumber = 2",
                 {files[c.kind], QFileInfo(files[c.kind]).fileName(), c.page});
    const QVariantList before = column("PageShiftX");
    job->JobModified = false;
    support.messages.clear();
    EXPECT_FALSE(convert({0, false}));
    EXPECT_EQ(support.messages.messages(), QStringList{"Some linked PDF files cannot be read"});
    EXPECT_TRUE(support.messages.shown.value(0).explanation.startsWith(c.reason))
        << support.messages.shown.value(0).explanation.toStdString();
    EXPECT_EQ(column("PageShiftX"), before);
    EXPECT_EQ(probe().count("LinkSettings"), 3);
    EXPECT_DOUBLE_EQ(book().value("PageCropWidthField").toDouble(), 864);
    EXPECT_FALSE(job->JobModified);
  }
}

}  // namespace
