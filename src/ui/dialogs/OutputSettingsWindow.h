#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>

#include "controls/canvas/CanvasButtonClass.h"
#include "controls/containers/OKCancelControl.h"
#include "output/OutputSettingsDialog.h"
#include "output/OutputSettingsLogic.h"

namespace ui {

// The window in which the user confirms an output run: output folder, range
// of signatures, one combined file or one per side, and whether the files
// are opened afterwards. Its checks and choices are those of
// output::OutputSettingsLogic; this class only mirrors the widgets into the
// logic's form and back.
class OutputSettingsWindow : public QDialog {
  Q_OBJECT
 public:
  explicit OutputSettingsWindow(output::OutputState& state, QWidget* parent = nullptr);

  output::OutputSettingsLogic& logic() { return logic_; }
  QGroupBox* GroupBox1() const { return group_; }
  controls::CanvasButtonClass* OutputButton() const { return outputButton_; }
  QLabel* OutputStaticText() const { return outputText_; }
  QLabel* StaticText11() const { return folderLabel_; }
  QComboBox* FromComboBox() const { return from_; }
  QComboBox* ToComboBox() const { return to_; }
  QCheckBox* CombineCheck() const { return combine_; }
  QCheckBox* ShowOutputFileCheck() const { return showFiles_; }
  controls::OKCancelControlSmallLargeOk* OKCancelControlSmallLargeOk1() const { return okCancel_; }

  void OKAction();
  void CancelAction();

 protected:
  void reject() override;

 private:
  void readForm();
  void showForm();

  output::OutputSettingsLogic logic_;
  QGroupBox* group_;
  controls::CanvasButtonClass* outputButton_;
  QLabel* outputText_;
  QLabel* folderLabel_;
  QComboBox* from_;
  QComboBox* to_;
  QCheckBox* combine_;
  QCheckBox* showFiles_;
  controls::OKCancelControlSmallLargeOk* okCancel_;
  bool showing_ = false;
};

// The window as the output command shows it.
class QtOutputSettingsDialog : public output::OutputSettingsDialog {
 public:
  void ShowModal(output::OutputState& state) override;
};

}  // namespace ui
