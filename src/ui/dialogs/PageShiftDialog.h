#pragma once

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointF>
#include <QVBoxLayout>

#include "controls/bound/LengthFieldBindings.h"
#include "controls/containers/OKCancelControl.h"

namespace ui {

// The two length fields of a page shift in a group box, over OK and Cancel:
// what the page positioning and the move page dialogs share. The fields show
// points in the user's unit and start at 0; OK and Cancel are the only ways
// out.
class PageShiftDialog : public QDialog {
  Q_OBJECT
 public:
  QGroupBox* GroupBox1() const { return group_; }
  QLineEdit* PageShiftAdjustmentFieldX() const { return xField_; }
  QLineEdit* PageShiftAdjustmentFieldY() const { return yField_; }
  controls::SizeFieldClass& xLength() const { return *x_; }
  controls::SizeFieldClass& yLength() const { return *y_; }
  controls::OKCancelControlSmall* OKCancelControlSmall1() const { return okCancel_; }

  // The two amounts in points, after a field still being edited has given
  // up its text.
  QPointF amounts();

 protected:
  PageShiftDialog(const QString& caption, int height, QWidget* parent);
  // Puts a line under the group box (the move dialog's hint).
  void addNote(QWidget* note);
  void reject() override {}

  virtual void OKAction() = 0;

 private:
  QGroupBox* group_;
  QLineEdit* xField_;
  QLineEdit* yField_;
  controls::SizeFieldClass* x_;
  controls::SizeFieldClass* y_;
  controls::OKCancelControlSmall* okCancel_;
  QVBoxLayout* body_;
};

}  // namespace ui
