#pragma once

#include "ui/dialogs/PageShiftDialog.h"

namespace ui {

// "Move Current Page..": adds two typed amounts to the shift of the page in
// the cell selected on the preview, the way the arrow keys would move it.
class NudgeWindow : public PageShiftDialog {
  Q_OBJECT
 public:
  explicit NudgeWindow(QWidget* parent = nullptr);

  QLabel* Label1() const { return label_; }
  // The side the selected cell is on (0 front); set before it is shown.
  int IsBackSide = 0;

 protected:
  void OKAction() override;

 private:
  QLabel* label_;
};

// The Commands menu's "Move Current Page.." and "Reset Current Page
// Position" on the page selected on the side on show (`isBackSide`, 0 the
// front): each asks for a selected page cell first.
void MoveCurrentPage(int isBackSide, QWidget* parent);
void ResetCurrentPagePosition(int isBackSide);

}  // namespace ui
