/*
 * Copies two dictionaries of the current store at construction; a cancel later puts them back, a
 * confirm only compares them, and neither changes the copies.
 */
#include "model/BookSettingsBackup.h"

#include "services/WorkCopyUpkeep.h"
#include "settings/Store.h"

namespace model {

namespace {
settings::DictionaryRef copyOf(const settings::DictionaryRef& d) {
  // Copying only the reference would share the dictionary the window writes into, and the backup
  // would change with it.
  return d ? std::make_shared<settings::Dictionary>(*d) : nullptr;
}
}  // namespace

BookSettingsBackup::BookSettingsBackup() {
  settings::Store& store = settings::Store::current();
  signature_ = copyOf(store.SignatureSettings);
  preferences_ = copyOf(store.GlobalPreferences);
}

void BookSettingsBackup::restore() const {
  settings::Store& store = settings::Store::current();
  // The store gets new objects here, so a reference taken from it earlier no longer sees its
  // settings.
  store.SignatureSettings = copyOf(signature_);
  store.GlobalPreferences = copyOf(preferences_);
  modified_.restore();
  // What the window wrote may have reached the work copy meanwhile: a crash
  // must not bring back what was cancelled.
  services::WorkCopyUpkeep::current().settingsPutBack();
}

void BookSettingsBackup::settle() const {
  const settings::Store& store = settings::Store::current();
  // Two absent dictionaries match; one absent and one present do not.
  auto same = [](const settings::DictionaryRef& now, const settings::DictionaryRef& before) {
    return now && before ? now->storesTheSame(*before) : !now && !before;
  };
  if (!same(store.SignatureSettings, signature_) || !same(store.GlobalPreferences, preferences_)) return;
  modified_.restore();
  services::WorkCopyUpkeep::current().settingsPutBack();
}

}  // namespace model
