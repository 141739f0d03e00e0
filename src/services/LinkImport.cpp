#include "services/LinkImport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cmath>

#include "base/BlockingWork.h"
#include "base/Log.h"
#include "platform/pdf/SourceStore.h"
#include "services/LinkDates.h"
#include "services/PdfQueries.h"
#include "settings/SettingsValue.h"

namespace services {

namespace {

struct BoxName {
  const char* label;
  const char* missing;
};
const BoxName kBoxNames[] = {
    {"Art", "Art Box"}, {"Bleed", "Bleed Box"}, {"Crop", "Crop Box"}, {"Media", nullptr}, {"Trim", "Trim Box"}};

// A rectangle as two corners in any order, as PDF allows.
pdf::PdfRect normalized(const pdf::PdfRect& r) {
  pdf::PdfRect n;
  n.Left = std::min(r.Left, r.Right);
  n.Right = std::max(r.Left, r.Right);
  n.Bottom = std::min(r.Bottom, r.Top);
  n.Top = std::max(r.Bottom, r.Top);
  return n;
}

// The reason a file cannot be imported, as the import has always said it.
QString problemText(const pdf::SourceProblem& p, const QString& file) {
  switch (p.kind) {
    case pdf::SourceProblem::Missing:
      return QStringLiteral("The PDF file \"%1\" was not found.").arg(QDir::toNativeSeparators(file));
    case pdf::SourceProblem::Password:
      return QStringLiteral("\"%1\" is protected by a password and cannot be imported.")
          .arg(QFileInfo(file).fileName());
    default:
      return QStringLiteral("\"%1\" cannot be read as a PDF file: %2").arg(QFileInfo(file).fileName(), p.message);
  }
}

// The pages a route refuses, each named with why, the first few of a long
// list; then what the route did not do. Logged under the route's name.
QString refusedPagesText(const QStringList& why, const QString& outcome, const QString& route) {
  QStringList lines = FirstRefusedPages(why);
  lines << outcome;
  const QString text = lines.join(QLatin1Char('\n'));
  base::Log::write(route + QStringLiteral(": ") + text);
  return text;
}

// Binds a row to a measured page of the file.
void bind(LinkRecord& row, const QFileInfo& file, double date, const PageBoxMeasurer::Measure& m, qint32 boxCode) {
  row.Name = file.fileName();
  row.FilePath = file.absoluteFilePath();
  row.DateModified = date;
  row.PageWidth = m.rect.width();
  row.PageHeight = m.rect.height();
  row.BBoxName = m.name;
  row.BBox = boxCode;
}

// What is known of one file's pages for an import run. The pages come from
// the program's source store, so a file already read is not parsed again.
struct ImportRun {
  std::shared_ptr<const pdf::SourceFacts> facts;
  QFileInfo info;
  double date = 0;
  int count = 0;
  PageBoxMeasurer measurer;
  bool stopped = false;
  QString note;             // the file had to be repaired to be read
  QStringList unprintable;  // pages taken whose contents will not print whole

