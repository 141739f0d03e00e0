#include "ui/dialogs/UtilityRunWindow.h"

#include <QFileInfo>

#include "base/MessageService.h"
#include "services/FileSelection.h"
#include "ui/SlotGuard.h"
#include "ui/dialogs/TemplateWindow.h"
#include "utilities/PdfToImageRun.h"
#include "utilities/UtilityFiles.h"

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

std::optional<QString> ChooseUtilityPdf(const QString& title, const QString& folderKey) {
  const std::optional<QString> file = services::SelectPDFDocument(title, QString(), folderKey);
  if (!file || !utilities::IsUtilityPdfFile(*file, true)) return std::nullopt;
  return file;
}

bool SourceIsStillFit(const QString& file) {
  if (file.isEmpty() || !QFileInfo(file).isFile()) {
    base::ShowMessageWithExplanation(QStringLiteral("No PDF File Selected"),
                                     QStringLiteral("Please select a PDF file to convert"));
    return false;
  }
  if (!utilities::IsUtilityPdfFile(file, true)) {
    base::ShowMessageWithExplanation(QStringLiteral("You don't have enough access privilege to the file"),
                                     QStringLiteral("Please make sure you have enough access to the location"));
    return false;
  }
  return true;
}

bool CheckPageRangeFields(QWidget& window, const QString& file, const QLineEdit& from, const QLineEdit& to, int last) {
  const std::optional<utilities::PageRangeProblem> problem =
      utilities::CheckPagenumberLogics(file, from.text().toDouble(), to.text().toDouble(), last);
  if (!problem) return true;
  base::ShowMessage(problem->message);
  if (QWidget* focus = window.findChild<QWidget*>(problem->focus)) focus->setFocus();
  return false;
}

std::optional<utilities::UtilitySource> ReadChosenPdf(const QString& file, const std::function<void()>& letGo,
                                                      bool tell) {
  utilities::UtilitySource source;
  try {
    source = utilities::ReadUtilitySource(file);
  } catch (...) {
    // The window's slot reports it; the file chosen before is let go of
    // all the same.
    if (letGo) letGo();
    throw;
  }
  if (source.refusal) {
    if (letGo) letGo();
    if (tell) base::ShowMessageWithExplanation(source.refusal->message, source.refusal->explanation);
    return std::nullopt;
  }
  if (tell)
    for (const utilities::UserMessage& note : source.notes)
      base::ShowMessageWithExplanation(note.message, note.explanation);
  return source;
}

void ShowInPicker(controls::PDFPageSelectionContainer& picker, const QString& file, int first, int last) {
  picker.setPDFFile(file);
  picker.setMinimumPage(first);
  picker.setMaximumPage(last);
  picker.LoadImages(1);
}

}  // namespace ui
