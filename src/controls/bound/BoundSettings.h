#pragma once

#include <QString>

#include "settings/SettingsValue.h"

namespace controls {

// The four dictionaries a settings-bound control can be tied to. The binding
// belongs to the control's class; the key is always the control's name.
enum class BoundDictionary { LocalSettings, GlobalPreferences, SignatureSettings, MasterItemSettings };

// Reads through the store's getter of that dictionary: the stored value, the
// empty text for an absent key, None after a reported failure.
settings::Value readBound(BoundDictionary dictionary, const QString& key);

// Whether the dictionary the store holds right now has the key (a missing
// store or dictionary has none).
bool holdsBound(BoundDictionary dictionary, const QString& key);

// Stores under the key in the dictionary the store holds right now. A missing
// store or dictionary is reported and the write skipped: a control event must
// never take the program down. Returns whether the value was stored.
bool writeBound(BoundDictionary dictionary, const QString& key, const settings::Value& value);
// How many writes have failed so far on this thread. The bindings' commit
// returns nothing, so the window's commit compares this count around each one.
quint64 boundWriteFailures();

}  // namespace controls
