#include "services/StoreStartupSteps.h"

#include <QGuiApplication>

#include "base/Colors.h"
#include "services/WorkCopyRecovery.h"
#include "settings/DatabaseAccess.h"
#include "settings/LocalDatabaseSetup.h"
#include "settings/SchemaUpgrade.h"
#include "settings/SettingsRows.h"
#include "settings/Store.h"
#include "settings/SupportFolders.h"
#include "settings/Units.h"
#include "settings/UserDatabaseSetup.h"

namespace services {

namespace {
const QString kPaginationResource = QStringLiteral("paginationresources.text");
}

StoreStartupSteps::StoreStartupSteps(settings::BundleReader bundle, settings::BundleSizer sizer)
    : bundle_(std::move(bundle)), sizer_(std::move(sizer)) {}

bool StoreStartupSteps::SetUpSupportFolders() { return settings::SetUpSupportFolders(); }

bool StoreStartupSteps::ModifierKeyHeld() {
  // Command and Option have no keys of their own here: Control, Alt and the
  // system key stand for all five.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
  const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
  return (held & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != Qt::NoModifier;
}

QString StoreStartupSteps::LocalDatabaseFile() { return settings::Store::current().folders.LocalDatabaseFile; }

QString StoreStartupSteps::UserDatabaseFile() { return settings::Store::current().folders.UserDatabaseFile; }

bool StoreStartupSteps::StoreReadable(const QString& kind) {
  return settings::IsStoreFileReadable(
      kind.compare(QLatin1String("Local"), Qt::CaseInsensitive) == 0 ? LocalDatabaseFile() : UserDatabaseFile());
}

void StoreStartupSteps::SetFirstRunOfVersion() { settings::Store::current().folders.FirstRunOfVersion = true; }

bool StoreStartupSteps::UpgradeDatabase(const QString& kind) { return settings::UpgradeDatabase(kind); }

bool StoreStartupSteps::InsertMissingLocalRows() { return settings::InsertMissingLocalRows(); }

bool StoreStartupSteps::LoadSettingsTable(const QString& table) { return settings::LoadSettingsTable(table); }

void StoreStartupSteps::UseFactorySettings(const QString& table) { settings::UseFactorySettings(table); }

bool StoreStartupSteps::CreateLocalTables(const QString& tables) { return settings::CreateLocalTables(tables); }

bool StoreStartupSteps::WriteFactoryDefaults() { return settings::WriteFactoryDefaults(); }

void StoreStartupSteps::LoadUnitGlobals() { settings::LoadUnitGlobals(); }

void StoreStartupSteps::CloseAllDatabases() { settings::CloseAllDatabases(); }

bool StoreStartupSteps::CreateUserTables(const QString& tables) {
  return settings::CreateUserTables(tables, bundle_(kPaginationResource));
}

bool StoreStartupSteps::WriteDefaultUserRows() { return settings::WriteDefaultUserRows(bundle_(kPaginationResource)); }

// A work copy left by a run that ended with its job open is offered for
// recovery before the folder is emptied.
void StoreStartupSteps::EmptyTempFolder() { EmptyTempFolderAfterRecovery(); }

void StoreStartupSteps::SetupColors() { base::SetupColors(); }

settings::ResourceInstall StoreStartupSteps::InstallResources() { return settings::InstallResources(bundle_, sizer_); }

bool StoreStartupSteps::SaveLocalSettings() { return settings::SaveLocalSettings(); }

}  // namespace services
