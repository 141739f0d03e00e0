#include "base/RunWorker.h"

#include <QCoreApplication>

#include "base/Log.h"
#include "base/Progress.h"

namespace base {

class RunWorker::Control : public RunControl {
 public:
  Control(RunWorker& worker) : worker_(worker) {}
  bool cancelled() const override {
    return worker_.cancel_.load() || (worker_.useProgressWindow_ && ProgressCancelled());
  }
  void progress(int value, int maximum, const QString& message) override {
    if (worker_.useProgressWindow_) {
      SetProgressMessage(message);
      SetProgressMaximum(maximum);
      UpdateProgress(value);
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
    : QObject(parent), run_(std::move(run)), useProgressWindow_(useProgressWindow), cancelMode_(cancelMode) {}

RunWorker::~RunWorker() {
  // An owner that goes away mid-run must not leave the worker writing into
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
  if (useProgressWindow_) ShowProgress(cancelMode_);
  pending_ = true;
  thread_.reset(QThread::create([this] {
    Control control(*this);
    try {
      run_(control);
    } catch (...) {
      // The runs catch their own failures; this is the last line, and the
      // run's owner learns of it from what the run left unset.
      Log::write(QStringLiteral("A run ended with an unexpected failure."));
    }
  }));
  connect(thread_.get(), &QThread::finished, this, &RunWorker::onThreadFinished, Qt::QueuedConnection);
  thread_->start();
  return true;
}

void RunWorker::onThreadFinished() {
  if (!pending_) return;
  pending_ = false;
  if (useProgressWindow_) CloseProgress();
  emit finished();
}

bool RunWorker::wait(unsigned long milliseconds) {
  if (!thread_) return true;
  const bool ended = thread_->wait(milliseconds);
  // Deliver the queued end so that `finished` has been sent.
  if (ended) QCoreApplication::sendPostedEvents(this);
  return ended;
}

}  // namespace base
