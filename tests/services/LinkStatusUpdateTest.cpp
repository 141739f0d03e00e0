#include <gtest/gtest.h>

#include <QFileInfo>
#include <map>

#include "base/ErrorReporting.h"
#include "base/JobState.h"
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
// cannot be drawn keeps its old date and stays flagged, and one message
// names every such file with why; the sound and the repaired file are
// updated, the repaired one with the note the other routes give.
TEST_F(LinkStatusUpdateTest, AFileThatCannotBeReadKeepsItsDateAndIsNamedWithWhy) {
  const QString sound = testsupport::soundPdf(jobs.filePath("sound.pdf"));
  link(sound, 1);
  link(sound, 5);                      // beyond the file's two pages
  std::map<QString, QString> refused;  // the file's name -> the reason's words
  const std::map<QString, QString> reasons = {
      {"zero-page", "is 0 x 0 pt"},
      {"huge-page", "is 144000 x 144000 pt"},
      {"1e30-box", "is 1e+30 x 1e+30 pt"},
      {"bomb", "cannot be drawn: The page cannot be rendered"},
      {"unrepairable-xref", "damaged and cannot be read"},
      {"encrypted", "password"},
      {"page-loop", "Loop detected"},
      {"empty", "is not a PDF file"},
  };
  QString repaired;
  for (const testsupport::HostilePdf& h : testsupport::hostilePdfs(jobs)) {
    link(h.file, 1);
    if (h.kind == "repairable-xref")
      repaired = h.file;
    else
      refused[QFileInfo(h.file).fileName()] = reasons.at(h.kind);
  }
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
  QStringList lines = told.explanation.split(base::LineBreak(), Qt::SkipEmptyParts);
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_EQ(lines.takeLast(), "These links keep their dates and stay flagged until their files can be read.");
  EXPECT_TRUE(lines.removeAll("Page 5 is not in \"sound.pdf\": the file has 2 pages.") == 1)
      << told.explanation.toStdString();
  ASSERT_EQ(lines.size(), int(refused.size())) << told.explanation.toStdString();
  for (const auto& [name, why] : refused) {
    SCOPED_TRACE(name.toStdString());
    const QStringList line = lines.filter("\"" + name + "\"");
    ASSERT_EQ(line.size(), 1) << told.explanation.toStdString();
    EXPECT_TRUE(line[0].contains(why)) << line[0].toStdString();
  }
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
