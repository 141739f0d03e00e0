#pragma once

#include <QString>
#include <QStringList>

#include "settings/SettingsDictionary.h"

namespace services {

// The values the preferences are checked for before they are saved.
struct PreferencesChecks {
  QString slugTextSize;
  bool slugFontSelected = true;
  double cropMarkLineWidth = 0;
  double cropMarkLength = 0;
  double foldingMarkLineWidth = 0;
  double foldingMarkLength = 0;
  double horizontalFoldingGap = 0;
};

// The checked values as the window's controls committed them.
PreferencesChecks PreferencesChecksOf(const settings::Dictionary& prefs, bool slugFontSelected);
// The number of the first check that fails, in the numbering of the
// "PreferenceError" messages (0 slug size, 1 slug font, 3 crop mark width,
// 4 crop mark length, 5 folding mark width, 6 folding mark length, 7 the
// horizontal folding gap); -1 when all pass.
int FirstFailedPreferenceCheck(const PreferencesChecks& checks);

// The preferences the window keeps out of the user's reach: a value none of
// their controls can hold, or one that would fail the checks before saving,
// is put back to the factory value when the window opens, so a value the
// user cannot see never keeps the preferences from being saved. Returns the
// keys that were put back.
QStringList NormaliseParkedPreferences(settings::Dictionary& prefs);

// Whether a path may be used as the company info PDF: an existing, readable
// regular file (a link is followed: not a device, a pipe or a folder) that
// begins as a PDF.
bool IsUsableCompanyInfoPdf(const QString& path);

// The tab of the preferences that edits a part of the sheet preview
// ("Slugline", "ColorBar", "CropMark", ...); -1 for a part it does not edit.
int PreferencesTabForArea(const QString& area);

enum class PreferencesTarget { Job, Defaults };

struct PreferencesSaveResult {
  bool saved = false;
  int failedCheck = -1;  // the check that stopped the save, for the focus
};

// Saves GlobalPreferences once the window has committed its controls and
// made the picked unit current in memory: first the checks (a failure shows
// its "PreferenceError" message and saves nothing), then one write, to the
// open job's Preferences row or to the local defaults. The job is marked
// modified only when its row was written; "Preferences Saved as Default" is
// shown only when the defaults were written.
PreferencesSaveResult SaveEditedPreferences(PreferencesTarget target, bool slugFontSelected);

// Makes the user's colour bar of the preferences the one marks draw: none for
// the default bar (list index 0), else the file of that name in the user's
// colour bar folder and its picture. A file that is gone falls back to the
// default bar, with a warning when warn is set. A list index below 0 (no row
// picked) changes nothing.
void ApplyCustomColorBar(int listIndex, const QString& name, bool warn);

}  // namespace services
