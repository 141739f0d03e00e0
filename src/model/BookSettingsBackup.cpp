#include "model/BookSettingsBackup.h"

#include "settings/Store.h"

namespace model {

namespace {
settings::DictionaryRef copyOf(const settings::DictionaryRef& d) {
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
  store.SignatureSettings = copyOf(signature_);
  store.GlobalPreferences = copyOf(preferences_);
  modified_.restore();
}

}  // namespace model
