#pragma once

#include <QMutex>
#include <QString>
#include <atomic>
#include <functional>

namespace base {

// The program-wide progress window as the service sees it. The Qt window
// implements it in ui/; tests install a fake. Every call arrives on the GUI
// thread.
class ProgressView {
 public:
  virtual ~ProgressView() = default;
  // Makes the window visible, creating it first when none is open. Mode 1
  // enables the Cancel button, mode 0 disables it, other modes leave it.
  virtual void showWindow(int mode) = 0;
  // Shows the message, maximum and value at once, creating an invisible
  // window when none is open. A maximum of 0 is the indeterminate bar.
  virtual void updateWindow(const QString& message, int maximum, int value) = 0;
  // Closes the window; harmless when none is open.
  virtual void closeWindow() = 0;
};

// The state shared between a long operation and the progress window, and the
// four calls that drive the window.
//
// Long operations may run on worker threads: the numbers and the cancel flag
// are atomic, the message is guarded, and the window calls are delivered to
// the GUI thread by queued calls (a direct call when already there, so that a
// GUI-thread caller sees the window redrawn at once). Updates from a worker
// are coalesced: the window shows the latest value, not every one.
class ProgressService {
 public:
  ProgressService();
  ~ProgressService();
  ProgressService(const ProgressService&) = delete;
  ProgressService& operator=(const ProgressService&) = delete;

  // The installed service, or the context's own (headless until the
  // application gives it a window).
  static ProgressService& current();
  // Installs a service (not owned) over the context's own; null goes back to it.
  static void install(ProgressService* service);

  // The window (not owned); null for none.
  void setView(ProgressView* view);

  QString message() const;
  void setMessage(const QString& message);
  int maximum() const { return maximum_.load(); }
  void setMaximum(int maximum) { maximum_.store(maximum); }
  int value() const { return value_.load(); }
  void setValue(int value) { value_.store(value); }
  bool cancelled() const { return cancelled_.load(); }
  void setCancelled(bool cancelled) { cancelled_.store(cancelled); }

  void show(int mode);
  void showBusy();
  void update(int value);
  void close();

  // The window's Cancel button: the operation is asked to stop and the
  // window goes away. The cancel keys only set the flag (setCancelled).
  void cancelFromWindow();

 private:
  void onGuiThread(std::function<void()> call);
  void refreshView();

  mutable QMutex messageMutex_;
  QString message_;
  std::atomic<int> maximum_{0};
  std::atomic<int> value_{0};
  std::atomic<bool> cancelled_{false};
  std::atomic<bool> refreshPending_{false};
  std::atomic<ProgressView*> view_{nullptr};
  // Queued calls check this before touching a service that has gone.
  std::shared_ptr<std::atomic<bool>> alive_;
};

// The module's names, on the current service.
QString ProgressMessage();
void SetProgressMessage(const QString& message);
int ProgressMaximum();
void SetProgressMaximum(int maximum);
int ProgressValue();
void SetProgressValue(int value);
bool ProgressCancelled();
void SetProgressCancelled(bool cancelled);

void ShowProgress(int mode);
void ShowBusyProgress();
void UpdateProgress(int value);
void CloseProgress();

// Installs a fresh service for its lifetime, for tests.
class ScopedProgressService {
 public:
  ScopedProgressService();
  ~ScopedProgressService();
  ProgressService& service() { return service_; }

 private:
  ProgressService service_;
  ProgressService* previous_;
};

}  // namespace base
