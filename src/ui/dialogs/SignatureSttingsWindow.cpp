/*
 * Runs the Imposition Setup dialog: three tabs of bound controls, plus a hidden panel whose
 * controls obey the same rules. Data moves in a circle: pull() copies the controls into model_,
 * the model functions work there, and push() or pushSizes() show the results. Control events
 * arrive through bindEvents(), which runs the rules and stores the controls in the book settings.
 * The rules stay off until Event_Open() sets model_.WindowOpened, and stop once finish() sets
 * closed_. OpenSignaturesettings() runs the dialog modally around a backup that Cancel restores,
 * while showFromPreview() shows it without waiting and with a backup of its own.
 */
#include "ui/dialogs/SignatureSttingsWindow.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

#include "base/JobWindows.h"
#include "base/MessageService.h"
#include "controls/bound/CheckBoxBindings.h"
#include "controls/bound/LengthFieldBindings.h"
#include "controls/bound/PopupBindings.h"
#include "controls/bound/TextFieldBindings.h"
#include "controls/canvas/ResourcePictures.h"
#include "model/ControlBehaviour.h"
#include "model/PageSizeFromLink.h"
#include "model/PaperFields.h"
#include "model/SignatureModel.h"
#include "output/ExportSignatures.h"
#include "settings/Store.h"
#include "ui/SignatureControls.h"
#include "ui/SlotGuard.h"
#include "ui/WidgetNames.h"
#include "ui/WindowAppearance.h"
#include "ui/dialogs/BookWindowTooltips.h"
#include "ui/dialogs/CreepSetupWindow.h"
#include "ui/dialogs/PaperWindow.h"

