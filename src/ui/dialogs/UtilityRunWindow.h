#pragma once

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <memory>

#include "utilities/UtilityRun.h"

namespace ui {

// What the PDF utilities' windows share: one run at a time on a worker,
// Cancel (and Escape while Cancel shows) asks it to stop, and the window
// refuses to close while its run goes on, since the run writes files the
// user will open. Idle, Escape closes the window.
class UtilityRunWindow : public QWidget {
  Q_OBJECT
 public:
  // From the start of a run (for some windows, from the question that comes
  // before it) until the window has taken its end.
  bool running() const { return running_; }
  utilities::UtilityWorker* worker() const { return worker_.get(); }
  void CancelButton_Action();

 protected:
  explicit UtilityRunWindow(QWidget* parent = nullptr);
  ~UtilityRunWindow() override;

  using Progressed = std::function<void(int value, int maximum, const QString& message)>;
  using Ended = std::function<void(const utilities::RunResult&)>;
  // Starts the run; `ended` gets its result on this thread once the window
  // shows it is idle again. Slot exceptions are reported under `location`.
  bool startRun(utilities::RunFunction run, bool useProgressWindow, int cancelMode, const char* location, Ended ended,
                Progressed progressed = nullptr);
  void setRunning(bool on);
  // The window shows that a run goes on, or that it is idle.
  virtual void showRunning(bool on) = 0;
  virtual QPushButton* cancelButton() const = 0;

  // Opening hides the start window, if one is open, and closing shows it
  // again.
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::unique_ptr<utilities::UtilityWorker> worker_;
  bool running_ = false;
  bool opened_ = false;
  bool TemplateWindowHided = false;
};

// The single window of a kind that a menu command shows: made on first use
// and discarded when closed.
template <typename Window>
Window& SingleWindow() {
  static QPointer<Window> window;
  if (!window) {
    window = new Window;
    window->setAttribute(Qt::WA_DeleteOnClose);
  }
  return *window;
}

}  // namespace ui
