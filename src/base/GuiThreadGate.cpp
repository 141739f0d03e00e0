#include "base/GuiThreadGate.h"

#include <QCoreApplication>
#include <QThread>

namespace base {

bool GuiThreadGate::call(std::function<void()> work) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return false;
  if (QThread::currentThread() == app->thread()) {
    if (closed()) return false;
    work();
    return true;
  }
  auto done = std::make_shared<bool>(false);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_) return false;
  }
  std::shared_ptr<GuiThreadGate> self = shared_from_this();
  QMetaObject::invokeMethod(
      app,
      [self, work = std::move(work), done] {
        // Closed while this waited in the queue: the caller has returned
        // already. close() runs on this thread too, so it cannot close the
        // gate while the work runs.
        if (self->closed()) return;
        work();
        {
          std::lock_guard<std::mutex> lock(self->mutex_);
          *done = true;
        }
        self->changed_.notify_all();
      },
      Qt::QueuedConnection);
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] { return *done || closed_; });
  return *done;
}

void GuiThreadGate::close() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
  }
  changed_.notify_all();
}

bool GuiThreadGate::closed() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return closed_;
}

}  // namespace base
