#pragma once

#include <functional>
#include <optional>

#include "controls/bound/BindingKind.h"
#include "controls/bound/TextView.h"

namespace controls {

// The unit-aware length fields (and the plain-number field of the same
// family): the length is held in points and shown in the current unit.
//
// The shown text is a rounded picture of the length, never its source: the
// field's own redisplays are not read back, so tabbing through a field keeps
// the stored length exactly (0.25 pt shown in mm stays 0.25 pt). Only a real
// edit (typing, or a window setting the text) is parsed, at full precision;
// leaving an edited field keeps what was typed, not what it then shows.
//
// Only a text that is wholly a length (a number and, if any, one unit word;
// a number alone in the plain-number field) is taken. While the text is
// anything else ("1/3 mm" on its way, "12abc") the field holds the value it
// had before the edit; leaving it so, or committing it, tells the user and
// shows that value again.
class LengthFieldCore {
 public:
  LengthFieldCore(BindingKind kind, TextView& view, std::function<QString()> key, RaiseEvent raise);

  // 0: the length is shown and typed text stored; 1: "Auto" is shown and
  // typed text is not stored; other: the text is never rewritten. Kinds
  // without the mode behave as 0, apart from showing no "Auto".
  int Automode = 0;

  void open();
  void textChanged();
  void gotFocus();
  void lostFocus();
  void updateDictionary();

  double GetBaseValue() const { return baseValue_; }
  QString GetBaseValueString() const;
  void SetBaseValue(double value);
  void Update() { ReCalculateFromBase(); }
  void ReCalculateFromBase();
  // The text shown for a value already in the current unit (the plain
  // number itself for the plain-number kind).
  QString Displayformatedtext(double value) const;

  bool opened() const { return opened_; }
  double openedValue() const { return openedValue_; }

  static BoundDictionary dictionaryOf(BindingKind kind);
  // Whether the kind stores its value at all.
  static bool stores(BindingKind kind);
  // The display rule: the value rounded as the unit's mask rounds it, without
  // decimals when it rounds to a whole number.
  static QString unitNumber(double unitValue);

 private:
  bool hasAutomode() const;
  bool normal() const { return !hasAutomode() || Automode == 0; }
  // The value a typed text gives, none when it is not wholly one.
  std::optional<double> parse(const QString& text) const;
  // Puts the value from before the edit back, and says why.
  void refuse();
  double shownValue() const;  // the length in the unit it is shown in
  void show();
  void write();
  void raise(ControlEvent e) {
    if (raise_) raise_(e);
  }

  BindingKind kind_;
  TextView& view_;
  std::function<QString()> key_;
  RaiseEvent raise_;
  double baseValue_ = 0;
  double openedValue_ = 0;
  double readAtOpen_ = 0;
  bool opened_ = false;
  bool displaying_ = false;
  bool edited_ = false;
  double beforeEdit_ = 0;
};

}  // namespace controls
