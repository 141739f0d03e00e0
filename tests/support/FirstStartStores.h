#pragma once

#include "settings/DatabaseAccess.h"
#include "settings/LocalDatabaseSetup.h"
#include "settings/SettingsRows.h"
#include "settings/Startup.h"
#include "settings/Units.h"

namespace testsupport {

// The local settings stores as the first start of the program leaves them:
// the local tables with their factory rows, read into the store's
// dictionaries, and the unit globals. The support folders must be in place.
inline bool WriteFirstStartStores() {
  if (!settings::CreateLocalTables(settings::LocalTableList()) || !settings::WriteFactoryDefaults()) return false;
  for (const char* table : {"LocalSettings", "AdminSettings", "GlobalPreferences"})
    if (!settings::LoadSettingsTable(QLatin1String(table))) return false;
  settings::LoadUnitGlobals();
  settings::CloseAllDatabases();
  return true;
}

}  // namespace testsupport
