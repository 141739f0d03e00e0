#pragma once

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>
#include <memory>

#include "ui/dialogs/OnePdfFileWindow.h"
#include "utilities/RotateRun.h"

namespace ui {

// The utility window that turns every page of one PDF file and writes the
// result beside it. The run is utilities::RotatePDFFile on a worker; the
// window shows its progress, stops it on Cancel and refuses to close while
// it runs.
class RotatePDFWindow : public OnePdfFileWindow {
  Q_OBJECT
 public:
  explicit RotatePDFWindow(QWidget* parent = nullptr);

  // The window the Utilities menu shows, made on first use and discarded
  // when closed.
  static RotatePDFWindow& instance();

  void PushButton1_Action();

  QComboBox* RotateMenuMenu() const { return rotation_; }
  QLabel* ProgressStaticText() const { return status_; }
  QProgressBar* ProgressBar1() const { return bar_; }
  QPushButton* BevelButton1() const { return select_; }
  QPushButton* PushButton1() const { return rotate_; }
  QPushButton* CancelButton() const { return cancel_; }

 protected:
  void showRunning(bool on) override;
  QPushButton* cancelButton() const override { return cancel_; }

 private:
  void runEnded(const utilities::RunResult& result);

  QGroupBox* group_;
  QComboBox* rotation_;
  QLabel* status_;
  QProgressBar* bar_;
  QPushButton* select_;
  QPushButton* rotate_;
  QPushButton* cancel_;
};

}  // namespace ui
