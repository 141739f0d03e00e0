#pragma once

#include <QString>

#include "controls/bound/BindingKind.h"

namespace controls {

// What a check box or radio button binding needs of its control.
class CheckView {
 public:
  virtual ~CheckView() = default;
  virtual bool value() const = 0;
  // With notify the control reports the assignment as a change (when the value
  // differs), as a click would; without it the control stays silent.
  virtual void setValue(bool value, bool notify) = 0;
};

// The yes/no binding: loads at open, writes every change once opened, writes
// again on UpdateDictionary. The key is passed in because it is the control's
// name, which the window may set at any time before open.
class CheckBindingCore {
 public:
  CheckBindingCore(BindingKind kind, CheckView& view, RaiseEvent raise);

  static BoundDictionary dictionaryOf(BindingKind kind);

  void open(const QString& key);
  // The control reported a change of its value (click or code).
  void action(const QString& key);
  void updateDictionary(const QString& key);
  // Shows the value without the window hearing an Action; stores it once
  // opened. Qt reports nothing for an unchanged value, so no flag is kept
  // that could swallow the user's next click.
  void setValueSilent(const QString& key, bool value);

  bool opened() const { return opened_; }
  bool openedValue() const { return openedValue_; }

 private:
  BindingKind kind_;
  CheckView& view_;
  RaiseEvent raise_;
  bool opened_ = false;
  bool openedValue_ = false;
};

}  // namespace controls
