#include "settings/Store.h"

#include <atomic>

#include "base/ErrorReporting.h"
#include "base/Exceptions.h"

namespace settings {

namespace {
std::atomic<Store*> currentStore{nullptr};

Value getFrom(DictionaryRef Store::*member, const QString& key, const char* location) {
  try {
    Store& store = Store::current();
    const DictionaryRef& dict = store.*member;
    if (!dict) throw base::NilObjectException("settings dictionary missing");
    return dict->value(key);
  } catch (...) {
    base::HandleExceptionAt(QString::fromLatin1(location));
    return Value();
  }
}
}  // namespace

Store::Store() = default;

Store::~Store() {
  Store* self = this;
  currentStore.compare_exchange_strong(self, nullptr);
}

Store& Store::current() {
  Store* s = currentStore.load();
  if (!s) throw base::NilObjectException("no settings store");
  return *s;
}

Store* Store::currentOrNull() { return currentStore.load(); }

void Store::setCurrent(Store* store) { currentStore.store(store); }

void Store::CreateSettingsDictionaries() {
  try {
    LocalSettings = makeDictionary();
    GlobalPreferences = makeDictionary();
    AdminSettings = makeDictionary();
    SignatureSettings = makeDictionary();
    MasterItemSettings = makeDictionary();
    TempDictionary = makeDictionary();
    VDPObjectSettings = makeDictionary();
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Preferences Engine-008"));
  }
}

DictionaryRef* Store::dictionaryByName(const QString& name) {
  struct Named {
    const char* name;
    DictionaryRef Store::*member;
  };
  static const Named names[] = {
      {"Preferences", &Store::GlobalPreferences},       {"AdminSettings", &Store::AdminSettings},
      {"LocalSettings", &Store::LocalSettings},         {"MasterItemSettings", &Store::MasterItemSettings},
      {"SignatureSettings", &Store::SignatureSettings}, {"TempDictionary", &Store::TempDictionary},
      {"VDPObjectSettings", &Store::VDPObjectSettings},
  };
  for (const Named& n : names) {
    if (name.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0) return &(this->*(n.member));
  }
  return nullptr;
}

ScopedStore::ScopedStore() : previous_(Store::currentOrNull()) {
  store_.CreateSettingsDictionaries();
  Store::setCurrent(&store_);
}

ScopedStore::~ScopedStore() { Store::setCurrent(previous_); }

Value GetLocalSetting(const QString& key) { return getFrom(&Store::LocalSettings, key, "Dict Engine-003"); }
Value GetMasterItemSetting(const QString& key) { return getFrom(&Store::MasterItemSettings, key, "Dict Engine-004"); }
Value GetGlobalPreference(const QString& key) { return getFrom(&Store::GlobalPreferences, key, "Dict Engine-005"); }
Value GetSignatureSetting(const QString& key) { return getFrom(&Store::SignatureSettings, key, "Dict Engine-006"); }
Value GetTempSetting(const QString& key) { return getFrom(&Store::TempDictionary, key, "Dict Engine-007"); }

}  // namespace settings
