#include "ui/dialogs/OnePdfFileWindow.h"

#include <QFileInfo>
#include <QHBoxLayout>

#include "base/BlockingWork.h"
#include "base/MessageService.h"
#include "platform/pdf/SourceStore.h"
#include "services/FileSelection.h"
#include "settings/Store.h"
#include "utilities/PdfToImageRun.h"
#include "utilities/UtilityFiles.h"

namespace ui {

OnePdfFileWindow::OnePdfFileWindow(QWidget* parent, const QString& chooseTitle, const QString& folderKey)
    : UtilityRunWindow(parent), chooseTitle_(chooseTitle), folderKey_(folderKey) {
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
}

controls::PDFPageSelectionContainer* OnePdfFileWindow::makePicker() {
  picker_ = new controls::PDFPageSelectionContainer(this);
  picker_->setObjectName(QStringLiteral("PDFPageSelectionContainer1"));
  picker_->setFixedSize(249, 307);
  return picker_;
}

void OnePdfFileWindow::layOutColumns(QLayout* left, QLayout* right) {
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(11, 14, 19, 18);
  outer->setSpacing(11);
  outer->addLayout(left);
  outer->addLayout(right, 1);
  setFixedSize(595, 365);
}

bool OnePdfFileWindow::SelectPDFFile() {
  // A chosen file that is hidden, not a PDF by its name, a folder or not
  // writeable is refused without a message.
  const std::optional<QString> file = services::SelectPDFDocument(chooseTitle_, QString(), folderKey_);
  if (!file || !utilities::IsUtilityPdfFile(*file, true)) return false;
  return GetPDFFileDetails(*file);
}

bool OnePdfFileWindow::GetPDFFileDetails(const QString& file, bool tell) {
  // A long book takes a while to read: it is read on a worker under the
  // progress window, whose Cancel leaves the window with the file it had.
  // A file refused lets go of the one chosen before: its pages would stay
  // on show, and the next run would take it.
  utilities::UtilitySource source;
  const settings::Units units = settings::Store::current().units;
  try {
    if (!base::RunBlockingWork(
            [&](base::WorkControl& control) {
              source = utilities::ReadUtilitySource(file, units, &control);
              // The picker shows the pages from the program's one reading
              // of the file: made here, the first page shown does not wait
              // on the window's thread for a long book's tree to be read.
              if (!source.cancelled && !source.refusal)
                pdf::SourceStore::shared().facts(file, [&control] { return control.cancelled(); });
            },
            QStringLiteral("Reading the pages of ") + QFileInfo(file).fileName() + QStringLiteral("..")) ||
        source.cancelled)
      return false;
  } catch (...) {
    // The window's slot reports it; the file chosen before is let go of
    // all the same.
    ClearFile();
    throw;
  }
  if (source.refusal) {
    ClearFile();
    refused_ = source.refusal;
    if (tell) base::ShowMessageWithExplanation(source.refusal->message, source.refusal->explanation);
    return false;
  }
  // The user is told first of what they should know of the file taken (a
  // repair, pages the run will skip).
  if (tell)
    for (const utilities::UserMessage& note : source.notes)
      base::ShowMessageWithExplanation(note.message, note.explanation);
  MinimumPage = 1;
  MaximumPage = int(source.pages.size());
  if (from_) from_->setText(QStringLiteral("1"));
  if (to_) to_->setText(QString::number(MaximumPage));
  PDFFile = file;
  fileChanged(&source);
  UpdateValues();
  return true;
}

void OnePdfFileWindow::ClearFile() {
  PDFFile.clear();
  refused_.reset();
  MinimumPage = 0;
  MaximumPage = 0;
  if (from_) from_->clear();
  if (to_) to_->clear();
  fileChanged(nullptr);
  picker_->Clear();
}

void OnePdfFileWindow::UpdateValues() {
  picker_->setPDFFile(PDFFile);
  picker_->setMinimumPage(MinimumPage);
  picker_->setMaximumPage(MaximumPage);
  picker_->LoadImages(1);
}

bool OnePdfFileWindow::sourceIsStillFit() const {
  // A file refused when it was chosen: the run has nothing to work on, and
  // the user is told why rather than asked for a file just given.
  if (PDFFile.isEmpty() && refused_) {
    base::ShowMessageWithExplanation(refused_->message, refused_->explanation + QStringLiteral("\n\n") +
                                                            QStringLiteral("Please select another PDF file."));
    return false;
  }
  if (PDFFile.isEmpty() || !QFileInfo(PDFFile).isFile()) {
    base::ShowMessageWithExplanation(QStringLiteral("No PDF File Selected"),
                                     QStringLiteral("Please select a PDF file to convert"));
    return false;
  }
  if (!utilities::IsUtilityPdfFile(PDFFile, true)) {
    base::ShowMessageWithExplanation(QStringLiteral("You don't have enough access privilege to the file"),
                                     QStringLiteral("Please make sure you have enough access to the location"));
    return false;
  }
  return true;
}

bool OnePdfFileWindow::checkPageRange() {
  const std::optional<utilities::PageRangeProblem> problem =
      utilities::CheckPagenumberLogics(PDFFile, from_->text().toDouble(), to_->text().toDouble(), MaximumPage);
  if (!problem) return true;
  base::ShowMessage(problem->message);
  if (QWidget* focus = findChild<QWidget*>(problem->focus)) focus->setFocus();
  return false;
}

}  // namespace ui
