#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "settings/SettingsDictionary.h"
#include "ui/dialogs/PageCellDialog.h"

namespace ui {

// "Page Properties": the page number, rotation, binding side and binding
// edge bleed of one page cell, written on OK into the cell alone or into its
// row, column or side. The controls edit MasterItemSettings as they change;
// the caller keeps a copy and puts it back on Cancel (EditPageCell).
class ItemEditWindow : public PageCellDialog {
  Q_OBJECT
 public:
  explicit ItemEditWindow(QWidget* parent = nullptr);

  int ItemID = 0;
  int RowNumber = 0;
  int ColumnNumber = 0;
  int IsBackSide = 0;

  QGroupBox* GroupBox1() const { return group_; }
  QComboBox* PageBindingSidePopup() const { return bindingSide_; }
  QComboBox* SymbolicPageNumberPopup() const { return pageNumber_; }
  QComboBox* PageRotationAnglePopup() const { return rotation_; }
  QCheckBox* RemoveOverLapCheck() const { return noBleed_; }
  QLabel* OrientationCanvas() const { return orientation_; }
  QLabel* PageNumberWarning() const { return warning_; }
  QPushButton* BevelButton1() const { return marksButton_; }
  QCheckBox* KeepNumberCheck() const { return keepNumbers_; }
  QComboBox* ApplyPagestoPopup() const { return scope_; }

  int RequiredLinks() const { return requiredLinks_; }
  int OpenedPageNumber() const { return openedPageNumber_; }

  // Whether the number in the page-number box may be committed; selects its
  // row. Shows why not unless quiet.
  bool MatchPageNumberEntry(bool quiet = false);

 protected:
  bool takeOver() override;

 private:
  void LoadComboLinks();
  void ApplyOrientationImages();
  // Puts the cell's page-number keys back as the window found them.
  void keepOpenedPageNumberKeys();

  QGroupBox* group_;
  QComboBox* bindingSide_;
  QComboBox* pageNumber_;
  QComboBox* rotation_;
  QCheckBox* noBleed_;
  QLabel* orientation_;
  QLabel* warning_;
  QPushButton* marksButton_;
  QCheckBox* keepNumbers_;
  QComboBox* scope_;
  int requiredLinks_ = 0;
  int openedPageNumber_ = 0;
  // The cell's page-number keys as the window found them (the shown number
  // and its row tag); absent keys are left out.
  settings::Dictionary openedPageNumberKeys_;
  bool windowOpened_ = false;
};

// The main window's edit of a page cell: loads the cell of that ID into
// MasterItemSettings, shows the editor modally on it and, when it was
// cancelled, puts the cell's settings back as they were; otherwise the job is
// displayed again. False when the cell could not be read.
bool EditPageCell(int itemID, int row, int column, int isBackSide, QWidget* parent = nullptr);

// The same on the page cell selected in the main window's preview, on the
// side the selection was made on (the side on show); nothing without a
// selection.
bool EditSelectedPageCell(int isBackSide, QWidget* parent = nullptr);

}  // namespace ui