  bool open(const QString& file, qint32 boxCode, QString& problem, const base::WorkControl* control = nullptr) {
    std::function<bool()> stop;
    if (control) stop = [control] { return control->cancelled(); };
    const pdf::SourceStore::Read read = pdf::SourceStore::shared().facts(file, stop);
    if (!read.facts) {
      stopped = read.problem->kind == pdf::SourceProblem::Stopped;
      if (!stopped) {
        problem = problemText(*read.problem, file);
        base::Log::write(QStringLiteral("Link import: ") + read.problem->message);
      }
      return false;
    }
    facts = read.facts;
    count = facts->pageCount();
    info = QFileInfo(file);
    if (!facts->repairs.isEmpty()) note = RepairedFileNote(file, facts->repairs.front());
    date = FileModificationSeconds(info.absoluteFilePath());
    measurer.boxCode = boxCode;
    return true;
  }
  std::optional<PageBoxMeasurer::Measure> measure(int page) {
    const pdf::PageFacts* f = facts->page(page);
    return f ? measurer.measure(*f) : std::nullopt;
  }
  // Reads the contents of a page about to be taken through (once for the
  // program: the run that writes the page asks the store again), and notes
  // one that will not print whole.
  void judgeContents(int page) {
    const std::optional<pdf::ContentVerdict> verdict = pdf::SourceStore::shared().pageContent(facts->stamp, page);
    if (verdict && !verdict->sound()) unprintable << pdf::ContentProblemText(*verdict, page, info.fileName());
  }
  // What a run whose pages were all taken tells the user: the repair the
  // file needed and the box its pages were measured on.
  template <class Result>
  void tell(Result& result) const {
    result.note = note;
    result.contentNote = UnprintablePagesNote(unprintable);
    if (!unprintable.isEmpty())
      base::Log::write(QStringLiteral("Link import: ") + unprintable.join(QStringLiteral(" | ")));
    if (measurer.errorFound) result.boxMessage = measurer.errorMessage;
    result.boxCode = measurer.boxCode;
  }
  // Why a page of the file cannot be a book's page; empty when it can.
  QString unusable(int page, const std::optional<PageBoxMeasurer::Measure>& m) const {
    // A page the file could not give, for a reason of the file's own (its
    // page tree holds itself, or counts pages it does not hold).
    if (!m)
      if (const QString why = facts->pageProblem(page); !why.isEmpty()) return why;
    return UnusablePageBox(info.fileName(), page, m ? std::optional<pdf::PdfRect>(m->rect) : std::nullopt);
  }
};

}  // namespace

std::optional<PageBoxMeasurer::Measure> PageBoxMeasurer::measure(const pdf::PageFacts& page) {
  const std::optional<pdf::PdfRect> media = page.box(pdf::kMediaBox);
  if (!media) return std::nullopt;
  Measure m{normalized(*media), QString()};
  if (boxCode == kMediaBoxCode) {
    m.name = QStringLiteral("Media");
  } else if (boxCode < 0 || boxCode > 4) {
    m.name = QStringLiteral("MediaBox");
  } else {
    const BoxName& names = kBoxNames[boxCode];
    const std::optional<pdf::PdfRect> box = page.box(*LibraryPageBox(boxCode));
    if (!box) {
      errorMessage =
          QStringLiteral("The bounding box '%1' not available in the file").arg(QLatin1String(names.missing)) +
          QLatin1Char('\n') + QStringLiteral("Using 'Media Box' instead");
      errorFound = true;
      m.name = QStringLiteral("*MediaBox");
    } else if (normalized(*box).width() < 1.0) {
      m.name = QStringLiteral("*Error*");
    } else {
      m.rect = normalized(*box);
      m.name = QLatin1String(names.label);
    }
  }
  if (errorFound) boxCode = kMediaBoxCode;
  return m;
}

bool IsImportablePdfName(const QString& path) {
  const QFileInfo info(path);
  return info.exists() && !info.isDir() && !info.isHidden() &&
         info.fileName().endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive);
}

QStringList ImportablePdfFilesIn(const QString& folder) {
  QStringList files;
  const QFileInfoList items = QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                                                         QDir::Name | QDir::IgnoreCase);
  for (const QFileInfo& item : items)
    if (IsImportablePdfName(item.absoluteFilePath())) files << item.absoluteFilePath();
  return files;
}

std::optional<int> ImportPageCount(const QString& file, QString* problem) {
  ImportRun run;
  QString why;
  if (!run.open(file, kMediaBoxCode, why)) {
    if (problem) *problem = why;
    return std::nullopt;
  }
  return std::max(0, run.count);
}

