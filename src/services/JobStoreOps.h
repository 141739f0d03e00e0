#pragma once

#include <QHash>
#include <QSet>
#include <QString>

#include "settings/SettingsDictionary.h"

namespace services {

// What the job life cycle uses of the settings store beyond its database
// access: the stored form of dictionaries, the job's schema and preferences,
// units and the new job file. The settings layer installs its own; tests
// install fakes. With nothing installed every operation fails (throws), so a
// caller's handler reports it and the operation ends with its failure result.
class JobStoreOps {
 public:
  virtual ~JobStoreOps() = default;

  // The DicData text of a dictionary; empty text when it cannot be encoded.
  virtual QString EncodeDicData(const settings::Dictionary& dictionary) = 0;
  // A new dictionary read from DicData text; null when the text is damaged.
  virtual settings::DictionaryRef DecodeDicData(const QString& text) = 0;
  // "Item": brings the open job database's schema up to date.
  virtual bool UpgradeDatabase(const QString& kind) = 0;
  // What a job file with this schema (each table's case-folded name with
  // its columns' names) lacks of what a job is read from, beyond what the
  // upgrade adds, in the words of the refusal; empty when it lacks nothing.
  // A store that keeps no schema of its own finds nothing lacking.
  virtual QString JobSchemaDamage(const QHash<QString, QSet<QString>>& schema) {
    static_cast<void>(schema);
    return QString();
  }
  // Replaces GlobalPreferences with the job's Preferences row.
  virtual bool LoadJobPreferences() = 0;
  // Writes GlobalPreferences into the job's Preferences row; False when
  // nothing was written.
  virtual bool SaveJobPreferences() = 0;
  // "GlobalPreferences": reloads the stored default preferences.
  virtual bool LoadSettingsTable(const QString& name) = 0;
  // Applies a unit and writes the preferences (the job's when not asDefault).
  virtual bool SelectUnit(const QString& unit, bool asDefault) = 0;
  // Creates "Imposition" + seven digits + ".tfdd" in the Temp folder with all
  // job tables and makes it the job file.
  virtual bool CreateNewJobFile() = 0;
  // Recomputes the folding types of an older document and sets its
  // VersionInfoField to 4.
  virtual bool UpgradeFoldingTypes() = 0;

  static JobStoreOps& current();
  // Installs operations (not owned); null restores the failing default.
  static void install(JobStoreOps* ops);
};

}  // namespace services
