#include "ui/dialogs/UtilityRunWindow.h"

#include "ui/SlotGuard.h"
#include "ui/dialogs/TemplateWindow.h"

namespace ui {

UtilityRunWindow::UtilityRunWindow(QWidget* parent) : QWidget(parent, Qt::Window) {}

UtilityRunWindow::~UtilityRunWindow() {
  // A window destroyed by its owner mid-run waits for the worker, which
  // never touches it.
  if (worker_) {
    worker_->cancel();
    worker_->wait();
  }
}

void UtilityRunWindow::CancelButton_Action() {
  if (worker_) worker_->cancel();
}

bool UtilityRunWindow::startRun(utilities::RunFunction run, bool useProgressWindow, int cancelMode,
                                const char* location, Ended ended, Progressed progressed) {
  worker_ = std::make_unique<utilities::RunWorker>(std::move(run), useProgressWindow, cancelMode);
  if (progressed)
    connect(worker_.get(), &utilities::RunWorker::progressed, this,
            [location, progressed](int value, int maximum, const QString& message) {
              guarded(location, [&] { progressed(value, maximum, message); });
            });
  connect(worker_.get(), &utilities::RunWorker::finished, this,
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
  if (event->key() == Qt::Key_Escape && cancelButton() && cancelButton()->isVisible()) {
    CancelButton_Action();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace ui
