#pragma once

#include <QCloseEvent>
#include <QPushButton>
#include <QWidget>
#include <memory>

#include "controls/canvas/CanvasButtonClass.h"
#include "controls/canvas/ImageDisplayCanvasClass.h"
#include "controls/canvas/PreviewFrameClass.h"
#include "controls/lists/QuolmListBox.h"
#include "ui/dialogs/UtilityRunWindow.h"
#include "utilities/CombineRun.h"

namespace ui {

// The utility window that collects single pages of PDF files into a list,
// puts them in order and writes them, in list order, into one new file. The
// list lives as long as the window; the run is utilities::CombinePDFFile on
// a worker, shown by the program's progress window.
class CombinePDFWindow : public UtilityRunWindow {
  Q_OBJECT
 public:
  explicit CombinePDFWindow(QWidget* parent = nullptr);

  // The window the Utilities menu shows, made on first use and discarded
  // when closed.
  static CombinePDFWindow& instance();

  // Appends the pages of the file that can be combined, and tells the user
  // of those that cannot and why; false when nothing was added.
  bool ImportFile(const QString& file);
  void SelectPDFLinkButton_Action();
  void SelectPDFLinkButton_DoContextualClick();
  void DoAddDocument();
  void DoAddMultiple();
  void UpButton_Action();
  void Downbutton_Action();
  void DeleteLinks();
  void UpdatePreview();
  // Opens the selected row's file; `findByName` looks for a moved file by
  // its name, as a double-click does.
  void OpenSelectedFile(bool findByName);
  void PushButton1_Action();

  const utilities::CombinePageList& pages() const { return pages_; }

  controls::QuolmListBoxOSX* LinkListbox() const { return list_; }
  controls::CanvasButtonClass* RemoveButton() const { return remove_; }
  controls::CanvasButtonClass* UpButton() const { return up_; }
  controls::CanvasButtonClass* Downbutton() const { return down_; }
  controls::CanvasButtonClass* PlainButton() const { return plain_; }
  controls::CanvasButtonClass* SelectPDFLinkButton() const { return import_; }
  controls::ImageDisplayCanvasClass* PreviewImfoCanvas() const { return preview_; }
  QPushButton* PushButton1() const { return combine_; }
  QPushButton* CancelButton() const { return cancel_; }

 protected:
  void showRunning(bool on) override;
  QPushButton* cancelButton() const override { return cancel_; }
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Combine();
  void appendRows(int from);
  void fillRow(int row);
  void RenumberLinkList();
  void selectOnly(int row);
  void runEnded(const utilities::RunResult& result);

  utilities::CombinePageList pages_;
  controls::QuolmListBoxOSX* list_;
  controls::CanvasButtonClass* remove_;
  controls::CanvasButtonClass* up_;
  controls::CanvasButtonClass* down_;
  controls::CanvasButtonClass* plain_;
  controls::CanvasButtonClass* import_;
  controls::PreviewFrameClass* frame_;
  controls::ImageDisplayCanvasClass* preview_;
  QPushButton* combine_;
  QPushButton* cancel_;
};

}  // namespace ui
