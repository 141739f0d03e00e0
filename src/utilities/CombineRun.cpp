#include "utilities/CombineRun.h"

#include <QFileInfo>
#include <algorithm>
#include <vector>

#include "base/BlockingWork.h"
#include "base/ErrorReporting.h"
#include "base/Log.h"
#include "services/JobFileCopy.h"
#include "services/LinkImport.h"
#include "services/PdfQueries.h"
#include "settings/Store.h"
#include "settings/Units.h"
#include "utilities/UtilityFiles.h"

namespace utilities {

namespace {

const QString kNoPageAdded = QStringLiteral("No page was added.");

// A line of `lines` a page, the first few of a long list, then `outcome`.
QString pageLines(const QStringList& lines, const QString& outcome) {
  QStringList shown = services::FirstRefusedPages(lines);
  shown << outcome;
  return shown.join(QLatin1Char('\n'));
}

}  // namespace

QList<UserMessage> CombineFileRead::messages() const {
  if (cancelled) return {};
  if (refusal) return {*refusal};
  QList<UserMessage> said;
  if (!unusable.isEmpty())
    said << UserMessage{QStringLiteral("Some pages of the PDF file cannot be used"),
                        pageLines(unusable, QStringLiteral("The other pages were added."))};
  if (!unprintable.isEmpty())
    said << UserMessage{QStringLiteral("Some pages of the PDF file may not print whole"),
                        services::UnprintablePagesNote(unprintable)};
  for (const QString& repair : repairs)
    said << UserMessage{QStringLiteral("The PDF file was repaired while reading"), repair};
  return said;
}

CombineFileRead ReadCombineFile(const QString& file, const settings::Units& units, base::WorkControl* control,
                                const QString& message) {
  CombineFileRead read;
  const QFileInfo info(file);
  const QString name = info.fileName();
  const auto refuse = [&](const QString& title, const QString& why) {
    read.rows.clear();
    read.unusable.clear();
    read.repairs.clear();
    read.unprintable.clear();
    read.refusal = UserMessage{title, why + QLatin1Char('\n') + kNoPageAdded};
    base::Log::write(QStringLiteral("Combine: ") + why);
    return read;
  };
  RunPdfDocument engine;
  engine.CreateNewPDF();
  engine.SetImportFlags(0x80000000u);
  // The reader's own reason, as every route that reads a chosen file gives it.
  if (engine.OpenImportFile(file, 0, QString()) < 0)
    return refuse(QStringLiteral("The PDF file cannot be read"),
                  engine.lastErrorText(QStringLiteral("The PDF file \"%1\" cannot be read.").arg(name)));
  const int count = engine.GetInPageCount();
  if (count <= 0)
    return refuse(QStringLiteral("The PDF file has no pages"), QStringLiteral("\"%1\" has no pages.").arg(name));
  read.rows.reserve(count);
  // About 64 reports a file: enough for the bar, few enough to cost nothing.
  const int step = std::max(1, count / 64);
  for (int page = 1; page <= count; ++page) {
    if (control && (page - 1) % step == 0) {
      control->progress(page - 1, count, page == 1 ? message : QString());
      if (control->cancelled()) {
        CombineFileRead cancelled;
        cancelled.cancelled = true;
        return cancelled;
      }
    }
    const int errorsBefore = int(engine.errorTexts().size());
    const std::optional<pdf::PdfRect> box = engine.GetInBBox(page, pdf::kMediaBox);
    // A page the file's tree cannot give is the file's damage, which its
    // reader tells: the pages are taken whole, with what they inherit
    // through that tree.
    if (!box && int(engine.errorTexts().size()) > errorsBefore)
      return refuse(QStringLiteral("The PDF file cannot be read"), engine.errorTexts().last());
    // A page of no size, or of one beyond any press, would come out as a
    // viewer's stand-in or not at all: it is left out, and said so, as the
    // link routes say it.
    if (const QString unusable = services::UnusablePageBox(file, page, box); !unusable.isEmpty()) {
      read.unusable << unusable;
      continue;
    }
    CombinePageRow row;
    row.filePath = info.absoluteFilePath();
    row.fileName = name;
    row.pageNumber = page;
    row.width = box->width();
    row.height = box->height();
    row.widthText = settings::FormatMeasurement(row.width, units);
    row.heightText = settings::FormatMeasurement(row.height, units);
    read.rows.push_back(row);
    // Read through once for the program: the run that combines the page
    // finds it known.
    if (const std::optional<pdf::ContentVerdict> content = engine.GetInContents(page); content && !content->sound())
      read.unprintable << pdf::ContentProblemText(*content, page, name);
  }
  if (read.rows.isEmpty())
    return refuse(QStringLiteral("No page of the PDF file can be used"),
                  services::FirstRefusedPages(read.unusable).join(QLatin1Char('\n')));
  read.repairs = engine.warnings();
  engine.FreePDF();
  return read;
}

QList<UserMessage> CombineFolderRead::messages() const {
  if (cancelled) return {};
  QList<UserMessage> said;
  if (!unreadable.isEmpty())
    said << UserMessage{QStringLiteral("Some PDF files of the folder cannot be read"),
                        unreadable.join(QLatin1Char('\n'))};
  if (!unprintable.isEmpty())
    said << UserMessage{QStringLiteral("Some pages of the PDF files may not print whole"),
                        services::UnprintablePagesNote(unprintable)};
  if (!repairs.isEmpty())
    said << UserMessage{QStringLiteral("The PDF file was repaired while reading"), repairs.join(QLatin1Char('\n'))};
  return said;
}

CombineFolderRead ReadCombineFolder(const QString& folder, const settings::Units& units, base::WorkControl* control) {
  CombineFolderRead read;
  QStringList files = FolderItemsLastFirst(folder, [](const QString& f) { return IsUtilityPdfFile(f); });
  std::reverse(files.begin(), files.end());
  for (const QString& file : files) {
    const QString name = QFileInfo(file).fileName();
    CombineFileRead one;
    try {
      one =
          ReadCombineFile(file, units, control, QStringLiteral("Reading the pages of ") + name + QStringLiteral(".."));
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const std::exception& e) {
      // One file the layer could not answer for is one file the folder
      // could not give; the others are read all the same.
      base::Log::write(QStringLiteral("Combine: ") + name + QStringLiteral(": ") + QString::fromUtf8(e.what()));
      one.refusal = UserMessage{QString(), QStringLiteral("The PDF file \"%1\" cannot be read.").arg(name)};
    }
    if (one.cancelled) {
      CombineFolderRead cancelled;
      cancelled.cancelled = true;
      return cancelled;
    }
    read.rows += one.rows;
    if (one.refusal) {
      // The reason without the outcome: the folder's message says it once.
      QString why = one.refusal->explanation;
      if (why.endsWith(QLatin1Char('\n') + kNoPageAdded)) why.chop(kNoPageAdded.size() + 1);
      read.unreadable << name + QStringLiteral(": ") + QString(why).replace(QLatin1Char('\n'), QStringLiteral("; "));
    }
    read.unreadable += services::FirstRefusedPages(one.unusable);
    read.unprintable += one.unprintable;
    read.repairs += one.repairs;
  }
  return read;
}

CombineFileRead CombinePageList::ImportFile(const QString& file) {
  CombineFileRead read = ReadCombineFile(file, settings::Store::current().units);
  rows_ += read.rows;
  return read;
}

CombineFolderRead CombinePageList::ImportFolder(const QString& folder) {
  CombineFolderRead read = ReadCombineFolder(folder, settings::Store::current().units);
  append(read.rows);
  return read;
}

bool CombinePageList::moveUp(int row) {
  if (row <= 0 || row >= count()) return false;
  std::swap(rows_[row - 1], rows_[row]);
  return true;
}

bool CombinePageList::moveDown(int row) {
  if (row < 0 || row >= count() - 1) return false;
  std::swap(rows_[row], rows_[row + 1]);
  return true;
}

void CombinePageList::DeleteLinks(QVector<int> selected) {
  // The rows kept are taken in one pass: each row taken out on its own
  // moved every row after it.
  std::vector<bool> gone(size_t(count()), false);
  for (int row : selected)
    if (row >= 0 && row < count()) gone[size_t(row)] = true;
  QVector<CombinePageRow> kept;
  kept.reserve(count());
  for (int row = 0; row < count(); ++row)
    if (!gone[size_t(row)]) kept.push_back(rows_[row]);
  rows_ = std::move(kept);
}

CombineParameters CombineParameters::fromRows(const QVector<CombinePageRow>& rows, const QString& destination) {
  CombineParameters p;
  p.destination = destination;
  for (const CombinePageRow& row : rows) p.pages.push_back({row.filePath, row.pageNumber});
  return p;
}

std::optional<UserMessage> CheckCombine(const CombineParameters& parameters) {
  if (parameters.pages.isEmpty())
    return UserMessage{QStringLiteral("No PDF files found in the list"),
                       QStringLiteral("Please select some PDF files to combine")};
  for (const CombineParameters::Page& page : parameters.pages)
    if (services::IsSameFile(page.file, parameters.destination))
      return UserMessage{QStringLiteral("The combined file cannot replace one of the files it is made from"),
                         QStringLiteral("Please choose another name or folder for \"%1\"")
                             .arg(QFileInfo(parameters.destination).fileName())};
  return OutputFolderProblem(parameters.destination);
}

RunResult CombinePDFFile(const CombineParameters& parameters, base::RunControl& control) {
  RunResult result;
  const QString notWritten = QStringLiteral("The combined PDF file could not be written");
  try {
    if (std::optional<UserMessage> problem = CheckCombine(parameters)) return FailedRun(result, *problem);
    RunPdfDocument engine;
    if (!engine.CreateNewPDF(parameters.destination))
      return FailedRun(result, {QStringLiteral("The combined PDF file cannot be created"), engine.lastErrorText()});
    engine.SetImportFlags(0x80000000u);
    // The pages are taken whole, each once or more: the output is built among
    // the first file's own objects, so its pages need no copying. When the
    // first file cannot be built on (unreadable: its rows are skipped below
    // with the reason its opening gives), every page is copied instead, which
    // makes the same file.
    static_cast<void>(engine.BuildOnImportFile(parameters.pages.front().file));
    const int rows = int(parameters.pages.size());
    control.progress(0, rows, QStringLiteral("Combining Pages..."));
    for (int i = 0; i < rows; ++i) {
      const CombineParameters::Page& row = parameters.pages[i];
      const QString name = QFileInfo(row.file).fileName();
      const int errorsBefore = int(engine.errorTexts().size());
      bool taken = false;
      QString unusable;
      if (QFileInfo(row.file).isFile() && engine.OpenImportFile(row.file, 0, QString()) >= 0) {
        // A page of no size, or of one beyond any press, is not taken: a
        // viewer would show a stand-in of its own for it, or nothing. The
        // file may have changed since it was listed.
        const int lookupErrors = int(engine.errorTexts().size());
        const std::optional<pdf::PdfRect> box = engine.GetInBBox(row.page, pdf::kMediaBox);
        // A page the file's tree cannot give has been told as the file's damage.
        const bool damaged = !box && int(engine.errorTexts().size()) > lookupErrors;
        if (!damaged && row.page >= 1 && row.page <= engine.GetInPageCount())
          unusable = services::UnusablePageBox(row.file, row.page, box);
        if (!damaged && unusable.isEmpty()) taken = engine.ImportPageAsPage(row.page) > 0;
        engine.CloseImportFile();
      }
      if (!taken) {
        const QString why = !unusable.isEmpty()                              ? unusable
                            : int(engine.errorTexts().size()) > errorsBefore ? engine.errorTexts().last()
                                                                             : QStringLiteral("the file was not found");
        result.skipped << QStringLiteral("Page %1 of %2: %3").arg(row.page).arg(name, why);
      }
      control.progress(i + 1, rows, QStringLiteral("Combining Page %1 of %2...").arg(i + 1).arg(name));
      // The pages copied so far are kept.
      if (control.cancelled() && i + 1 < rows)
        return FinishCancelledRunFile(engine, std::move(result), parameters.destination, notWritten);
    }
    return FinishRunFile(engine, std::move(result), parameters.destination, QStringLiteral("No page could be combined"),
                         notWritten);
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Rotation Engine-005"));
    result.outcome = RunResult::Outcome::Failed;
    result.failure = UserMessage{QStringLiteral("The PDF files could not be combined"), QString()};
    return result;
  }
}

}  // namespace utilities
