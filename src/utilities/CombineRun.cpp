#include "utilities/CombineRun.h"

#include <QFileInfo>
#include <algorithm>
#include <vector>

#include "base/BlockingWork.h"
#include "base/ErrorReporting.h"
#include "base/Log.h"
#include "services/JobFileCopy.h"
#include "settings/Store.h"
#include "settings/Units.h"
#include "utilities/UtilityFiles.h"

namespace utilities {

std::optional<QVector<CombinePageRow>> ReadCombinePageRows(const QString& file, const settings::Units& units,
                                                           base::WorkControl* control, bool* cancelled,
                                                           const QString& message) {
  if (cancelled) *cancelled = false;
  RunPdfDocument engine;
  engine.CreateNewPDF();
  engine.SetImportFlags(0x80000000u);
  if (engine.OpenImportFile(file, 0, QString()) < 0) return std::nullopt;
  const int count = engine.GetInPageCount();
  if (count < 0) return std::nullopt;
  const QFileInfo info(file);
  QVector<CombinePageRow> rows;
  rows.reserve(count);
  // About 64 reports a file: enough for the bar, few enough to cost nothing.
  const int step = std::max(1, count / 64);
  for (int page = 1; page <= count; ++page) {
    if (control && (page - 1) % step == 0) {
      control->progress(page - 1, count, page == 1 ? message : QString());
      if (control->cancelled()) {
        if (cancelled) *cancelled = true;
        return std::nullopt;
      }
    }
    const std::optional<pdf::PdfRect> box = engine.GetInBBox(page, pdf::kMediaBox);
    if (!box) return std::nullopt;
    CombinePageRow row;
    row.filePath = info.absoluteFilePath();
    row.fileName = info.fileName();
    row.pageNumber = page;
    row.width = box->width();
    row.height = box->height();
    row.widthText = settings::FormatMeasurement(row.width, units);
    row.heightText = settings::FormatMeasurement(row.height, units);
    rows.push_back(row);
  }
  engine.FreePDF();
  return rows;
}

std::optional<QVector<CombinePageRow>> ReadCombinePageRows(const QString& file) {
  try {
    return ReadCombinePageRows(file, settings::Store::current().units, nullptr);
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Link W Engine-003"));
    return std::nullopt;
  }
}

CombineFolderRead ReadCombineFolder(const QString& folder, const settings::Units& units, base::WorkControl* control) {
  CombineFolderRead read;
  QStringList files = FolderItemsLastFirst(folder, [](const QString& f) { return IsUtilityPdfFile(f); });
  std::reverse(files.begin(), files.end());
  for (const QString& file : files) {
    const QString name = QFileInfo(file).fileName();
    std::optional<QVector<CombinePageRow>> rows;
    try {
      rows = ReadCombinePageRows(file, units, control, &read.cancelled,
                                 QStringLiteral("Reading the pages of ") + name + QStringLiteral(".."));
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const std::exception& e) {
      // One file the layer could not answer for is one file the folder
      // could not give; the others are read all the same.
      base::Log::write(QStringLiteral("Combine: ") + name + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    }
    if (read.cancelled) return CombineFolderRead{{}, {}, true};
    if (rows)
      read.rows += *rows;
    else
      read.unreadable << name;
  }
  return read;
}

bool CombinePageList::ImportFile(const QString& file) {
  std::optional<QVector<CombinePageRow>> pages = ReadCombinePageRows(file);
  if (!pages) return false;
  rows_ += *pages;
  return true;
}

QStringList CombinePageList::ImportFolder(const QString& folder) {
  CombineFolderRead read = ReadCombineFolder(folder, settings::Store::current().units);
  append(read.rows);
  return read.unreadable;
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
      if (QFileInfo(row.file).isFile() && engine.OpenImportFile(row.file, 0, QString()) >= 0) {
        taken = engine.ImportPageAsPage(row.page) > 0;
        engine.CloseImportFile();
      }
      if (!taken) {
        const QString why = int(engine.errorTexts().size()) > errorsBefore ? engine.errorTexts().last()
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
