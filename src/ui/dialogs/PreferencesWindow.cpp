/*
 * Builds the modal preferences dialog in code and ties its controls to the settings store through
 * binding objects, using the control's object name as the key for later lookups. The constructor
 * snapshots the preferences and units, creates visible and parked controls, connects the signals,
 * then opens the bindings, which load the stored values. While the window is open, edits go into
 * the shared GlobalPreferences, and SetControlBehaviour enables or disables dependent fields.
 * OKAction and SaveAsDefaultAction both pass through commit() before saving; CancelAction puts the
 * snapshots back instead. The flag windowOpened_ separates loading from user action, so the order
 * of steps in the constructor matters.
 */
#include "ui/dialogs/PreferencesWindow.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QShortcut>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>

#include "base/JobState.h"
#include "base/JobWindows.h"
#include "base/MessageService.h"
#include "controls/TabChain.h"
#include "controls/bound/CheckBoxBindings.h"
#include "controls/bound/LengthFieldBindings.h"
#include "controls/bound/PopupBindings.h"
#include "controls/bound/TextFieldBindings.h"
#include "services/CompanyInfoPdf.h"
#include "services/FileSelection.h"
#include "services/PreferenceLists.h"
#include "services/PreferencesSave.h"
#include "services/WorkCopyUpkeep.h"
#include "settings/LocalDatabaseSchema.h"
#include "settings/SettingsRows.h"
#include "settings/Store.h"
#include "ui/SlotGuard.h"
#include "ui/WidgetNames.h"
#include "ui/WindowAppearance.h"

