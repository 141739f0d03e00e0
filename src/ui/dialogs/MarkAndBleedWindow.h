#pragma once

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QWidget>
#include <array>

#include "controls/bound/CheckBoxBindings.h"
#include "settings/SettingsDictionary.h"
#include "ui/dialogs/PageCellDialog.h"

namespace ui {

// "Marks & Bleed Settings" of the page cell the page item editor edits: the
// crop marks at its four corners, the fold marks on its four edges and the
// bleed added on each edge, all in MasterItemSettings. Corners count
// clockwise from the bottom left, edges clockwise from the left.
class MarkAndBleedWindow : public PageCellDialog {
  Q_OBJECT
 public:
  explicit MarkAndBleedWindow(QWidget* parent = nullptr);

  // "Custom Bleed" follows the bleed values: ticked when one is not 0.
  void CheckFineTuning();

  QCheckBox* VerticalCropMarkCheck(int corner) const { return vertical_[size_t(corner)]; }
  QCheckBox* HorizontalCropMarkCheck(int corner) const { return horizontal_[size_t(corner)]; }
  QCheckBox* FoldingMarkCheck(int edge) const { return fold_[size_t(edge)]; }
  QLineEdit* PageBleedAdjustmentField(int edge) const { return bleed_[size_t(edge)]; }
  controls::TriStateCheckBox* CropAllCheckBox() const { return cropAll_; }
  controls::TriStateCheckBox* FoldAllCheckBox() const { return foldAll_; }
  QCheckBox* FineTuneCheckBox() const { return customBleed_; }
  QCheckBox* FineTuneCheckBox1() const { return customMarks_; }
  QWidget* PagePanel1() const { return markArea_; }
  QGroupBox* GroupBox1() const { return bleedGroup_; }
  // Puts the cell's settings back as the window found them first.
  void CancelAction() override;

 protected:
  bool takeOver() override;

 private:
  void SetAllCropStatus();
  void switchGroup(controls::TriStateCheckBox* all, const QList<QCheckBox*>& group);
  QList<QCheckBox*> cropGroup() const;
  QList<QCheckBox*> foldGroup() const;

  std::array<QCheckBox*, 4> vertical_{};
  std::array<QCheckBox*, 4> horizontal_{};
  std::array<QCheckBox*, 4> fold_{};
  std::array<QLineEdit*, 4> bleed_{};
  controls::TriStateCheckBox* cropAll_;
  controls::TriStateCheckBox* foldAll_;
  QCheckBox* customBleed_;
  QCheckBox* customMarks_;
  QWidget* markArea_;
  QGroupBox* bleedGroup_;
  // The cell's settings as the window found them; Cancel puts them back.
  settings::Dictionary snapshot_;
  bool windowOpened_ = false;
  bool checkBoxValueChanging_ = false;
};

}  // namespace ui
