#include "utilities/UtilityRun.h"

#include <QCoreApplication>

#include "base/Log.h"
#include "base/Progress.h"

namespace utilities {

QString PdfErrorText(const pdf::PdfError& error) {
  switch (error.kind) {
    case pdf::ErrorKind::Warning:
      return QStringLiteral("Warning: ") + error.message;
    case pdf::ErrorKind::Syntax:
      return QStringLiteral("Syntax error!: ") + error.message;
    case pdf::ErrorKind::Value:
      return QStringLiteral("Value error: ") + error.message;
    case pdf::ErrorKind::Font:
      return QStringLiteral("TrueType font error!: ") + error.message;
    case pdf::ErrorKind::File:
      return QStringLiteral("File error: ") + error.message;
    case pdf::ErrorKind::Fatal:
      return QStringLiteral("Fatal error: ") + error.message;
  }
  return error.message;
}

void RunPdfDocument::onError(const pdf::PdfError& error) {
  const QString text = PdfErrorText(error);
  errors_ << text;
  if (error.kind == pdf::ErrorKind::Warning && !warnings_.contains(error.message)) warnings_ << error.message;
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
    const QString skipped = result.skipped.join(QLatin1Char('\n'));
    return FailedRun(std::move(result), {noPages, skipped});
  }
  if (!engine.CloseFile()) return FailedRun(std::move(result), {notWritten, engine.lastErrorText()});
  result.outputFiles << destination;
  return result;
}

RunResult FinishCancelledRunFile(RunPdfDocument& engine, RunResult result, const QString& destination,
                                 const QString& notWritten) {
  result.outcome = RunResult::Outcome::Cancelled;
  if (engine.GetPageCount() == 0) {
    engine.FreePDF();
    return result;
  }
  // Written, the run stays cancelled; not written, it fails.
  return FinishRunFile(engine, std::move(result), destination, QString(), notWritten);
}

// ---------------------------------------------------------------------------

class RunWorker::Control : public RunControl {
 public:
  Control(RunWorker& worker) : worker_(worker) {}
  bool cancelled() const override {
    return worker_.cancel_.load() || (worker_.useProgressWindow_ && base::ProgressCancelled());
  }
  void progress(int value, int maximum, const QString& message) override {
    if (worker_.useProgressWindow_) {
      base::SetProgressMessage(message);
      base::SetProgressMaximum(maximum);
      base::UpdateProgress(value);
    }
    // Emitted on the worker object's (GUI) thread, so that every receiver,
    // also one connected without a context, runs there.
    RunWorker* worker = &worker_;
    QMetaObject::invokeMethod(
        worker, [worker, value, maximum, message] { emit worker->progressed(value, maximum, message); },
        Qt::QueuedConnection);
  }

 private:
  RunWorker& worker_;
};

RunWorker::RunWorker(RunFunction run, bool useProgressWindow, int cancelMode, QObject* parent)
    : QObject(parent), run_(std::move(run)), useProgressWindow_(useProgressWindow), cancelMode_(cancelMode) {
  qRegisterMetaType<utilities::RunResult>();
}

RunWorker::~RunWorker() {
  // A window that goes away mid-run must not leave the worker writing into
  // freed state: stop it and wait.
  if (thread_) {
    cancel();
    thread_->wait();
  }
}

bool RunWorker::isRunning() const { return thread_ && thread_->isRunning(); }

bool RunWorker::start() {
  if (isRunning()) return false;
  if (thread_) thread_->wait();
  cancel_.store(false);
  if (useProgressWindow_) base::ShowProgress(cancelMode_);
  auto result = std::make_shared<RunResult>();
  pending_ = result;
  thread_.reset(QThread::create([this, result] {
    Control control(*this);
    try {
      *result = run_(control);
    } catch (...) {
      // The runs catch their own failures; this is the last line.
      base::Log::write(QStringLiteral("PDF utility: the run ended with an unexpected failure."));
      result->outcome = RunResult::Outcome::Failed;
      result->failure = UserMessage{QStringLiteral("The conversion failed."), QString()};
    }
  }));
  connect(thread_.get(), &QThread::finished, this, &RunWorker::onThreadFinished, Qt::QueuedConnection);
  thread_->start();
  return true;
}

void RunWorker::onThreadFinished() {
  if (!pending_) return;
  lastResult_ = *pending_;
  pending_.reset();
  if (useProgressWindow_) base::CloseProgress();
  emit finished(*lastResult_);
}

bool RunWorker::wait(unsigned long milliseconds) {
  if (!thread_) return true;
  const bool ended = thread_->wait(milliseconds);
  // Deliver the queued end so that lastResult() and `finished` are current.
  if (ended) QCoreApplication::sendPostedEvents(this);
  return ended;
}

}  // namespace utilities
