#pragma once

#include <QString>

namespace settings {

// The settings dictionaries that live as one DicData row each: LocalSettings,
// AdminSettings and GlobalPreferences in the local database, and the open
// job's preferences (held in GlobalPreferences) in the job's Preferences table.

// Replaces "GlobalPreferences", "LocalSettings" or "AdminSettings" (any case)
// by the decoded first row of the local table of that name. True when the
// table was read or its select failed (the select then told the user); False
// for any other name and when the row could not be decoded, which leaves the
// dictionary as it was.
bool LoadSettingsTable(const QString& tableName);
// The same for the job's "Preferences" row, into GlobalPreferences.
bool LoadJobPreferences(const QString& tableName);

// Write the dictionary into the first row of its table. False when nothing was
// written: the database failed earlier in the run (the user is told once), the
// dictionary could not be encoded, the table has no row, or the update failed.
bool SaveGlobalPreferences();
bool SaveJobPreferences();
bool SaveLocalSettings();

}  // namespace settings
