/*
 * Runs one export per block of signatures, per section of links or per PDF in a folder, depending
 * on the batch mode. The mode first fills a list of parts, and these then run in a chain where the
 * end of one starts the next. The parts share the output state by reference and change its range,
 * run number or file name just before their export, so that state must outlive the whole batch.
 */
#include "output/BatchOutput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <memory>
#include <vector>

#include "base/ErrorReporting.h"
#include "base/Log.h"
#include "base/MessageService.h"
#include "base/Progress.h"
#include "output/ExportSignatures.h"
#include "output/OutputState.h"
#include "services/PdfQueries.h"
#include "settings/DatabaseAccess.h"

namespace output {

namespace {
// One line per rejected source PDF. A line that cannot be written is told:
// the user would otherwise take the missing entry for an accepted file.
void appendBatchError(const OutputState& state, const QString& path) {
  const QString file = QDir(state.OutputFolder).filePath(QStringLiteral("Batch Errors.text"));
  QFile out(file);
  const QByteArray line = (path + base::LineBreak()).toUtf8();
  // Appending keeps the lines of files rejected earlier. The flush belongs to the test because a
  // write may only reach the buffer, and a full disk then shows up here.
  if (out.open(QIODevice::WriteOnly | QIODevice::Append) && out.write(line) == line.size() && out.flush()) return;
  base::ReportError(QStringLiteral("Batch Errors.text: ") + out.errorString());
  base::ShowMessageWithExplanation(QStringLiteral("The batch error list could not be written"),
                                   QStringLiteral("Not listed: ") + path + base::LineBreak() + out.errorString());
}

bool hasNumberedLink() {
  settings::RecordSetRef rows =
      settings::SelectJobDatabase(QStringLiteral("SELECT * FROM LinkSettings WHERE LinkNumber > 0"));
  const bool found = rows && rows->recordCount() > 0;
  settings::CloseAllDatabases();
  return found;
}
}  // namespace

void CountLinks(OutputState& state) {
  try {
    settings::RecordSetRef linked =
        settings::SelectJobDatabase(QStringLiteral("SELECT * FROM LinkSettings WHERE Linked = '1' AND LinkNumber > 0"));
    if (linked) state.SectionLinkCount = linked->recordCount();
    settings::RecordSetRef all = settings::SelectJobDatabase(QStringLiteral("SELECT * FROM LinkSettings"));
    if (all) state.TotalLinkCount = all->recordCount();
    settings::CloseAllDatabases();
  } catch (...) {
    settings::CloseAllDatabases();
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-023"));
  }
}

void ReadMaxLinkedPageNumber(OutputState& state) {
  try {
    settings::RecordSetRef rows =
        settings::SelectJobDatabase(QStringLiteral("SELECT MAX (PageNumber) AS MaxPage FROM LinkSettings"));
    if (rows && rows->recordCount() > 0)
      state.MaxLinkedPageNumber = rows->field(QStringLiteral("MaxPage")).integerValue();
    settings::CloseAllDatabases();
  } catch (...) {
    settings::CloseAllDatabases();
    base::HandleExceptionAt(QStringLiteral("Link W Engine-005"));
  }
}

void CollectBatchPDFFiles(OutputState& state) {
  try {
    state.BatchPDFFiles.clear();
    if (state.BatchSourceFolder.isEmpty()) return;
    // The sort by name fixes the order of the runs, and with it the run number each file gets.
    const QFileInfoList items =
        QDir(state.BatchSourceFolder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& item : items) {
      if (item.isHidden() || !item.fileName().endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) continue;
      state.BatchPDFFiles << item.absoluteFilePath();
    }
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Template Engine-004"));
  }
}

bool BatchPDFHasEnoughPages(const OutputState& state, const QString& path) {
  try {
    base::SetProgressMessage(QStringLiteral("Opening PDF file... Please Wait......."));
    const std::optional<int> pages = services::ReadPdfPageCount(path);
    // The file must reach the highest page number in the links: if that is 12, a file of 12 pages
    // passes and one of 11 is refused. A page count that cannot be read refuses the file as well.
    return pages && state.MaxLinkedPageNumber <= *pages;
  } catch (...) {
    base::CloseProgress();
    base::HandleExceptionAt(QStringLiteral("Link W Engine-003"));
    return false;
  }
}

namespace {
// The parts of a batch, run one after the other: each part starts from the
// end of the one before, so that a part's messages are told before the next
// part starts. A part returns once its run has started, or has ended when it
// made none, and calls `next` when it has ended.
using BatchPart = std::function<void(std::function<void()> next)>;

// The list is held by a shared pointer that each continuation copies, because an export may end
// after the function that built the list has returned. An empty list goes straight to the final
// callback.
void runParts(std::shared_ptr<std::vector<BatchPart>> parts, size_t at, std::function<void()> ended) {
  if (at >= parts->size()) {
    if (ended) ended();
    return;
  }
  (*parts)[at]([parts, at, ended] { runParts(parts, at + 1, ended); });
}
}  // namespace

// True means that the batch was set going, not that each export succeeded.
bool RunBatchOutput(OutputState& state, std::function<void()> ended) {
  auto parts = std::make_shared<std::vector<BatchPart>>();
  switch (state.BatchMode) {
    case 0: {
      // The range is copied before any part runs, since the parts overwrite these two fields of
      // the state.
      const qint32 first = state.FirstSignature;
      const qint32 last = state.LastSignature;
      // A block size of 0 or less would never finish the range: one block then.
      const qint32 block = state.SignaturesPerPDF > 0 ? state.SignaturesPerPDF : qMax(1, last - first + 1);
      // Rounds up: signatures 1 to 10 in blocks of 4 give (10 - 1 + 4) / 4 = 3 runs, namely 1 to
      // 4, 5 to 8 and 9 to 10. A range whose last number lies before its first gives no run.
      const qint32 runs = qMax(0, (last - first + block) / block);
      state.BatchRunNumber = 0;
      for (qint32 k = 0; k < runs; ++k) {
        parts->push_back([&state, first, last, block, k](std::function<void()> next) {
          ++state.BatchRunNumber;
          state.FirstSignature = first + k * block;
          state.LastSignature = qMin(last, state.FirstSignature + block - 1);
          ExportSignatures(state, {}, {}, next);
        });
      }
      break;
    }
    case 1: {
      CountLinks(state);
      const qint32 count = state.SectionLinkCount;
      // Without a linked row there is no section to move: one run over the links as they are.
      const qint32 runs = count > 0 ? qMax(1, (state.TotalLinkCount + count - 1) / count) : 1;
      state.BatchRunNumber = 0;
      for (qint32 k = 0; k < runs; ++k) {
        parts->push_back([&state, count, k](std::function<void()> next) {
          engine::BatchLinks links;
          if (count > 0) {
            links.SectionOffset = k * count;
            links.SectionCount = count;
          }
          ++state.BatchRunNumber;
          ExportSignatures(state, links, {}, next);
        });
      }
      break;
    }
    case 2: {
      ReadMaxLinkedPageNumber(state);
      // Refused before any part exists, so the final callback is not called in this case.
      if (!hasNumberedLink()) return false;
      CollectBatchPDFFiles(state);
      state.BatchRunNumber = 0;
      for (const QString& path : state.BatchPDFFiles) {
        parts->push_back([&state, path](std::function<void()> next) {
          ++state.BatchRunNumber;
          state.BatchFileName = QFileInfo(path).fileName();
          // Cuts the extension, which every collected file has in upper or lower case.
          state.BatchFileName.chop(4);
          if (BatchPDFHasEnoughPages(state, path)) {
            engine::BatchLinks links;
            links.SourceFile = path;
            ExportSignatures(state, links, {}, next);
          } else {
            base::Log::write(QStringLiteral("Batch source rejected: ") + path);
            appendBatchError(state, path);
            // No export was started that could call this later. Without it the chain would stop
            // here, and the remaining files and the final callback would never get their turn.
            next();
          }
        });
      }
      break;
    }
    default:
      break;
  }
  runParts(parts, 0, std::move(ended));
  return true;
}

}  // namespace output
