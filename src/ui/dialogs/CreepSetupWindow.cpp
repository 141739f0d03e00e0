/*
 * Shows the creep settings held by model_ and writes the user's edits back to it as they happen.
 * Signals carry each edit to a setter of the model; showModel and showValue carry the model's
 * state the other way, with showing_ set so that the handlers do not take this filling for an
 * edit. The Close button and Escape both go through PushButton1_Action, which hands the final
 * creep length to the model. OpenCreepSetup runs the window and then has the main window display
 * the job again.
 */
#include "ui/dialogs/CreepSetupWindow.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QVBoxLayout>
#include <cmath>

#include "base/JobWindows.h"
#include "base/MessageService.h"
#include "controls/bound/LengthFieldBindings.h"
#include "services/EditLock.h"
#include "settings/JobChanges.h"
#include "ui/SlotGuard.h"
#include "ui/WidgetNames.h"
#include "ui/WindowAppearance.h"

namespace ui {

namespace {

const char* const kLocation = "Creep W Engine-001";

// The helpers make widgets without a parent. Each gets its owner when its layout belongs to a
// group box or the window, so a widget made here must also be placed in a layout.
QLabel* rightLabel(const char* name, const QString& text) {
  auto* l = named(name, new QLabel(text));
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return l;
}

QComboBox* rows(const char* name, const QStringList& items) {
  auto* c = named(name, new QComboBox);
  c->addItems(items);
  return c;
}

// Accepts free text; the rounding to a whole number happens only when a handler reads the field.
QLineEdit* wholeNumber(const char* name) {
  auto* f = named(name, new QLineEdit);
  f->setFixedWidth(70);
  return f;
}

}  // namespace

CreepSetupWindow::CreepSetupWindow(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("CreepSetupWindow"));
  setWindowTitle(QString());
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(true);

