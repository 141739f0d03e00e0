#include "ui/dialogs/PreferencesWindow.h"

#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "base/JobState.h"
#include "base/JobWindows.h"
#include "base/MessageService.h"
#include "controls/bound/CheckBoxBindings.h"
#include "controls/bound/LengthFieldBindings.h"
#include "controls/bound/PopupBindings.h"
#include "controls/bound/TextFieldBindings.h"
#include "services/PreferencesSave.h"
#include "settings/SettingsRows.h"
#include "settings/Store.h"
#include "ui/SlotGuard.h"
#include "ui/WidgetNames.h"
#include "ui/WindowAppearance.h"

namespace ui {

namespace {

QComboBox* popup(const char* name, const QStringList& rows) {
  auto* c = named(name, new QComboBox);
  c->addItems(rows);
  new controls::PreferencesPopupClass(c);
  return c;
}

QLineEdit* length(const char* name) {
  auto* f = named(name, new QLineEdit);
  f->setFixedWidth(100);
  new controls::PreferencesSizeFieldClass(f);
  return f;
}

QCheckBox* prefCheck(const char* name, const QString& caption) {
  auto* c = named(name, new QCheckBox(caption));
  new controls::PreferencesCheckBoxClass(c);
  return c;
}

QCheckBox* localCheck(const char* name, const QString& caption) {
  auto* c = named(name, new QCheckBox(caption));
  new controls::LocalSettingsCheckBoxClass(c);
  return c;
}

void rememberTab(int index) {
  if (settings::DictionaryRef& local = settings::Store::current().LocalSettings)
    local->set(QStringLiteral("PreferencesTabPanelTabvalue"), settings::Value(index));
}

QWidget* page(QFormLayout*& form) {
  auto* w = new QWidget;
  form = new QFormLayout(w);
  form->setLabelAlignment(Qt::AlignRight);
  form->setContentsMargins(30, 20, 30, 20);
  return w;
}

}  // namespace

PreferencesWindow::PreferencesWindow(QWidget* parent) : QDialog(parent), units_(settings::UnitGlobalsSnapshot::take()) {
  setWindowTitle(QString());
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(true);
  settings::Store& store = settings::Store::current();
  if (store.GlobalPreferences) {
    // A value the user cannot reach must not keep the preferences from being
    // saved.
    services::NormaliseParkedPreferences(*store.GlobalPreferences);
    snapshot_ = *store.GlobalPreferences;
  }

  tabs_ = named("TabPanel1", new QTabWidget(this));
  QFormLayout* f;

  QWidget* units = page(f);
  unit_ = popup("MeasurementUnitPopup", {QStringLiteral("Points"), QStringLiteral("Inches Decimal"),
                                         QStringLiteral("Millimeters"), QStringLiteral("Centimeters")});
  f->addRow(QStringLiteral("Measurement Unit:"), unit_);
  f->addRow(QStringLiteral("Page Move Nudge:"), length("PageNudgeField"));
  f->addRow(QStringLiteral("Ruler Coordinates:"),
            popup("RulerCoordinatePopupMenu",
                  {QStringLiteral("Crop - Down Left Corner"), QStringLiteral("Crop - Top Left Corner"),
                   QStringLiteral("Paper - Down Left Corner"), QStringLiteral("Paper - Top Left Corner"),
                   QStringLiteral("Plate - Down Left Corner"), QStringLiteral("Plate - Top Left Corner")}));
  tabs_->addTab(units, QStringLiteral("Units"));

  QWidget* marks = page(f);
  f->addRow(prefCheck("DoCropMarkCheckBox", QStringLiteral("Crop Marks")));
  f->addRow(QStringLiteral("Offset:"), length("CropMarkOffsetField"));
  f->addRow(QStringLiteral("Line Width:"), length("CropMarklineWidthField"));
  f->addRow(QStringLiteral("Line Length:"), length("CropMarkLengthField"));
  f->addRow(prefCheck("DoRegisterMarkCheckBox", QStringLiteral("Register Marks")));
  auto* centre = prefCheck("NoCornerMarksCheckBox", QStringLiteral("Center Marks Only"));
  f->addRow(QString(), centre);
  tabs_->addTab(marks, QStringLiteral("Marks"));

  QWidget* strips = page(f);
  f->addRow(prefCheck("DoGrayBarCheckBox", QStringLiteral("Gray Control Strip")));
  f->addRow(prefCheck("DoColorBarCheckBox", QStringLiteral("Color Control Strip")));
  auto* swatchRow = new QHBoxLayout;
  swatchRow->addWidget(popup("SwatchTypePopupMenu",
                             {QStringLiteral("CMYK+Spot"), QStringLiteral("CMYK Only"), QStringLiteral("Spot Only")}));
  swatchRow->addWidget(prefCheck("DoSmallColorBarCheckBox", QStringLiteral("Small Strip")));
  f->addRow(QStringLiteral("Swatches:"), swatchRow);
  f->addRow(QStringLiteral("Offset:"), length("ColorbarOffsetField"));
  tabs_->addTab(strips, QStringLiteral("Color Strips"));

  QWidget* slug = page(f);
  f->addRow(prefCheck("DoSlugCheckBox", QStringLiteral("SlugLine")));
  f->addRow(QStringLiteral("Position:"), popup("SlugPositionPopupMenu", {QStringLiteral("Left of the Signature"),
                                                                         QStringLiteral("Above the Signature"),
                                                                         QStringLiteral("Below the Signature")}));
  auto* text = named("JobSluglineField", new QLineEdit);
  new controls::PreferencesTextFieldClass(text);
  f->addRow(QStringLiteral("Text:"), text);
  font_ = named("SlugFontNameMenu", new QComboBox);
  auto* fontBinding = new controls::PreferencesPopupNameMatchClass(font_);
  f->addRow(QStringLiteral("Font:"), font_);
  auto* size = named("SlugTextSizeField", new QLineEdit);
  size->setFixedWidth(100);
  new controls::PreferencesTextFieldClass(size);
  f->addRow(QStringLiteral("Size:"), size);
  auto* appInfo = prefCheck("DoNotShowAppInfoCheckBox", QStringLiteral("Do Not Show Application Info"));
  appInfo->setToolTip(QStringLiteral("Enable or Disable the Application Name on Output PDF"));
  f->addRow(appInfo);
  tabs_->addTab(slug, QStringLiteral("Slugline"));

  QWidget* general = page(f);
  f->addRow(localCheck("CheckUpdateweeklyCheck", QStringLiteral("Check for Updates Weekly")));
  f->addRow(localCheck("CreateNewBookonOpenCheck", QStringLiteral("Create New Book on Open")));
  f->addRow(prefCheck("EnableBoundingBoxesonOutputCheck", QStringLiteral("Enable Crop && Bleed Boxes on Output")));
  tabs_->addTab(general, QStringLiteral("General"));

  saveDefaults_ = named("BevelButton2", new QPushButton(QStringLiteral("Save this Settings as Default")));
  okCancel_ = named("OKCancelControlSmall1", new controls::OKCancelControlSmall);
  LayOutTabsAndButtons(this, tabs_, saveDefaults_, okCancel_);

  connect(fontBinding, &controls::PopupBinding::LoadMenus, this, [this] {
    guarded("Preferences W Engine-006", [this] {
      font_->clear();
      const QStringList families = QFontDatabase::families();
      font_->addItems(families);
      // A font this machine lacks stays the choice until the user picks
      // another; it is marked, not replaced.
      const QString stored = settings::GetGlobalPreference(QStringLiteral("SlugFontNameMenu")).toText();
      if (!stored.isEmpty() && !families.contains(stored)) {
        font_->insertItem(0, stored);
        font_->setItemData(0, QStringLiteral("Not installed on this computer"), Qt::ToolTipRole);
      }
    });
  });
  connect(unit_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
    guarded("Preferences W Engine-007", [this] {
      if (windowOpened_) settings::PreviewUnit(unit_->currentText());
    });
  });
  for (const char* box : {"DoCropMarkCheckBox", "DoRegisterMarkCheckBox", "DoColorBarCheckBox", "DoSlugCheckBox"})
    connect(check(box), &QCheckBox::toggled, this,
            [this] { guarded("Preferences W Engine-008", [this] { SetControlBehaviour(); }); });
  connect(saveDefaults_, &QPushButton::clicked, this,
          [this] { guarded("Preferences W Engine-004", [this] { SaveAsDefaultAction(); }); });
  connect(okCancel_, &controls::OKCancelControl::OKAction, this,
          [this] { guarded("Preferences W Engine-003", [this] { OKAction(); }); });
  connect(okCancel_, &controls::OKCancelControl::CancelAction, this,
          [this] { guarded("Preferences W Engine-003", [this] { CancelAction(); }); });

