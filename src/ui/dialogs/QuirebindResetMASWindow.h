#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QList>
#include <QPointer>

#include "base/StartupWindows.h"
#include "controls/containers/OKCancelControl.h"

namespace ui {

// The choice of what a factory reset deletes at quit: the application
// settings, the user settings or both. Nothing is deleted here; "Reset &&
// Quit" hands the ticks to the reset request, which has the quit delete the
// chosen stores. The main window is hidden while the dialog is up and comes
// back on Cancel.
class QuirebindResetMASWindow : public QDialog {
  Q_OBJECT
 public:
  explicit QuirebindResetMASWindow(QWidget* parent = nullptr);

  // The ticks, valid after "Reset && Quit".
  base::ResetChoice choice() const;

  QGroupBox* GroupBox1() const { return group_; }
  QCheckBox* CheckBox1() const { return localCheck_; }
  QCheckBox* CheckBox2() const { return userCheck_; }
  QLabel* Label1() const { return label_; }
  controls::OKCancelControlSmallMediumOk* OKCancelControlSmallMediumOk1() const { return okCancel_; }
  QLabel* Canvas2() const { return canvas_; }

  void OKCancelControlSmallMediumOk1_OKAction();
  void OKCancelControlSmallMediumOk1_CancelAction();

 protected:
  void showEvent(QShowEvent* event) override;
  // Only the two buttons leave the dialog.
  void reject() override {}

 private:
  QLabel* canvas_;
  QLabel* label_;
  QGroupBox* group_;
  QCheckBox* localCheck_;
  QCheckBox* userCheck_;
  controls::OKCancelControlSmallMediumOk* okCancel_;
  QList<QPointer<QWidget>> hidden_;
};

}  // namespace ui
