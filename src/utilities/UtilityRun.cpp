/*
 * Carries a run from its start on the worker to the result its window receives. The document
 * collects errors and warnings while the run builds pages; the finishing functions then turn these
 * and the page count into a RunResult. UtilityWorker stores that result from the worker's thread
 * and publishes a copy once the run has ended.
 */
#include "utilities/UtilityRun.h"

#include "base/Log.h"

namespace utilities {

void RunPdfDocument::onError(const pdf::PdfError& error) {
  const QString text = PdfErrorText(error);
  // Repeats are kept here, unlike in the warnings, so a caller can compare the list's size before
  // and after a call to see whether it reported anything.
  errors_ << text;
  const QString message = services::PdfErrorMessage(error);
  if (error.kind == pdf::ErrorKind::Warning && !warnings_.contains(message)) warnings_ << message;
  base::Log::write(QStringLiteral("PDF utility: ") + text);
}

QString RunPdfDocument::lastErrorText(const QString& fallback) const {
  return errors_.isEmpty() ? fallback : errors_.last();
}

RunResult FailedRun(RunResult result, UserMessage message) {
  result.outcome = RunResult::Outcome::Failed;
  result.failure = std::move(message);
  return result;
}

void TakeNotes(const RunPdfDocument& engine, RunResult& result) {
  for (const QString& warning : engine.warnings())
    if (!result.notes.contains(warning)) result.notes << warning;
}

RunResult FinishRunFile(RunPdfDocument& engine, RunResult result, const QString& destination, const QString& noPages,
                        const QString& notWritten) {
  TakeNotes(engine, result);
  if (engine.GetPageCount() == 0) {
    engine.FreePDF();
    // Joined before `result` is moved from in the call below.
    const QString skipped = result.skipped.join(QLatin1Char('\n'));
    return FailedRun(std::move(result), {noPages, skipped});
  }
  // The destination is listed only after the close succeeds. The outcome is left as it came, so a
  // cancelled run stays cancelled.
  if (!engine.CloseFile()) return FailedRun(std::move(result), {notWritten, engine.lastErrorText()});
  result.outputFiles << destination;
  return result;
}

RunResult FinishCancelledRunFile(RunPdfDocument& engine, RunResult result, const QString& destination,
                                 const QString& notWritten) {
  result.outcome = RunResult::Outcome::Cancelled;
  // Tested here first, because FinishRunFile would turn a run without pages into a failed one.
  if (engine.GetPageCount() == 0) {
    engine.FreePDF();
    return result;
  }
  // Written, the run stays cancelled; not written, it fails.
  return FinishRunFile(engine, std::move(result), destination, QString(), notWritten);
}

// ---------------------------------------------------------------------------

UtilityWorker::UtilityWorker(RunFunction run, bool useProgressWindow, int cancelMode, QObject* parent)
    : QObject(parent),
      run_(std::move(run)),
      worker_(
          [this](base::RunControl& control) {
            try {
              result_ = run_(control);
            } catch (...) {
              // The runs catch their own failures; this is the last line.
              base::Log::write(QStringLiteral("PDF utility: the run ended with an unexpected failure."));
              result_ = FailedRun(RunResult(), UserMessage{QStringLiteral("The conversion failed."), QString()});
            }
          },
          useProgressWindow, cancelMode) {
  qRegisterMetaType<utilities::RunResult>();
  connect(&worker_, &base::RunWorker::progressed, this, &UtilityWorker::progressed);
  connect(&worker_, &base::RunWorker::finished, this, &UtilityWorker::onEnded);
}

UtilityWorker::~UtilityWorker() {
  // The run's end is not for anyone once the owner lets go of it.
  disconnect(&worker_, nullptr, this, nullptr);
}

bool UtilityWorker::start() {
  if (worker_.isRunning()) return false;
  // Cleared before the thread starts, and only when none is running, since the run writes here.
  result_ = RunResult();
  return worker_.start();
}

void UtilityWorker::onEnded() {
  // Receivers get the copy, so one that calls start() again clears only `result_`.
  lastResult_ = result_;
  emit finished(*lastResult_);
}

}  // namespace utilities
