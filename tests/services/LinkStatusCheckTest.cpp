#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <map>
#include <qpdf/QPDF.hh>

#include "base/ErrorReporting.h"
#include "base/JobState.h"
#include "base/Progress.h"
#include "platform/MediaTestSupport.h"
#include "platform/pdf/SourceStore.h"
#include "services/LinkDates.h"
#include "services/LinkFinder.h"
#include "services/LinkImport.h"
#include "services/LinkStatusCheck.h"
#include "settings/DatabaseAccess.h"
#include "settings/JobDatabaseSetup.h"
#include "support/HostilePdfs.h"
#include "support/OpenLinkJob.h"
#include "support/SqliteProbe.h"
#include "support/TempSupportFolders.h"

namespace {

using services::LinkStatusReport;

// A job with the program's link table, its document in "Jobs".
struct LinkStatusCheckTest : ::testing::Test, testsupport::OpenLinkJob {
  LinkStatusCheckTest() : OpenLinkJob(true) {}

  QString pdf(const QString& path, int pages) {
    QPDF doc;
    doc.emptyPDF();
    for (int i = 0; i < pages; ++i) mediatest::addPage(doc, 100, 100, "0 g 10 10 20 20 re f\n");
    mediatest::writePdf(doc, path);
    return path;
  }
  // A linked slot; the recorded time is the file's own unless told.
  void link(const QString& path, int page, double date = -1, int blank = 0) {
    static int number = 0;
    const QString name = QFileInfo(path).fileName();
    testsupport::SqliteProbe(support.databases().JobFile)
        .exec(
            "INSERT INTO LinkSettings (LinkNumber, Linked, Name, FilePath, PageNumber, Blankpage, DateModified) "
            "VALUES (?, '1', ?, ?, ?, ?, ?)",
            {++number, name, path, page, blank, date < 0 ? services::FileModificationSeconds(path) : date});
  }
  QStringList statuses(const LinkStatusReport& report) {
    QStringList list;
    for (const services::LinkStatusRow& row : report.Rows) list << row.Status;
    return list;
  }
};

TEST_F(LinkStatusCheckTest, NoLinkedSlot) {
  testsupport::SqliteProbe(support.databases().JobFile)
      .exec("INSERT INTO LinkSettings (LinkNumber, Linked) VALUES (1, '0')");
  const LinkStatusReport report = services::CheckJobLinks();
  EXPECT_TRUE(report.Loaded);
  EXPECT_EQ(report.Status, 1);
  EXPECT_FALSE(report.ok());
  EXPECT_EQ(job->LinkCheckStatus, 1);
  EXPECT_EQ(job->LinkCheckMessage, "PDF Link Error: There is no PDF links assigned.");
}

// Every file found is read, changed or not: one replaced under the same
// date by a damaged or shorter file is red, with its file named and why in
// the job's message, as the opening tells it; sound files are OK.
TEST_F(LinkStatusCheckTest, UnchangedFilesAreReadAndADamagedOneIsRedWithItsReason) {
  const QString a = pdf(jobs.filePath("a.pdf"), 2);
  std::map<QString, QString> files;  // file -> what the message must name
  for (const testsupport::HostilePdf& h : testsupport::hostilePdfs(jobs))
    if (h.kind == "unrepairable-xref" || h.kind == "encrypted" || h.kind == "page-loop" || h.kind == "empty")
      files[h.file] = h.kind;
  mediatest::writeAll(jobs.filePath("junk.pdf"), "not a PDF");
  files[jobs.filePath("junk.pdf")] = "not a PDF";
  for (const auto& [file, why] : files) {
    SCOPED_TRACE(file.toStdString());
    testsupport::SqliteProbe(support.databases().JobFile).exec("DELETE FROM LinkSettings");
    link(a, 1);
    link(file, 1);  // the date recorded is the file's own
    link(a, 3);     // a's date matches too, and it has 2 pages
    link(QString(), 1);
    job->LinkCheckStatus = 0;
    const LinkStatusReport report = services::CheckJobLinks();
    const QString damaged = "PDF file damaged or unreadable: " + QFileInfo(file).fileName();
    EXPECT_EQ(statuses(report), (QStringList{"OK", damaged, "No Page 3 in PDF", "Blank"}));
    EXPECT_EQ(report.Rows[1].Picture, "warning_icons_red.png");
    EXPECT_EQ(report.Rows[1].Code, services::kLinksMissing);
    EXPECT_EQ(report.Status, services::kLinksMissing);
    EXPECT_FALSE(report.ok());
    EXPECT_EQ(job->LinkCheckStatus, services::kLinksMissing);
    // The reason, naming the file, follows the status in the job's message.
    const QStringList lines = job->LinkCheckMessage.split(base::LineBreak());
    ASSERT_EQ(lines.size(), 2) << job->LinkCheckMessage.toStdString();
    EXPECT_EQ(lines[0], "PDF Link Error: One or more links are not available.");
    EXPECT_TRUE(lines[1].contains(QFileInfo(file).fileName())) << lines[1].toStdString();
    const QString named = why == "encrypted"           ? "password"
                          : why == "page-loop"         ? "leads back into itself"
                          : why == "unrepairable-xref" ? "damaged"
                                                       : "not a PDF";
    EXPECT_TRUE(lines[1].contains(named)) << lines[1].toStdString();
  }
}

// A file that reads whose linked pages no links route takes (of no size,
// beyond any press, a box of 1e30, behind a loop of the page tree, or
// counted and not held) is red on those pages, with the sentence the import
// refuses the page with, and the job's message names them after its status,
// so the status light and the Link Status window tell it before any output.
// Each file is parsed once and each linked page read once, and a check
// after it reads nothing again.
TEST_F(LinkStatusCheckTest, PagesTheLinkRoutesRefuseAreRedWithTheImportsWords) {
  const QString a = pdf(jobs.filePath("a.pdf"), 40);
  std::map<QString, QString> files;
  for (const testsupport::HostilePdf& h : testsupport::hostilePdfs(jobs)) files[h.kind] = h.file;
  for (const testsupport::HostilePdf& h : testsupport::damagedPagePdfs(jobs)) files[h.kind] = h.file;
  files["short-count"] = testsupport::shortCountPdf(jobs.filePath("short-count.pdf"));
  struct Case {
    const char* kind;
    int pages;            // linked from 1
    QList<int> unusable;  // the pages refused
    const char* named;    // in each refusal
  } cases[] = {
      {"zero-page", 2, {1, 2}, "is 0 x 0 pt: a PDF page is at least 1 pt"},
      {"huge-page", 2, {1, 2}, "is 144000 x 144000 pt: a PDF page is at least 1 pt"},
      {"1e30-box", 2, {1, 2}, "is 1e+30 x 1e+30 pt: a PDF page is at least 1 pt"},
      {"branch-loop", 2, {2}, "leads back into itself"},
      {"short-count", 3, {3}, "counts 3 pages but holds 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const QString file = files.at(c.kind);
    const QString name = QFileInfo(file).fileName();
    testsupport::SqliteProbe(support.databases().JobFile).exec("DELETE FROM LinkSettings");
    link(a, 1);
    for (int page = 1; page <= c.pages; ++page) link(file, page);
    link(file, 1);  // a page linked twice is judged once
    link(a, 2);
    pdf::SourceStore::shared().clear();
    const long long parses = pdf::SourceStore::shared().parses();
    const long long pagesRead = pdf::SourceStore::shared().pagesRead();
    job->LinkCheckStatus = 0;
    const LinkStatusReport report = services::CheckJobLinks();
    EXPECT_EQ(pdf::SourceStore::shared().parses() - parses, 2);
    EXPECT_EQ(pdf::SourceStore::shared().pagesRead() - pagesRead, 2 + c.pages) << "pages read beyond the links";

    QStringList expected{"OK"};
    QStringList refusals;
    for (int page = 1; page <= c.pages; ++page) {
      SCOPED_TRACE(page);
      const services::LinkStatusRow& row = report.Rows[page];
      if (!c.unusable.contains(page)) {
        expected << "OK";
        EXPECT_TRUE(row.Problem.isEmpty()) << row.Problem.toStdString();
        continue;
      }
      expected << "PDF file damaged or unreadable: " + name;
      EXPECT_EQ(row.Picture, "warning_icons_red.png");
      EXPECT_EQ(row.Code, services::kLinksMissing);
      EXPECT_TRUE(row.Problem.contains(c.named)) << row.Problem.toStdString();
      EXPECT_TRUE(row.Problem.contains("\"" + name + "\"")) << row.Problem.toStdString();
      // The words the import refuses the page with, not words of its own.
      const services::LinkImportResult imported = services::ImportLinkPages(file, page, page, 3);
      EXPECT_TRUE(imported.failed);
      EXPECT_EQ(imported.problem.split('\n').value(0), row.Problem);
      refusals << row.Problem;
    }
    expected << (c.unusable.contains(1) ? "PDF file damaged or unreadable: " + name : QString("OK")) << "OK";
    EXPECT_EQ(statuses(report), expected);
    EXPECT_EQ(report.Status, services::kLinksMissing);
    EXPECT_EQ(job->LinkCheckStatus, services::kLinksMissing);
    EXPECT_EQ(job->LinkCheckMessage.split(base::LineBreak()),
              QStringList{"PDF Link Error: One or more links are not available."} + refusals);

    // Read before, nothing is read again and no window waits for it.
    const long long again = pdf::SourceStore::shared().pagesRead();
    EXPECT_EQ(statuses(services::CheckJobLinks()), expected);
    EXPECT_EQ(pdf::SourceStore::shared().pagesRead(), again);
    EXPECT_EQ(pdf::SourceStore::shared().parses() - parses, 2);
  }

  // Many pages refused: the message names the first three and counts the
  // rest, as the import does; a sound 40-page file linked on two pages
  // reads those two.
  testsupport::SqliteProbe(support.databases().JobFile).exec("DELETE FROM LinkSettings");
  for (const char* kind : {"zero-page", "1e30-box"})
    for (int page = 1; page <= 2; ++page) link(files.at(kind), page);
  const LinkStatusReport many = services::CheckJobLinks();
  const QStringList lines = job->LinkCheckMessage.split(base::LineBreak());
  ASSERT_EQ(lines.size(), 5) << job->LinkCheckMessage.toStdString();
  EXPECT_TRUE(lines[3].contains("Page 1 of \"1e30-box.pdf\"")) << lines[3].toStdString();
  EXPECT_EQ(lines[4], "1 more pages cannot be used either.");
  EXPECT_EQ(many.Status, services::kLinksMissing);
}

// A check of files read before, as they are now, reads none again.
TEST_F(LinkStatusCheckTest, AFileReadBeforeIsNotParsedAgain) {
  const QString a = pdf(jobs.filePath("a.pdf"), 2);
  link(a, 1);
  link(a, 2);
  EXPECT_TRUE(services::CheckJobLinks().ok());
  const long long parses = pdf::SourceStore::shared().parses();
  EXPECT_TRUE(services::CheckJobLinks().ok());
  EXPECT_EQ(pdf::SourceStore::shared().parses(), parses);
}

// A changed file: its rows are modified, and from then on each row's page is
// checked against its file's pages, each file counted once.
TEST_F(LinkStatusCheckTest, ModifiedFilesAndTheirPages) {
  const QString a = pdf(jobs.filePath("a.pdf"), 3);
  const QString b = pdf(jobs.filePath("b.pdf"), 2);
  const double old = services::FileModificationSeconds(b) - 60;
  link(a, 9);       // unchanged, beyond a's pages
  link(b, 1, old);  // modified
  link(b, 4, old);  // modified, and short of the page
  link(a, 3);       // unchanged, checked: a has 3 pages
  link(a, 4);       // unchanged, beyond a's pages
  link(jobs.filePath("gone.pdf"), 1);
  link(jobs.filePath("blank.pdf"), 1, 0, 1);
  const LinkStatusReport report = services::CheckJobLinks();
  EXPECT_EQ(statuses(report), (QStringList{"No Page 9 in PDF", "Modified", "No Page 4 in PDF", "OK", "No Page 4 in PDF",
                                           "PDF Link Missing", "Blank"}));
  const QList<int> codes = {2, 3, 2, 0, 2, 2, 0};
  for (int i = 0; i < codes.size(); ++i) EXPECT_EQ(report.Rows[i].Code, codes[i]) << i;
  EXPECT_EQ(report.Rows[1].Picture, "warning_icons_yellow.png");
  EXPECT_EQ(report.Rows[2].Picture, "warning_icons_red.png");
  EXPECT_TRUE(report.Rows[1].ModifiedMark);
  EXPECT_TRUE(report.Rows[2].ModifiedMark);
  EXPECT_TRUE(report.AnyModified);
  EXPECT_EQ(report.Status, 3);
  EXPECT_EQ(job->LinkCheckMessage, "PDF Link Error: One or more links are modified till you update.");

  // Every modified row short of its page: missing wins.
  testsupport::SqliteProbe(support.databases().JobFile)
      .exec("DELETE FROM LinkSettings WHERE PageNumber = 1 OR PageNumber = 9");
  EXPECT_EQ(services::CheckJobLinks().Status, 2);
  EXPECT_EQ(job->LinkCheckMessage, "PDF Link Error: One or more links are not available.");
}

// A file linked twice, the first time unchanged: its page count is its own,
// not the count of the file before it.
TEST_F(LinkStatusCheckTest, APageCountBelongsToItsFile) {
  const QString a = pdf(jobs.filePath("a.pdf"), 3);
  link(a, 1);
  link(a, 2, services::FileModificationSeconds(a) - 1);
  const LinkStatusReport report = services::CheckJobLinks();
  EXPECT_EQ(statuses(report), (QStringList{"OK", "Modified"}));
  EXPECT_EQ(report.Status, 3);
}

// Moved files are found by name beside the job; the built-in example is
// found in its folder and never taken for modified.
TEST_F(LinkStatusCheckTest, FilesFoundByName) {
  pdf(jobs.filePath("moved.pdf"), 1);
  const QString example = pdf(QDir(support.folders().ExampleResourcesFolder).filePath("example.pdf"), 1);
  link("/elsewhere/moved.pdf", 1, services::FileModificationSeconds(jobs.filePath("moved.pdf")));
  link("/elsewhere/example.pdf", 1, 12345);
  const LinkStatusReport report = services::CheckJobLinks();
  EXPECT_EQ(statuses(report), (QStringList{"OK", "OK"}));
  EXPECT_EQ(report.Rows[0].File, jobs.filePath("moved.pdf"));
  EXPECT_EQ(report.Rows[1].File, example);
  EXPECT_TRUE(report.Rows[1].Example);
  EXPECT_TRUE(report.ok());
}

// A file put back after a check is found by the next one: a check never
// trusts an earlier "not found".
TEST_F(LinkStatusCheckTest, AMissAnswersOnlyUntilTheNextCheck) {
  link("/elsewhere/late.pdf", 1, 0);
  EXPECT_EQ(services::CheckJobLinks().Status, 2);
  EXPECT_FALSE(services::FindLinkedPDFFile("late.pdf", false));  // the miss stands between checks
  const QString late = pdf(jobs.filePath("late.pdf"), 1);
  testsupport::SqliteProbe(support.databases().JobFile)
      .exec("UPDATE LinkSettings SET DateModified = ?", {services::FileModificationSeconds(late)});
  const LinkStatusReport report = services::CheckJobLinks();
  EXPECT_TRUE(report.ok()) << statuses(report).join("|").toStdString();
  EXPECT_EQ(report.Rows[0].File, late);
}

// A long book of moved files: each name is answered with its own file,
// wherever beside the job it lies, or with none; a name differing only in
// case is another name; a file found once and moved again is looked for
// anew; a miss stands until the next check asks again.
TEST_F(LinkStatusCheckTest, EachOfManyMovedFilesIsFoundByItsOwnName) {
  const QString one = pdf(jobs.filePath("one.pdf"), 1);
  const QDir links(jobs.filePath("Links"));
  QDir().mkpath(links.path());
  const int count = 300;
  std::map<QString, QString> where;  // name -> file it must be found as; empty for none
  for (int i = 0; i < count; ++i) {
    const QString name = QStringLiteral("page %1.pdf").arg(i);
    QString file;
    if (i % 3 == 0) file = jobs.filePath(name);
    if (i % 3 == 1) file = links.filePath(name);
    if (!file.isEmpty()) {
      ASSERT_TRUE(QFile::copy(one, file));
    }
    where[name] = file;
    link("/elsewhere/" + name, 1);
  }
  ASSERT_TRUE(QFile::copy(one, jobs.filePath("case.pdf")));
  where["case.pdf"] = jobs.filePath("case.pdf");
  where["Case.pdf"] = QString();
  link("/elsewhere/Case.pdf", 1);
  const LinkStatusReport report = services::CheckJobLinks();
  ASSERT_EQ(report.Rows.size(), count + 1);
  for (int i = 0; i < count; ++i) {
    const QString name = QStringLiteral("page %1.pdf").arg(i);
    EXPECT_EQ(report.Rows[i].File, where[name]) << name.toStdString();
    EXPECT_EQ(report.Rows[i].Code == services::kLinksMissing, where[name].isEmpty()) << name.toStdString();
  }
  EXPECT_TRUE(report.Rows[count].File.isEmpty()) << "Case.pdf is not case.pdf";
  // Asked again, in another order, each gives the same answer.
  for (auto it = where.rbegin(); it != where.rend(); ++it)
    EXPECT_EQ(services::FindLinkedPDFFile(it->first, false).value_or(QString()), it->second) << it->first.toStdString();

  // A file found beside the job and moved into "PDF Links" is found there.
  const QDir pdfLinks(jobs.filePath("PDF Links"));
  QDir().mkpath(pdfLinks.path());
  ASSERT_TRUE(QFile::rename(jobs.filePath("page 3.pdf"), pdfLinks.filePath("page 3.pdf")));
  EXPECT_EQ(services::FindLinkedPDFFile("page 3.pdf", false).value_or(QString()), pdfLinks.filePath("page 3.pdf"));
  EXPECT_EQ(services::FindLinkedPDFFile("page 6.pdf", false).value_or(QString()), jobs.filePath("page 6.pdf"));
  // A missed file put in place is found once the misses are forgotten.
  ASSERT_TRUE(QFile::copy(one, jobs.filePath("page 5.pdf")));
  EXPECT_FALSE(services::FindLinkedPDFFile("page 5.pdf", false));
  services::ForgetMissedLinkLookups();
  EXPECT_EQ(services::FindLinkedPDFFile("page 5.pdf", false).value_or(QString()), jobs.filePath("page 5.pdf"));
  EXPECT_EQ(services::FindLinkedPDFFile("page 4.pdf", false).value_or(QString()), links.filePath("page 4.pdf"));
}

// Cancel after the first row: the rows checked say OK, the job does not.
TEST_F(LinkStatusCheckTest, ACancelledCheckIsNeverOk) {
  struct CancelAtSecondRow : base::ProgressView {
    base::ProgressService& service;
    explicit CancelAtSecondRow(base::ProgressService& s) : service(s) {}
    void showWindow(int) override {}
    void updateWindow(const QString&, int, int value) override {
      if (value == 2) service.setCancelled(true);
    }
    void closeWindow() override {}
  } view(progress.service());
  progress.service().setView(&view);
  const QString a = pdf(jobs.filePath("a.pdf"), 3);
  for (int page = 1; page <= 3; ++page) link(a, page);
  const LinkStatusReport report = services::CheckJobLinks();
  progress.service().setView(nullptr);
  EXPECT_TRUE(report.Cancelled);
  EXPECT_EQ(report.CheckedRows, 1);
  EXPECT_EQ(statuses(report), (QStringList{"OK", "OK", ""}));
  EXPECT_FALSE(report.ok());
  EXPECT_NE(report.Status, 0);
  EXPECT_NE(job->LinkCheckStatus, 0);
  EXPECT_FALSE(job->LinkCheckMessage.isEmpty());
}

// Files not read before are read on a worker under a window with Cancel; a
// cancel after the first file ends the check at the first row of the
// second, as any cancelled check ends.
TEST_F(LinkStatusCheckTest, ModifiedFilesAreCountedOnAWorkerThatCanBeCancelled) {
  struct CancelAfterFirstFile : base::ProgressView {
    base::ProgressService& service;
    int mode = -1;
    bool counting = false;
    explicit CancelAfterFirstFile(base::ProgressService& s) : service(s) {}
    void showWindow(int m) override {
      counting = m == 1;
      if (counting) mode = m;
    }
    void updateWindow(const QString&, int maximum, int value) override {
      if (counting && maximum == 2 && value == 1) service.setCancelled(true);
    }
    void closeWindow() override { counting = false; }
  } view(progress.service());
  const QString a = pdf(jobs.filePath("a.pdf"), 2);
  const QString b = pdf(jobs.filePath("b.pdf"), 2);
  link(a, 1, 1);
  link(a, 3, 1);
  link(b, 1, 1);

  const LinkStatusReport whole = services::CheckJobLinks();
  EXPECT_FALSE(whole.Cancelled);
  EXPECT_EQ(statuses(whole), (QStringList{"Modified", "No Page 3 in PDF", "Modified"}));

  pdf::SourceStore::shared().clear();
  progress.service().setView(&view);
  const LinkStatusReport report = services::CheckJobLinks();
  progress.service().setView(nullptr);
  EXPECT_EQ(view.mode, 1) << "the pages were not read under a window with Cancel";
  EXPECT_TRUE(report.Cancelled);
  EXPECT_EQ(report.CheckedRows, 2);
  EXPECT_EQ(statuses(report), (QStringList{"Modified", "No Page 3 in PDF", ""}));
  EXPECT_EQ(report.Status, 3);
  EXPECT_EQ(job->LinkCheckStatus, 3);
}

// Once its files are read the check runs no events of its own: a click or a
// timer waiting in the queue cannot reach a window (or start another check)
// halfway through it.
TEST_F(LinkStatusCheckTest, TheCheckRunsNoWaitingEvents) {
  const QString a = pdf(jobs.filePath("a.pdf"), 2);
  link(a, 1);
  link(a, 2);
  link("/elsewhere/gone.pdf", 1, 0);
  services::CheckJobLinks();
  int ran = 0;
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [&ran] { ++ran; }, Qt::QueuedConnection);
  const LinkStatusReport report = services::CheckJobLinks();
  EXPECT_EQ(report.CheckedRows, 3);
  EXPECT_EQ(ran, 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(ran, 1);
}

TEST_F(LinkStatusCheckTest, AnUnreadableTableIsNotLoaded) {
  testsupport::SqliteProbe(support.databases().JobFile).exec("DROP TABLE LinkSettings");
  job->LinkCheckStatus = 3;
  const LinkStatusReport report = services::CheckJobLinks();
  EXPECT_FALSE(report.Loaded);
  EXPECT_FALSE(report.ok());
  EXPECT_EQ(job->LinkCheckStatus, 3);
}

}  // namespace
