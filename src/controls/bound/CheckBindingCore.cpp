/*
 * Moves a check box's state between its view and the dictionary chosen by its kind. open loads the
 * value and must come first: until then, action and setValueSilent change nothing in the
 * dictionary, while updateDictionary writes regardless.
 */
#include "controls/bound/CheckBindingCore.h"

namespace controls {

CheckBindingCore::CheckBindingCore(BindingKind kind, CheckView& view, RaiseEvent raise)
    : kind_(kind), view_(view), raise_(std::move(raise)) {}

BoundDictionary CheckBindingCore::dictionaryOf(BindingKind kind) {
  switch (kind) {
    case BindingKind::SignatureCheckBoxClass:
      return BoundDictionary::SignatureSettings;
    case BindingKind::LocalSettingsCheckBoxClass:
      return BoundDictionary::LocalSettings;
    case BindingKind::PreferencesCheckBoxClass:
      return BoundDictionary::GlobalPreferences;
    default:
      return BoundDictionary::MasterItemSettings;
  }
}

void CheckBindingCore::open(const QString& key) {
  view_.setValue(readBound(dictionaryOf(kind_), key).toBool(), true);
  // Set only after the view is filled, so an action raised by that filling would not write the
  // value back.
  opened_ = true;
  if (kind_ == BindingKind::SignatureCheckBoxClass) openedValue_ = view_.value();
  if (raise_) raise_(ControlEvent::Open);
}

void CheckBindingCore::action(const QString& key) {
  // A failed write also holds back the event; before opening, the event is raised without a write.
  if (opened_ && !writeBound(dictionaryOf(kind_), key, settings::Value(view_.value()))) return;
  if (raise_) raise_(kind_ == BindingKind::PreferencesCheckBoxClass ? ControlEvent::Action : ControlEvent::Change);
}

void CheckBindingCore::updateDictionary(const QString& key) {
  writeBound(dictionaryOf(kind_), key, settings::Value(view_.value()));
}

void CheckBindingCore::setValueSilent(const QString& key, bool value) {
  view_.setValue(value, false);
  if (opened_) writeBound(dictionaryOf(kind_), key, settings::Value(view_.value()));
}

}  // namespace controls
