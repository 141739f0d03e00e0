#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <functional>
#include <qpdf/QPDF.hh>

#include "base/JobState.h"
#include "base/Progress.h"
#include "platform/MediaTestSupport.h"
#include "platform/pdf/SourceStore.h"
#include "services/LinkDates.h"
#include "services/LinkRecords.h"
#include "settings/DatabaseAccess.h"
#include "settings/JobDatabaseSetup.h"
#include "support/OpenLinkJob.h"
#include "support/SqliteProbe.h"
#include "support/TempSupportFolders.h"

namespace {

using services::LinkRecord;

// A job with the program's link table.
struct LinkRecordsTest : ::testing::Test, testsupport::OpenLinkJob {
  LinkRecordsTest() : OpenLinkJob(false) {}

  testsupport::SqliteProbe probe() { return testsupport::SqliteProbe(support.databases().JobFile); }

  QString pdf(const QString& name, int pages) {
    QPDF doc;
    doc.emptyPDF();
    for (int i = 0; i < pages; ++i) mediatest::addPage(doc, 100, 120, "0 g 10 10 20 20 re f\n");
    const QString path = jobs.filePath(name);
    mediatest::writePdf(doc, path);
    return path;
  }
  static LinkRecord page(const QString& path, int number, bool linked = true) {
    LinkRecord r;
    r.Linked = linked;
    r.Name = QFileInfo(path).fileName();
    r.FilePath = path;
    r.PageNumber = number;
    r.PageWidth = 100;
    r.PageHeight = 120;
    r.BBox = 3;
    r.BBoxName = "Media";
    r.Comments = services::kFileImportRemark;
    return r;
  }
  QVariantList column(const QString& name) { return probe().values("LinkSettings", name); }
  static services::LinkSaveSources sources(bool changed) { return services::FileLinkSaveSources(changed, false); }
};

// The numbers come from the Linked flags whatever the rows carried, are
// stored that way, and a reader selecting "Linked = '1'" gets the linked rows.
TEST_F(LinkRecordsTest, SaveLoadRoundTripRenumbers) {
  const QString a = pdf("a.pdf", 3);
  QList<LinkRecord> rows = {page(a, 1), page(a, 2, false), page(a, 3), services::BlankLinkRecord("Inserted")};
  rows[0].LinkNumber = 7;  // stale numbers of an earlier run
  rows[2].LinkNumber = 7;
  rows[2].PageShiftX = 2.75;  // shifts are no whole points
  rows[2].PageShiftY = -0.125;
  ASSERT_TRUE(services::SaveLinkRecords(rows, sources(true)));

  EXPECT_EQ(column("LinkNumber"), (QVariantList{1, 0, 2, 3}));
  EXPECT_EQ(column("Linked"), (QVariantList{1, 0, 1, 1}));
  EXPECT_EQ(column("Blankpage"), (QVariantList{"", "", "", 1}));
  EXPECT_EQ(probe().count("LinkSettings WHERE Linked = '1'"), 3);
  EXPECT_EQ(probe().count("LinkSettings WHERE length(ThumbNail) > 0"), 2);  // linked pages of a file
  EXPECT_EQ(probe().count("LinkSettings WHERE typeof(ThumbNail) != 'blob'"), 0);
  const QVariantList dates = column("DateModified");
  EXPECT_EQ(dates[0].toDouble(), services::FileModificationSeconds(a));
  EXPECT_EQ(dates[3].toDouble(), 0.0);
  EXPECT_EQ(rows[2].LinkNumber, 2);
  EXPECT_EQ(services::LinkNumberText(rows[1]), "-");

  QList<LinkRecord> loaded;
  ASSERT_TRUE(services::LoadLinkRecords(loaded));
  ASSERT_EQ(loaded.size(), 4);
  EXPECT_EQ(loaded[1].Linked, false);
  EXPECT_EQ(loaded[2].LinkNumber, 2);
  EXPECT_EQ(loaded[2].PageShiftX, 2.75);
  EXPECT_EQ(loaded[2].PageShiftY, -0.125);
  EXPECT_TRUE(loaded[3].isBlank());
  EXPECT_EQ(loaded[3].Name, "<<< Blank page >>>");
  EXPECT_FALSE(loaded[0].isBlank());
  EXPECT_EQ(loaded[0].Blankpage, "");
  EXPECT_FALSE(loaded[0].ThumbNail.isEmpty());
  EXPECT_FALSE(settings::JPEGTextToPicture(loaded[0].ThumbNail).isNull());
  EXPECT_FALSE(job->SignatureListCurrent);

  // Without a change of the links the thumbnails are not drawn, and each
  // row keeps the date of the file its thumbnail was drawn from.
  probe().exec("UPDATE LinkSettings SET DateModified = 5");
  loaded.clear();
  ASSERT_TRUE(services::LoadLinkRecords(loaded));
  loaded[1].Linked = true;
  ASSERT_TRUE(services::SaveLinkRecords(loaded, sources(false)));
  EXPECT_EQ(column("LinkNumber"), (QVariantList{1, 2, 3, 4}));
  EXPECT_EQ(probe().count("LinkSettings WHERE typeof(ThumbNail) = 'blob' AND length(ThumbNail) > 0"), 2);
  EXPECT_EQ(column("DateModified"), (QVariantList{5, 5, 5, 5}));
}

// Rows saved as they were loaded write nothing, whatever kind the job
// stored them in (no thumbnail, a flag written as a number): the job stays
// unmarked. An edit writes the row it changed, and only what changed in it.
TEST_F(LinkRecordsTest, SavingTheRowsAsLoadedWritesNothing) {
  const QString a = pdf("a.pdf", 2);
  auto p = probe();
  for (int n = 1; n <= 2; ++n)
    p.exec(
        "INSERT INTO LinkSettings (LinkNumber, Linked, Name, FilePath, Blankpage, PageNumber, PageWidth, "
        "PageHeight, DateModified, BBox, PageShiftX, PageShiftY, BBoxName, Comments) "
        "VALUES (?, 1, 'a.pdf', ?, 0, ?, 100, 120, 0, 3, 0, 0, 'Media', 'File import')",
        {n, a, n});
  QList<LinkRecord> rows;
  ASSERT_TRUE(services::LoadLinkRecords(rows));
  const quint64 before = job->RowChanges;
  job->JobModified = false;
  ASSERT_TRUE(services::SaveLinkRecords(rows, sources(false)));
  EXPECT_EQ(job->RowChanges, before);
  EXPECT_FALSE(job->JobModified);
  EXPECT_EQ(probe().count("LinkSettings WHERE ThumbNail IS NULL AND typeof(Blankpage) = 'integer'"), 2);
  EXPECT_EQ(column("DateModified"), (QVariantList{0, 0}));

  rows[1].PageShiftX = 7;
  ASSERT_TRUE(services::SaveLinkRecords(rows, sources(false)));
  EXPECT_TRUE(job->JobModified);
  EXPECT_EQ(column("PageShiftX"), (QVariantList{0, 7}));
  EXPECT_EQ(probe().count("LinkSettings WHERE ThumbNail IS NULL AND typeof(Blankpage) = 'integer'"), 2);
}

// Rows written by the output's batch runs or by earlier builds come back in
// table order, numbered anew.
TEST_F(LinkRecordsTest, LoadReadsTableOrderAndRenumbers) {
  auto p = probe();
  p.exec("INSERT INTO LinkSettings (LinkNumber, Linked, Name, Blankpage) VALUES (9, 1, 'x.pdf', '0')");
  p.exec("INSERT INTO LinkSettings (LinkNumber, Linked, Name, Blankpage) VALUES (4, 0, 'y.pdf', NULL)");
  p.exec("INSERT INTO LinkSettings (LinkNumber, Linked, Name, Blankpage) VALUES (1, 1, 'z.pdf', 1)");
  QList<LinkRecord> rows;
  ASSERT_TRUE(services::LoadLinkRecords(rows));
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(rows[0].Name, "x.pdf");
  EXPECT_EQ(rows[2].Name, "z.pdf");
  EXPECT_EQ(rows[0].LinkNumber, 1);
  EXPECT_EQ(rows[1].LinkNumber, 0);
  EXPECT_EQ(rows[2].LinkNumber, 2);
  EXPECT_EQ(rows[0].Blankpage, "0");
  EXPECT_EQ(rows[1].Blankpage, "");
  EXPECT_TRUE(rows[2].isBlank());
}

TEST_F(LinkRecordsTest, EmptyTableOrUnreadableTableLoadsNothing) {
  QList<LinkRecord> rows = {services::BlankLinkRecord("Inserted")};
  EXPECT_FALSE(services::LoadLinkRecords(rows));
  EXPECT_EQ(rows.size(), 1);
  probe().exec("DROP TABLE LinkSettings");
  EXPECT_FALSE(services::LoadLinkRecords(rows));
  EXPECT_EQ(rows.size(), 1);
}

// Saving fewer rows than the table holds leaves exactly the list; an empty
// list empties the table, with a warning, and still saves.
TEST_F(LinkRecordsTest, SaveReplacesEveryRowAndWarns) {
  const QString a = pdf("a.pdf", 1);
  QList<LinkRecord> six;
  for (int i = 0; i < 6; ++i) six << page(a, 1);
  ASSERT_TRUE(services::SaveLinkRecords(six, sources(false)));
  QList<LinkRecord> two = {page(a, 1, false), page(a, 1, false)};
  support.messages.clear();
  ASSERT_TRUE(services::SaveLinkRecords(two, sources(false)));
  EXPECT_EQ(column("LinkNumber"), (QVariantList{0, 0}));
  EXPECT_EQ(support.messages.messages(), QStringList{"No PDF files are available for output"});

  QList<LinkRecord> none;
  support.messages.clear();
  ASSERT_TRUE(services::SaveLinkRecords(none, sources(false)));
  EXPECT_EQ(probe().count("LinkSettings"), 0);
  EXPECT_EQ(support.messages.messages(), QStringList{"No PDF links available for output"});
}

// A write that fails half-way leaves the table as it was and says so; the
// rows in memory keep the user's edits.
TEST_F(LinkRecordsTest, FailedSaveRollsBack) {
  const QString a = pdf("a.pdf", 2);
  QList<LinkRecord> first = {page(a, 1), page(a, 2)};
  ASSERT_TRUE(services::SaveLinkRecords(first, sources(false)));
  probe().exec(
      "CREATE TRIGGER refuse BEFORE INSERT ON LinkSettings WHEN NEW.Name = 'bad.pdf' "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  QList<LinkRecord> edited = {page(a, 2), page(a, 1), page(a, 1)};
  edited[2].Name = "bad.pdf";
  // The failure is told with the progress window gone.
  struct OpenWindow : base::ProgressView {
    bool open = false;
    void showWindow(int) override { open = true; }
    void updateWindow(const QString&, int, int) override {}
    void closeWindow() override { open = false; }
  } view;
  progress.service().setView(&view);
  support.messages.clear();
  EXPECT_FALSE(services::SaveLinkRecords(edited, sources(false)));
  progress.service().setView(nullptr);
  EXPECT_FALSE(view.open);
  EXPECT_EQ(column("PageNumber"), (QVariantList{1, 2}));
  EXPECT_EQ(edited[2].Name, "bad.pdf");
  EXPECT_EQ(support.messages.messages(), QStringList{"The page links could not be saved"});

  // Another save works once the cause is gone.
  probe().exec("DROP TRIGGER refuse");
  EXPECT_TRUE(services::SaveLinkRecords(edited, sources(false)));
  EXPECT_EQ(column("PageNumber"), (QVariantList{2, 1, 1}));
}

TEST_F(LinkRecordsTest, SaveOfAJobWhoseDatabaseIsGoneFails) {
  QList<LinkRecord> rows = {services::BlankLinkRecord("Inserted")};
  QFile::remove(support.databases().JobFile);
  QDir().mkpath(support.databases().JobFile);  // a folder in place of the file
  EXPECT_FALSE(services::SaveLinkRecords(rows, sources(false)));
  EXPECT_EQ(rows.size(), 1);
}

// The thumbnails of a save come out of one read of the book, not one read a
// page, and a page beyond the file still gets no thumbnail.
TEST_F(LinkRecordsTest, ASaveReadsTheLinkedFileOnce) {
  const QString book = pdf("book.pdf", 12);
  QList<LinkRecord> rows;
  for (int n = 1; n <= 13; ++n) rows << page(book, n);
  pdf::SourceStore::shared().clear();
  const long long before = pdf::SourceStore::shared().parses();
  ASSERT_TRUE(services::SaveLinkRecords(rows, sources(true)));
  EXPECT_EQ(pdf::SourceStore::shared().parses() - before, 1);
  EXPECT_EQ(probe().count("LinkSettings WHERE length(ThumbNail) > 0"), 12);
  EXPECT_TRUE(rows[12].ThumbNail.isEmpty());
  const QImage first = settings::JPEGTextToPicture(rows[0].ThumbNail);
  EXPECT_EQ(first.size(), QSize(100, 120));
}

// The progress lines a save shows.
class RecordedProgress : public base::ProgressView {
 public:
  QStringList lines;
  void showWindow(int) override {}
  void updateWindow(const QString& message, int, int) override {
    if (lines.isEmpty() || lines.last() != message) lines << message;
  }
  void closeWindow() override {}
};

// A save after the links changed reads again only the pages whose file or
// date is not the one their thumbnail was drawn from: a moved row keeps its
// picture, a row pointed to another file and the pages of a file changed
// since are read again. The progress line counts the pages read.
TEST_F(LinkRecordsTest, ASaveReadsAgainOnlyThePagesWhoseFileOrDateChanged) {
  const QString a = pdf("a.pdf", 4);
  const QString b = pdf("b.pdf", 2);
  const QString c = pdf("c.pdf", 1);
  QStringList read;
  services::LinkSaveSources counted = sources(true);
  counted.preview = [&read](const LinkRecord& r) {
    if (r.Linked && !r.isBlank()) read << QStringLiteral("%1 %2").arg(r.Name).arg(r.PageNumber);
    return services::LinkPagePreview(r, true);
  };
  RecordedProgress view;
  progress.service().setView(&view);
  QList<LinkRecord> rows = {page(a, 1), page(a, 2), page(a, 3), page(a, 4), page(b, 1), page(b, 2)};
  rows << services::BlankLinkRecord(services::kInsertedRemark);
  struct Step {
    const char* what;
    std::function<void(QList<LinkRecord>&)> edit;
    QStringList read;
    int checked;  // the pages the progress line counts
  } steps[] = {
      {"the first save",
       [](QList<LinkRecord>&) {},
       {"a.pdf 1", "a.pdf 2", "a.pdf 3", "a.pdf 4", "b.pdf 1", "b.pdf 2"},
       7},
      {"a row moved down", [](QList<LinkRecord>& r) { r.move(0, 5); }, {}, 1},
      {"a row relinked to another file",
       [&](QList<LinkRecord>& r) {
         r[3] = page(c, 1);  // was b.pdf 1
       },
       {"c.pdf 1"},
       2},
      {"a file changed on disk",
       [&](QList<LinkRecord>&) {
         QFile file(a);
         ASSERT_TRUE(file.open(QIODevice::ReadWrite));
         ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-7200), QFileDevice::FileModificationTime));
       },
       {"a.pdf 2", "a.pdf 3", "a.pdf 4", "a.pdf 1"},
       5},
      {"a row no longer linked", [](QList<LinkRecord>& r) { r[0].Linked = false; }, {}, 2},
  };
  for (Step& step : steps) {
    SCOPED_TRACE(step.what);
    read.clear();
    view.lines.clear();
    step.edit(rows);
    ASSERT_TRUE(services::SaveLinkRecords(rows, counted));
    EXPECT_EQ(read.join(" | "), step.read.join(" | "));
    QStringList checking;
    for (int i = 1; i <= step.checked; ++i)
      checking << QStringLiteral("Checking Pages %1 of %2").arg(i).arg(step.checked);
    EXPECT_EQ(view.lines.filter("Checking").join(" | "), checking.join(" | "));
    // Every linked page of a file holds the picture of its page as it is now.
    QList<LinkRecord> stored;
    ASSERT_TRUE(services::LoadLinkRecords(stored));
    ASSERT_EQ(stored.size(), rows.size());
    for (const LinkRecord& r : stored) {
      SCOPED_TRACE((r.Name + " " + QString::number(r.PageNumber)).toStdString());
      const QImage now = r.Linked && !r.isBlank() ? services::LinkPagePreview(r) : QImage();
      EXPECT_EQ(r.ThumbNail, now.isNull() ? QByteArray() : settings::PictureToJPEGText(now));
      EXPECT_EQ(r.DateModified, r.isBlank() ? 0.0 : services::FileModificationSeconds(r.FilePath));
    }
  }
  progress.service().setView(nullptr);
}

// A preview needs a linked row with a file that has the page.
TEST_F(LinkRecordsTest, PreviewAndDateOfARow) {
  const QString a = pdf("a.pdf", 2);
  EXPECT_EQ(services::LinkPagePreview(page(a, 2)).size(), QSize(100, 120));
  EXPECT_TRUE(services::LinkPagePreview(page(a, 3)).isNull());
  EXPECT_TRUE(services::LinkPagePreview(page(a, 1, false)).isNull());
  EXPECT_FALSE(services::LinkPagePreview(page(a, 1, false), false).isNull());
  EXPECT_TRUE(services::LinkPagePreview(services::BlankLinkRecord("Inserted")).isNull());
  LinkRecord moved = page(jobs.filePath("elsewhere/a.pdf"), 1);  // found by name in the job's folder
  EXPECT_EQ(services::LinkModifiedDate(moved), services::FileModificationSeconds(a));
  LinkRecord gone = page(jobs.filePath("gone.pdf"), 1);
  EXPECT_EQ(services::LinkModifiedDate(gone), 0.0);
}

}  // namespace
