#pragma once

#include <QString>

namespace settings {

// The settings dictionaries that live as one DicData row each: LocalSettings,
// AdminSettings and GlobalPreferences in the local database, and the open
// job's preferences (held in GlobalPreferences) in the job's Preferences table.

// Replaces "GlobalPreferences", "LocalSettings" or "AdminSettings" (any case)
// by the decoded first row of the local table of that name. A damaged row
// gives way to the factory values, written back, and the user is told which
// settings were reset. False when nothing could be read: a missing row, a
// failed select (which told the user), any other name or an exception; the
// dictionary is then as it was, and the caller decides what stands in.
bool LoadSettingsTable(const QString& tableName);
// Puts the factory values in place of one of those three dictionaries for
// this session, writing nothing; for a row that could not be read. False for
// any other name.
bool UseFactorySettings(const QString& tableName);
// How the user is told of one of those rows ("default preferences").
QString StoredSettingsName(const QString& tableName);
// The same for the job's "Preferences" row, into GlobalPreferences; a missing
// or damaged row is refused with a message (False), since the job would
// otherwise open without its own preferences.
bool LoadJobPreferences(const QString& tableName);

// Write the dictionary into the first row of its table. False when nothing was
// written: its database failed earlier (a settings store: in this run, and the
// user is told once; the job: while that job is open), the dictionary could
// not be encoded, the table has no row, or the update failed.
bool SaveGlobalPreferences();
bool SaveJobPreferences();
bool SaveLocalSettings();

}  // namespace settings