  controls::Binding::openAll(this);
  tabs_->setCurrentIndex(
      std::clamp(settings::GetLocalSetting(QStringLiteral("PreferencesTabPanelTabvalue")).toInt(), 0, 4));
  ApplyWindowAppearance(this);
  if (base::JobState* state = base::JobState::currentOrNull()) state->PreferencesCancelled = false;
  windowOpened_ = true;
  SetControlBehaviour();
  ResizeToFit(this, 519, 365);
}

QLineEdit* PreferencesWindow::field(const char* name) const { return findChild<QLineEdit*>(QLatin1String(name)); }
QCheckBox* PreferencesWindow::check(const char* name) const { return findChild<QCheckBox*>(QLatin1String(name)); }

void PreferencesWindow::SetControlBehaviour() {
  if (rulesRunning_ || !windowOpened_) return;
  rulesRunning_ = true;
  auto enable = [this](const char* name, bool on) {
    if (QWidget* w = findChild<QWidget*>(QLatin1String(name))) w->setEnabled(on);
  };
  const bool crops = check("DoCropMarkCheckBox")->isChecked();
  for (const char* f : {"CropMarkOffsetField", "CropMarklineWidthField", "CropMarkLengthField"}) enable(f, crops);
  enable("NoCornerMarksCheckBox", check("DoRegisterMarkCheckBox")->isChecked());
  const bool strip = check("DoColorBarCheckBox")->isChecked();
  for (const char* f : {"SwatchTypePopupMenu", "DoSmallColorBarCheckBox", "ColorbarOffsetField"}) enable(f, strip);
  const bool slug = check("DoSlugCheckBox")->isChecked();
  for (const char* f : {"SlugPositionPopupMenu", "JobSluglineField", "SlugFontNameMenu", "SlugTextSizeField",
                        "DoNotShowAppInfoCheckBox"})
    enable(f, slug);
  rulesRunning_ = false;
}

