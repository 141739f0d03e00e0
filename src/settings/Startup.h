#pragma once

#include <QString>

#include "settings/ResourceInstallation.h"

namespace settings {

// The flags that start-up, the settings-reset window and the quit handler
// share for the run; held by the settings store.
struct StartupState {
  // A reset was asked for with a modifier key at start-up (the shell then
  // opens the settings-reset window).
  bool ResetRequestedAtStartup = false;
  // Start-up is complete.
  bool StartupComplete = false;
  // The application was asked to quit. (QuitRequested, which makes the
  // shell quit instead of showing its main window, is the database layer's:
  // a failed statement on the program's own stores raises it too, one on a
  // job's database does not.)
  bool QuitPending = false;

  // Written by the settings-reset window's OK, read by the quit handler.
  bool ResetOnQuit = false;
  bool ResetLocalDatabaseOnQuit = false;
  bool ResetUserDatabaseOnQuit = false;

  // LocalSettings came from the local database in this run: only then may
  // the quit handler write it back over the stored settings.
  bool LocalSettingsLoaded = false;
};

// The operations of the settings store that start-up and quit run, in the
// order of their first use. The store implements them over its databases;
// tests replace single steps to reach each failure path.
class StartupSteps {
 public:
  virtual ~StartupSteps() = default;
  virtual bool SetUpSupportFolders() = 0;
  virtual bool ModifierKeyHeld() = 0;
  virtual QString LocalDatabaseFile() = 0;
  virtual QString UserDatabaseFile() = 0;
  // Whether the store's file ("Local" or "User") is a sound database at all;
  // one that is not is kept aside and built anew.
  virtual bool StoreReadable(const QString& kind) = 0;
  virtual void SetFirstRunOfVersion() = 0;
  virtual bool UpgradeDatabase(const QString& kind) = 0;
  // Writes the settings and unit rows an existing local store lacks, so that
  // a store whose first start stopped early is mended rather than refused.
  virtual bool InsertMissingLocalRows() = 0;
  virtual bool LoadSettingsTable(const QString& table) = 0;
  // The factory settings stand in for a table that could not be loaded.
  virtual void UseFactorySettings(const QString& table) = 0;
  virtual bool CreateLocalTables(const QString& tables) = 0;
  virtual bool WriteFactoryDefaults() = 0;
  virtual void LoadUnitGlobals() = 0;
  virtual void CloseAllDatabases() = 0;
  virtual bool CreateUserTables(const QString& tables) = 0;
  virtual bool WriteDefaultUserRows() = 0;
  virtual void EmptyTempFolder() = 0;
  virtual void SetupColors() = 0;
  virtual ResourceInstall InstallResources() = 0;
  virtual bool SaveLocalSettings() = 0;
};

// The table lists that start-up creates, each name followed by ":".
QString LocalTableList();
QString UserTableList();

// The functions below work on the current settings store's state.

// Brings the settings store up: support folders, the reset prompt, the local
// and user databases (created with factory values or upgraded and loaded),
// the emptied Temp folder, colours and resources. True when the application
// may start normally.
bool InitialisePreferences(StartupSteps& steps);

// The entry to the factory reset: refused while a job is open, otherwise the
// settings-reset window records what the quit handler is to delete.
void RequestReset();

// The settings store's part of quitting: closes the databases, then carries
// out a requested reset or writes LocalSettings back (only when it was loaded
// in this run), then deletes a preference file that failed a select (the
// database layer has kept a copy of it).
void CloseSettingsAtQuit(StartupSteps& steps);

// Whether a store file is a sound SQLite database with at least one table: a
// file that is empty, is no database or fails SQLite's quick check is not.
bool IsStoreFileReadable(const QString& file);

// Moves a damaged or unreadable preference file aside, beside itself, so that
// the next start builds a new one and nothing of the old is lost. Returns the
// name it was kept under, or the empty text when it could not be moved.
QString SetAsideDamagedFile(const QString& file);

}  // namespace settings
