/*
 * Asks the user to confirm a reset of the book settings and writes the outcome into a ResetAnswers
 * that belongs to the caller. ResetQuestionService holds that struct as a member and makes a
 * window on the stack for each question, so the answers outlive the window that wrote them. The
 * button handlers fill in both answers and then close the dialog. Escape has no effect, because it
 * ends in the empty reject().
 */
#include "ui/dialogs/ResetWindow.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "base/ErrorReporting.h"
#include "controls/canvas/ResourcePictures.h"
#include "ui/WindowAppearance.h"

namespace ui {

namespace {

const QString& discardText() {
  static const QString text = QStringLiteral(
      "This action may discard all individual pagination settings including page numbers gaps and marks etc.");
  return text;
}

QLabel* textLabel(const QString& text, bool bold, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QFont font = label->font();
  font.setPixelSize(13);
  font.setBold(bold);
  label->setFont(font);
  return label;
}

}  // namespace

ResetWindow::ResetWindow(ResetAnswers& answers, QWidget* parent) : QDialog(parent), answers_(answers) {
  setWindowTitle(QString());
  // setWindowFlags replaces the whole set of flags; with CustomizeWindowHint the title bar shows
  // just what is listed here, so it has no close button.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowModality(Qt::ApplicationModal);
  setFixedSize(456, 255);

  canvas_ = new QLabel(this);
  canvas_->setFixedSize(85, 80);
  canvas_->setAlignment(Qt::AlignCenter);
  const QImage warning = controls::ResourcePictures::picture(QStringLiteral("signature_reset_warning"));
  // The aspect ratio is kept: a picture of 170 by 170 becomes 80 by 80 and sits centred in the
  // label of 85 by 80.
  if (!warning.isNull())
    canvas_->setPixmap(QPixmap::fromImage(warning.scaled(85, 80, Qt::KeepAspectRatio, Qt::SmoothTransformation)));

  group_ = new QGroupBox(this);
  label1_ = textLabel(QStringLiteral("Basic Book Settings are changed."), true, group_);
  label2_ = textLabel(discardText() + QStringLiteral("\n\nPress Reset button to continue with the new Book Settings"),
                      false, group_);
  check_ = new QCheckBox(QStringLiteral("Try to Preserve Current Page Numbers"), group_);
  QFont small = check_->font();
  small.setPixelSize(13);
  check_->setFont(small);
  check_->setChecked(true);
  auto* inGroup = new QVBoxLayout(group_);
  inGroup->setContentsMargins(24, 12, 12, 12);
  inGroup->addWidget(label1_);
  inGroup->addWidget(label2_, 1);
  inGroup->addWidget(check_);

  okCancel_ = new controls::OKCancelControlSmall(this);
  okCancel_->setFixedSize(188, 22);

  // These two labels are in no layout and serve as a store of text, which useResetWording() copies
  // into the labels in the group.
  label3_ = textLabel(QStringLiteral("Do you want to reset current settings?"), true, this);
  label4_ = textLabel(discardText() + QStringLiteral("\n\nPress Reset button to continue with resetting all Book "
                                                     "Settings."),
                      false, this);
  label3_->hide();
  label4_->hide();

  auto* top = new QHBoxLayout;
  top->addWidget(canvas_, 0, Qt::AlignTop);
  top->addWidget(group_, 1);
  auto* foot = new QHBoxLayout;
  foot->addStretch(1);
  foot->addWidget(okCancel_);
  auto* all = new QVBoxLayout(this);
  all->setContentsMargins(11, 14, 20, 20);
  all->addLayout(top, 1);
  all->addLayout(foot);

  ApplyWindowAppearance(this);
  // The struct outlives the window, so the page number answer of the previous question may still
  // be in it and is cleared here.
  answers_.PreservePageNumbers = false;
  okCancel_->SetCaptions(QStringLiteral("Reset"), QStringLiteral("Cancel"), 0);

  connect(okCancel_, &controls::OKCancelControl::OKAction, this, &ResetWindow::OKAction);
  connect(okCancel_, &controls::OKCancelControl::CancelAction, this, &ResetWindow::CancelAction);
}

void ResetWindow::useResetWording() {
  label1_->setText(label3_->text());
  label2_->setText(label4_->text());
}

void ResetWindow::OKAction() {
  try {
    // Both answers are written before accept(), because the caller reads them as soon as exec()
    // returns.
    answers_.ResetConfirmed = true;
    answers_.PreservePageNumbers = check_->isChecked();
    accept();
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Signature Engine-012"));
  }
}

void ResetWindow::CancelAction() {
  try {
    answers_.ResetConfirmed = false;
    answers_.PreservePageNumbers = false;
    // The base version is named because this class's own reject() does nothing.
    QDialog::reject();
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Signature Engine-012"));
  }
}

// Blocks in exec() until a button is pressed, then returns the confirmation. PreservePageNumbers()
// reads the second answer from the same struct afterwards, up to the next question.
bool ResetQuestionService::ShowResetWindow(const QString& title, const QString& explanation) {
  ResetWindow window(answers);
  // The model asks in one of the window's two wordings and passes it on.
  window.Label1()->setText(title);
  window.Label2()->setText(explanation);
  window.exec();
  return answers.ResetConfirmed;
}

}  // namespace ui