bool PreferencesWindow::commit() {
  okCancel_->setFocus();
  using K = controls::BindingKind;
  if (!controls::Binding::updateAll(this,
                                    {K::PreferencesPopupClass, K::PreferencesSizeFieldClass,
                                     K::PreferencesTextAreaFieldClass, K::PreferencesPopupNameMatchClass},
                                    QStringLiteral("Preferences W Engine-005"))) {
    base::ShowMessageWithExplanation(QStringLiteral("The preferences could not be taken over"),
                                     QStringLiteral("Nothing was saved. Press OK again, or Cancel."));
    return false;
  }
  return settings::PreviewUnit(unit_->currentText());
}

void PreferencesWindow::focusCheck(int failed) {
  static const char* const fields[] = {"SlugTextSizeField", "SlugFontNameMenu", nullptr, "CropMarklineWidthField",
                                       "CropMarkLengthField"};
  if (failed < 0 || failed > 4 || !fields[failed]) return;
  if (QWidget* w = findChild<QWidget*>(QLatin1String(fields[failed]))) {
    tabs_->setCurrentWidget(w->parentWidget());
    w->setFocus();
  }
}

void PreferencesWindow::OKAction() {
  base::JobState* state = base::JobState::currentOrNull();
  const bool jobOpen = state && state->JobOpen;
  if (commit()) {
    const services::PreferencesSaveResult r = services::SaveEditedPreferences(
        jobOpen ? services::PreferencesTarget::Job : services::PreferencesTarget::Defaults, font_->currentIndex() >= 0);
    focusCheck(r.failedCheck);
    if (r.saved) {
      if (jobOpen) {
        services::ApplyCustomColorBar(settings::GetGlobalPreference(QStringLiteral("ColorBarMenuListIndex")).toInt(),
                                      settings::GetGlobalPreference(QStringLiteral("ColorBarMenu")).toText(), true);
        state->RulerCoordinateIndex = settings::GetGlobalPreference(QStringLiteral("RulerCoordinatePopupMenu")).toInt();
        ++displays_;
        base::JobWindows::MainWindow().DisplayJob(true);
      }
      rememberTab(tabs_->currentIndex());
      settings::SaveLocalSettings();
      accept();
      return;
    }
  }
  settings::SaveLocalSettings();
}

void PreferencesWindow::SaveAsDefaultAction() {
  if (!commit()) return;
  focusCheck(
      services::SaveEditedPreferences(services::PreferencesTarget::Defaults, font_->currentIndex() >= 0).failedCheck);
}

void PreferencesWindow::CancelAction() {
  settings::Store& store = settings::Store::current();
  store.GlobalPreferences = std::make_shared<settings::Dictionary>(snapshot_);
  units_.restore();
  if (base::JobState* state = base::JobState::currentOrNull()) state->PreferencesCancelled = true;
  rememberTab(tabs_->currentIndex());
  QDialog::reject();
}

void PreferencesWindow::reject() { CancelAction(); }

}  // namespace ui