  creep_ = named("CreepCheckBox", new QCheckBox(QStringLiteral("Creep (Shingling)")));
  upper_ = named("GroupBox2", new QGroupBox);
  auto* u = new QGridLayout(upper_);
  u->setContentsMargins(16, 14, 16, 14);
  startPage_ = wholeNumber("RealCreepPagenumberField");
  // The model is given the index, not the number shown: choosing "3" passes 2.
  sections_ = rows("SectionCountPopupmenu",
                   {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
  help_ = named("BevelButton2", new QPushButton(QStringLiteral("Help..")));
  // The small button of the platform beside the pop-up.
  QFont small = help_->font();
  small.setPointSizeF(small.pointSizeF() * 0.85);
  help_->setFont(small);
  u->addWidget(rightLabel("StaticText1", QStringLiteral("This Layout starts with Page")), 0, 0);
  u->addWidget(startPage_, 0, 1);
  u->addWidget(named("StaticText2", new QLabel(QStringLiteral("of the Book"))), 0, 2, 1, 2);
  u->addWidget(rightLabel("StaticText11", QStringLiteral("Sections in a Signature Set:")), 1, 0);
  u->addWidget(sections_, 1, 1);
  u->addWidget(help_, 1, 2);
  u->setColumnStretch(3, 1);

  lower_ = named("GroupBox1", new QGroupBox);
  auto* g = new QGridLayout(lower_);
  g->setContentsMargins(16, 14, 16, 14);
  // Enabled with its group: the user picks Shrink or Move whenever creep is on.
  method_ = rows("CreepMethodPopupmenu", {QStringLiteral("Shrink"), QStringLiteral("Move")});
  weight_ = wholeNumber("CreepGSMEditfield");
  paperType_ = rows("CreepPaperTypePopupmenu",
                    {QStringLiteral("Art Gloss"), QStringLiteral("Art Matt"), QStringLiteral("Offset")});
  value_ = named("CreepSingleValueEditfield", new QLineEdit);
  value_->setFixedWidth(110);
  // Disabled only until showModel runs, which then follows the model's singleValueEnabled.
  value_->setEnabled(false);
  valueField_ = new controls::SignatureCreepSizeFieldClass(value_);
  custom_ = named("CustomCreepCheck", new QCheckBox(QStringLiteral("Custom")));
  g->addWidget(rightLabel("StaticText312", QStringLiteral("Creep Method:")), 0, 0);
  g->addWidget(method_, 0, 1, 1, 2);
  g->addWidget(rightLabel("StaticText3", QStringLiteral("Paper Weight:")), 1, 0);
  g->addWidget(weight_, 1, 1);
  g->addWidget(named("StaticText21", new QLabel(QStringLiteral("GSM"))), 1, 2);
  g->addWidget(rightLabel("StaticText31", QStringLiteral("Paper Type:")), 2, 0);
  g->addWidget(paperType_, 2, 1, 1, 2);
  g->addWidget(rightLabel("StaticText311", QStringLiteral("Single Creep Value:")), 3, 0);
  g->addWidget(value_, 3, 1, 1, 2);
  g->addWidget(custom_, 3, 3);
  g->setColumnStretch(4, 1);

  exaggerated_ =
      named("ExaggeratedCreepPreviewCheck", new QCheckBox(QStringLiteral("Exaggerated Creep Preview (Display Only)")));
  close_ = named("PushButton1", new QPushButton(QStringLiteral("Close")));
  // As the default button it is also pressed by Enter in one of the text fields.
  close_->setDefault(true);

  auto* top = new QHBoxLayout;
  top->addStretch(1);
  top->addWidget(creep_);
  auto* foot = new QHBoxLayout;
  foot->addWidget(exaggerated_);
  foot->addStretch(1);
  foot->addWidget(close_);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(20, 14, 20, 16);
  outer->addLayout(top);
  outer->addWidget(upper_);
  outer->addWidget(lower_);
  outer->addStretch(1);
  outer->addLayout(foot);

  // The fields take the whole number nearest to what was typed; a text
  // without a leading number counts as 0.
  auto wholeOf = [](const QLineEdit* f) { return int(std::lround(f->text().trimmed().toDouble())); };
  // Only the model call depends on showing_. The groups follow the box in both cases, whether the
  // user or showModel changed it.
  connect(creep_, &QCheckBox::toggled, this, [this](bool on) {
    guarded(kLocation, [&] {
      if (!showing_) model_.setCreepOn(on);
      upper_->setEnabled(on);
      lower_->setEnabled(on);
      exaggerated_->setEnabled(on);
    });
  });
  // Switching Custom can change which controls are enabled as well as the value, so the whole
  // window is filled again, not just the value field.
  connect(custom_, &QCheckBox::toggled, this, [this](bool on) {
    guarded(kLocation, [&] {
      if (showing_) return;
      model_.setCustom(on);
      showModel();
    });
  });
  connect(exaggerated_, &QCheckBox::toggled, this, [this](bool on) {
    guarded(kLocation, [&] {
      if (!showing_) model_.setExaggeratedPreview(on);
    });
  });
  connect(sections_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) {
    guarded(kLocation, [&] {
      if (!showing_) model_.setSectionIndex(i);
    });
  });
  // The index goes to the model as it is, 0 for Shrink and 1 for Move, so the entries must keep
  // their order. The same holds for the paper types, 0 to 2.
  connect(method_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) {
    guarded(kLocation, [&] {
      if (showing_) return;
      model_.setCreepMethod(i);
      showValue();
    });
  });
  connect(paperType_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) {
    guarded(kLocation, [&] {
      if (showing_) return;
      model_.setPaperType(i);
      showValue();
    });
  });
  // Runs on every keystroke: typing 150 passes 1, 15 and 150 in turn, and the creep value is shown
  // anew each time. Clearing the field passes 0.
  connect(weight_, &QLineEdit::textChanged, this, [this, wholeOf] {
    guarded(kLocation, [&] {
      if (showing_) return;
      model_.setPaperWeight(wholeOf(weight_));
      showValue();
    });
  });
  connect(startPage_, &QLineEdit::textChanged, this, [this, wholeOf] {
    guarded(kLocation, [&] {
      if (!showing_) model_.setStartPage(wholeOf(startPage_));
    });
  });
  // Reads the length through valueField_ instead of parsing the text, so the model gets the base
  // value and not a number in whatever form the field displays.
  connect(value_, &QLineEdit::textChanged, this, [this] {
    guarded(kLocation, [&] {
      if (!showing_) model_.setSingleCreepValue(valueField_->GetBaseValue());
    });
  });
  connect(help_, &QPushButton::clicked, this, [this] { guarded(kLocation, [this] { BevelButton2_Action(); }); });
  connect(close_, &QPushButton::clicked, this, [this] { guarded(kLocation, [this] { PushButton1_Action(); }); });

  valueField_->Event_Open();
  // The model has to be open before showModel reads it. The signals are already connected at this
  // point, which is why filling the controls needs showing_.
  model_.open();
  showModel();
  ApplyWindowAppearance(this);
  ResizeToFit(this, 486, 365);
}

