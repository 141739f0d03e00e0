/*
 * Ties the abstract start-up and quit steps to the current store; the order of calls is set by
 * InitialisePreferences and CloseSettingsAtQuit.
 */
#pragma once

#include "settings/ResourceInstallation.h"
#include "settings/Startup.h"

namespace settings {

// The start-up steps over the current store's support folders, databases
// and the program's bundle.
class StoreStartupSteps : public StartupSteps {
 public:
  explicit StoreStartupSteps(BundleReader bundle, BundleSizer sizer = {});

  bool SetUpSupportFolders() override;
  bool ModifierKeyHeld() override;
  QString LocalDatabaseFile() override;
  QString UserDatabaseFile() override;
  bool StoreReadable(const QString& kind) override;
  void SetFirstRunOfVersion() override;
  // Start-up passes "local" here but "Local" to StoreReadable, and does not look at the result.
  bool UpgradeDatabase(const QString& kind) override;
  bool InsertMissingLocalRows() override;
  bool LoadSettingsTable(const QString& table) override;
  bool CreateLocalTables(const QString& tables) override;
  bool WriteFactoryDefaults() override;
  void LoadUnitGlobals() override;
  // Called between the local and the user part of start-up and again at quit, so repeated calls
  // must work.
  void CloseAllDatabases() override;
  bool CreateUserTables(const QString& tables) override;
  bool WriteDefaultUserRows() override;
  void EmptyTempFolder() override;
  void SetupColors() override;
  ResourceInstall InstallResources() override;
  // At quit this runs after CloseAllDatabases, so it cannot count on an open database.
  bool SaveLocalSettings() override;

 private:
  BundleReader bundle_;
  BundleSizer sizer_;
};

}  // namespace settings
