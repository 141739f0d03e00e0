/*
 * Maps each dictionary name to the store's getter for reading and to its live reference for
 * checking and writing. The store is looked up again on every call, so a dictionary replaced in
 * the meantime is picked up. Write failures end here, as a report, a false result and a higher
 * count.
 */
#include "controls/bound/BoundSettings.h"

#include "base/ErrorReporting.h"
#include "base/Exceptions.h"
#include "settings/Store.h"

namespace controls {

namespace {
// One count per thread, so a failure on another thread cannot make a window's commit look failed.
thread_local quint64 failedWrites = 0;
}

quint64 boundWriteFailures() { return failedWrites; }

settings::Value readBound(BoundDictionary dictionary, const QString& key) {
  switch (dictionary) {
    case BoundDictionary::LocalSettings:
      return settings::GetLocalSetting(key);
    case BoundDictionary::GlobalPreferences:
      return settings::GetGlobalPreference(key);
    case BoundDictionary::SignatureSettings:
      return settings::GetSignatureSetting(key);
    case BoundDictionary::MasterItemSettings:
      return settings::GetMasterItemSetting(key);
  }
  return settings::Value();
}

namespace {
settings::DictionaryRef* refOf(settings::Store& store, BoundDictionary dictionary) {
  switch (dictionary) {
    case BoundDictionary::LocalSettings:
      return &store.LocalSettings;
    case BoundDictionary::GlobalPreferences:
      return &store.GlobalPreferences;
    case BoundDictionary::SignatureSettings:
      return &store.SignatureSettings;
    case BoundDictionary::MasterItemSettings:
      return &store.MasterItemSettings;
  }
  return nullptr;
}
}  // namespace

// Asks through currentOrNull and tests each step, so a missing store gives false without a report.
bool holdsBound(BoundDictionary dictionary, const QString& key) {
  settings::Store* store = settings::Store::currentOrNull();
  settings::DictionaryRef* ref = store ? refOf(*store, dictionary) : nullptr;
  return ref && *ref && (*ref)->hasKey(key);
}

bool writeBound(BoundDictionary dictionary, const QString& key, const settings::Value& value) {
  try {
    settings::Store& store = settings::Store::current();
    settings::DictionaryRef* ref = refOf(store, dictionary);
    // Thrown to the handler below, so a missing dictionary is counted and reported like any other
    // failure.
    if (!ref || !*ref) throw base::NilObjectException("settings dictionary missing");
    (*ref)->set(key, value);
    return true;
  } catch (...) {
    ++failedWrites;
    base::HandleExceptionAt(QStringLiteral("Cont Engine-010"));
    return false;
  }
}

}  // namespace controls
