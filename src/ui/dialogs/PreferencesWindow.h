#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <optional>

#include "base/JobState.h"
#include "controls/containers/OKCancelControl.h"
#include "settings/JobChanges.h"
#include "settings/SettingsDictionary.h"
#include "settings/Units.h"

namespace ui {

// The preferences: unit, nudge step and ruler origin, printer's marks, colour
// strips, slug line and a few general switches. With a job open OK writes
// the job's preferences, without one the defaults; "Save this Settings as
// Default" writes the defaults at any time. A unit picked here stays in
// memory until then, and Cancel puts the preferences and the unit back.
class PreferencesWindow : public QDialog {
  Q_OBJECT
 public:
  explicit PreferencesWindow(QWidget* parent = nullptr);

  QTabWidget* TabPanel1() const { return tabs_; }
  QComboBox* MeasurementUnitPopup() const { return unit_; }
  QComboBox* SlugFontNameMenu() const { return font_; }
  QLineEdit* field(const char* name) const;
  QCheckBox* check(const char* name) const;
  QPushButton* BevelButton2() const { return saveDefaults_; }
  controls::OKCancelControlSmall* OKCancelControlSmall1() const { return okCancel_; }
  // The number of times OK displayed the job again.
  int displays() const { return displays_; }

  // The controls the window keeps out of the user's sight: they load,
  // normalise and save their preferences like the others.
  QWidget* parkedControl(const char* name) const;
  QComboBox* popupMenu(const char* name) const;

  void OKAction();
  void CancelAction();
  void SaveAsDefaultAction();
  void SetControlBehaviour();
  // Chooses the company info PDF (the parked "Select.." button).
  void InfoBevelButtonAction();

 protected:
  void reject() override;

 private:
  void createParkedControls();
  bool commit();
  void focusCheck(int failed);
  void focusFirstField();

  QTabWidget* tabs_;
  QComboBox* unit_;
  QComboBox* font_;
  QPushButton* saveDefaults_;
  QWidget* parked_ = nullptr;
  controls::OKCancelControlSmall* okCancel_;
  settings::Dictionary snapshot_;
  // Cancel puts back the job's modified flag with the preferences.
  base::ModifiedMark modified_;
  // The fields write the job's preferences as the user types; the job changes
  // only by OK, when they differ from what the window opened on.
  std::optional<settings::QuietJobChanges> editing_;
  settings::UnitGlobalsSnapshot units_;
  bool windowOpened_ = false;
  bool rulesRunning_ = false;
  int displays_ = 0;
};

// The preferences opened on the tab of a part of the sheet preview: modal,
// like the Setup command, so Cancel puts back what the controls changed
// while it was open.
void OpenPreferencesAtArea(QWidget* parent, const QString& area);

}  // namespace ui
