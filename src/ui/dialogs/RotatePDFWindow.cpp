/*
 * Lets the user choose one PDF file and a rotation, then runs the job with its progress shown in
 * the same window. The base class brings the file picker and the run itself; this class adds the
 * rotation list, the buttons and the progress row. PushButton1_Action checks the file and the
 * parameters before it gives startRun the work, an end handler and a progress handler. showRunning
 * switches between the idle and the running look, and runEnded reports the result.
 */
#include "ui/dialogs/RotatePDFWindow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "base/ErrorReporting.h"
#include "base/MessageService.h"
#include "services/FileSelection.h"
#include "services/PdfQueries.h"
#include "ui/SlotGuard.h"
#include "ui/WindowAppearance.h"
#include "ui/dialogs/UtilityRunEnd.h"
#include "utilities/UtilityFiles.h"

namespace ui {

RotatePDFWindow& RotatePDFWindow::instance() { return SingleWindow<RotatePDFWindow>(); }

RotatePDFWindow::RotatePDFWindow(QWidget* parent)
    : OnePdfFileWindow(parent, QStringLiteral("Select a PDF Document to Rotate"),
                       QStringLiteral("Dialog_Select_PDFFile_RotatePDFWindow")) {
  setWindowTitle(QStringLiteral("Rotate PDF"));

  makePicker();

  group_ = new QGroupBox(this);
  auto* groupLayout = new QHBoxLayout(group_);
  groupLayout->setContentsMargins(7, 18, 30, 18);
  auto* label = new QLabel(QStringLiteral("Rotation:"), group_);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label->setMinimumWidth(109);
  rotation_ = new QComboBox(group_);
  rotation_->setObjectName(QStringLiteral("RotateMenuMenu"));
  // The row number goes into RotateParameters as it stands, 0 for right, 1 for left and 2 for 180
  // degrees, so reordering these rows would change which turn is made.
  rotation_->addItems(
      {QStringLiteral("Rotate Right"), QStringLiteral("Rotate Left"), QStringLiteral("Rotate 180") + QChar(0x02DA)});
  rotation_->setMinimumWidth(150);
  groupLayout->addWidget(label);
  groupLayout->addWidget(rotation_);

  status_ = new QLabel(QStringLiteral("File(s)"), this);
  QFont small = status_->font();
  small.setPixelSize(11);
  status_->setFont(small);
  status_->hide();
  bar_ = new QProgressBar(this);
  bar_->setRange(0, 100);
  bar_->setValue(0);
  bar_->setTextVisible(false);
  // The hidden bar keeps its room, so Rotate stays at the bar's right.
  QSizePolicy keepRoom = bar_->sizePolicy();
  keepRoom.setRetainSizeWhenHidden(true);
  bar_->setSizePolicy(keepRoom);
  bar_->hide();

  select_ = new QPushButton(QStringLiteral("Select PDF File to Rotate.."), this);
  select_->setFont(small);
  select_->setAutoDefault(false);
  rotate_ = new QPushButton(QStringLiteral("Rotate"), this);
  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  cancel_->hide();
  // Rotate and Cancel take each other's place in the bottom row; the shared minimum width keeps
  // the row steady when they swap.
  for (QPushButton* b : {rotate_, cancel_}) b->setMinimumWidth(107);

  auto* left = new QVBoxLayout;
  left->addWidget(picker_);
  left->addWidget(select_);
  auto* right = new QVBoxLayout;
  right->addSpacing(7);
  right->addWidget(group_);
  right->addStretch();
  right->addWidget(status_);
  auto* foot = new QHBoxLayout;
  foot->addWidget(bar_, 1);
  foot->addWidget(rotate_);
  foot->addWidget(cancel_);
  right->addLayout(foot);
  layOutColumns(left, right);

  picker_->Event_Open();
  ApplyWindowAppearance(this);
  CentreOnMainScreen(this);

  connect(select_, &QPushButton::clicked, this, [this] { guarded("Rotate Window-001", [this] { SelectPDFFile(); }); });
  connect(rotate_, &QPushButton::clicked, this,
          [this] { guarded("Rotate Window-002", [this] { PushButton1_Action(); }); });
  connect(cancel_, &QPushButton::clicked, this,
          [this] { guarded("Rotate Window-003", [this] { CancelButton_Action(); }); });
}

void RotatePDFWindow::showRunning(bool on) {
  rotate_->setVisible(!on);
  cancel_->setVisible(on);
  status_->setVisible(on);
  bar_->setVisible(on);
  group_->setEnabled(!on);
  select_->setEnabled(!on);
  // Rotate, which the user has just pressed, is hidden by now, so the focus is put on Cancel
  // instead of being left to move by itself.
  if (on) cancel_->setFocus();
}

void RotatePDFWindow::PushButton1_Action() {
  // The method is public and can be called without the button, so hiding Rotate during a run is
  // not enough to prevent a second start.
  if (running()) return;
  if (!sourceIsStillFit()) return;
  // A snapshot of the choices: the lambda below captures it by value, so the worker does not touch
  // the widgets.
  utilities::RotateParameters parameters{PDFFile, rotation_->currentIndex()};
  if (std::optional<utilities::UserMessage> problem = utilities::CheckRotate(parameters)) {
    base::ShowMessageWithExplanation(problem->message, problem->explanation);
    return;
  }
  bar_->setValue(0);
  status_->setText(QStringLiteral("File(s)"));
  startRun([parameters](base::RunControl& control) { return utilities::RotatePDFFile(parameters, control); }, false, 1,
           "Rotate Window-004", [this](const utilities::RunResult& result) { runEnded(result); },
           [this](int value, int maximum, const QString& message) {
             // The maximum is set before the value because QProgressBar ignores a value out of
             // range: step 150 of 300 would be lost against the initial maximum of 100. It is kept
             // at 1 or more, since a range of 0 to 0 turns the bar into a busy indicator.
             bar_->setMaximum(std::max(maximum, 1));
             bar_->setValue(value);
             status_->setText(message);
           });
}

// Gives this window's wordings to the shared end of a run; the %1 in the last one is passed on
// unfilled.
void RotatePDFWindow::runEnded(const utilities::RunResult& result) {
  EndPdfFileRun(result,
                {QStringLiteral("Some pages could not be rotated"), QStringLiteral("The rotating was cancelled"),
                 QStringLiteral("The pages rotated before the cancel were saved in \"%1\".")});
}

}  // namespace ui
