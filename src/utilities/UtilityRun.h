#pragma once

// What the PDF utilities' runs share: their result, the PDF document that
// keeps the library's complaints for the user, and the worker that runs one
// run off the GUI thread and keeps its result.

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>
#include <climits>
#include <functional>
#include <optional>

#include "base/RunWorker.h"
#include "platform/pdf/PdfDocument.h"
#include "services/PdfQueries.h"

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

// The user-facing text of a library error, with its kind in front: the
// same words the other routes that read a chosen file use.
using services::PdfErrorText;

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

using RunFunction = std::function<RunResult(base::RunControl&)>;

// A utility's run on the shared worker, with its result kept for the window
// that started it. Progress, the progress window and cancel are the
// worker's; see base::RunWorker.
class UtilityWorker : public QObject {
  Q_OBJECT
 public:
  UtilityWorker(RunFunction run, bool useProgressWindow, int cancelMode = 1, QObject* parent = nullptr);
  ~UtilityWorker() override;

  // Starts the run; false while one is still running.
  bool start();
  bool isRunning() const { return worker_.isRunning(); }
  // Asks the run to stop after the unit in hand.
  void cancel() { worker_.cancel(); }
  // Blocks until the run has ended (tests; the windows wait on `finished`).
  bool wait(unsigned long milliseconds = ULONG_MAX) { return worker_.wait(milliseconds); }
  // The result of the last run that ended; set before `finished` is sent.
  const std::optional<RunResult>& lastResult() const { return lastResult_; }

 signals:
  void progressed(int value, int maximum, const QString& message);
  void finished(const utilities::RunResult& result);

 private:
  void onEnded();

  RunFunction run_;
  // Written by the run on the worker, read here once it has ended.
  RunResult result_;
  std::optional<RunResult> lastResult_;
  // Last, so that it is gone (and its thread waited for) before the result
  // the run writes into.
  base::RunWorker worker_;
};

}  // namespace utilities

Q_DECLARE_METATYPE(utilities::RunResult)
