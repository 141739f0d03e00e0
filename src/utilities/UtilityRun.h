#pragma once

// What the PDF utilities' runs share: their result, the view a run has of the
// thread that drives it, the PDF document that keeps the library's complaints
// for the user, and the worker that runs one run off the GUI thread.

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include "platform/pdf/PdfDocument.h"

namespace utilities {

// A message for the user, shown by the window that started the run.
struct UserMessage {
  QString message;
  QString explanation;
  bool operator==(const UserMessage& o) const { return message == o.message && explanation == o.explanation; }
};

struct RunResult {
  enum class Outcome {
    Done,       // every output written (some items may still be in `skipped`)
    Cancelled,  // stopped by the user; nothing left under an unfinished name, and
                // what a run keeps of the work done (a complete file) is in outputFiles
    Failed,     // stopped by a fault, `failure` says why; nothing written, or, where a
                // run writes one file a unit (PDF to image on a full disk), the
                // complete files written before it, in outputFiles
  };
  Outcome outcome = Outcome::Done;
  // The files the run wrote, in order; the window opens or reveals them.
  QStringList outputFiles;
  // Items that gave nothing (a page that could not be imported, an image or
  // PDF that could not be read), one line each, for the closing message.
  QStringList skipped;
  std::optional<UserMessage> failure;
  // What the user should know of the files written: a source that was
  // damaged and repaired while it was read, a page rendered smaller than
  // asked. The window shows them when the run ends.
  QStringList notes;

  bool done() const { return outcome == Outcome::Done; }
  bool cancelled() const { return outcome == Outcome::Cancelled; }
  bool failed() const { return outcome == Outcome::Failed; }
};

// How a run sees whoever drives it. Both calls may come from the worker.
class RunControl {
 public:
  virtual ~RunControl() = default;
  // Tested between two units of work (a row, a page, a file).
  virtual bool cancelled() const = 0;
  virtual void progress(int value, int maximum, const QString& message) = 0;
};

// Runs a run on the calling thread, for tests and small jobs: never
// cancelled unless told, progress kept.
class DirectRunControl : public RunControl {
 public:
  bool cancelled() const override { return cancelAfter_ >= 0 && steps_ >= cancelAfter_; }
  void progress(int value, int maximum, const QString& message) override {
    ++steps_;
    lastValue = value;
    lastMaximum = maximum;
    messages << message;
  }
  // Cancels once `steps` progress reports have come in.
  void cancelAfter(int steps) { cancelAfter_ = steps; }

  int lastValue = 0;
  int lastMaximum = 0;
  QStringList messages;

 private:
  int steps_ = 0;
  int cancelAfter_ = -1;
};

// The PDF document of one run. The library's error event told the user of
// every failure at once; a run on a worker cannot show anything, so the
// texts are kept, composed as the user will read them, and logged.
class RunPdfDocument : public pdf::PdfDocument {
 public:
  void onError(const pdf::PdfError& error) override;
  // "File error: ..." and the like, in the order they came.
  const QStringList& errorTexts() const { return errors_; }
  // The last error's text, or `fallback` when none came.
  QString lastErrorText(const QString& fallback = QString()) const;
  // The warnings among them, without their kind, each once.
  const QStringList& warnings() const { return warnings_; }

 private:
  QStringList errors_;
  QStringList warnings_;
};

// The user-facing text of a library error, with its kind in front.
QString PdfErrorText(const pdf::PdfError& error);

// `result` marked failed for `message`.
RunResult FailedRun(RunResult result, UserMessage message);

// Adds the document's warnings to the run's notes, each once.
void TakeNotes(const RunPdfDocument& engine, RunResult& result);

// Ends a run that built its pages in `engine` for `destination`. With no
// page made the document is dropped and the run fails with `noPages` (the
// skipped lines as its explanation); a file that cannot be written fails
// with `notWritten`. Otherwise `destination` joins the output files.
RunResult FinishRunFile(RunPdfDocument& engine, RunResult result, const QString& destination, const QString& noPages,
                        const QString& notWritten);

// Ends a run cancelled between two units of work. The pages made so far are
// kept: written to `destination` as a complete file, which joins the output
// files, the run still counting as cancelled. With no page made nothing is
// written and an earlier file of that name stays as it was. A file that
// cannot be written fails the run with `notWritten`.
RunResult FinishCancelledRunFile(RunPdfDocument& engine, RunResult result, const QString& destination,
                                 const QString& notWritten);

using RunFunction = std::function<RunResult(RunControl&)>;

// Runs one run on its own thread. The worker never touches a widget: progress
// and the result reach the GUI thread by queued signals, and cancel is an
// atomic flag. With `useProgressWindow` the program-wide progress window
// shows the run (opened by start, with its Cancel button when `cancelMode`
// is 1, closed when the run ends) and its cancel flag stops the run too.
class RunWorker : public QObject {
  Q_OBJECT
 public:
  RunWorker(RunFunction run, bool useProgressWindow, int cancelMode = 1, QObject* parent = nullptr);
  ~RunWorker() override;

  // Signals are emitted on the thread the worker lives in (the GUI thread).
  // Starts the run; false while one is still running.
  bool start();
  bool isRunning() const;
  // Asks the run to stop after the unit in hand.
  void cancel() { cancel_.store(true); }
  // Blocks until the run has ended (tests; the windows wait on `finished`).
  bool wait(unsigned long milliseconds = ULONG_MAX);
  // The result of the last run that ended; set before `finished` is sent.
  const std::optional<RunResult>& lastResult() const { return lastResult_; }

 signals:
  void progressed(int value, int maximum, const QString& message);
  void finished(const utilities::RunResult& result);

 private:
  class Control;
  void onThreadFinished();

  RunFunction run_;
  bool useProgressWindow_;
  int cancelMode_;
  std::atomic<bool> cancel_{false};
  std::unique_ptr<QThread> thread_;
  std::shared_ptr<RunResult> pending_;
  std::optional<RunResult> lastResult_;
};

}  // namespace utilities

Q_DECLARE_METATYPE(utilities::RunResult)
