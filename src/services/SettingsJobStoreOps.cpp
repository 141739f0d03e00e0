/*
 * Connects the job life cycle's abstract store operations to the functions of the settings layer.
 * Most methods pass straight through; decoding adds a log entry for damage, and the folding-type
 * conversion runs a callback that has to be set from outside. The object registers itself as the
 * current JobStoreOps, so it must outlive every use made through that.
 */
#include "services/SettingsJobStoreOps.h"

#include "base/Log.h"
#include "settings/DicData.h"
#include "settings/JobDatabaseSetup.h"
#include "settings/SchemaUpgrade.h"
#include "settings/SettingsRows.h"
#include "settings/Units.h"

namespace services {

SettingsJobStoreOps::SettingsJobStoreOps() { install(this); }

SettingsJobStoreOps::~SettingsJobStoreOps() {
  // Another instance may have been installed since; only the one still current is taken out, so a
  // later one stays in place.
  if (&JobStoreOps::current() == this) install(nullptr);
}

QString SettingsJobStoreOps::EncodeDicData(const settings::Dictionary& dictionary) {
  return settings::EncodeDictionary(&dictionary);
}

settings::DictionaryRef SettingsJobStoreOps::DecodeDicData(const QString& text) {
  // Every text handed over here was read from a row of the job, which always
  // holds a whole dictionary: text that does not decode is damage.
  QString why;
  // A null result reaches the caller unchanged; the reason goes only to the log.
  settings::DictionaryRef d = settings::DecodeStoredDicData(text, &why);
  if (!d) base::Log::write(QStringLiteral("A stored dictionary of the job is damaged: ") + why);
  return d;
}

bool SettingsJobStoreOps::UpgradeDatabase(const QString& kind) { return settings::UpgradeDatabase(kind); }

QString SettingsJobStoreOps::JobSchemaDamage(const QHash<QString, QSet<QString>>& schema) {
  return settings::JobSchemaDamage(schema);
}

bool SettingsJobStoreOps::LoadJobPreferences() { return settings::LoadJobPreferences(QStringLiteral("Preferences")); }

bool SettingsJobStoreOps::SaveJobPreferences() { return settings::SaveJobPreferences(); }

bool SettingsJobStoreOps::LoadSettingsTable(const QString& name) { return settings::LoadSettingsTable(name); }

bool SettingsJobStoreOps::SelectUnit(const QString& unit, bool asDefault) {
  return settings::SelectUnit(unit, asDefault);
}

bool SettingsJobStoreOps::CreateNewJobFile() { return settings::CreateNewJobFile(); }

bool SettingsJobStoreOps::UpgradeFoldingTypes() {
  // Calling an empty std::function throws std::bad_function_call, so an unset callback is reported
  // as an ordinary failure.
  if (!upgradeFoldingTypes) {
    base::Log::write(QStringLiteral("Older folding types cannot be converted in this build"));
    return false;
  }
  return upgradeFoldingTypes();
}

}  // namespace services