namespace ui {

namespace {

// The binding is not returned: code that needs it later gets it from the control with Binding::of.
// The order of the rows matters as well as their text, since OKAction reads the ruler choice back
// as a number.
QComboBox* popup(const char* name, const QStringList& rows) {
  auto* c = named(name, new QComboBox);
  c->addItems(rows);
  new controls::PreferencesPopupClass(c);
  return c;
}

// Such a field shows a length in the chosen unit, while its binding also gives the value in a
// fixed base unit, points. The constructor's corrections work on that base value and so hold
// whichever unit is shown.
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

// Unlike prefCheck, this binds to this computer's LocalSettings, not to GlobalPreferences.
// snapshot_ therefore holds nothing of these boxes, and their values are written by
// SaveLocalSettings.
QCheckBox* localCheck(const char* name, const QString& caption) {
  auto* c = named(name, new QCheckBox(caption));
  new controls::LocalSettingsCheckBoxClass(c);
  return c;
}

// The two boxes that qualify the box above or beside them read a size
// smaller than the rest, as 12 to 13.
void smallerType(QWidget* w) {
  QFont font = w->font();
  font.setPointSizeF(font.pointSizeF() * 12.0 / 13.0);
  w->setFont(font);
}

// Sets the index in the LocalSettings dictionary without saving it. On a successful OK it runs
// before SaveLocalSettings, so that the new index is part of what is saved. Without LocalSettings
// it does nothing.
void rememberTab(int index) {
  if (settings::DictionaryRef& local = settings::Store::current().LocalSettings)
    local->set(QStringLiteral("PreferencesTabPanelTabvalue"), settings::Value(index));
}

// Fills a pop-up from a built list; a row whose choice this computer lacks
// says so in grey with a note.
void fillRows(QComboBox* combo, const QVector<services::PreferenceListRow>& rows) {
  // Emptied first, so that filling the same pop-up again replaces its rows and does not double
  // them.
  combo->clear();
  for (const services::PreferenceListRow& r : rows) {
    if (r.separator) {
      // A separator takes up a row index of its own: with A, a separator and B, B is at index 2.
      // Code that works with the index of such a pop-up has to count separators.
      combo->insertSeparator(combo->count());
      continue;
    }
    combo->addItem(r.text);
    if (r.missing) {
      const int row = combo->count() - 1;
      combo->setItemData(row, services::MissingChoiceNote(), Qt::ToolTipRole);
      combo->setItemData(row, QColor(Qt::gray), Qt::ForegroundRole);
    }
  }
}

QString storedText(const char* key) { return settings::GetGlobalPreference(QLatin1String(key)).toText(); }

// Returns the tab's widget and hands its form layout back through the reference. The constructor
// reuses one pointer for the tabs in turn, so the rows of a tab must be added before the next
// call. The widget has no parent until addTab takes it.
QWidget* page(QFormLayout*& form) {
  auto* w = new QWidget;
  form = new QFormLayout(w);
  form->setLabelAlignment(Qt::AlignRight);
  form->setContentsMargins(30, 20, 30, 20);
  return w;
}

}  // namespace

// units_ is taken in the initialiser list, before anything here can preview another unit, so that
// CancelAction can return to the units in force on opening.
PreferencesWindow::PreferencesWindow(QWidget* parent) : QDialog(parent), units_(settings::UnitGlobalsSnapshot::take()) {
  setWindowTitle(QString());
  // The custom hint drops the default title bar buttons and asks for the title alone. Escape still
  // closes the dialog, through reject(), and so runs the whole of CancelAction.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(true);
  settings::Store& store = settings::Store::current();
  if (store.GlobalPreferences) {
    // A value the user cannot reach must not keep the preferences from being
    // saved.
    services::NormaliseParkedPreferences(*store.GlobalPreferences);
    // Taken after the normalising, so that those corrections alone do not look like an edit to
    // OKAction, and so that Cancel goes back to normalised values.
    snapshot_ = *store.GlobalPreferences;
  }
  // Begins before any control is bound, so that what loading and typing write falls inside it.
  // OKAction ends it when a job was saved, CancelAction before it puts anything back; otherwise it
  // lasts as long as the window.
  editing_.emplace();

  tabs_ = named("TabPanel1", new QTabWidget(this));
  QFormLayout* f;

  QWidget* units = page(f);
  // These captions are more than labels: PreviewUnit is given the text of the chosen row, so
  // rewording one changes what it is asked for.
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
  smallerType(centre);
  f->addRow(QString(), centre);
  tabs_->addTab(marks, QStringLiteral("Marks"));

  QWidget* strips = page(f);
  f->addRow(prefCheck("DoGrayBarCheckBox", QStringLiteral("Gray Control Strip")));
  f->addRow(prefCheck("DoColorBarCheckBox", QStringLiteral("Color Control Strip")));
  auto* swatchRow = new QHBoxLayout;
  swatchRow->addWidget(popup("SwatchTypePopupMenu",
                             {QStringLiteral("CMYK+Spot"), QStringLiteral("CMYK Only"), QStringLiteral("Spot Only")}));
  auto* smallStrip = prefCheck("DoSmallColorBarCheckBox", QStringLiteral("Small Strip"));
  smallerType(smallStrip);
  swatchRow->addWidget(smallStrip);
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
  // The doubled ampersand shows as a single one; Qt would take a lone ampersand as the mark of a
  // shortcut letter.
  f->addRow(prefCheck("EnableBoundingBoxesonOutputCheck", QStringLiteral("Enable Crop && Bleed Boxes on Output")));
  tabs_->addTab(general, QStringLiteral("General"));

  saveDefaults_ = named("BevelButton2", new QPushButton(QStringLiteral("Save this Settings as Default")));
  // Return means OK wherever the focus is: this button answers Space only.
  saveDefaults_->setAutoDefault(false);
  okCancel_ = named("OKCancelControlSmall1", new controls::OKCancelControlSmall);
  LayOutTabsAndButtons(this, tabs_, saveDefaults_, okCancel_);

  // The font pop-up is created empty and gets its rows here, so this must be connected before
  // openAll opens the bindings.
  connect(fontBinding, &controls::PopupBinding::LoadMenus, this, [this] {
    guarded("Preferences W Engine-006", [this] {
      // A font this machine lacks stays the choice until the user picks
      // another; it is marked, not replaced.
      fillRows(font_, services::SlugFontRows(settings::DefaultFontName(), QFontDatabase::families(),
                                             storedText("SlugFontNameMenu")));
    });
  });
  connect(unit_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
    guarded("Preferences W Engine-007", [this] {
      // Loading the stored unit can change the index too. The flag keeps that from being taken for
      // a choice by the user.
      if (windowOpened_) settings::PreviewUnit(unit_->currentText());
    });
  });
  // check() searches the window's children by name, so this loop has to come after the tabs
  // holding these boxes were added.
  for (const char* box : {"DoCropMarkCheckBox", "DoRegisterMarkCheckBox", "DoColorBarCheckBox", "DoSlugCheckBox"})
    connect(check(box), &QCheckBox::toggled, this,
            [this] { guarded("Preferences W Engine-008", [this] { SetControlBehaviour(); }); });
  connect(saveDefaults_, &QPushButton::clicked, this,
          [this] { guarded("Preferences W Engine-004", [this] { SaveAsDefaultAction(); }); });
  connect(okCancel_, &controls::OKCancelControl::OKAction, this,
          [this] { guarded("Preferences W Engine-003", [this] { OKAction(); }); });
  connect(okCancel_, &controls::OKCancelControl::CancelAction, this,
          [this] { guarded("Preferences W Engine-003", [this] { CancelAction(); }); });

