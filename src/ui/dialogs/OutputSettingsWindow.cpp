/*
 * Runs the modal window that confirms an output run, as a thin shell round
 * output::OutputSettingsLogic. The logic's form is the shared state: readForm copies the widgets
 * into it, the logic acts, and showForm copies it back, an order that both OK and the folder
 * button follow. While showForm writes to the widgets, showing_ keeps the check boxes' signals
 * from being taken for the user's choices.
 */
#include "ui/dialogs/OutputSettingsWindow.h"

#include <QLineEdit>

#include "controls/canvas/ResourcePictures.h"
#include "output/OutputState.h"
#include "ui/WindowAppearance.h"

namespace ui {

namespace {
// The label ends at 153 (20 + 133), which leaves ten pixels before the fields at 163.
QLabel* rightLabel(const QString& text, int top, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label->setGeometry(20, top, 133, 22);
  return label;
}
}  // namespace

OutputSettingsWindow::OutputSettingsWindow(output::OutputState& state, QWidget* parent)
    : QDialog(parent), logic_(state) {
  setWindowTitle(QString());
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFixedSize(455, 296);

  group_ = new QGroupBox(this);
  group_->setGeometry(20, 13, 415, 221);
  // The folder row sits over the group box, not inside it.
  folderLabel_ = rightLabel(QStringLiteral("Output Folder:"), 39, this);
  outputButton_ = new controls::CanvasButtonClass(this);
  outputButton_->setGeometry(163, 38, 27, 24);
  outputText_ = new QLabel(QStringLiteral("<No folder Selected>"), this);
  outputText_->setGeometry(196, 39, 231, 22);
  QFont small = outputText_->font();
  small.setPixelSize(11);
  outputText_->setFont(small);

  rightLabel(QStringLiteral("Signatures from:"), 92, this);
  rightLabel(QStringLiteral("To:"), 122, this);
  from_ = new QComboBox(this);
  to_ = new QComboBox(this);
  for (QComboBox* box : {from_, to_}) {
    // Text that is not in the list can be typed. NoInsert keeps Enter from adding it as a row,
    // which would upset the count that showForm() compares.
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
  }
  from_->setObjectName(QStringLiteral("FromComboBox"));
  to_->setObjectName(QStringLiteral("ToComboBox"));
  from_->setGeometry(163, 92, 105, 22);
  to_->setGeometry(163, 122, 105, 22);
  combine_ = new QCheckBox(QStringLiteral("Combine Output PDF files"), this);
  combine_->setGeometry(163, 154, 260, 20);
  showFiles_ = new QCheckBox(QStringLiteral("Open Output PDF Files"), this);
  showFiles_->setGeometry(163, 182, 260, 20);
  okCancel_ = new controls::OKCancelControlSmallLargeOk(this);
  okCancel_->setGeometry(189, 249, 246, 22);

  outputButton_->IconShift_X = 1;
  outputButton_->IconShift_Y = 1;
  outputButton_->CaptionXShift = 4;
  outputButton_->CaptionAlign = 1;
  outputButton_->Icon_Align = 0;
  // Connected ahead of the Event_Open() call, so that an Open raised by that call finds its
  // handler in place.
  connect(outputButton_, &controls::CanvasButtonClass::Open, this, [this] {
    outputButton_->Caption.clear();
    outputButton_->Icon = controls::ResourcePictures::picture(QStringLiteral("WorkFlow_In_Out_Icon_Out"));
  });
  outputButton_->Event_Open();

  ApplyWindowAppearance(this);
  // The form is opened and shown before the handlers below are connected, so this first filling
  // calls none of them.
  logic_.open();
  showForm();

  connect(outputButton_, &controls::CanvasButtonClass::Action, this, [this] {
    // What has been typed so far goes into the form first; otherwise showForm() would put the
    // older text back over it.
    readForm();
    logic_.SelectOutputFolder();
    showForm();
  });
  connect(combine_, &QCheckBox::toggled, this, [this](bool on) {
    if (!showing_) logic_.setCombine(on);
  });
  connect(showFiles_, &QCheckBox::toggled, this, [this](bool on) {
    if (!showing_) logic_.setShowOutputFiles(on);
  });
  connect(okCancel_, &controls::OKCancelControl::OKAction, this, &OutputSettingsWindow::OKAction);
  connect(okCancel_, &controls::OKCancelControl::CancelAction, this, &OutputSettingsWindow::CancelAction);
}

void OutputSettingsWindow::readForm() {
  output::OutputSettingsForm& f = logic_.form;
  f.FromComboBox = from_->currentText();
  f.ToComboBox = to_->currentText();
  f.CombineCheck = combine_->isChecked();
  f.ShowOutputFileCheck = showFiles_->isChecked();
}

void OutputSettingsWindow::showForm() {
  const output::OutputSettingsForm& f = logic_.form;
  showing_ = true;
  // The boxes start empty, so the first form with From items fills both lists; a later call with
  // the same count leaves them alone.
  if (from_->count() != f.FromItems.size()) {
    from_->clear();
    from_->addItems(f.FromItems);
    to_->clear();
    to_->addItems(f.ToItems);
  }
  // Written after the lists, because clear() and addItems() change the edit text too.
  from_->setEditText(f.FromComboBox);
  to_->setEditText(f.ToComboBox);
  combine_->setChecked(f.CombineCheck);
  showFiles_->setChecked(f.ShowOutputFileCheck);
  outputText_->setText(f.OutputStaticText);
  okCancel_->SetCaptions(f.OKCaption, f.CancelCaption, 0);
  okCancel_->setEnabled(f.OKCancelEnabled);
  for (QWidget* w : std::initializer_list<QWidget*>{outputButton_, outputText_, folderLabel_})
    w->setVisible(f.OutputControlsVisible);
  if (f.Focus == QLatin1String("FromComboBox"))
    from_->setFocus();
  else if (f.Focus == QLatin1String("ToComboBox"))
    to_->setFocus();
  showing_ = false;
}

void OutputSettingsWindow::OKAction() {
  readForm();
  // Cleared so that a name left by an earlier press cannot move the focus again; showForm() then
  // follows only what this okAction() sets.
  logic_.form.Focus.clear();
  const bool close = logic_.okAction();
  showForm();
  if (close) accept();
}

void OutputSettingsWindow::CancelAction() {
  logic_.cancelAction();
  // The base class is named outright: this class's own reject() calls CancelAction(), so a plain
  // call would go round in a circle.
  QDialog::reject();
}

// Closing the window by any other way than the bar is its Cancel, and only
// while Cancel can be pressed.
void OutputSettingsWindow::reject() {
  if (okCancel_->CancelButton()->isEnabled()) CancelAction();
}

void QtOutputSettingsDialog::ShowModal(output::OutputState& state) {
  OutputSettingsWindow window(state);
  window.exec();
}

}  // namespace ui
