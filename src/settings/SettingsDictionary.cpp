#include "settings/SettingsDictionary.h"

#include "settings/JobChanges.h"

namespace settings {

bool Dictionary::hasKey(const QString& key) const { return index_.contains(fold(key)); }

QString Dictionary::fold(const QString& key) {
  // Keys are control names, plain ASCII: those are folded without the
  // Unicode tables, which an output run asked thousands of times a side.
  const char16_t* text = reinterpret_cast<const char16_t*>(key.utf16());
  bool upper = false;
  for (qsizetype i = 0; i < key.size(); ++i) {
    if (text[i] >= 0x80) return key.toCaseFolded();
    upper = upper || (text[i] >= u'A' && text[i] <= u'Z');
  }
  if (!upper) return key;
  QString folded = key;
  char16_t* out = reinterpret_cast<char16_t*>(folded.data());
  for (qsizetype i = 0; i < folded.size(); ++i)
    if (out[i] >= u'A' && out[i] <= u'Z') out[i] = char16_t(out[i] + (u'a' - u'A'));
  return folded;
}

Value Dictionary::value(const QString& key) const { return value(key, Value(QString())); }

Value Dictionary::value(const QString& key, const Value& fallback) const {
  auto it = index_.constFind(fold(key));
  if (it == index_.constEnd()) return fallback;
  return entries_[static_cast<size_t>(*it)].value;
}

bool Dictionary::set(const QString& key, const Value& value) {
  const QString folded = fold(key);
  auto it = index_.constFind(folded);
  if (it != index_.constEnd()) {
    Value& stored = entries_[static_cast<size_t>(*it)].value;
    // Kept as stored: writing back what a window read must not change the
    // job's file, or a job that nothing changed differs from its document.
    if (stored.sameAs(value)) return false;
    stored = value;
    NoteDictionaryChanged(*this);
    return true;
  }
  index_.insert(folded, count());
  entries_.push_back({key, value});
  // A false Boolean is what an absent key reads as and is never written
  // into a job's file: adding one changes nothing the job holds.
  if (!(value.kind() == Value::Kind::Boolean && !value.toBool())) NoteDictionaryChanged(*this);
  return true;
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
  NoteDictionaryChanged(*this);
  return true;
}

void Dictionary::clear() {
  if (entries_.empty()) return;
  entries_.clear();
  index_.clear();
  NoteDictionaryChanged(*this);
}

bool Dictionary::operator==(const Dictionary& other) const {
  if (count() != other.count()) return false;
  for (const Entry& e : entries_) {
    if (!other.hasKey(e.key) || other.value(e.key) != e.value) return false;
  }
  return true;
}

bool Dictionary::sameValues(const Dictionary& other) const {
  if (count() != other.count()) return false;
  for (const Entry& e : entries_) {
    if (!other.hasKey(e.key) || !other.value(e.key).sameAs(e.value)) return false;
  }
  return true;
}

bool Dictionary::storesTheSame(const Dictionary& other) const {
  auto stored = [](const Value& v) { return !(v.kind() == Value::Kind::Boolean && !v.toBool()); };
  auto within = [&stored](const Dictionary& a, const Dictionary& b) {
    for (const Entry& e : a.entries_) {
      if (!stored(e.value)) continue;
      if (!b.hasKey(e.key) || b.value(e.key) != e.value) return false;
    }
    return true;
  };
  return within(*this, other) && within(other, *this);
}

}  // namespace settings