  createParkedControls();

  // Comes after createParkedControls, so that the parked controls load with the rest, and before
  // windowOpened_ is set, so that signals raised by loading neither preview a unit nor run the
  // rules. The two corrections below need the loaded values. The nudge test is a negated
  // comparison, which also catches a value that is not a number. The width is in points: 3 / 25.4
  // * 72 = 8.5039.
  controls::Binding::openAll(this);
  // A nudge too small to move a page is raised to the smallest step.
  if (auto* nudge = qobject_cast<controls::LengthFieldBinding*>(controls::Binding::of(field("PageNudgeField"))))
    if (!(nudge->GetBaseValue() >= 0.5)) nudge->SetBaseValue(0.5);
  // An unset collating mark width is 3 mm.
  if (auto* width =
          qobject_cast<controls::LengthFieldBinding*>(controls::Binding::of(parkedControl("CollattingMarkWidthField"))))
    if (width->GetBaseValue() == 0) width->SetBaseValue(8.5039370078832);
  // A stored index outside the five tabs is brought to the nearest one: 7 becomes 4, and -1
  // becomes 0. A sixth tab needs a higher upper bound here.
  tabs_->setCurrentIndex(
      std::clamp(settings::GetLocalSetting(QStringLiteral("PreferencesTabPanelTabvalue")).toInt(), 0, 4));
  ApplyWindowAppearance(this);
  if (base::JobState* state = base::JobState::currentOrNull()) state->PreferencesCancelled = false;
  // SetControlBehaviour returns at once while this is false, so it must be set first. The focus
  // comes last because focusFirstField passes over controls which the rules have just disabled.
  windowOpened_ = true;
  SetControlBehaviour();
  focusFirstField();
  // A tab turned from the tab bar (its arrow keys) keeps the focus there, so
  // the arrows go on turning tabs; turned otherwise, the focus goes into it.
  connect(tabs_, &QTabWidget::currentChanged, this, [this] {
    // Connected after the remembered tab was selected, so that selection does not run this. A tab
    // chosen later by code does, as in OpenPreferencesAtArea.
    guarded("Preferences W Engine-009", [this] {
      if (!tabs_->tabBar()->hasFocus()) focusFirstField();
    });
  });
  // Ctrl+Tab and Ctrl+Shift+Tab turn the tabs wherever the focus is, on the
  // buttons below and in pop-ups too, not only inside the tabs.
  const auto turn = [this](int step) {
    const int count = tabs_->count();
    // Adding count keeps the sum from going negative, as % in C++ would then give a negative
    // result. With five tabs, back from 0 is (0 - 1 + 5) % 5 = 4, and forward from 4 is (4 + 1 +
    // 5) % 5 = 0.
    if (count > 0) tabs_->setCurrentIndex((tabs_->currentIndex() + step + count) % count);
  };
  new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this, [turn] { turn(1); });
  // Qt usually reports Tab pressed with Shift as Key_Backtab, but the other form can occur, so
  // both are registered.
  for (const QKeySequence& back :
       {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab)})
    new QShortcut(back, this, [turn] { turn(-1); });
  ResizeToFit(this, 519, 365);
}

