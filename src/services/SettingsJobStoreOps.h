#pragma once

#include <functional>

#include "services/JobStoreOps.h"

namespace services {

// The job life cycle's store operations on the settings layer. The
// conversion of older folding types comes from the folding-gap module, which
// installs it here; until then older documents cannot be converted.
class SettingsJobStoreOps : public JobStoreOps {
 public:
  // Installs itself for its lifetime.
  SettingsJobStoreOps();
  ~SettingsJobStoreOps() override;

  QString EncodeDicData(const settings::Dictionary& dictionary) override;
  settings::DictionaryRef DecodeDicData(const QString& text) override;
  bool UpgradeDatabase(const QString& kind) override;
  QString JobSchemaDamage(const QHash<QString, QSet<QString>>& schema) override;
  bool LoadJobPreferences() override;
  bool SaveJobPreferences() override;
  bool LoadSettingsTable(const QString& name) override;
  bool SelectUnit(const QString& unit, bool asDefault) override;
  bool CreateNewJobFile() override;
  bool UpgradeFoldingTypes() override;

  std::function<bool()> upgradeFoldingTypes;
};

}  // namespace services
