#pragma once

// One long run off the GUI thread, for every layer that has such runs (the
// output of a job, the PDF utilities): the view a run has of whoever drives
// it, and the worker that drives it on its own thread.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <climits>
#include <functional>
#include <memory>

namespace base {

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

// A run hands its result back through what it captured: the worker only
// says that it has ended.
using RunFunction = std::function<void(RunControl&)>;

// Runs one run on its own thread. The worker never touches a widget: progress
// and the end reach the GUI thread by queued signals, and cancel is an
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
  // Blocks until the run has ended (tests; the windows wait on `finished`),
  // then delivers its end, so that `finished` has been sent on return.
  bool wait(unsigned long milliseconds = ULONG_MAX);

 signals:
  void progressed(int value, int maximum, const QString& message);
  // The run has ended, whether done, cancelled or failed; once for each start.
  void finished();

 private:
  class Control;
  void onThreadFinished();

  RunFunction run_;
  bool useProgressWindow_;
  int cancelMode_;
  std::atomic<bool> cancel_{false};
  std::unique_ptr<QThread> thread_;
  bool pending_ = false;
};

}  // namespace base
