#pragma once

#include <QLayout>
#include <QLineEdit>
#include <QString>
#include <optional>

#include "controls/containers/PDFPageSelectionContainer.h"
#include "ui/dialogs/UtilityRunWindow.h"
#include "utilities/UtilitySource.h"

namespace ui {

// A utility window whose run takes one chosen PDF file: the file and its
// page count, the picker that shows its pages and, where the window has
// them, the From and To fields of the pages to run on. Choosing a file the
// window cannot use lets go of the one chosen before.
class OnePdfFileWindow : public UtilityRunWindow {
  Q_OBJECT
 public:
  QString PDFFile;
  int MinimumPage = 0;
  int MaximumPage = 0;

  bool SelectPDFFile();
  // Takes the file as the one to run on, or refuses it, telling why when
  // `tell`, and lets go of the file chosen before; false when refused. The
  // file is read under the progress window: a Cancel there keeps the file
  // chosen before, and gives false.
  bool GetPDFFileDetails(const QString& file, bool tell = true);
  void ClearFile();
  void UpdateValues();

  controls::PDFPageSelectionContainer* PDFPageSelectionContainer1() const { return picker_; }

 protected:
  // `chooseTitle` and `folderKey` are those of the file dialog that
  // SelectPDFFile shows.
  OnePdfFileWindow(QWidget* parent, const QString& chooseTitle, const QString& folderKey);

  // The page picker, made where the window's layout wants it.
  controls::PDFPageSelectionContainer* makePicker();
  // The window's two columns side by side, the picker's and the settings',
  // the second taking the spare width, at the windows' one fixed size.
  void layOutColumns(QLayout* left, QLayout* right);
  // Called once a file is taken (with its pages) or let go of (null),
  // before the picker shows it.
  virtual void fileChanged(const utilities::UtilitySource* source) { (void)source; }

  // Checks the chosen file again before a run, since it may have changed
  // since: false, after telling the user why, when it is gone or read-only,
  // or when the last file chosen was refused (told again, with its reason).
  bool sourceIsStillFit() const;
  // The range of the From and To fields checked against the file's pages:
  // false, after the message and with the focus on the field at fault, when
  // it is not one.
  bool checkPageRange();

  controls::PDFPageSelectionContainer* picker_ = nullptr;
  // The From and To fields of a window that has them, which the file taken
  // fills with its first and last page; null in one that has not.
  QLineEdit* from_ = nullptr;
  QLineEdit* to_ = nullptr;

 private:
  QString chooseTitle_;
  QString folderKey_;
  // Why the last file chosen was refused, while no other is taken.
  std::optional<utilities::UserMessage> refused_;
};

}  // namespace ui
