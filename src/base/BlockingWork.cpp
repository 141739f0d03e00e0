#include "base/BlockingWork.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <atomic>
#include <exception>
#include <thread>

#include "base/Progress.h"

namespace base {

namespace {

// Reports go straight to the progress service of the calling thread.
class DirectControl : public WorkControl {
 public:
  bool cancelled() const override { return ProgressCancelled(); }
  void progress(int value, int maximum, const QString& message) override {
    if (!message.isEmpty()) SetProgressMessage(message);
    SetProgressMaximum(maximum);
    UpdateProgress(value);
  }
};

// Reports wait until the GUI thread has shown them, so that the work never
// runs ahead of the window: a Cancel pressed at a value stops the work there.
class WorkerControl : public WorkControl {
 public:
  explicit WorkerControl(QObject* gui) : gui_(gui) {}
  bool cancelled() const override { return ProgressCancelled(); }
  void progress(int value, int maximum, const QString& message) override {
    QMetaObject::invokeMethod(
        gui_,
        [value, maximum, message] {
          if (!message.isEmpty()) SetProgressMessage(message);
          SetProgressMaximum(maximum);
          UpdateProgress(value);
        },
        Qt::BlockingQueuedConnection);
  }

 private:
  QObject* gui_;
};

std::atomic<bool> running{false};

}  // namespace

bool RunBlockingWork(const std::function<void(WorkControl&)>& work, const QString& message) {
  SetProgressMessage(message);
  SetProgressCancelled(false);
  SetProgressMaximum(0);
  ShowProgress(1);
  UpdateProgress(0);
  QCoreApplication* app = QCoreApplication::instance();
  const bool onGui = app && QThread::currentThread() == app->thread();
  if (!onGui || running.exchange(true)) {
    DirectControl control;
    try {
      work(control);
    } catch (...) {
      CloseProgress();
      throw;
    }
    CloseProgress();
    return !ProgressCancelled();
  }

  QEventLoop loop;
  WorkerControl control(&loop);
  std::exception_ptr failure;
  std::thread worker([&] {
    try {
      work(control);
    } catch (...) {
      failure = std::current_exception();
    }
    QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
  });
  // Only the progress window (modal) takes input meanwhile.
  loop.exec();
  worker.join();
  running = false;
  CloseProgress();
  if (failure) std::rethrow_exception(failure);
  return !ProgressCancelled();
}

}  // namespace base
