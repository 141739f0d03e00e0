#include "services/LinkStatusCheck.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "base/BlockingWork.h"
#include "base/ErrorReporting.h"
#include "base/JobState.h"
#include "base/Progress.h"
#include "platform/pdf/SourceStore.h"
#include "services/LinkFileTest.h"
#include "services/LinkFinder.h"
#include "services/LinkImport.h"
#include "services/PdfQueries.h"
#include "settings/DatabaseAccess.h"
#include "settings/SettingsValue.h"

namespace services {

namespace {

const QString kGreen = QStringLiteral("Ok_icon_Green_List.png");
const QString kYellow = QStringLiteral("warning_icons_yellow.png");
const QString kRed = QStringLiteral("warning_icons_red.png");

void mark(LinkStatusRow& row, const QString& status, const QString& picture, qint32 code) {
  row.Status = status;
  row.Picture = picture;
  row.Code = code;
}

// The pages of a linked file, or nothing when it cannot be read: a damaged
// file is no file with fewer pages, and its rows must say which file it is.
struct FilePages {
  std::optional<qint32> count;
  QString damaged;     // the status of its rows when the file cannot be read
  QString reason;      // why, for the user
  QString repairNote;  // set when it had to be repaired to be read
  // The linked pages that cannot be a book's page, with why, as the links
  // routes refuse them where a file is chosen.
  QHash<int, QString> unusable;
};
FilePages pagesOf(const QString& file, const LinkFileReading& read) {
  if (read.facts)
    return {read.facts->pageCount(),
            QString(),
            QString(),
            read.facts->repairs.isEmpty() ? QString() : RepairedFileNote(file, read.facts->repairs.front()),
            {}};
  return {std::nullopt, DamagedLinkStatus(file), read.problem, QString(), {}};
}

// Judges the linked `pages` of a file that reads, each once; false when
// `stop` ended it first.
bool judgePages(FilePages& pages, const pdf::SourceFacts& facts, const QString& file, const std::vector<int>& linked,
                const std::function<bool()>& stop = {}) {
  for (const int page : linked) {
    if (stop && stop()) return false;
    if (const QString why = LinkedPageProblem(facts, file, page); !why.isEmpty()) pages.unusable.insert(page, why);
  }
  return true;
}

// Whether every linked page of a file was read before, so that judging them
// waits for nothing.
bool pagesInHand(const pdf::SourceFacts& facts, const std::vector<int>& linked) {
  return std::all_of(linked.begin(), linked.end(), [&facts](int page) { return facts.pageRead(page); });
}

// The page a row links, as its number reads; 0 for none.
int rowPage(const LinkStatusRow& row) { return settings::truncateToInt(settings::leadingNumber(row.PageNumber)); }

// What the stat test found of a row, before its pages are counted.
struct RowTest {
  LinkFileTest test;
  bool pageCheck = false;
};

void store(const LinkStatusReport& report) {
  if (base::JobState* state = base::JobState::currentOrNull()) {
    state->LinkCheckStatus = report.Status;
    state->LinkCheckMessage = report.Message;
  }
}

// A check that did not reach its last row vouches for nothing after it.
void endUnfinished(LinkStatusReport& report) {
  const qint32 found = report.Status;
  report.Status = std::max<qint32>(found, kLinksMissing);
  report.Message = found >= kLinksMissing ? LinkStatusMessage(found)
                                          : QStringLiteral("PDF Link Error: The links were not all checked.");
}

}  // namespace

LinkFileReading ReadLinkedFile(const QString& file, const std::function<bool()>& stop) {
  const pdf::SourceStore::Read read = pdf::SourceStore::shared().facts(file, stop);
  LinkFileReading reading;
  reading.facts = read.facts;
  if (!read.facts) {
    reading.stopped = read.problem && read.problem->kind == pdf::SourceProblem::Stopped;
    if (!reading.stopped)
      reading.problem = read.problem && !read.problem->message.isEmpty()
                            ? read.problem->message
                            : QStringLiteral("The PDF file \"%1\" cannot be read.").arg(QFileInfo(file).fileName());
  }
  return reading;
}

std::optional<LinkFileReading> KnownLinkedFile(const QString& file) {
  std::shared_ptr<const pdf::SourceFacts> facts = pdf::SourceStore::shared().known(file);
  if (!facts) return std::nullopt;
  LinkFileReading reading;
  reading.facts = std::move(facts);
  return reading;
}

QString DamagedLinkStatus(const QString& file) {
  return QStringLiteral("PDF file damaged or unreadable: ") + QFileInfo(file).fileName();
}

QString LinkStatusMessage(qint32 status) {
  switch (status) {
    case kNoLinks:
      return QStringLiteral("PDF Link Error: There is no PDF links assigned.");
    case kLinksMissing:
      return QStringLiteral("PDF Link Error: One or more links are not available.");
    case kLinksModified:
      return QStringLiteral("PDF Link Error: One or more links are modified till you update.");
    default:
      return QString();
  }
}

bool LoadLinkStatusRows(QList<LinkStatusRow>& rows) {
  try {
    settings::RecordSetRef records = settings::SelectJobDatabase(
        QStringLiteral("SELECT LinkNumber, Linked, Name, FilePath, PageNumber, Blankpage, DateModified FROM "
                       "LinkSettings WHERE Linked = '1'"));
    if (!records) {
      settings::CloseAllDatabases();
      return false;
    }
    QList<LinkStatusRow> loaded;
    for (records->moveFirst(); !records->atEnd(); records->moveNext()) {
      LinkStatusRow row;
      row.LinkNumber = records->field(QStringLiteral("LinkNumber")).integerValue();
      row.Linked = records->field(QStringLiteral("Linked")).booleanValue();
      row.Name = records->field(QStringLiteral("Name")).text();
      row.FilePath = records->field(QStringLiteral("FilePath")).text();
      row.PageNumber = records->field(QStringLiteral("PageNumber")).text();
      row.Blankpage = records->field(QStringLiteral("Blankpage")).integerValue();
      row.DateModified = records->field(QStringLiteral("DateModified")).doubleValue();
      loaded << row;
    }
    settings::CloseAllDatabases();
    rows = loaded;
    return true;
  } catch (...) {
    settings::CloseAllDatabases();
    base::HandleExceptionAt(QStringLiteral("PDF Link S Engine-1-002"));
    return false;
  }
}

LinkStatusReport CheckLinkStatusRows(QList<LinkStatusRow> rows) {
  LinkStatusReport report;
  report.Loaded = true;
  report.Rows = std::move(rows);
  ForgetMissedLinkLookups();
  if (report.Rows.isEmpty()) {
    report.Status = kNoLinks;
    report.Message = LinkStatusMessage(kNoLinks);
    store(report);
    return report;
  }

  report.Status = kLinksOK;
  try {
    // The files are stat-tested here first; only a modified file's pages
    // need reading, and a long book is read on a worker with Cancel.
    QList<RowTest> tests;
    tests.reserve(report.Rows.size());
    QStringList toCount;
    // The pages each file is linked with, each once: a page is judged as
    // the links routes judge it once per check, however many rows place it.
    QHash<QString, QSet<int>> linkedPages;
    {
      // A book's rows name its file a thousand times: it is looked at once
      // for each path, name and date the rows give.
      QHash<QString, LinkFileTest> tested;
      for (const LinkStatusRow& row : report.Rows) {
        RowTest t;
        if (!row.FilePath.isEmpty()) {
          const QString key =
              row.FilePath + QChar(0) + row.Name + QChar(0) + QString::number(row.DateModified, 'g', 17);
          auto known = tested.constFind(key);
          t.test = known != tested.constEnd() ? *known : TestLinkFile(row.FilePath, row.Name, row.DateModified);
          if (known == tested.constEnd()) tested.insert(key, t.test);
          // Every file found is read, changed or not: a file replaced by a
          // damaged or shorter one under the same date is no sound link. The
          // built-in example is the program's own.
          if (t.test.kind != LinkFileTest::Missing && t.test.kind != LinkFileTest::Vanished) {
            t.pageCheck = !t.test.example;
            if (t.pageCheck) {
              auto pages = linkedPages.find(t.test.file);
              if (pages == linkedPages.end()) {
                toCount << t.test.file;
                pages = linkedPages.insert(t.test.file, {});
              }
              pages->insert(rowPage(row));
            }
          }
        }
        tests << t;
      }
    }
    // Each file is opened once per check however its rows are spread; one
    // read before, as it is now, is not read again, and its pages read
    // before are judged here and now.
    QHash<QString, FilePages> pageCounts;
    QHash<QString, std::vector<int>> toJudge;
    QStringList toRead;
    for (const QString& file : toCount) {
      std::vector<int>& pages = toJudge[file];
      const QSet<int>& linked = linkedPages[file];
      pages.assign(linked.begin(), linked.end());
      std::sort(pages.begin(), pages.end());
      const std::optional<LinkFileReading> known = KnownLinkedFile(file);
      if (known && pagesInHand(*known->facts, pages)) {
        FilePages found = pagesOf(file, *known);
        judgePages(found, *known->facts, file, pages);
        pageCounts.insert(file, std::move(found));
      } else {
        toRead << file;
      }
    }
    bool countsCancelled = false;
    if (!toRead.isEmpty()) {
      QHash<QString, FilePages> counted;
      const bool done = base::RunBlockingWork(
          [&](base::WorkControl& control) {
            const std::function<bool()> stop = [&control] { return control.cancelled(); };
            for (int n = 0; n < toRead.size(); ++n) {
              control.progress(n, int(toRead.size()));
              if (control.cancelled()) return;
              const QString& file = toRead[n];
              const LinkFileReading read = ReadLinkedFile(file, stop);
              if (control.cancelled() || read.stopped) return;
              FilePages found = pagesOf(file, read);
              if (read.facts && !judgePages(found, *read.facts, file, toJudge[file], stop)) return;
              counted.insert(file, std::move(found));
            }
          },
          QStringLiteral("Checking PDF links.."));
      countsCancelled = !done;
      pageCounts.insert(counted);
    }

    base::SetProgressMessage(QStringLiteral("Checking PDF links.."));
    base::SetProgressCancelled(false);
    base::ShowProgress(0);
    base::UpdateProgress(0);
    base::SetProgressMaximum(0);
    for (int index = 0; index < report.Rows.size(); ++index) {
      LinkStatusRow& row = report.Rows[index];
      const RowTest& t = tests[index];
      // A file whose pages were not read before the cancel ends the check.
      if (t.pageCheck && !pageCounts.contains(t.test.file)) {
        report.Cancelled = countsCancelled;
        report.Failed = !countsCancelled;
        break;
      }
      row.Code = kLinksOK;
      row.File.clear();
      row.Example = false;
      row.Problem.clear();
      row.PageUnusable = false;
      if (row.FilePath.isEmpty()) {
        mark(row, QStringLiteral("Blank"), kGreen, kLinksOK);
      } else {
        const LinkFileTest& test = t.test;
        if (test.kind == LinkFileTest::Missing) {
          if (row.Blankpage != 0)
            mark(row, QStringLiteral("Blank"), kGreen, kLinksOK);
          else
            mark(row, QStringLiteral("PDF Link Missing"), kRed, kLinksMissing);
        } else if (test.kind == LinkFileTest::Vanished) {
          mark(row, QStringLiteral("PDF Link File missing"), kRed, kLinksMissing);
        } else {
          row.File = test.file;
          row.Example = test.example;
          if (!test.example && test.kind == LinkFileTest::Modified) {
            mark(row, QStringLiteral("Modified"), kYellow, kLinksModified);
            row.ModifiedMark = true;
            report.AnyModified = true;
          }
          bool pageMissing = false;
          QString damaged;
          if (t.pageCheck) {
            const FilePages& known = pageCounts[test.file];
            damaged = known.damaged;
            row.Problem = known.reason;
            const int page = rowPage(row);
            pageMissing = known.count && page > *known.count;
            // A file that had to be repaired to be read and lacks the page was
            // cut short, not shortened by its maker.
            if (pageMissing && !known.repairNote.isEmpty()) {
              damaged = DamagedLinkStatus(test.file);
              row.Problem = known.repairNote;
            }
            // A page the links routes would not take (of no size, beyond any
            // press, or where the file's page tree does not hold together)
            // is told here, before the preview draws nothing for it and the
            // output refuses it.
            if (const auto unusable = known.unusable.constFind(page); unusable != known.unusable.constEnd()) {
              damaged = DamagedLinkStatus(test.file);
              row.Problem = *unusable;
              row.PageUnusable = true;
            }
          }
          if (!damaged.isEmpty())
            mark(row, damaged, kRed, kLinksMissing);
          else if (pageMissing)
            mark(row, QStringLiteral("No Page ") + row.PageNumber + QStringLiteral(" in PDF"), kRed, kLinksMissing);
          else if (row.Code == kLinksOK)
            mark(row, QStringLiteral("OK"), kGreen, kLinksOK);
        }
      }
      base::UpdateProgress(base::ProgressValue() + 1);
      if (base::ProgressCancelled()) {
        report.Cancelled = true;
        break;
      }
      ++report.CheckedRows;
      report.Status = std::max(report.Status, row.Code);
    }
  } catch (...) {
    report.Failed = true;
    base::HandleExceptionAt(QStringLiteral("PDF Link S Engine-1-001"));
  }
  base::CloseProgress();
  if (report.Cancelled || report.Failed)
    endUnfinished(report);
  else
    report.Message = LinkStatusMessage(report.Status);
  // Why the pages of a damaged file are blank, once for each file; then the
  // pages that cannot be used, the first few of a long list, as the links
  // routes tell them.
  QStringList reasons, pages;
  QSet<QString> told;
  for (const LinkStatusRow& row : report.Rows) {
    if (row.Code != kLinksMissing || row.Problem.isEmpty() || told.contains(row.Problem)) continue;
    told.insert(row.Problem);
    (row.PageUnusable ? pages : reasons) << row.Problem;
  }
  reasons += FirstRefusedPages(pages);
  if (!reasons.isEmpty()) report.Message += base::LineBreak() + reasons.join(base::LineBreak());
  store(report);
  return report;
}

LinkStatusReport CheckJobLinks() {
  QList<LinkStatusRow> rows;
  if (!LoadLinkStatusRows(rows)) {
    LinkStatusReport report;
    report.Loaded = false;
    report.Status = kNoLinks;
    return report;
  }
  return CheckLinkStatusRows(std::move(rows));
}

}  // namespace services
