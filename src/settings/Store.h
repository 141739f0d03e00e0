#pragma once

#include <QString>

#include "settings/DatabaseState.h"
#include "settings/ProjectFiles.h"
#include "settings/ResourceInstallation.h"
#include "settings/SettingsDictionary.h"
#include "settings/Startup.h"
#include "settings/SupportFolders.h"
#include "settings/Units.h"

namespace settings {

// The settings store: the seven settings dictionaries and, with them, the
// state that the settings code keeps process-wide (folders, databases, flags).
// The application context holds the current one; a test may install a fresh
// one over it (ScopedStore), in a temporary folder.
class Store {
 public:
  Store();
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // The context's store, or the one installed over it; throws
  // NilObjectException outside every context (currentOrNull: null).
  static Store& current();
  static Store* currentOrNull();
  // Installs a store (not owned) over the context's own; null goes back to it.
  static void setCurrent(Store* store);

  // Gives each of the seven references a new, empty dictionary.
  void CreateSettingsDictionaries();

  // The dictionary known under a DicData name ("Preferences" is
  // GlobalPreferences); null for any other name.
  DictionaryRef* dictionaryByName(const QString& name);

  DictionaryRef LocalSettings;
  DictionaryRef GlobalPreferences;
  DictionaryRef AdminSettings;
  DictionaryRef SignatureSettings;
  DictionaryRef MasterItemSettings;
  DictionaryRef TempDictionary;
  DictionaryRef VDPObjectSettings;

  SupportFolders folders;
  DatabaseState databases;
  StartupState startup;
  // The current unit of measure.
  Units units;
  // The files of the program's resource folder.
  ProjectFiles projectFiles;
  // The mark files found by resource installation.
  MarkFiles marks;
  // Open QuietJobChanges scopes.
  int quietJobChanges = 0;
};

// Installs a fresh store, with its dictionaries, for its lifetime and restores
// the previous one.
class ScopedStore {
 public:
  ScopedStore();
  ~ScopedStore();
  Store& store() { return store_; }
  Store* operator->() { return &store_; }

 private:
  Store store_;
  Store* previous_ = nullptr;
};

// The getters: the stored value, the empty text for an absent key, and None
// (read as "", 0 and false) with the failure reported when the dictionary is
// missing.
Value GetLocalSetting(const QString& key);
Value GetMasterItemSetting(const QString& key);
Value GetGlobalPreference(const QString& key);
Value GetSignatureSetting(const QString& key);
Value GetTempSetting(const QString& key);

}  // namespace settings
