#pragma once

#include <QDialog>
#include <QGroupBox>
#include <QLabel>

#include "controls/containers/OKCancelControl.h"

namespace ui {

// The question asked when the linked pages fill at least one print form but
// leave the last one incomplete: go on with them (OK) or not (Cancel).
class InCompatibleLinksErrorWindow : public QDialog {
  Q_OBJECT
 public:
  explicit InCompatibleLinksErrorWindow(QWidget* parent = nullptr);

  QGroupBox* GroupBox1() const { return group_; }
  QLabel* Label2() const { return label2_; }
  QLabel* Label3() const { return label3_; }
  controls::OKCancelControlSmall* OKCancelControlSmall1() const { return okCancel_; }
  QLabel* Canvas1() const { return canvas_; }

  // True for OK; False for Cancel, Escape and the close box.
  static bool ask(QWidget* parent = nullptr);

 private:
  QGroupBox* group_;
  QLabel* label2_;
  QLabel* label3_;
  controls::OKCancelControlSmall* okCancel_;
  QLabel* canvas_;
};

}  // namespace ui
