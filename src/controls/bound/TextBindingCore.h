#pragma once

#include "controls/bound/BindingKind.h"
#include "controls/bound/TextView.h"

namespace controls {

// A text preference edited in place: loaded at open, stored as text at every
// change once opened, and again on UpdateDictionary.
class TextBindingCore {
 public:
  TextBindingCore(TextView& view, RaiseEvent raise) : view_(view), raise_(std::move(raise)) {}

  void open(const QString& key) {
    view_.setText(readBound(BoundDictionary::GlobalPreferences, key).toText());
    opened_ = true;
    if (raise_) raise_(ControlEvent::Open);
  }
  void textChanged(const QString& key) {
    if (opened_) writeBound(BoundDictionary::GlobalPreferences, key, settings::Value(view_.text()));
  }
  void updateDictionary(const QString& key) {
    writeBound(BoundDictionary::GlobalPreferences, key, settings::Value(view_.text()));
  }
  bool opened() const { return opened_; }

 private:
  TextView& view_;
  RaiseEvent raise_;
  bool opened_ = false;
};

}  // namespace controls
