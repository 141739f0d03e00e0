#include "services/JobStoreOps.h"

#include <atomic>

#include "base/Exceptions.h"

namespace services {

namespace {

class Unavailable : public JobStoreOps {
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

std::atomic<JobStoreOps*> installed{nullptr};

}  // namespace

JobStoreOps& JobStoreOps::current() {
  static Unavailable unavailable;
  JobStoreOps* ops = installed.load();
  return ops ? *ops : unavailable;
}

void JobStoreOps::install(JobStoreOps* ops) { installed.store(ops); }

}  // namespace services
