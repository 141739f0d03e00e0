#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include "base/StartupWindows.h"
#include "ui/dialogs/UnitWindowBase.h"

namespace ui {

// The small window that stands while the settings store is set up: one line
// of text above a bar that keeps moving, centred on the main screen.
class ProgressBarWindowPlain : public QDialog {
  Q_OBJECT
 public:
  explicit ProgressBarWindowPlain(QWidget* parent = nullptr);
  QProgressBar* bar() const { return bar_; }
  QProgressBar* ProgressBar1() const { return bar_; }
  QLabel* StaticText1() const { return label_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QProgressBar* bar_;
  QLabel* label_;
};

// The first-run choice of the unit of measure and of the weekly update check.
// Its controls are bound to the preferences (the pop-up's index) and to the
// local settings (the check box); OK is the only way out.
class UnitSelectionWindow : public UnitWindowBase {
  Q_OBJECT
 public:
  explicit UnitSelectionWindow(QWidget* parent = nullptr);
  base::UnitChoice choice() const;
  QCheckBox* CheckUpdateweeklyCheck() const { return updateCheck_; }
  QPushButton* OKButton() const { return okButton_; }

 private:
  QCheckBox* updateCheck_;
};

// The Qt windows behind the start-up window interface; installs itself for
// its lifetime.
class QtStartupWindows : public base::StartupWindows {
 public:
  QtStartupWindows();
  ~QtStartupWindows() override;

  void showPlainProgress() override;
  void closePlainProgress() override;
  base::UnitChoice chooseUnit(const base::UnitChoice& offered) override;
  std::optional<base::ResetChoice> askReset() override;
  void showSplash() override;

  ProgressBarWindowPlain* progressWindow() const { return progress_.data(); }

 private:
  QPointer<ProgressBarWindowPlain> progress_;
  base::StartupWindows* previous_;
};

}  // namespace ui
