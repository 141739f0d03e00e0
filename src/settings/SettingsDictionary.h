#pragma once

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

#include "settings/SettingsValue.h"

namespace settings {

// A settings dictionary: keys compared without regard to letter case,
// typed values, enumeration by position. Loading never merges into an
// existing dictionary; it builds a new one and replaces the reference.
class Dictionary {
 public:
  int count() const { return static_cast<int>(entries_.size()); }
  bool isEmpty() const { return entries_.empty(); }
  // Position 0 to count - 1.
  const QString& keyAt(int index) const { return entries_.at(static_cast<size_t>(index)).key; }
  const Value& valueAt(int index) const { return entries_.at(static_cast<size_t>(index)).value; }

  bool hasKey(const QString& key) const;
  // The stored value, or the empty text "" when the key is absent.
  Value value(const QString& key) const;
  Value value(const QString& key, const Value& fallback) const;
  // Stores under the key, replacing the value of an existing key (whatever its
  // case). A value the same as the stored one (Value::sameAs) is no change: the
  // stored one stays, with its kind. True when the dictionary changed. A new
  // key that holds a false Boolean (what an absent key reads as, and never
  // written into a job's file) does not mark the open job.
  bool set(const QString& key, const Value& value);
  bool remove(const QString& key);
  void clear();

  bool operator==(const Dictionary& other) const;
  // The same keys with the same values by Value::sameAs.
  bool sameValues(const Dictionary& other) const;
  // What a job's file would hold of both is the same: the same keys with
  // equal values of the same kinds, a false Boolean counting as absent.
  bool storesTheSame(const Dictionary& other) const;

 private:
  struct Entry {
    QString key;
    Value value;
  };
  static QString fold(const QString& key);
  std::vector<Entry> entries_;
  QHash<QString, int> index_;
};

using DictionaryRef = std::shared_ptr<Dictionary>;

inline DictionaryRef makeDictionary() { return std::make_shared<Dictionary>(); }

}  // namespace settings
