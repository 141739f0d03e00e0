/*
 * Holds the settings store that the program reaches through the application context, and the
 * getters that read single values from it. The context keeps the store in a slot: current()
 * returns the one in force, while setCurrent and ScopedStore lay another over it. The constructor
 * makes no dictionaries, so CreateSettingsDictionaries has to run before the getters can find a
 * value.
 */
#include "settings/Store.h"

#include "base/AppContext.h"
#include "base/ErrorReporting.h"
#include "base/Exceptions.h"

namespace settings {

namespace {
using StoreSlot = base::ContextSlot<Store>;
StoreSlot& slot() { return base::AppContext::current().slot<Store>(); }

// The member pointer lets one body serve the five getters. Finding the store happens inside the
// try too, so a call outside every context also ends as None, with location telling the report
// which getter it was.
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
  // A store installed by hand and destroyed first must not stay installed.
  if (base::AppContext* context = base::AppContext::currentOrNull())
    if (StoreSlot* installed = context->findPart<StoreSlot>(); installed && installed->installed() == this)
      installed->install(nullptr);
}

Store& Store::current() { return slot().get(); }

Store* Store::currentOrNull() {
  base::AppContext* context = base::AppContext::currentOrNull();
  return context ? &context->slot<Store>().get() : nullptr;
}

void Store::setCurrent(Store* store) { slot().install(store); }

// The references are replaced one after another: if one creation throws, those before it are new
// and those after it stay as they were.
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

// Returns the address of the reference itself, so the caller can replace the dictionary and must
// still check it for null. Case is ignored: "localsettings" finds LocalSettings, but
// "GlobalPreferences" gives null because that one is listed as "Preferences".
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

ScopedStore::ScopedStore() {
  store_.CreateSettingsDictionaries();
  previous_ = slot().install(&store_);
}

// This body runs before store_ is destroyed, so the slot has let go of it by then.
ScopedStore::~ScopedStore() { slot().install(previous_); }

Value GetLocalSetting(const QString& key) { return getFrom(&Store::LocalSettings, key, "Dict Engine-003"); }
Value GetMasterItemSetting(const QString& key) { return getFrom(&Store::MasterItemSettings, key, "Dict Engine-004"); }
Value GetGlobalPreference(const QString& key) { return getFrom(&Store::GlobalPreferences, key, "Dict Engine-005"); }
Value GetSignatureSetting(const QString& key) { return getFrom(&Store::SignatureSettings, key, "Dict Engine-006"); }
Value GetTempSetting(const QString& key) { return getFrom(&Store::TempDictionary, key, "Dict Engine-007"); }

}  // namespace settings
