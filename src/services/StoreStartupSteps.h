#pragma once

#include "settings/ResourceInstallation.h"
#include "settings/Startup.h"

namespace services {

// The start-up steps over the current store's support folders, databases
// and the program's bundle. They sit above the settings layer because
// emptying the Temp folder first offers the work copies of a crashed run for
// recovery, which is part of the job life cycle.
class StoreStartupSteps : public settings::StartupSteps {
 public:
  explicit StoreStartupSteps(settings::BundleReader bundle, settings::BundleSizer sizer = {});

  bool SetUpSupportFolders() override;
  bool ModifierKeyHeld() override;
  QString LocalDatabaseFile() override;
  QString UserDatabaseFile() override;
  bool StoreReadable(const QString& kind) override;
  void SetFirstRunOfVersion() override;
  bool UpgradeDatabase(const QString& kind) override;
  bool InsertMissingLocalRows() override;
  bool LoadSettingsTable(const QString& table) override;
  void UseFactorySettings(const QString& table) override;
  bool CreateLocalTables(const QString& tables) override;
  bool WriteFactoryDefaults() override;
  void LoadUnitGlobals() override;
  void CloseAllDatabases() override;
  bool CreateUserTables(const QString& tables) override;
  bool WriteDefaultUserRows() override;
  void EmptyTempFolder() override;
  void SetupColors() override;
  settings::ResourceInstall InstallResources() override;
  bool SaveLocalSettings() override;

 private:
  settings::BundleReader bundle_;
  settings::BundleSizer sizer_;
};

}  // namespace services
