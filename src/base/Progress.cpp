/*
 * Tracks the progress of a long task and mirrors it in a window that is touched on the GUI thread
 * alone. Workers change the value and flags directly, while calls to the view are queued to the
 * GUI thread, or run at once when already there. The view is optional: with none set, the state is
 * still kept. Cancelling only raises a flag, which the running task has to poll.
 */
#include "base/Progress.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QMutexLocker>
#include <QThread>

#include "base/AppContext.h"

namespace base {

namespace {
ContextSlot<ProgressService>& slot() { return AppContext::current().slot<ProgressService>(); }

bool onGuiThreadNow() {
  QCoreApplication* app = QCoreApplication::instance();
  // Without an application object there is no event loop to queue on, so the call runs in place.
  return !app || QThread::currentThread() == app->thread();
}
}  // namespace

ProgressService::ProgressService() : alive_(std::make_shared<std::atomic<bool>>(true)) {}

ProgressService::~ProgressService() {
  // Queued calls hold their own share of this flag, so they can still read it after the service is
  // gone and then skip their work.
  alive_->store(false);
  // A service installed by hand and destroyed first must not stay installed.
  if (AppContext* context = AppContext::currentOrNull())
    if (auto* installed = context->findPart<ContextSlot<ProgressService>>();
        installed && installed->installed() == this)
      installed->install(nullptr);
}

ProgressService& ProgressService::current() { return slot().get(); }

void ProgressService::install(ProgressService* service) { slot().install(service); }

void ProgressService::setView(ProgressView* view) { view_.store(view); }

QString ProgressService::message() const {
  QMutexLocker lock(&messageMutex_);
  return message_;
}

void ProgressService::setMessage(const QString& message) {
  QMutexLocker lock(&messageMutex_);
  message_ = message;
}

void ProgressService::onGuiThread(std::function<void()> call) {
  if (onGuiThreadNow()) {
    call();
    return;
  }
  // Queued on the application object, which lives on the GUI thread; calls
  // from one worker keep their order.
  std::shared_ptr<std::atomic<bool>> alive = alive_;
  // Returns without waiting for the call to run, so a worker cannot assume the window has changed
  // yet.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [alive, call = std::move(call)]() {
        if (alive->load()) call();
      },
      Qt::QueuedConnection);
}

void ProgressService::refreshView() {
  // Reads the state when it runs, not when it was queued, so a late refresh shows the newest
  // values.
  if (ProgressView* view = view_.load()) view->updateWindow(message(), maximum(), value());
}

void ProgressService::show(int mode) {
  // Reset on the calling thread before anything is queued, so a cancel left from an earlier task
  // does not stop this one.
  cancelled_.store(false);
  value_.store(1);
  onGuiThread([this, mode] {
    refreshView();
    if (ProgressView* view = view_.load()) view->showWindow(mode);
    refreshView();
  });
}

void ProgressService::showBusy() {
  // Must come before show(), whose refresh passes the maximum on to the view.
  maximum_.store(0);
  show(0);
}

void ProgressService::update(int value) {
  value_.store(value);
  if (onGuiThreadNow()) {
    refreshView();
    return;
  }
  // One refresh in flight at a time; it shows the values current when it runs.
  if (refreshPending_.exchange(true)) return;
  onGuiThread([this] {
    // Cleared before the values are read: an update arriving during the refresh then queues
    // another. Cleared afterwards, that last value could stay unshown.
    refreshPending_.store(false);
    refreshView();
  });
}

void ProgressService::close() {
  onGuiThread([this] {
    if (ProgressView* view = view_.load()) view->closeWindow();
  });
  value_.store(0);
}

void ProgressService::cancelFromWindow() {
  // Set before the window closes; unlike close(), the value is left as it was.
  cancelled_.store(true);
  onGuiThread([this] {
    if (ProgressView* view = view_.load()) view->closeWindow();
  });
}

QString ProgressMessage() { return ProgressService::current().message(); }
void SetProgressMessage(const QString& message) { ProgressService::current().setMessage(message); }
int ProgressMaximum() { return ProgressService::current().maximum(); }
void SetProgressMaximum(int maximum) { ProgressService::current().setMaximum(maximum); }
int ProgressValue() { return ProgressService::current().value(); }
void SetProgressValue(int value) { ProgressService::current().setValue(value); }
bool ProgressCancelled() { return ProgressService::current().cancelled(); }
void SetProgressCancelled(bool cancelled) { ProgressService::current().setCancelled(cancelled); }

void ShowProgress(int mode) { ProgressService::current().show(mode); }
void ShowBusyProgress() { ProgressService::current().showBusy(); }
void UpdateProgress(int value) { ProgressService::current().update(value); }
void CloseProgress() { ProgressService::current().close(); }

ScopedProgressService::ScopedProgressService() : previous_(slot().install(&service_)) {}

// The earlier service is put back before service_ is destroyed, so the context does not point to a
// dead one.
ScopedProgressService::~ScopedProgressService() { ProgressService::install(previous_); }

}  // namespace base
