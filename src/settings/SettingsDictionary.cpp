#include "settings/SettingsDictionary.h"

namespace settings {

bool Dictionary::hasKey(const QString& key) const { return index_.contains(fold(key)); }

Value Dictionary::value(const QString& key) const { return value(key, Value(QString())); }

Value Dictionary::value(const QString& key, const Value& fallback) const {
  auto it = index_.constFind(fold(key));
  if (it == index_.constEnd()) return fallback;
  return entries_[static_cast<size_t>(*it)].value;
}

void Dictionary::set(const QString& key, const Value& value) {
  const QString folded = fold(key);
  auto it = index_.constFind(folded);
  if (it != index_.constEnd()) {
    entries_[static_cast<size_t>(*it)].value = value;
    return;
  }
  index_.insert(folded, count());
  entries_.push_back({key, value});
}

bool Dictionary::remove(const QString& key) {
  auto it = index_.find(fold(key));
  if (it == index_.end()) return false;
  const int pos = *it;
  index_.erase(it);
  const int last = count() - 1;
  if (pos != last) {
    entries_[static_cast<size_t>(pos)] = std::move(entries_[static_cast<size_t>(last)]);
    index_[fold(entries_[static_cast<size_t>(pos)].key)] = pos;
  }
  entries_.pop_back();
  return true;
}

void Dictionary::clear() {
  entries_.clear();
  index_.clear();
}

bool Dictionary::operator==(const Dictionary& other) const {
  if (count() != other.count()) return false;
  for (const Entry& e : entries_) {
    if (!other.hasKey(e.key) || other.value(e.key) != e.value) return false;
  }
  return true;
}

}  // namespace settings
