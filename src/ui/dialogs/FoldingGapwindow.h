#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <optional>

#include "controls/containers/OKCancelControl.h"
#include "model/FoldingGapEditor.h"

namespace controls {
class LengthFieldBinding;
}

namespace ui {

// The width of one folding or binding gap of the sheet the preview shows,
// written to its row, to the row behind it on a two-sided form, or with
// "Change All" to every inner gap of its direction.
class FoldingGapwindow : public QDialog {
  Q_OBJECT
 public:
  explicit FoldingGapwindow(QWidget* parent = nullptr);

  // Set before LoadFoldingValues: 0 horizontal, anything else vertical, the
  // gap's row, and the side whose gap it is (0 front).
  int FoldingDirection = 0;
  int ItemID = 0;
  int IsBackSide = 0;

  QGroupBox* GroupBox1() const { return group_; }
  QLabel* StaticText1() const { return label_; }
  QLineEdit* FoldingGapwindowTextfield() const { return field_; }
  controls::OKCancelControlSmall* OKCancelControlSmall1() const { return okCancel_; }
  QCheckBox* ChangeallCheckBox() const { return changeAll_; }

  // Shows the gap's stored width; False when its row could not be read, and
  // then neither the field nor OK can be used.
  bool LoadFoldingValues();
  // Whether the last OK saved; False after Cancel.
  bool FoldingGapSaved() const { return saved_; }

  void OKCancelControlSmall1_OKAction();
  void OKCancelControlSmall1_CancelAction();

 protected:
  // No close box: only OK and Cancel end it.
  void reject() override {}

 private:
  QGroupBox* group_;
  QLabel* label_;
  QLineEdit* field_;
  controls::LengthFieldBinding* width_;
  controls::OKCancelControlSmall* okCancel_;
  QCheckBox* changeAll_;
  std::optional<model::FoldingGapEditor> editor_;
  bool saved_ = false;
};

// A double-click on the horizontal (direction 0) or vertical gap number
// `gap` of the shown side, the back when `isBackSide`: the editor modal, and
// the side shown again when it saved. True when it saved.
bool EditFoldingGap(int direction, int gap, int isBackSide, QWidget* parent);

}  // namespace ui
