#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>

#include "controls/containers/OKCancelControl.h"
#include "model/ModelServices.h"

namespace ui {

// The two answers of the last reset question; False until one was given.
struct ResetAnswers {
  bool ResetConfirmed = false;
  bool PreservePageNumbers = false;
};

// The small modal question shown before the page cells of a changed layout
// are built anew: Reset or Cancel, and whether to try to keep the page
// numbers. A new window is made for every question, so the check box starts
// checked each time.
class ResetWindow : public QDialog {
  Q_OBJECT
 public:
  explicit ResetWindow(ResetAnswers& answers, QWidget* parent = nullptr);

  QGroupBox* GroupBox1() const { return group_; }
  QLabel* Label2() const { return label2_; }
  QLabel* Label1() const { return label1_; }
  QCheckBox* CheckBox1() const { return check_; }
  controls::OKCancelControlSmall* OKCancelControlSmall1() const { return okCancel_; }
  QLabel* Canvas1() const { return canvas_; }
  // The wording of the forced reset, never shown where it stands.
  QLabel* Label3() const { return label3_; }
  QLabel* Label4() const { return label4_; }

  // Swaps in the forced reset's wording.
  void useResetWording();

  void OKAction();
  void CancelAction();

 protected:
  // There is no other way out than the two buttons.
  void reject() override {}

 private:
  ResetAnswers& answers_;
  QLabel* canvas_;
  QGroupBox* group_;
  QLabel* label1_;
  QLabel* label2_;
  QCheckBox* check_;
  controls::OKCancelControlSmall* okCancel_;
  QLabel* label3_;
  QLabel* label4_;
};

// The signature model's folding-gap routines with the reset question shown
// as this window; installed by the program.
class ResetQuestionService : public model::ModelFoldingGapService {
 public:
  bool ShowResetWindow(const QString& title, const QString& explanation) override;
  bool PreservePageNumbers() const override { return answers.PreservePageNumbers; }

  ResetAnswers answers;
};

}  // namespace ui