PageRangeCheck CheckPageRange(const QString& fromText, const QString& toText, qint32 maximumPage) {
  PageRangeCheck check;
  const double from = settings::Value(fromText.trimmed()).toDouble();
  const double to = settings::Value(toText.trimmed()).toDouble();
  // A fraction names no page: it is refused in the field that holds it
  // rather than rounded to a page the user did not type.
  const auto whole = [](double v) { return std::isfinite(v) && std::floor(v) == v; };
  const QString invalid = QStringLiteral("Please enter a valid page number");
  if (!(from >= 1) || !whole(from)) {
    check.message = invalid;
    check.focus = PageRangeCheck::Field::From;
  } else if (to > maximumPage || !whole(to)) {
    check.message = invalid;
    check.focus = PageRangeCheck::Field::To;
  } else if (to < from) {
    check.message = QStringLiteral("Please enter valid page numbers");
  } else {
    check.first = qint32(from);
    check.last = qint32(to);
  }
  return check;
}

LinkImportResult ImportLinkPages(const QString& file, int first, int last, qint32 boxCode, const QString& remark,
                                 base::WorkControl* control) {
  LinkImportResult result;
  ImportRun run;
  if (!run.open(file, boxCode, result.problem, control)) {
    result.cancelled = run.stopped;
    result.failed = !run.stopped;
    return result;
  }
  if (first == 0 && last == 0) {
    first = 1;
    last = run.count;
  }
  const int from = std::max(1, first);
  const int to = std::min(last, run.count);
  // About 64 reports a run: enough for the bar, few enough to cost nothing.
  const int step = std::max(1, (to - from + 1) / 64);
  QStringList unusable;
  for (int page = from; page <= to; ++page) {
    if (control && (page - from) % step == 0) {
      control->progress(page - from, to - from + 1);
      if (control->cancelled()) {
        result.rows.clear();
        result.cancelled = true;
        return result;
      }
    }
    const std::optional<PageBoxMeasurer::Measure> m = run.measure(page);
    // A page no press can print is refused here, where the file is chosen,
    // and with it the file: a book with a page left out reads wrong.
    if (const QString why = run.unusable(page, m); !why.isEmpty()) {
      unusable << why;
      continue;
    }
    run.judgeContents(page);
    LinkRecord r;
    r.Linked = true;
    r.PageNumber = page;
    r.Comments = remark;
    bind(r, run.info, run.date, *m, run.measurer.boxCode);
    result.rows << r;
  }
  if (control && control->cancelled()) {
    result.rows.clear();
    result.cancelled = true;
    return result;
  }
  if (!unusable.isEmpty()) {
    result.rows.clear();
    result.failed = true;
    result.problem =
        refusedPagesText(unusable, QStringLiteral("Nothing was imported from \"%1\".").arg(run.info.fileName()),
                         QStringLiteral("Link import"));
    return result;
  }
  run.tell(result);
  return result;
}

RelinkReading ReadRelinkPages(const QList<LinkRecord>& rows, const QList<int>& selected, const QString& file,
                              qint32 boxCode, base::WorkControl* control) {
  RelinkReading reading;
  RelinkResult& result = reading.result;
  ImportRun run;
  if (!run.open(file, boxCode, result.problem, control)) {
    reading.cancelled = run.stopped;
    result.failed = !run.stopped;
    return reading;
  }
  reading.info = run.info;
  reading.date = run.date;
  // About 64 reports a run, as an import gives.
  const int step = std::max(1, int(selected.size()) / 64);
  QStringList unusable;
  QSet<int> judged;
  for (int n = 0; n < selected.size(); ++n) {
    if (control && n % step == 0) {
      control->progress(n, int(selected.size()));
      if (control->cancelled()) break;
    }
    const int index = selected[n];
    if (index < 0 || index >= rows.size()) continue;
    const LinkRecord& row = rows[index];
    // A blank page has no file to move to another.
    if (row.isBlank()) continue;
    if (row.PageNumber < 1 || row.PageNumber > run.count) {
      result.tooFewPages = true;
      continue;
    }
    const std::optional<PageBoxMeasurer::Measure> m = run.measure(row.PageNumber);
    if (const QString why = run.unusable(row.PageNumber, m); !why.isEmpty()) {
      if (!unusable.contains(why)) unusable << why;
      continue;
    }
    // A page several rows link is read through once.
    if (!judged.contains(row.PageNumber)) {
      judged.insert(row.PageNumber);
      run.judgeContents(row.PageNumber);
    }
    // The box falls back to Media from the first page that lacks it on.
    reading.pages << RelinkReading::Page{index, *m, run.measurer.boxCode};
  }
  if (control && control->cancelled()) {
    reading.pages.clear();
    reading.cancelled = true;
    return reading;
  }
  if (!unusable.isEmpty()) {
    reading.pages.clear();
    result.failed = true;
    result.tooFewPages = false;
    result.problem = refusedPagesText(unusable, QStringLiteral("No link was moved to \"%1\".").arg(run.info.fileName()),
                                      QStringLiteral("Relink"));
    return reading;
  }
  run.tell(result);
  return reading;
}

