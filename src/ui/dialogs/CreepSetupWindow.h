#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "model/CreepSetupModel.h"

namespace controls {
class LengthFieldBinding;
}

namespace ui {

// Creep for the job: on or off, the page of the whole book the layout starts
// on, the sections of a signature set, the method, and the single creep value
// typed in or computed from the paper weight and type. Switches and pop-ups
// are kept as they change, the start page and paper weight by Close; the
// close box leaves those two as they were.
class CreepSetupWindow : public QDialog {
  Q_OBJECT
 public:
  explicit CreepSetupWindow(QWidget* parent = nullptr);

  QCheckBox* CreepCheckBox() const { return creep_; }
  QLineEdit* RealCreepPagenumberField() const { return startPage_; }
  QComboBox* SectionCountPopupmenu() const { return sections_; }
  QPushButton* BevelButton2() const { return help_; }
  QComboBox* CreepMethodPopupmenu() const { return method_; }
  QLineEdit* CreepGSMEditfield() const { return weight_; }
  QComboBox* CreepPaperTypePopupmenu() const { return paperType_; }
  QLineEdit* CreepSingleValueEditfield() const { return value_; }
  QCheckBox* CustomCreepCheck() const { return custom_; }
  QCheckBox* ExaggeratedCreepPreviewCheck() const { return exaggerated_; }
  QPushButton* PushButton1() const { return close_; }
  QGroupBox* GroupBox1() const { return lower_; }
  QGroupBox* GroupBox2() const { return upper_; }

  void PushButton1_Action();
  void BevelButton2_Action();

 protected:
  // Escape is the Close button; the close box ends here without it.
  void reject() override;
  // The close box leaves without Close's writes.
  void closeEvent(QCloseEvent* event) override;

 private:
  void showModel();
  void showValue();

  model::CreepSetupModel model_;
  QCheckBox* creep_;
  QGroupBox* upper_;
  QGroupBox* lower_;
  QLineEdit* startPage_;
  QComboBox* sections_;
  QPushButton* help_;
  QComboBox* method_;
  QLineEdit* weight_;
  QComboBox* paperType_;
  QLineEdit* value_;
  controls::LengthFieldBinding* valueField_;
  QCheckBox* custom_;
  QCheckBox* exaggerated_;
  QPushButton* close_;
  bool showing_ = false;
  bool closing_ = false;
};

// The Setup menu's Creep Setup..: the window modal once the job's lock is
// had; the job is displayed again after it. False when the lock was refused.
bool OpenCreepSetup(QWidget* parent);

}  // namespace ui
