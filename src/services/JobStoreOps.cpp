/*
 * Reaches the settings store operations through a slot of the current application context, which
 * current and install share. The fallback type given to that slot throws NilObjectException from
 * each operation it overrides.
 */
#include "services/JobStoreOps.h"

#include "base/AppContext.h"
#include "base/Exceptions.h"

namespace services {

namespace {

// JobSchemaDamage is not overridden, so it keeps the base answer of empty text instead of
// throwing.
class Unavailable : public JobStoreOps {
  // Being noreturn lets the non-void overrides end without a return value.
  [[noreturn]] static void fail() { throw base::NilObjectException("settings store operations not installed"); }

 public:
  QString EncodeDicData(const settings::Dictionary&) override { fail(); }
  settings::DictionaryRef DecodeDicData(const QString&) override { fail(); }
  bool UpgradeDatabase(const QString&) override { fail(); }
  bool LoadJobPreferences() override { fail(); }
  bool SaveJobPreferences() override { fail(); }
  bool LoadSettingsTable(const QString&) override { fail(); }
  bool SelectUnit(const QString&, bool) override { fail(); }
  bool CreateNewJobFile() override { fail(); }
  bool UpgradeFoldingTypes() override { fail(); }
};

base::ContextSlot<JobStoreOps, Unavailable>& slot() {
  return base::AppContext::current().slot<JobStoreOps, Unavailable>();
}

}  // namespace

JobStoreOps& JobStoreOps::current() { return slot().get(); }

void JobStoreOps::install(JobStoreOps* ops) { slot().install(ops); }

}  // namespace services
