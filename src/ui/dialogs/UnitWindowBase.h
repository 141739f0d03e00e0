#pragma once

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace ui {

// What the two first-run unit windows share: the group box with the
// "Measurement Unit:" label and the unit pop-up bound to the preferences'
// index, the OK button under it at the right, a place in the middle of the
// main screen, and OK as the only way out.
class UnitWindowBase : public QDialog {
  Q_OBJECT
 public:
  QGroupBox* GroupBox1() const { return groupBox_; }
  QComboBox* MeasurementUnitPopup() const { return unitPopup_; }
  QPushButton* PushButton1() const { return okButton_; }

 public slots:
  // Escape and the frame do not close it.
  void reject() override {}

 protected:
  explicit UnitWindowBase(QWidget* parent);
  // Puts the group box above the OK button, gives the window its size and
  // opens the bindings made so far.
  void finish(int width, int height, int okWidth);
  QFont textFont() const;

  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

  QGroupBox* groupBox_;
  QLabel* unitLabel_;
  QComboBox* unitPopup_;
  QPushButton* okButton_;
};

}  // namespace ui
