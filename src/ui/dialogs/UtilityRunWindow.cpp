#include "ui/dialogs/UtilityRunWindow.h"

#include "ui/SlotGuard.h"
#include "ui/dialogs/TemplateWindow.h"

namespace ui {

UtilityRunWindow::UtilityRunWindow(QWidget* parent) : QWidget(parent, Qt::Window) {}

UtilityRunWindow::~UtilityRunWindow() {
  // A window destroyed by its owner mid-run waits for the worker, which
  // never touches it. The wait delivers the run's end, and the window's
  // handlers of it belong to a part of the window already gone.
  if (worker_) {
    disconnect(worker_.get(), nullptr, this, nullptr);
    worker_->cancel();
    worker_->wait();
  }
}

void UtilityRunWindow::CancelButton_Action() {
  if (worker_) worker_->cancel();
}

bool UtilityRunWindow::startRun(utilities::RunFunction run, bool useProgressWindow, int cancelMode,
                                const char* location, Ended ended, Progressed progressed) {
  worker_ = std::make_unique<utilities::UtilityWorker>(std::move(run), useProgressWindow, cancelMode);
  if (progressed)
    connect(worker_.get(), &utilities::UtilityWorker::progressed, this,
            [location, progressed](int value, int maximum, const QString& message) {
              guarded(location, [&] { progressed(value, maximum, message); });
            });
  connect(worker_.get(), &utilities::UtilityWorker::finished, this,
          [this, location, ended](const utilities::RunResult& result) {
            guarded(location, [&] {
              setRunning(false);
              ended(result);
            });
          });
  setRunning(true);
  if (worker_->start()) return true;
  setRunning(false);
  return false;
}

void UtilityRunWindow::setRunning(bool on) {
  running_ = on;
  showRunning(on);
}

void UtilityRunWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (opened_) return;
  opened_ = true;
  TemplateWindowHided = TemplateWindow::hideFirstOpen();
}

void UtilityRunWindow::closeEvent(QCloseEvent* event) {
  if (running()) {
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
  if (event->isAccepted() && TemplateWindowHided) {
    TemplateWindowHided = false;
    TemplateWindow::showFirstOpen();
  }
}

void UtilityRunWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape || event->matches(QKeySequence::Cancel)) {
    // While a run goes on Escape is its Cancel; otherwise the window has no
    // Cancel of its own, and Escape closes it as its close box does.
    if (running()) {
      if (cancelButton() && cancelButton()->isVisible()) CancelButton_Action();
    } else {
      close();
    }
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace ui