namespace ui {

// A QPointer turns null if the window is destroyed along with its parent, so the next instance()
// call makes a new one instead of returning a dangling pointer.
QPointer<SignatureSttingsWindow> SignatureSttingsWindow::instance_;

namespace {

using controls::Binding;
using K = controls::BindingKind;
using settings::Value;

// The place name that the handlers hand to guarded(); the link button passes one of its own.
const char* const kLocation = "Signature Engine-015";

QLineEdit* sizeField(const char* name, QWidget* parent) {
  QLineEdit* f = signatureSizeField(name, parent);
  f->setFixedWidth(110);
  return f;
}

QLineEdit* doubleField(const char* name, QWidget* parent) {
  auto* f = named(name, new QLineEdit(parent));
  f->setFixedWidth(110);
  // The pointer is not kept: code that needs the binding later gets it from the field through
  // Binding::of().
  new controls::SignatureDoubleFieldClass(f);
  return f;
}

// Row number and repeat count agree: row 0 reads "None" and row 3 reads "3", so the index can be
// used as the number.
QStringList repeatItems() {
  QStringList items{QStringLiteral("None")};
  for (int i = 1; i <= 12; ++i) items << QString::number(i);
  return items;
}

const char* const kCreepTip =
    "Saddle stitched books with more pages require creeping to get the pages are aligned on the outer edge after "
    "cutting. Quirebind will calculate the value automatically when you enter the correct paper GSM in the creep "
    "setup window.\n";

// The tooltips by control, word for word; the hidden controls' say what
// their keys mean.
const ControlTooltips kTooltips = {
    {"PageOrderPopupMenu",
     "Use Right to Left if your books reads from right to left. (ex. Arabic Books) Otherwise use Left to Right. "
     "Symbolic Page Numbers will remain same on all reading orders. Use only Right to Left option when the First "
     "page of the PDF is the first page of a Right to Left reading Book"},
    {"PaperTurningPopupMenu",
     "Set the style of front & back printing with one or two signature sets.\nThis describes how you turn the paper "
     "for backSide printing after completing the front side printing."},
    {"PlateOffsetFieldPopup",
     "Reposition Signature on the PDF\nThis function is useful to register front & back printing on a duplex "
     "digital printer"},
    {"BindingDefaultGapField",
     "Enter the Binding/Routing Margin here. Use 0 for normal Saddle stitch jobs otherwise use the required routing "
     "margin. Included Perfect Binding templates use 6mm as routing margin. Check your technical person for exact "
     "values."},
    {"CreepCheckBox", kCreepTip},
    {"CreepBevelButton", kCreepTip},
    {"FoldingSettingsPopupMenu",
     "Control the Folding Gaps.\n'Auto Distribute to Print Run Paper Size' Option is useful to keep all the folded "
     "pages in same size by distributing the folding gaps evenly on the specified paper size. This will ensure easy "
     "folding & Binding."},
    {"FoldingGripperCheckBox",
     "Binding lap is the difference between the Low & High folio Widths required for an automatic saddle stitching "
     "machine."},
    {"FoldingGripperGapField",
     "Binding lap is the difference between the Low & High folio Widths required for an automatic saddle stitching "
     "machine."},
    {"OutputMethodPopup",
     "Here you sets your outputting device. \u2039Digital Print/ Imagesetter\u203a for Digital printing or making "
     "films using Imagesetter and \u2039CTP (Computer to Plate)\u203a making Plates using CTP. With CTP option you "
     "can select the CTP machine or create New Machine if you couldn't find one in the preset list. Computer to "
     "Film have only one setting, Margin. This is the space after the trim area."},
    {"PlatePerfectingCenterField", "Plate Perfecting Center Value"},
    {"GripperTypePopup",
     "If you selected CTP then you need to setup some values to create Drop folder drop-able PDF. For CTP option you "
     "need to check with the service person of your printing machines. In normal cases you can achieve the required "
     "space from the bottom edge of the plate by entering the required space in Paper Gripper & Plate leading Edge "
     "fields."},
    {"SignaturePerFormPopup",
     "Select the number of signatures required to complete a print form. Front & Back jobs require Two sets to "
     "complete the form."},
    {"PagerepeatVerticalPopup",
     "Useful for creating small books which are difficult to bind normally because of the small size. With this "
     "option, Quirebind will create multiple spreads on single spine automatically. After binding cut them to get "
     "separate books."},
    {"LinksPerFormField",
     "Enter the number of PDF pages to complete a Master Form. Auto Imposition does not require this option. For "
     "manual jobs please enter only the required pages exactly. If you planning for ups consider only the required "
     "number of source PDF pages for the master form."},
};

// A tab whose controls sit in one frame without caption, on a grid whose
// last column takes the spare width.
QWidget* framedTab(const char* groupName, int spareColumn, QGroupBox*& group, QGridLayout*& grid) {
  // The page is made without a parent and belongs to the tab widget once addTab() has taken it.
  // The group and its grid go back through the reference parameters for the caller to fill.
  auto* page = new QWidget;
  group = named(groupName, new QGroupBox(page));
  grid = new QGridLayout(group);
  grid->setContentsMargins(20, 16, 20, 16);
  grid->setHorizontalSpacing(10);
  grid->setColumnStretch(spareColumn, 1);
  auto* v = new QVBoxLayout(page);
  v->setContentsMargins(10, 10, 10, 10);
  v->addWidget(group);
  return page;
}

// Null when there is no store or the store holds no signature settings, so callers have to test
// the result.
settings::Dictionary* bookSettings() {
  settings::Store* store = settings::Store::currentOrNull();
  return store && store->SignatureSettings ? store->SignatureSettings.get() : nullptr;
}

}  // namespace

// The parent counts when the window is made; while one exists, later calls return it whatever
// parent they pass. current() returns the same pointer without making a window, so it can be null.
SignatureSttingsWindow* SignatureSttingsWindow::instance(QWidget* parent) {
  if (!instance_) instance_ = new SignatureSttingsWindow(parent);
  return instance_;
}

SignatureSttingsWindow* SignatureSttingsWindow::current() { return instance_; }

SignatureSttingsWindow::SignatureSttingsWindow(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("SignatureSttingsWindow"));
  setWindowTitle(QStringLiteral("Imposition Setup"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(true);

  buildHidden();
  tabs_ = named("TabPanel1", new QTabWidget(this));
  tabs_->addTab(buildPageTab(), QStringLiteral("Page"));
  tabs_->addTab(buildPaperTab(), QStringLiteral("Paper"));
  tabs_->addTab(buildOptionsTab(), QStringLiteral("Options"));
  okCancel_ = named("OKCancelControlSmall1", new controls::OKCancelControlSmall(this));
  LayOutTabsAndButtons(this, tabs_, nullptr, okCancel_);

  SetControlTooltips(*this, SharedBookTooltips());
  SetControlTooltips(*this, kTooltips);

  // The controls are looked up by object name, so all tabs and the hidden panel have to exist by
  // now. The paper popups get their callbacks before their Event_Open() runs below.
  bindEvents();
  preparePaperPopups();
  // Change signals raised while the controls are being filled reach the handlers connected above,
  // but the rules and the storing return at once because model_.WindowOpened is not set yet.
  controls::Binding::openAll(this);
  pageSizes_->Event_Open();
  paperSizes_->Event_Open();
  for (controls::CanvasIconClass* rotate : {rotatePage_, rotatePaper_}) rotate->Event_Open();
  // The tab shown when the window last closed, on this machine.
  tabs_->setCurrentIndex(
      std::clamp(settings::GetLocalSetting(QStringLiteral("SignatureSttingsTabPanel")).toInt(), 0, 2));
  ApplyWindowAppearance(this);
  ResizeToFit(this, 661, 391);
  // Comes last because it reads the filled controls into model_ and then switches the rules on.
  Event_Open();
}

void SignatureSttingsWindow::buildHidden() {
  // Never shown: the layout keys of the pagination window, ruled and written
  // back with the others.
  hidden_ = named("PagePanel1", new QWidget(this));
  hidden_->hide();
  hidden_->setEnabled(false);
  // This popup is a plain combo box without a binding. The loops over the bindings therefore miss
  // it, and pull(), push() and bindEvents() each deal with it separately.
  auto* folding = named("FoldingSettingsPopupMenu", new QComboBox(hidden_));
  folding->addItems({QStringLiteral("Default / Current Values"),
                     QStringLiteral("Auto Distribute to Print Run Paper Size"),
                     QStringLiteral("Apply New Values to all Folding Gaps")});
  signatureCheck("FoldingGripperCheckBox", QString(), hidden_);
  sizeField("GripperFieldOriginal", hidden_);
  sizeField("LeadingEdgeFieldOriginal", hidden_);
  signatureIntegerField("VersionInfoField", hidden_);
  sizeField("MediaHeightFieldMax", hidden_);
  sizeField("MediaWidthFieldMax", hidden_);
  sizeField("FoldingGripperGapField", hidden_);
  reset_ = named("PushButton1", new QPushButton(QStringLiteral("Reset.."), hidden_));
  signaturePopup("OutputMethodPopup",
                 {QStringLiteral("Digital Print / Film Output"), QStringLiteral("CTP Output (Computer to Plate)")},
                 hidden_);
  auto* machine = named("MachinePopup", new QComboBox(hidden_));
  new controls::SignatureMachinePopupClass(machine);
  sizeField("SignatureHeightField", hidden_);
  sizeField("SignatureWidthField", hidden_);
  sizeField("PlatePerfectingCenterField", hidden_)->setReadOnly(true);
  signaturePopup("GripperTypePopup", {QStringLiteral("On Gripper Side"), QStringLiteral("On Paper Center")}, hidden_);
  signaturePopup("GripperAllowPopup",
                 {QStringLiteral("Default"), QStringLiteral("Trim Marks to Gripper Margin"),
                  QStringLiteral("Trim Marks to Bottom Paper Edge")},
                 hidden_);
  signaturePopup("ImposingStylePopup", {QStringLiteral("Automatic Imposition"), QStringLiteral("Manual Imposition")},
                 hidden_);
  signatureCheck("SingleCutCheck", QStringLiteral("Single Cut"), hidden_);
  signaturePopup("JobTypePopup", {QStringLiteral("Books"), QStringLiteral("Brochures"), QStringLiteral("Cut && Stack")},
                 hidden_);
  signaturePopup("SignaturePerFormPopup", {QStringLiteral("1 Side"), QStringLiteral("2 Sides (Front && Back)")},
                 hidden_);
  signaturePopup("PagerepeatVerticalPopup", repeatItems(), hidden_);
  signaturePopup("PagerepeatHorizontalPopup", repeatItems(), hidden_);
  signaturePopup("BindingAxisPopupMenu", {QStringLiteral("Vertical"), QStringLiteral("Horizontal")}, hidden_);
  signatureIntegerField("VerticalRepeatField", hidden_);
  signatureIntegerField("HorizontalRepeatField", hidden_);
  sizeField("VerticalFoldingGapField", hidden_);
  sizeField("HorizontalFoldingGapField", hidden_);
  signatureIntegerField("LinksPerFormField", hidden_);
  sizeField("LeadingEdgeField", hidden_);
}

QWidget* SignatureSttingsWindow::buildPageTab() {
  QGroupBox* group;
  QGridLayout* g;
  QWidget* page = framedTab("GroupBox1", 4, group, g);

  pageSizes_ = named("PaperSizePopupMenu1", new controls::PaperSizePopupMenu(group));
  pageSizes_->setMinimumWidth(220);
  fromLink_ = named("BevelButton1", new QPushButton(QStringLiteral("Set From PDF Link "), group));
  g->addWidget(captionLabel("StaticText19", QStringLiteral("Single Page Trim Size:"), group), 0, 0);
  g->addWidget(pageSizes_, 0, 1, 1, 2);
  g->addWidget(fromLink_, 0, 3);

  g->addWidget(captionLabel("StaticText1", QStringLiteral("Width:"), group), 1, 0);
  g->addWidget(sizeField("PageCropWidthField", group), 1, 1);
  g->addWidget(captionLabel("StaticText2", QStringLiteral("Height:"), group), 2, 0);
  g->addWidget(sizeField("PageCropHeightField", group), 2, 1);
  // Spans the width and height rows, because a press acts on both fields at once.
  rotatePage_ = named("Rotationbutton", new controls::CanvasIconClass(group));
  rotatePage_->setFixedSize(24, 24);
  rotatePage_->setToolTip(QString());
  g->addWidget(rotatePage_, 1, 2, 2, 1, Qt::AlignLeft | Qt::AlignVCenter);

  g->addWidget(captionLabel("StaticText3", QStringLiteral("Bleed:"), group), 3, 0);
  g->addWidget(sizeField("PageBleedField", group), 3, 1);
  g->addWidget(captionLabel("StaticText4", QStringLiteral("Horizontal Scale:"), group), 4, 0);
  g->addWidget(doubleField("PageScaleHorizontalField", group), 4, 1);
  g->addWidget(named("StaticText39", new QLabel(QStringLiteral("%"), group)), 4, 2);
  g->addWidget(captionLabel("StaticText23", QStringLiteral("Vertical Scale:"), group), 5, 0);
  g->addWidget(doubleField("PageScaleVerticalField", group), 5, 1);
  g->addWidget(named("StaticText40", new QLabel(QStringLiteral("%"), group)), 5, 2);
  g->addWidget(captionLabel("StaticText32", QStringLiteral("Reading Order:"), group), 6, 0);
  g->addWidget(signaturePopup("PageOrderPopupMenu",
                              {QStringLiteral("Left to Right"), QStringLiteral("Right to Left (Arabic)")}, group),
               6, 1, 1, 2);
  g->setRowStretch(7, 1);
  return page;
}

QWidget* SignatureSttingsWindow::buildPaperTab() {
  QGroupBox* group;
  QGridLayout* g;
  QWidget* page = framedTab("GroupBox2", 5, group, g);

  paperSizes_ = named("PaperSizePopupMenu2", new controls::PaperSizePopupMenu(group));
  paperSizes_->setMinimumWidth(220);
  g->addWidget(captionLabel("StaticText351", QStringLiteral("Printing Paper Size:"), group), 0, 0);
  g->addWidget(paperSizes_, 0, 1, 1, 3);
  g->addWidget(captionLabel("StaticText35", QStringLiteral("Width:"), group), 1, 0);
  g->addWidget(sizeField("MediaWidthField", group), 1, 1);
  g->addWidget(captionLabel("StaticText36", QStringLiteral("Height:"), group), 2, 0);
  g->addWidget(sizeField("MediaHeightField", group), 2, 1);
  rotatePaper_ = named("Rotationbutton1", new controls::CanvasIconClass(group));
  rotatePaper_->setFixedSize(24, 24);
  g->addWidget(rotatePaper_, 1, 2, 2, 1, Qt::AlignLeft | Qt::AlignVCenter);

  g->addWidget(signatureCheck("TrimOutputPDFCheck", QStringLiteral("Use Slug Area Margin for Output PDF Size"), group),
               3, 1, 1, 4);
  g->addWidget(captionLabel("GripperStaticText2", QStringLiteral("Slug Area Margin:"), group), 4, 0);
  QLineEdit* gripper = sizeField("GripperField", group);
  // Starts disabled, as do the two shift fields below; showControlBehaviour() enables a control
  // when the state it gets from the model says so.
  gripper->setEnabled(false);
  g->addWidget(gripper, 4, 1);
  g->addWidget(captionLabel("GripperStaticText21", QStringLiteral("Paper Turning Method:"), group), 5, 0);
  g->addWidget(
      signaturePopup("PaperTurningPopupMenu",
                     {QStringLiteral("Work && Turn (Left-Right)"), QStringLiteral("Work && Tumble (Up-Down)")}, group),
      5, 1, 1, 3);
  g->addWidget(captionLabel("GripperStaticText2112", QStringLiteral("Duplex Alignment:"), group), 6, 0);
  g->addWidget(
      signaturePopup("PlateOffsetFieldPopup",
                     {QStringLiteral("None"), QStringLiteral("Move Both Sides"), QStringLiteral("Move Front Side Only"),
                      QStringLiteral("Move Back Side Only"), QStringLiteral("Move Both Sides Opposite")},
                     group),
      6, 1, 1, 3);
  g->addWidget(captionLabel("GripperStaticText211", QStringLiteral("Shift X:"), group), 7, 0);
  QLineEdit* shiftX = sizeField("PlateOffsetXField", group);
  shiftX->setEnabled(false);
  g->addWidget(shiftX, 7, 1);
  g->addWidget(captionLabel("GripperStaticText2111", QStringLiteral("Shift Y:"), group), 7, 2, 1, 2);
  QLineEdit* shiftY = sizeField("PlateOffsetYField", group);
  shiftY->setEnabled(false);
  g->addWidget(shiftY, 7, 4);
  g->setRowStretch(8, 1);
  return page;
}

QWidget* SignatureSttingsWindow::buildOptionsTab() {
  QGroupBox* group;
  QGridLayout* g;
  QWidget* page = framedTab("GroupBox5", 3, group, g);

  g->addWidget(captionLabel("StaticText21", QStringLiteral("Binding Method:"), group), 0, 0);
  g->addWidget(signaturePopup("BindingMethodPopup",
                              {QStringLiteral("Saddle Stitch / Stapling"), QStringLiteral("Perfect Binding")}, group),
               0, 1, 1, 2);
  g->addWidget(captionLabel("StaticText28", QStringLiteral("Binding / Routing Margin:"), group), 1, 0);
  g->addWidget(sizeField("BindingDefaultGapField", group), 1, 1);
  g->addWidget(captionLabel("StaticText25", QStringLiteral("Creep / Shingling:"), group), 2, 0);
  g->addWidget(signatureCheck("CreepCheckBox", QStringLiteral("Enable Creep / Shingling"), group), 2, 1);
  creepSetup_ = named("CreepBevelButton", new QPushButton(QStringLiteral("Creep Setup.."), group));
  creepSetup_->setEnabled(false);
  g->addWidget(creepSetup_, 2, 2);
  g->setRowStretch(3, 1);
  return page;
}

// These look through the whole window, hidden panel included, and return null when no control of
// that type has the name. The object names given in the build functions are therefore binding: a
// name changed there breaks the lookups at run time, not at compile time.
QLineEdit* SignatureSttingsWindow::field(const char* name) const { return findChild<QLineEdit*>(QLatin1String(name)); }
QComboBox* SignatureSttingsWindow::popup(const char* name) const { return findChild<QComboBox*>(QLatin1String(name)); }
QCheckBox* SignatureSttingsWindow::check(const char* name) const { return findChild<QCheckBox*>(QLatin1String(name)); }

void SignatureSttingsWindow::bindEvents() {
  auto on = [this](const char* name, auto signal, auto handler) {
    QWidget* w = findChild<QWidget*>(QLatin1String(name));
    // FunctionPointer takes from the signal's type the class that declares it, and the cast checks
    // that the control's binding is of that class. A name with no matching binding is passed over
    // without a message, so a misspelt one simply gets no handler.
    auto* b = qobject_cast<typename QtPrivate::FunctionPointer<decltype(signal)>::Object*>(Binding::of(w));
    if (!b) return;
    connect(b, signal, this, [this, name, handler] {
      // Both flags are read when the signal arrives, not when it is connected: closed_ shuts out
      // events raised while the window closes, and pushing_ those that push() causes itself.
      guarded(kLocation, [&] {
        if (!closed_ && !pushing_) handler(QString::fromLatin1(name));
      });
    });
  };
  auto ruleAOnly = [this](const QString& n) { ruleA(n); };
  auto ruleAThenUpdate = [this](const QString& n) {
    ruleA(n);
    UpdateControltoDictionary();
  };
  // pull() takes a check box into model_ just when the book settings hold its key, so these boxes
  // are stored before the rule reads them.
  auto updateThenRuleA = [this](const QString& n) {
    UpdateControltoDictionary();
    ruleA(n);
  };
  using Popup = controls::PopupBinding;
  using Check = controls::CheckBinding;
  using Length = controls::LengthFieldBinding;
  using Integer = controls::IntegerFieldBinding;

  // Connected directly to the combo box for want of a binding. closed_ needs no test here, as
  // SetControlBehaviour() makes it.
  connect(popup("FoldingSettingsPopupMenu"), qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
    guarded(kLocation, [this] {
      if (!pushing_) ruleA(QStringLiteral("FoldingSettingsPopupMenu"));
    });
  });
  for (const char* name : {"SignaturePerFormPopup", "PagerepeatVerticalPopup", "PagerepeatHorizontalPopup",
                           "BindingAxisPopupMenu", "PaperTurningPopupMenu"})
    on(name, &Popup::Change, ruleAOnly);
  for (const char* name : {"SingleCutCheck", "TrimOutputPDFCheck"}) on(name, &Check::Change, ruleAOnly);
  for (const char* name : {"VerticalRepeatField", "HorizontalRepeatField"}) on(name, &Integer::TextChange, ruleAOnly);
  for (const char* name :
       {"GripperAllowPopup", "JobTypePopup", "PageOrderPopupMenu", "BindingMethodPopup", "PlateOffsetFieldPopup"})
    on(name, &Popup::Change, ruleAThenUpdate);
  for (const char* name : {"FoldingGripperCheckBox", "CreepCheckBox"}) on(name, &Check::Change, updateThenRuleA);
  on("OutputMethodPopup", &Popup::Change, [this](const QString& n) {
    if (!model_.WindowOpened) return;
    ruleA(n);
    UpdateControltoDictionary();
  });
  on("ImposingStylePopup", &Popup::Change, [this](const QString& n) {
    ruleA(n);
    UpdateControltoDictionary();
    // Row 0 is automatic imposition and -1 means no selection; neither touches the links field.
    if (!model_.WindowOpened || popup("ImposingStylePopup")->currentIndex() <= 0) return;
    // A manual layout needs as many links per form as it has cells.
    auto* cols = static_cast<controls::SignatureIntegerFieldClass*>(Binding::of(field("HorizontalRepeatField")));
    auto* rows = static_cast<controls::SignatureIntegerFieldClass*>(Binding::of(field("VerticalRepeatField")));
    auto* links = static_cast<controls::SignatureIntegerFieldClass*>(Binding::of(field("LinksPerFormField")));
    // With 4 repeats across and 2 down the field becomes 8, replacing whatever was entered before.
    links->SetBaseValue(cols->GetBaseValue() * rows->GetBaseValue());
  });
  on("GripperTypePopup", &Popup::Change, [this](const QString& n) {
    if (!model_.WindowOpened) return;
    // The check comes first because it can correct the paper size fields; the rule then pulls the
    // corrected values.
    CheckValuesareOK();
    ruleA(n);
  });
  // Sizes are checked when the field loses the focus and not at each keystroke, so a number that
  // is half typed is not corrected under the user's hands.
  for (const char* name : {"MediaHeightFieldMax", "MediaWidthFieldMax", "SignatureHeightField", "SignatureWidthField",
                           "LeadingEdgeField", "GripperField"})
    on(name, &Length::LostFocus, [this](const QString&) { ruleB(); });
  for (const char* name : {"MediaHeightField", "MediaWidthField"})
    on(name, &Length::LostFocus, [this](const QString& n) {
      // The check can rewrite the paper size, so the popup compares its list with the fields
      // afterwards. While a check is already running the whole handler is skipped.
      if (model_.ValueChecking) return;
      CheckValuesareOK();
      paperSizes_->CheckSizesAvailable();
      SetControlBehaviour(n);
    });
  for (const char* name : {"PageCropHeightField", "PageCropWidthField"})
    on(name, &Length::LostFocus, [this](const QString&) {
      if (model_.WindowOpened && !model_.ValueChecking) pageSizes_->CheckSizesAvailable();
    });

  connect(rotatePage_, &controls::CanvasIconClass::Action, this,
          [this] { guarded(kLocation, [this] { Rotationbutton_Action(); }); });
  connect(rotatePaper_, &controls::CanvasIconClass::Action, this,
          [this] { guarded(kLocation, [this] { Rotationbutton1_Action(); }); });
  for (controls::CanvasIconClass* rotate : {rotatePage_, rotatePaper_}) prepareRotateIcon(rotate);
  connect(fromLink_, &QPushButton::clicked, this,
          [this] { guarded("Link W Engine-005", [this] { BevelButton1_Action(); }); });
  connect(reset_, &QPushButton::clicked, this, [this] { guarded(kLocation, [this] { PushButton1_Action(); }); });
  connect(creepSetup_, &QPushButton::clicked, this,
          [this] { guarded(kLocation, [this] { CreepBevelButton_Action(); }); });
  connect(okCancel_, &controls::OKCancelControl::OKAction, this,
          [this] { guarded(kLocation, [this] { OkPressed(); }); });
  connect(okCancel_, &controls::OKCancelControl::CancelAction, this,
          [this] { guarded(kLocation, [this] { OKCancelControlSmall1_CancelAction(); }); });
}

void SignatureSttingsWindow::preparePaperPopups() {
  pageSizes_->SetSizeType = [this] { pageSizes_->SizeType = 1; };
  pageSizes_->SetLinkedFields = [this] { linkPaperSize(pageSizes_, "PageCropWidthField", "PageCropHeightField"); };
  paperSizes_->SetLinkedFields = [this] { linkPaperSize(paperSizes_, "MediaWidthField", "MediaHeightField"); };
  // True for a row after the first once the window is open; row 0 and an empty selection give
  // false. The paper popup below applies the same test and also checks the values before it
  // agrees.
  pageSizes_->Change = [this] { return pageSizes_->currentIndex() > 0 && model_.WindowOpened; };
  paperSizes_->Change = [this] {
    if (paperSizes_->currentIndex() <= 0 || !model_.WindowOpened) return false;
    CheckValuesareOK();
    return true;
  };
  // The same three steps serve each change of size: pull() brings model_ up to date with what is
  // shown, the model changes the size, and pushSizes() shows just the fields concerned. Without
  // the pull the model would work with stale values from the other controls.
  pageSizes_->SizeAvailable = [this](double w, double h, const QString&, const QString&) {
    pull();
    model::TakeChosenPaper(model_, model::SizeFields::Page, w, h);
    pushSizes({"PageCropWidthField", "PageCropHeightField"});
  };
  paperSizes_->SizeAvailable = [this](double w, double h, const QString&, const QString&) {
    pull();
    model::TakeChosenPaper(model_, model::SizeFields::PrintingPaper, w, h);
    pushSizes({"MediaWidthField", "MediaHeightField"});
  };
  for (controls::PaperSizePopupMenu* p : {pageSizes_, paperSizes_})
    p->ShowPaperList = [this] {
      PaperWindow list(this);
      list.exec();
    };
}

void SignatureSttingsWindow::Event_Open() {
  // Clears a cancel left from an earlier use; OpenSignaturesettings() reads this flag after exec()
  // to decide whether to restore the settings.
  base::JobWindows::installed().SignatureSettingsCancelled = false;
  // The number of cells on opening, taken from the stored settings and not from the controls: 4
  // across and 2 down give 8.
  totalPages_ = settings::GetSignatureSetting(QStringLiteral("HorizontalRepeatField")).toInt() *
                settings::GetSignatureSetting(QStringLiteral("VerticalRepeatField")).toInt();
  // Has to run before WindowOpened is set, because pull() recognises the opening by that flag and
  // records the opening values just then.
  pull();
  model_.WindowOpened = true;
  if (!model_.SetControlBehaviourRunning) SetControlBehaviour(QString());
}

// Copies the bound controls into model_, each with its present value and the one it had on
// opening. A popup that opened on row 0 and now stands on row 2 is passed as 2 with 0 as its
// original. While the window is still opening, both values are the same and opened_ is filled; a
// key without an opening value later gets its present value as the original.
void SignatureSttingsWindow::pull() {
  const bool opening = !model_.WindowOpened;
  const settings::Dictionary* book = bookSettings();
  // With include false the opening value is still recorded, but the control stays out of the
  // model.
  auto set = [&](const QString& key, const Value& v, bool include = true) {
    if (opening) opened_.insert(key, v);
    if (include) model_.setControl(key, v, opened_.value(key, v));
  };
  for (Binding* b : Binding::bindingsOf(this)) {
    const QString key = b->key();
    switch (b->kind()) {
      case K::SignaturePopupClass: {
        const int i = static_cast<controls::PopupBinding*>(b)->combo()->currentIndex();
        // An index of -1 means that nothing is selected; the model then keeps what it had for this
        // key.
        if (i >= 0) set(key, Value(i));
        break;
      }
      case K::SignatureMachinePopupClass: {
        // One machine choice fills three keys: the shown text under the key itself, the item's
        // data under the key with "RowTag" added, and the row number under the key with
        // "Listindex" added.
        QComboBox* c = static_cast<controls::PopupBinding*>(b)->combo();
        const int i = c->currentIndex();
        if (i < 0) break;
        set(key, Value(c->itemText(i)));
        set(key + QStringLiteral("RowTag"), Value(c->itemData(i).toInt()));
        set(key + QStringLiteral("Listindex"), Value(i));
        break;
      }
      case K::SignatureSizeFieldClass:
      case K::SignatureDoubleFieldClass:
        set(key, Value(static_cast<controls::LengthFieldBinding*>(b)->GetBaseValue()));
        break;
      case K::SignatureIntegerFieldClass:
        set(key, Value(static_cast<controls::IntegerFieldBinding*>(b)->GetBaseValue()));
        break;
      case K::SignatureCheckBoxClass:
        // A box nobody changed keeps its key absent.
        set(key, Value(static_cast<controls::CheckBinding*>(b)->button()->isChecked()), book && book->hasKey(key));
        break;
      default:
        break;
    }
  }
  set(QStringLiteral("FoldingSettingsPopupMenu"), Value(popup("FoldingSettingsPopupMenu")->currentIndex()));
}

// Shows the whole model in the controls. Each control is written just when its value differs,
// which spares the others a needless signal. The machine popup has no case in the switch, so its
// selection is not written back.
void SignatureSttingsWindow::push() {
  // What the model changed is shown without the controls' handlers: each
  // would copy the controls not shown yet back over the model.
  const model::ReentryGuard quiet(pushing_);
  for (Binding* b : Binding::bindingsOf(this)) {
    const QString key = b->key();
    // pull() leaves out check boxes without a stored key and popups without a selection, so the
    // model may hold nothing for a control; such a control keeps what it shows.
    if (!model_.hasControl(key)) continue;
    switch (b->kind()) {
      case K::SignaturePopupClass: {
        QComboBox* c = static_cast<controls::PopupBinding*>(b)->combo();
        const int i = model_.index(key);
        // An index outside the rows is ignored: 5 in a popup of three rows leaves the selection as
        // it is.
        if (i >= 0 && i < c->count() && i != c->currentIndex()) c->setCurrentIndex(i);
        break;
      }
      case K::SignatureSizeFieldClass:
      case K::SignatureDoubleFieldClass: {
        auto* f = static_cast<controls::LengthFieldBinding*>(b);
        if (f->GetBaseValue() != model_.baseValue(key)) f->SetBaseValue(model_.baseValue(key));
        break;
      }
      case K::SignatureIntegerFieldClass: {
        auto* f = static_cast<controls::SignatureIntegerFieldClass*>(b);
        if (f->GetBaseValue() != model_.index(key)) f->SetBaseValue(model_.index(key));
        break;
      }
      case K::SignatureCheckBoxClass: {
        QAbstractButton* box = static_cast<controls::CheckBinding*>(b)->button();
        if (box->isChecked() != model_.checked(key)) box->setChecked(model_.checked(key));
        break;
      }
      default:
        break;
    }
  }
  QComboBox* folding = popup("FoldingSettingsPopupMenu");
  if (folding->currentIndex() != model_.index(QStringLiteral("FoldingSettingsPopupMenu")))
    folding->setCurrentIndex(model_.index(QStringLiteral("FoldingSettingsPopupMenu")));
}

// Shows the named length fields, for when the model has changed just a few sizes. Unlike push() it
// does not set pushing_, so the handlers of these fields stay active. A name without a length
// binding would be cast wrongly, as the cast is static; pass size fields.
void SignatureSttingsWindow::pushSizes(std::initializer_list<const char*> names) {
  for (const char* name : names) {
    auto* f = static_cast<controls::LengthFieldBinding*>(Binding::of(field(name)));
    const double v = model_.baseValue(QString::fromLatin1(name));
    if (f && f->GetBaseValue() != v) f->SetBaseValue(v);
  }
}

// A rule run changes controls itself, and their events come back here; the flag keeps them from
// starting a second run inside the first.
void SignatureSttingsWindow::ruleA(const QString& name) {
  if (!model_.SetControlBehaviourRunning) SetControlBehaviour(name);
}

// The same guard for the value check, which rewrites size fields while it runs.
void SignatureSttingsWindow::ruleB() {
  if (!model_.ValueChecking) CheckValuesareOK();
}

void SignatureSttingsWindow::SetControlBehaviour(const QString& controlName) {
  (void)controlName;  // every run sets up every control
  // Three states in which no rule may run: controls not yet loaded, a run already under way, and a
  // window that is closing.
  if (!model_.WindowOpened || model_.SetControlBehaviourRunning || closed_) return;
  pull();
  // The window hands itself to the model, which answers with a state; showControlBehaviour() puts
  // such a state on the widgets.
  model::RunControlBehaviour(model_, *this);
}

void SignatureSttingsWindow::showControlBehaviour(const model::ControlBehaviourState& state) {
  // Names that no widget here bears are skipped, so a state may cover more controls than this
  // window has.
  for (const auto& [name, view] : state.controls) {
    QWidget* w = findChild<QWidget*>(name);
    if (!w) continue;
    // The members of a view are optionals: an empty one leaves that property as it is, while one
    // that holds false switches it off. That is why each is tested first and then dereferenced.
    if (view.enabled) w->setEnabled(*view.enabled);
    // The hidden panel's controls stay out of sight whatever they are told.
    if (view.visible && !hidden_->isAncestorOf(w)) w->setVisible(*view.visible);
    if (view.width) w->setFixedWidth(*view.width);
    if (view.automode) {
      // For a control without a length binding the cast gives null and the mode is dropped.
      if (auto* f = qobject_cast<controls::LengthFieldBinding*>(Binding::of(w))) {
        f->setAutomode(*view.automode ? 1 : 0);
        f->Update();
      }
    }
  }
  // These indexes are set with signals on, so the bindings take notice as they would of a choice
  // by the user. The equality test avoids a signal when nothing changes.
  for (const auto& [name, index] : state.forcedIndex) {
    QComboBox* c = findChild<QComboBox*>(name);
    if (c && c->currentIndex() != index) c->setCurrentIndex(index);
  }
  if (state.plateCenter) pushSizes({"PlatePerfectingCenterField"});
  if (!state.paperTurningRows.isEmpty()) {
    QComboBox* turning = popup("PaperTurningPopupMenu");
    // Read before clear(), which drops the selection to -1. Restoring by number relies on the new
    // rows standing in the same order as the old ones.
    const int index = turning->currentIndex();
    // The same choice under new words: nothing to store.
    const QSignalBlocker quiet(turning);
    turning->clear();
    for (const QString& row : state.paperTurningRows) turning->addItem(shownText(row));
    turning->setCurrentIndex(index);
  }
}

// Stores the controls in the book settings. Before the window has opened the controls may not hold
// the job's values yet, and storing them would overwrite the real ones.
void SignatureSttingsWindow::UpdateControltoDictionary() {
  if (!model_.WindowOpened) return;
  Binding::updateBookSettings(this);
}

// Has the model check the sizes as typed and shows the three it can correct. If the model's check
// comes to change another field, that field has to join this list, or it goes on showing the old
// value.
void SignatureSttingsWindow::CheckValuesareOK() {
  if (!model_.WindowOpened || model_.ValueChecking) return;
  pull();
  model::CheckValuesareOK(model_);
  pushSizes({"PlatePerfectingCenterField", "MediaWidthField", "MediaHeightField"});
}

bool SignatureSttingsWindow::OkPressed() {
  // The output under way imposes from the book settings it read at its
  // start; new ones wait until it has ended, the window staying open.
  if (output::ExportRunning()) return false;
  pull();
  const bool applied = model::OkPressed(model_, *this);
  // The model was given this window and may have closed it during the call, hence the test of
  // closed_. Reading members is still possible then, because finish() deletes the object later and
  // not at once.
  if (!applied && !closed_) {
    push();
    // The refused apply put the book settings back; the fields still show
    // what the user has entered, and hold it again.
    UpdateControltoDictionary();
  }
  return applied;
}

void SignatureSttingsWindow::SetPageSizes(double width, double height) {
  pull();
  model::SetPageSizes(model_, width, height);
  pushSizes({"PageCropWidthField", "PageCropHeightField"});
}

void SignatureSttingsWindow::PushButton1_Action() {
  pull();
  if (!model::ResetPressed(model_, *this)) reset_->setEnabled(false);
}

// There are three outcomes: a size found is taken over, a job without link rows is passed over in
// silence, and a job whose links yield no size gets a message and a disabled button.
void SignatureSttingsWindow::BevelButton1_Action() {
  const std::optional<QSizeF> size = model::PageSizeFromFirstLink();
  if (size) {
    SetPageSizes(size->width(), size->height());
    return;
  }
  // A job without links has nothing to take a size from, and nothing to say.
  if (!model::JobHasLinkRows()) return;
  base::ShowMessageWithExplanation(QStringLiteral("Page Size not Available!"),
                                   QStringLiteral("Possible Errors are: Opened from Example Templates/No linked "
                                                  "PDFs/PDF Link not found/Illegal Bounding Box....."));
  fromLink_->setEnabled(false);
}

void SignatureSttingsWindow::Rotationbutton_Action() {
  pull();
  model::RotateSize(model_, model::SizeFields::Page);
  pushSizes({"PageCropWidthField", "PageCropHeightField"});
}

void SignatureSttingsWindow::Rotationbutton1_Action() {
  pull();
  model::RotateSize(model_, model::SizeFields::PrintingPaper);
  pushSizes({"MediaWidthField", "MediaHeightField"});
}

void SignatureSttingsWindow::CreepBevelButton_Action() {
  CreepSetupWindow creep(this);
  creep.exec();
}

void SignatureSttingsWindow::OKCancelControlSmall1_CancelAction() {
  // Tells OpenSignaturesettings(), which waits in exec(), to put its backup back.
  base::JobWindows::installed().SignatureSettingsCancelled = true;
  // Comes before the restore because Event_Close() still writes to the book settings: a folding
  // choice of 2, for example, is set to 0 there, and the restore afterwards brings the 2 back.
  // backup_ is still valid, as the object is deleted later.
  finish(QDialog::Rejected);
  // Shown without waiting, the window puts back what it changed itself.
  if (backup_) backup_->restore();
}

void SignatureSttingsWindow::showFromPreview(bool focusPaperWidth) {
  // No caller waits in exec() here to hold a backup, so the window takes its own. It does so once:
  // a second call while the window is open must not replace the original state with one that is
  // already changed.
  if (!backup_) backup_ = std::make_unique<model::BookSettingsBackup>();
  tabs_->setCurrentIndex(0);
  show();
  raise();
  activateWindow();
  if (focusPaperWidth) field("MediaWidthField")->setFocus();
}

void SignatureSttingsWindow::focusField(const QString& name) {
  QWidget* w = findChild<QWidget*>(name);
  if (!w) return;
  // The page that holds the control is brought to the front before the focus is set. A control in
  // the hidden panel is on no tab, so the current tab stays.
  for (int i = 0; i < tabs_->count(); ++i)
    if (tabs_->widget(i)->isAncestorOf(w)) tabs_->setCurrentIndex(i);
  w->setFocus();
}

// Leaves the cancel flag unset, so the caller keeps the settings.
void SignatureSttingsWindow::closeWindow() { finish(QDialog::Accepted); }

// Runs from finish() for OK and Cancel alike, while the controls still exist and can be read.
void SignatureSttingsWindow::Event_Close() {
  pageSizes_->Event_Close();
  paperSizes_->Event_Close();
  Binding::closeAll(this);
  // The tab number goes to the local settings, where the constructor reads it for the next window
  // and limits it to 0 to 2.
  if (settings::DictionaryRef& local = settings::Store::current().LocalSettings)
    local->set(QStringLiteral("SignatureSttingsTabPanel"), Value(tabs_->currentIndex()));
  // The folding-values choice acts once, on this OK; a job that never held
  // one reads as the first choice already.
  if (settings::Dictionary* book = bookSettings(); book && book->hasKey(QStringLiteral("FoldingSettingsPopupMenu")))
    book->set(QStringLiteral("FoldingSettingsPopupMenu"), Value(0));
}

void SignatureSttingsWindow::finish(int result) {
  // Closing happens once; a second call, for instance from a handler set off during the first,
  // does nothing.
  if (closed_) return;
  // Set before Event_Close(), so that control events raised while closing find it set and are
  // dropped.
  closed_ = true;
  Event_Close();
  // Cleared at once and not on deletion: an instance() call in between then makes a new window
  // instead of returning the one that is closing.
  if (instance_ == this) instance_ = nullptr;
  QDialog::done(result);
  // Deletion waits for the event loop because the callers go on using members after this returns:
  // OkPressed() reads closed_, and the cancel handler restores backup_.
  deleteLater();
}

bool OpenSignaturesettings(QWidget* parent) {
  // Taken before the window is made: opening it already runs the rules, which can change popups
  // and have the controls stored in the book settings.
  const model::BookSettingsBackup backup;
  SignatureSttingsWindow* window = SignatureSttingsWindow::instance(parent);
  window->exec();
  // The window is due for deletion after exec(), so the outcome is read from the shared flag and
  // not from the window. True means that the settings were kept, false that they were put back.
  if (!base::JobWindows::installed().SignatureSettingsCancelled) {
    backup.settle();
    return true;
  }
  backup.restore();
  return false;
}

}  // namespace ui