// The controls are real ones with bindings, held under a hidden parent inside the window, so that
// searches and binding calls that start from the window reach them. They start disabled;
// SetControlBehaviour enables some of them by name, and they stay out of sight because their
// parent is hidden.
void PreferencesWindow::createParkedControls() {
  parked_ = named("ParkedControls", new QWidget(this));
  parked_->hide();
  auto park = [this](auto* w) {
    w->setParent(parked_);
    w->setEnabled(false);
    return w;
  };
  auto parkedPopup = [&](const char* name, const QStringList& rows) { return park(popup(name, rows)); };
  // Returns the binding along with the pop-up, because the callers connect to the binding's
  // signals to fill the list.
  auto nameMatch = [&](const char* name) {
    auto* c = park(named(name, new QComboBox));
    return std::make_pair(c, new controls::PreferencesPopupNameMatchClass(c));
  };

  auto* companyInfo = park(named("CompanyInfoImagePathfield", new QLineEdit));
  new controls::PreferencesTextFieldClass(companyInfo);
  parkedPopup("PDFStandardPopupmenu",
              {QStringLiteral("None"), QStringLiteral("PDF/X-1a-2001"), QStringLiteral("PDF/X-1a-2003"),
               QStringLiteral("PDF/X-3-2002"), QStringLiteral("PDF/X-3-2003"), QStringLiteral("PDF/A-1b")});
  park(localCheck("CreatePDFinMemoryCheck", QStringLiteral("Use PDF in Memory")));
  parkedPopup("Colormodepopupmenu", {QStringLiteral("RGB"), QStringLiteral("CMYK"), QStringLiteral("Gray")});
  auto [profile, profileBinding] = nameMatch("OutputProfilePopupmenuNew");
  // The pointer is captured with an initialiser because, before C++20, a lambda cannot capture a
  // structured binding by its name.
  connect(profileBinding, &controls::PopupBinding::LoadMenus, this, [profile = profile] {
    guarded("Preferences W Engine-002", [profile] {
      const settings::SupportFolders& f = settings::Store::current().folders;
      fillRows(profile, services::OutputProfileRows(f.UserProfilesFolder, f.ProfilesFolder,
                                                    storedText("OutputProfilePopupmenuNew")));
    });
  });
  park(prefCheck("ConvertRGBtoGrayCheckBox", QStringLiteral("Convert RGB Black/White to Gray")));
  parkedPopup("PDFVersionPopupmenu", {QStringLiteral("PDF 1.3"), QStringLiteral("PDF 1.4 (Default)"),
                                      QStringLiteral("PDF 1.5"), QStringLiteral("PDF 1.6"), QStringLiteral("PDF 1.7")});
  park(prefCheck("AddMediaSizetoFileNameCheck", QStringLiteral("Add Media Size to Output PDF Name")));
  park(prefCheck("DoSmallCollatteCheckBox", QStringLiteral("Small")));
  QStringList offsets;
  for (int n = 0; n <= 10; ++n) offsets << QString::number(n);
  auto [collating, collatingBinding] = nameMatch("CollatingOffsetPopupMenu");
  collating->addItems(offsets);
  connect(collatingBinding, &controls::PopupBinding::LoadMenus, this, [collating = collating, offsets] {
    // The eleven rows, 0 to 10, were already added when the control was made; without clearing,
    // they would be there twice.
    collating->clear();
    collating->addItems(offsets);
  });
  park(length("CollattingMarkWidthField"));
  park(prefCheck("DoCollattingMarkCheckBox", QStringLiteral("Collating Marks")));
  park(prefCheck("LayMarkCheckBox", QStringLiteral("Lay Marks")));
  park(length("FoldingMarkLengthField"));
  park(length("FoldingMarklineWidthField"));
  park(length("FoldingMarkOffsetField"));
  park(prefCheck("DoFoldingMarkCheckBox", QStringLiteral("Folding Marks")));
  park(length("VerticalFoldingGapField"));
  park(length("HorizontalFoldingGapField"));
  park(prefCheck("DonotAddSeparationCheck", QStringLiteral("Do Not Show Separation Names")));
  parkedPopup("OutputNamingSchemePopupMenu",
              {QStringLiteral("Layout Document Name"), QStringLiteral("First PDF Link File Name")});
  auto [colorBar, colorBarBinding] = nameMatch("ColorBarMenu");
  connect(colorBarBinding, &controls::PopupBinding::LoadMenus, this, [colorBar = colorBar] {
    fillRows(colorBar, services::ColorBarRows(settings::Store::current().folders.UserColorBarsFolder,
                                              storedText("ColorBarMenu")));
  });
  // The chosen row matters to the rules, not just the tick beside it: row 0 leaves the swatch
  // controls usable, any other row disables them.
  connect(colorBarBinding, &controls::PopupBinding::Change, this,
          [this] { guarded("Preferences W Engine-008", [this] { SetControlBehaviour(); }); });
  auto* info = park(named("InfoBevelButton", new QPushButton(QStringLiteral("Select.."))));
  info->setAutoDefault(false);
  connect(info, &QPushButton::clicked, this,
          [this] { guarded("Preferences W Engine-010", [this] { InfoBevelButtonAction(); }); });
  park(prefCheck("DoCompanyInfoBarCheckBox", QStringLiteral("Show Company Info PDF")));

  for (const char* box : {"AddMediaSizetoFileNameCheck", "DoSmallCollatteCheckBox", "DoCollattingMarkCheckBox",
                          "LayMarkCheckBox", "DoFoldingMarkCheckBox", "DoCompanyInfoBarCheckBox"})
    connect(check(box), &QCheckBox::toggled, this,
            [this] { guarded("Preferences W Engine-008", [this] { SetControlBehaviour(); }); });
}

