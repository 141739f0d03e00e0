#include <gtest/gtest.h>

#include <QFileInfo>
#include <map>

#include "base/ErrorReporting.h"
#include "base/JobState.h"
#include "base/Log.h"
#include "base/Progress.h"
#include "services/LinkDates.h"
#include "services/LinkStatusCheck.h"
#include "services/LinkStatusUpdate.h"
#include "support/HostilePdfs.h"
#include "support/OpenLinkJob.h"
#include "support/SqliteProbe.h"

namespace {

// A job whose every link was made an hour before its file last changed, so
// that "Update Modified" takes each of them.
struct LinkStatusUpdateTest : ::testing::Test, testsupport::OpenLinkJob {
  LinkStatusUpdateTest() : OpenLinkJob(true) {}

  testsupport::SqliteProbe probe() { return testsupport::SqliteProbe(support.databases().JobFile); }
  void link(const QString& path, int page) {
    static int number = 0;
    probe().exec(
        "INSERT INTO LinkSettings (LinkNumber, Linked, Name, FilePath, PageNumber, Blankpage, DateModified) "
        "VALUES (?, '1', ?, ?, ?, 0, ?)",
        {++number, QFileInfo(path).fileName(), path, page, services::FileModificationSeconds(path) - 3600});
  }
  QVariantList dates() { return probe().values("LinkSettings", "DateModified"); }
  QVariantList thumbnails() { return probe().values("LinkSettings", "ThumbNail"); }
};

// Each file whose page cannot be read, has no size a page can have or
// cannot be drawn keeps its old date and stays flagged, and the message
// names it with why beside the page its sound file lacks; the sound and the
// repaired file are updated, the repaired one with the note the other
// routes give.
TEST_F(LinkStatusUpdateTest, AFileThatCannotBeReadKeepsItsDateAndIsNamedWithWhy) {
  const QString sound = testsupport::soundPdf(jobs.filePath("sound.pdf"));
  const std::map<QString, QString> reasons = {
      {"zero-page", "is 0 x 0 pt"},
      {"huge-page", "is 144000 x 144000 pt"},
      {"1e30-box", "is 1e+30 x 1e+30 pt"},
      {"bomb", "cannot be drawn: The page cannot be rendered"},
      {"unrepairable-xref", "damaged and cannot be read"},
      {"encrypted", "password"},
      {"page-loop", "leads back into itself"},
      {"empty", "is not a PDF file"},
  };
  const std::vector<testsupport::HostilePdf> hostile = testsupport::hostilePdfs(jobs);
  QString repaired;
  for (const testsupport::HostilePdf& h : hostile)
    if (h.kind == "repairable-xref") repaired = h.file;
  ASSERT_FALSE(repaired.isEmpty());
  for (const testsupport::HostilePdf& h : hostile) {
    if (h.file == repaired) continue;
    SCOPED_TRACE(h.kind.toStdString());
    const QString name = QFileInfo(h.file).fileName();
    ASSERT_TRUE(probe().exec("DELETE FROM LinkSettings"));
    link(sound, 1);
    link(sound, 5);  // beyond the file's two pages
    link(h.file, 1);
    link(repaired, 1);
    const QVariantList before = dates();
    const services::LinkStatusReport report = services::CheckJobLinks();
    support.messages.clear();
    job->JobModified = false;

    bool cancelled = true;
    ASSERT_TRUE(services::UpdateModifiedLinks(report, &cancelled));
    EXPECT_FALSE(cancelled);
    const QVariantList after = dates();
    const QVariantList pictures = thumbnails();
    for (int i = 0; i < report.Rows.size(); ++i) {
      const services::LinkStatusRow& row = report.Rows[i];
      SCOPED_TRACE(row.Name.toStdString() + " page " + row.PageNumber.toStdString());
      const bool updated = (row.FilePath == sound && row.PageNumber == "1") || row.FilePath == repaired;
      if (updated) {
        EXPECT_EQ(after[i].toDouble(), services::FileModificationSeconds(row.FilePath));
        EXPECT_FALSE(pictures[i].toByteArray().isEmpty());
      } else {
        EXPECT_EQ(after[i].toDouble(), before[i].toDouble()) << "a page that cannot be read got a new date";
        EXPECT_TRUE(pictures[i].toByteArray().isEmpty());
      }
    }
    EXPECT_TRUE(job->JobModified);

    ASSERT_EQ(support.messages.shown.size(), 2) << support.messages.messages().join(" | ").toStdString();
    EXPECT_TRUE(support.messages.shown[0].message.contains("\"repairable-xref.pdf\" is damaged and was repaired"))
        << support.messages.shown[0].message.toStdString();
    const base::FakeMessageService::Shown& told = support.messages.shown[1];
    EXPECT_EQ(told.message, "One or more links could not be updated.");
    const QStringList lines = told.explanation.split(base::LineBreak(), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << told.explanation.toStdString();
    EXPECT_EQ(lines[0], "Page 5 is not in \"sound.pdf\": the file has 2 pages.");
    EXPECT_TRUE(lines[1].contains("\"" + name + "\"")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains(reasons.at(h.kind))) << lines[1].toStdString();
    EXPECT_EQ(lines[2], "These links keep their dates and stay flagged until their files can be read.");
  }
}

// A file replaced by a shorter one leaves most of its pages unreadable: the
// message names the first three and counts the rest, as the links window
// does for the pages it refuses, so that its OK stays on the screen; the
// log keeps every page.
TEST_F(LinkStatusUpdateTest, ManyPagesThatCannotBeUpdatedAreCountedPastTheFirstThree) {
  const QString book = jobs.filePath("book.pdf");
  testsupport::soundPdf(book, 32);
  for (int page = 1; page <= 32; ++page) link(book, page);
  testsupport::soundPdf(book, 2);
  const services::LinkStatusReport report = services::CheckJobLinks();
  ASSERT_TRUE(report.AnyModified);
  support.messages.clear();
  ASSERT_TRUE(services::UpdateModifiedLinks(report));
  ASSERT_EQ(support.messages.shown.size(), 1) << support.messages.messages().join(" | ").toStdString();
  EXPECT_EQ(support.messages.shown[0].message, "One or more links could not be updated.");
  EXPECT_EQ(support.messages.shown[0].explanation.split(base::LineBreak()),
            QStringList({"Page 3 is not in \"book.pdf\": the file has 2 pages.",
                         "Page 4 is not in \"book.pdf\": the file has 2 pages.",
                         "Page 5 is not in \"book.pdf\": the file has 2 pages.", "27 more pages cannot be used either.",
                         "", "These links keep their dates and stay flagged until their files can be read."}));
  const QString logged = base::Log::lastEntry();
  for (int page = 3; page <= 32; ++page)
    EXPECT_TRUE(logged.contains(QStringLiteral("Page %1 is not in").arg(page))) << page;
  // The two pages the file still has are updated.
  const QVariantList after = dates();
  EXPECT_EQ(after[0].toDouble(), services::FileModificationSeconds(book));
  EXPECT_EQ(after[1].toDouble(), services::FileModificationSeconds(book));
  EXPECT_LT(after[2].toDouble(), services::FileModificationSeconds(book));
}

// Each update lands on the first linked row of its link number, however the
// rows lie in the table: link numbers out of their order, an unlinked row of
// the same number before it, and a row already up to date and pictured,
// which is left alone.
TEST_F(LinkStatusUpdateTest, EachUpdateLandsOnTheFirstLinkedRowOfItsNumber) {
  const QString book = testsupport::soundPdf(jobs.filePath("book.pdf"), 4);
  const double stale = services::FileModificationSeconds(book) - 3600;
  const double current = services::FileModificationSeconds(book);
  struct Row {
    int number;
    const char* linked;
    int page;
    double date;
    const char* thumbnail;
  } rows[] = {{3, "0", 1, stale, nullptr},
              {2, "1", 2, stale, nullptr},
              {3, "1", 3, stale, nullptr},
              {4, "1", 4, current, "kept"},
              {1, "1", 1, stale, nullptr}};
  for (const Row& r : rows)
    ASSERT_TRUE(probe().exec(
        "INSERT INTO LinkSettings (LinkNumber, Linked, Name, FilePath, PageNumber, Blankpage, DateModified, ThumbNail) "
        "VALUES (?, ?, 'book.pdf', ?, ?, 0, ?, ?)",
        {r.number, r.linked, book, r.page, r.date, r.thumbnail ? QVariant(QByteArray(r.thumbnail)) : QVariant()}));
  const services::LinkStatusReport report = services::CheckJobLinks();
  ASSERT_TRUE(report.AnyModified);
  support.messages.clear();
  ASSERT_TRUE(services::UpdateModifiedLinks(report));
  EXPECT_TRUE(support.messages.messages().isEmpty()) << support.messages.messages().join(" | ").toStdString();
  const QVariantList after = dates();
  const QVariantList pictures = thumbnails();
  ASSERT_EQ(after.size(), 5);
  EXPECT_EQ(after[0].toDouble(), stale) << "the unlinked row of link 3 was updated";
  EXPECT_TRUE(pictures[0].toByteArray().isEmpty());
  for (int i : {1, 2, 4}) {
    EXPECT_EQ(after[i].toDouble(), current) << "row " << i;
    EXPECT_GT(pictures[i].toByteArray().size(), 100) << "row " << i;
  }
  EXPECT_EQ(pictures[3].toByteArray(), QByteArray("kept"));
}

// A progress window whose Cancel is pressed at its first tick.
class CancelAtFirstTick : public base::ProgressView {
 public:
  explicit CancelAtFirstTick(base::ProgressService& service) : service_(service) {}
  bool cancelled = false;
  void showWindow(int) override {}
  void updateWindow(const QString&, int maximum, int) override {
    if (!cancelled && maximum > 0) {
      cancelled = true;
      service_.cancelFromWindow();
    }
  }
  void closeWindow() override {}

 private:
  base::ProgressService& service_;
};

// Cancel on the first tick: no date and no thumbnail is written, the job is
// unchanged and nothing more is said.
TEST_F(LinkStatusUpdateTest, CancelOnTheFirstTickLeavesEveryRowAsItWas) {
  const QString a = testsupport::soundPdf(jobs.filePath("a.pdf"));
  const QString b = testsupport::soundPdf(jobs.filePath("b.pdf"));
  link(a, 1);
  link(a, 2);
  link(b, 1);
  const services::LinkStatusReport report = services::CheckJobLinks();
  ASSERT_TRUE(report.AnyModified);
  const QVariantList before = dates();
  support.messages.clear();
  job->JobModified = false;

  CancelAtFirstTick view(progress.service());
  progress.service().setView(&view);
  bool cancelled = false;
  EXPECT_FALSE(services::UpdateModifiedLinks(report, &cancelled));
  progress.service().setView(nullptr);
  EXPECT_TRUE(view.cancelled) << "Cancel was never offered";
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(dates(), before);
  for (const QVariant& picture : thumbnails()) EXPECT_TRUE(picture.toByteArray().isEmpty());
  EXPECT_FALSE(job->JobModified);
  EXPECT_TRUE(support.messages.messages().isEmpty());

  // Without the cancel the same update writes every row.
  ASSERT_TRUE(services::UpdateModifiedLinks(report));
  for (const QVariant& picture : thumbnails()) EXPECT_FALSE(picture.toByteArray().isEmpty());
  EXPECT_TRUE(job->JobModified);
}

}  // namespace
