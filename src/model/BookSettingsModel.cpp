/*
 * Keeps a list of named controls, each with a current and an opened value, and compares them or
 * writes them out. Lookups go through find, which ignores letter case. The setters update an entry
 * or append one, so the list keeps the order of first use, and both writers follow that order.
 */
#include "model/BookSettingsModel.h"

namespace model {

bool sameControlValue(const settings::Value& a, const settings::Value& b) {
  using Kind = settings::Value::Kind;
  // One number is enough to compare both as numbers, so this test comes first: an Int32 12 equals
  // a Double 12.0.
  if (a.isNumber() || b.isNumber()) return a.toDouble() == b.toDouble();
  if (a.kind() == Kind::Boolean || b.kind() == Kind::Boolean) return a.toBool() == b.toBool();
  return a.toText() == b.toText();
}

bool isStoredControl(const QString& name) {
  // The folding-values choice acts once per apply and is never kept.
  return name.compare(QLatin1String("FoldingSettingsPopupMenu"), Qt::CaseInsensitive) != 0;
}

// The pointer holds only until controls_ next grows.
const BookSettingsModel::Control* BookSettingsModel::find(const QString& name) const {
  for (const Control& c : controls_)
    if (c.name.compare(name, Qt::CaseInsensitive) == 0) return &c;
  return nullptr;
}

BookSettingsModel::Control* BookSettingsModel::find(const QString& name) {
  return const_cast<Control*>(static_cast<const BookSettingsModel*>(this)->find(name));
}

// A control added here is not marked shownAtOpen, so storeChangedControls writes it even if its
// value never changes again.
void BookSettingsModel::setValue(const QString& name, const settings::Value& value) {
  if (Control* c = find(name))
    c->current = value;
  else
    controls_.push_back(Control{name, value, value, false});
}

void BookSettingsModel::setControl(const QString& name, const settings::Value& current, const settings::Value& opened) {
  setValue(name, current);
  // Cannot be null: setValue has just found or added the entry.
  Control* c = find(name);
  c->opened = opened;
  c->shownAtOpen = true;
}

void BookSettingsModel::setOpenedValue(const QString& name, const settings::Value& opened) {
  if (Control* c = find(name))
    c->opened = opened;
  else
    controls_.push_back(Control{name, opened, opened, true});
}

bool BookSettingsModel::hasControl(const QString& name) const { return find(name) != nullptr; }

settings::Value BookSettingsModel::value(const QString& name) const {
  const Control* c = find(name);
  return c ? c->current : settings::Value(QString());
}

settings::Value BookSettingsModel::openedValue(const QString& name) const {
  const Control* c = find(name);
  return c ? c->opened : settings::Value(QString());
}

bool BookSettingsModel::differs(const QString& name) const {
  const Control* c = find(name);
  return c && !sameControlValue(c->current, c->opened);
}

QStringList BookSettingsModel::controlNames() const {
  QStringList names;
  for (const Control& c : controls_) names << c.name;
  return names;
}

void BookSettingsModel::UpdateControltoDictionary(settings::Dictionary& signature) const {
  for (const Control& c : controls_)
    if (isStoredControl(c.name)) signature.set(c.name, c.current);
}

void BookSettingsModel::storeChangedControls(settings::Dictionary& signature) const {
  for (const Control& c : controls_) {
    if (!isStoredControl(c.name)) continue;
    // A field opened at 0 for an absent key and still at 0 is skipped; changed to 5, it is
    // written.
    if (c.shownAtOpen && !signature.hasKey(c.name) && sameControlValue(c.current, c.opened)) continue;
    signature.set(c.name, c.current);
  }
}

}  // namespace model