// Searches under the parked container alone, and gives null for a name that is not there or before
// the container exists. popupMenu, field and check search the whole window, parked controls
// included, so an object name must not be used twice.
QWidget* PreferencesWindow::parkedControl(const char* name) const {
  return parked_ ? parked_->findChild<QWidget*>(QLatin1String(name)) : nullptr;
}

QComboBox* PreferencesWindow::popupMenu(const char* name) const { return findChild<QComboBox*>(QLatin1String(name)); }

void PreferencesWindow::focusFirstField() {
  // The first control of the shown tab that takes the keyboard, as one
  // reads the tab (and as Tab goes), so that typing starts there and Return
  // means OK.
  const QWidget* tab = tabs_->currentWidget();
  if (!tab) return;
  for (QWidget* w : controls::TabChainByLayout(this)) {
    // Visibility is asked relative to the tab because the constructor calls this before the window
    // is shown, when isVisible() would be false for every control. Parked controls drop out
    // because they do not lie inside a tab. If nothing qualifies, the focus stays where it was.
    if (tab->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabledTo(this) && w->isVisibleTo(tab)) {
      w->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
}

void PreferencesWindow::InfoBevelButtonAction() {
  auto* path = qobject_cast<QLineEdit*>(parkedControl("CompanyInfoImagePathfield"));
  if (!path) return;
  // A path from a job made elsewhere may name anything on this machine: it
  // is a starting place only when it is a readable PDF here.
  const QString current = path->text();
  // For a usable /docs/info.pdf the file dialog starts in /docs; for anything else the start is
  // empty.
  const QString start = services::IsUsableCompanyInfoPdf(current) ? QFileInfo(current).absolutePath() : QString();
  const std::optional<QString> chosen =
      services::SelectPDFDocument(QStringLiteral("Select a PDF file to use as your Company info"), start,
                                  QStringLiteral("Dialog_Select_PDFFile_PreferencesWindow"));
  // The extension is compared without regard to case, so INFO.PDF passes. A choice that fails any
  // of these tests leaves the field as it was, without a message.
  if (!chosen || !chosen->endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive) || QFileInfo(*chosen).isHidden() ||
      !services::IsUsableCompanyInfoPdf(*chosen))
    return;
  path->setText(QFileInfo(*chosen).absoluteFilePath());
  if (settings::DictionaryRef& prefs = settings::Store::current().GlobalPreferences)
    services::TakeCompanyInfoPdfHere(*prefs);
}

QLineEdit* PreferencesWindow::field(const char* name) const { return findChild<QLineEdit*>(QLatin1String(name)); }
QCheckBox* PreferencesWindow::check(const char* name) const { return findChild<QCheckBox*>(QLatin1String(name)); }

// Sets the enabled state of dependent controls from the ticks, visible and parked alike. A box
// that is not found counts as unticked, and a dependent that is not found is skipped.
// rulesRunning_ makes a call that arrives while the rules are running return at once.
void PreferencesWindow::SetControlBehaviour() {
  if (rulesRunning_ || !windowOpened_) return;
  rulesRunning_ = true;
  auto enable = [this](const char* name, bool on) {
    if (QWidget* w = findChild<QWidget*>(QLatin1String(name))) w->setEnabled(on);
  };
  auto ticked = [this](const char* name) {
    const QCheckBox* c = findChild<QCheckBox*>(QLatin1String(name));
    return c && c->isChecked();
  };
  const bool crops = ticked("DoCropMarkCheckBox");
  for (const char* f : {"CropMarkOffsetField", "CropMarklineWidthField", "CropMarkLengthField"}) enable(f, crops);
  const bool folds = ticked("DoFoldingMarkCheckBox");
  for (const char* f : {"FoldingMarklineWidthField", "FoldingMarkOffsetField", "FoldingMarkLengthField"})
    enable(f, folds);
  const bool strip = ticked("DoColorBarCheckBox");
  // The user's own colour bar brings its own swatches.
  const bool defaultBar = strip && popupMenu("ColorBarMenu") && popupMenu("ColorBarMenu")->currentIndex() == 0;
  for (const char* f : {"SwatchTypePopupMenu", "DoSmallColorBarCheckBox"}) enable(f, defaultBar);
  for (const char* f : {"ColorbarOffsetField", "ColorBarMenu"}) enable(f, strip);
  const bool collating = ticked("DoCollattingMarkCheckBox");
  for (const char* f : {"CollattingMarkWidthField", "DoSmallCollatteCheckBox", "CollatingOffsetPopupMenu"})
    enable(f, collating);
  enable("NoCornerMarksCheckBox", ticked("DoRegisterMarkCheckBox"));
  const bool slug = ticked("DoSlugCheckBox");
  for (const char* f : {"DoCompanyInfoBarCheckBox", "DonotAddSeparationCheck", "SlugPositionPopupMenu",
                        "JobSluglineField", "SlugFontNameMenu"})
    enable(f, slug);
  // A disabled box keeps its tick, so the slug line has to be tested here as well; the tick alone
  // would leave the button enabled with the slug line off.
  enable("InfoBevelButton", slug && ticked("DoCompanyInfoBarCheckBox"));
  // park() disabled this box and no other box governs it, so it is enabled unconditionally.
  enable("LayMarkCheckBox", true);
  rulesRunning_ = false;
}

// Gathers the pending field values before a save and tells whether the save may go ahead. The
// focus moves away first, because a line edit finishes its edit when it loses the focus. A false
// from PreviewUnit also stops the callers, but without the message shown when the fields could not
// be taken over.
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

// Turns the number of a failed check into the field to correct, so the order of the table must
// match the numbers the save service reports. 3 leads to CropMarklineWidthField on the Marks tab;
// 2 has no field, and it and numbers outside 0 to 4 do nothing.
void PreferencesWindow::focusCheck(int failed) {
  static const char* const fields[] = {"SlugTextSizeField", "SlugFontNameMenu", nullptr, "CropMarklineWidthField",
                                       "CropMarkLengthField"};
  if (failed < 0 || failed > 4 || !fields[failed]) return;
  if (QWidget* w = findChild<QWidget*>(QLatin1String(fields[failed]))) {
    // The form layout made the tab's page the direct parent of these fields, which is why
    // parentWidget() is the tab to show. A field nested in another widget would break this.
    // Turning the tab can itself move the focus to the tab's first field, so w must take the focus
    // afterwards.
    tabs_->setCurrentWidget(w->parentWidget());
    w->setFocus();
  }
}

// Saves to the job if one is open, otherwise to the defaults, and closes only when the result says
// saved. After a failed commit or save the window stays open for another try, yet the local
// settings are still written.
void PreferencesWindow::OKAction() {
  base::JobState* state = base::JobState::currentOrNull();
  const bool jobOpen = state && state->JobOpen;
  if (commit()) {
    const services::PreferencesSaveResult r = services::SaveEditedPreferences(
        jobOpen ? services::PreferencesTarget::Job : services::PreferencesTarget::Defaults, font_->currentIndex() >= 0);
    focusCheck(r.failedCheck);
    if (r.saved) {
      if (jobOpen) {
        // Ended before the change is noted, so that the note is no longer held quiet. It is made
        // only if the values differ from snapshot_, so OK without an edit does not by itself mark
        // the job as changed.
        editing_.reset();
        settings::Store& store = settings::Store::current();
        if (store.GlobalPreferences && !snapshot_.sameValues(*store.GlobalPreferences))
          settings::NoteDictionaryChanged(*store.GlobalPreferences);
        services::ApplyCustomColorBar(settings::GetGlobalPreference(QStringLiteral("ColorBarMenuListIndex")).toInt(),
                                      settings::GetGlobalPreference(QStringLiteral("ColorBarMenu")).toText(), true);
        // Set before DisplayJob, so that the job is drawn with the newly chosen ruler origin.
        // state cannot be null here, since jobOpen is true only with a state.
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

// Writes the defaults even while a job is open. The window stays open and snapshot_ is not
// renewed, so a later Cancel still goes back to the values it opened on.
void PreferencesWindow::SaveAsDefaultAction() {
  if (!commit()) return;
  focusCheck(
      services::SaveEditedPreferences(services::PreferencesTarget::Defaults, font_->currentIndex() >= 0).failedCheck);
}

void PreferencesWindow::CancelAction() {
  editing_.reset();
  settings::Store& store = settings::Store::current();
  // A new dictionary object replaces the edited one, so a pointer kept to the former one does not
  // see the restored values. The units and the modified flag follow, and the work copy is told
  // last, when the old values are in place again.
  store.GlobalPreferences = std::make_shared<settings::Dictionary>(snapshot_);
  units_.restore();
  modified_.restore();
  // The edits may have reached the work copy while the window was open.
  services::WorkCopyUpkeep::current().settingsPutBack();
  if (base::JobState* state = base::JobState::currentOrNull()) state->PreferencesCancelled = true;
  rememberTab(tabs_->currentIndex());
  // Named with its class on purpose: a plain reject() would call the override below, which calls
  // CancelAction again without end.
  QDialog::reject();
}

// Qt calls this for Escape and when the dialog is closed, so those ways out restore everything
// just as the Cancel button does.
void PreferencesWindow::reject() { CancelAction(); }

// An area without a tab gives a negative number, and then no window is created. Otherwise the
// constructor has already selected the remembered tab, and the call below replaces it before the
// window is shown. exec() returns once OK or Cancel has closed the window, and the tab shown at
// that moment becomes the remembered one.
void OpenPreferencesAtArea(QWidget* parent, const QString& area) {
  const int tab = services::PreferencesTabForArea(area);
  if (tab < 0) return;
  PreferencesWindow window(parent);
  window.TabPanel1()->setCurrentIndex(tab);
  window.exec();
}

}  // namespace ui