void CreepSetupWindow::showValue() {
  // The field is bound to the book settings and writes what it is given: the
  // value shown is the model's, no change of the job by itself.
  const settings::QuietJobChanges shownOnly;
  // The earlier state is put back at the end instead of plain false, so a caller that has already
  // set showing_ keeps its protection.
  const bool was = showing_;
  showing_ = true;
  // An equal length is not written again, which leaves the field's text and the setting behind it
  // untouched.
  if (valueField_->GetBaseValue() != model_.singleCreepValue()) valueField_->SetBaseValue(model_.singleCreepValue());
  showing_ = was;
}

void CreepSetupWindow::showModel() {
  showing_ = true;
  // A change here fires the toggled handler, which enables the groups by the box alone; the lines
  // below then apply the model's own answer. They are also needed when the box does not change,
  // since no signal is sent then.
  creep_->setChecked(model_.creepOn());
  upper_->setEnabled(model_.groupsEnabled());
  lower_->setEnabled(model_.groupsEnabled());
  exaggerated_->setEnabled(model_.groupsEnabled());
  startPage_->setText(QString::number(model_.startPage()));
  startPage_->setEnabled(model_.startPageEnabled());
  sections_->setCurrentIndex(model_.sectionIndex());
  method_->setCurrentIndex(model_.creepMethod());
  weight_->setText(QString::number(model_.paperWeight()));
  paperType_->setCurrentIndex(model_.paperType());
  custom_->setChecked(model_.custom());
  exaggerated_->setChecked(model_.exaggeratedPreview());
  value_->setEnabled(model_.singleValueEnabled());
  weight_->setEnabled(model_.paperControlsEnabled());
  paperType_->setEnabled(model_.paperControlsEnabled());
  // showValue sets the flag again for its own write, so it can be cleared here. The value comes
  // last, after the method, weight and paper type are in place.
  showing_ = false;
  showValue();
}

void CreepSetupWindow::BevelButton2_Action() {
  base::ShowMessageWithExplanation(QStringLiteral("Select the number of separate folding sections in a Signature set"),
                                   QStringLiteral("This only applies on cut & fold layouts"));
}

void CreepSetupWindow::PushButton1_Action() {
  if (closing_) return;
  // The field's length as typed or computed, not its shown digits read back:
  // closing without an edit leaves the stored value as it was.
  model_.close(valueField_->GetBaseValue());
  // Set before accept so that a reject arriving from now on goes straight to QDialog and
  // model_.close is not called a second time.
  closing_ = true;
  accept();
}

// Escape arrives here. On the first call it acts like the Close button, so the window ends as
// accepted and the edits stay.
void CreepSetupWindow::reject() {
  if (closing_)
    QDialog::reject();
  else
    PushButton1_Action();
}

// The title bar's close button comes this way. QDialog::closeEvent calls reject on a visible
// dialog, and with closing_ already set that ends it directly, without model_.close.
void CreepSetupWindow::closeEvent(QCloseEvent* event) {
  closing_ = true;
  QDialog::closeEvent(event);
}

bool OpenCreepSetup(QWidget* parent) {
  // When the lock check returns true, no window is made and the job is not displayed again.
  if (services::CheckForfilelock(true)) return false;
  CreepSetupWindow window(parent);
  window.exec();
  // Done whichever way the window was closed, because edits reach the model while it is open. The
  // result true means that the window was shown, not that something changed.
  base::JobWindows::MainWindow().DisplayJob(true);
  return true;
}

}  // namespace ui