RelinkResult ApplyRelink(QList<LinkRecord>& rows, const RelinkReading& reading) {
  RelinkResult result = reading.result;
  if (reading.cancelled || result.failed) return result;
  for (const RelinkReading::Page& page : reading.pages) {
    if (page.index < 0 || page.index >= rows.size()) continue;
    LinkRecord& row = rows[page.index];
    bind(row, reading.info, reading.date, page.measure, page.boxCode);
    // The row points at a file that is there now: the old warning is stale.
    row.StatusPicture.clear();
    ++result.relinked;
  }
  return result;
}

RelinkResult RelinkRows(QList<LinkRecord>& rows, const QList<int>& selected, const QString& file, qint32 boxCode) {
  return ApplyRelink(rows, ReadRelinkPages(rows, selected, file, boxCode));
}

QStringList FirstRefusedPages(const QStringList& why) {
  const int shown = 3;
  QStringList lines = why.mid(0, shown);
  if (why.size() > shown) lines << QStringLiteral("%1 more pages cannot be used either.").arg(why.size() - shown);
  return lines;
}

QString UnprintablePagesNote(const QStringList& pages) {
  if (pages.isEmpty()) return QString();
  // The first few of a long list, as the refused pages are told.
  const int shown = 3;
  QStringList lines = pages.mid(0, shown);
  if (pages.size() > shown)
    lines << QStringLiteral("%1 more pages may not print whole either.").arg(pages.size() - shown);
  lines << QStringLiteral("The pages were taken as they are: check them before printing.");
  return lines.join(QLatin1Char('\n'));
}

QString RepairedFileNote(const QString& file, const QString& repair) {
  return QStringLiteral(
             "The PDF file \"%1\" is damaged and was repaired while reading (%2). Check its pages before printing.")
      .arg(QFileInfo(file).fileName(), repair);
}

QString LinkedPageProblem(const pdf::SourceFacts& facts, const QString& file, int page) {
  if (page < 1 || page > facts.pageCount()) return QString();
  const pdf::PageFacts* f = facts.page(page);
  if (!f)
    if (const QString why = facts.pageProblem(page); !why.isEmpty()) return why;
  return UnusablePageBox(file, page, f ? f->box(pdf::kMediaBox) : std::nullopt);
}

QString UndrawnPageText(const QString& file, int page, const QString& why) {
  return QStringLiteral("Page %1 of \"%2\" cannot be drawn: %3").arg(page).arg(QFileInfo(file).fileName(), why);
}

bool IsOpenableLinkedPdf(const QString& path) {
  const QFileInfo info(path);
  if (!info.isFile() || !info.fileName().endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) return false;
  QFile f(info.absoluteFilePath());
  if (!f.open(QIODevice::ReadOnly)) return false;
  return f.read(5) == QByteArrayLiteral("%PDF-");
}

}  // namespace services
