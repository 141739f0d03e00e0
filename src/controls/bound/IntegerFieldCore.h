#pragma once

#include "controls/bound/BindingKind.h"
#include "controls/bound/TextView.h"

namespace controls {

// The whole-number fields. The signature field keeps its number and stores
// it only on UpdateDictionary; the page-cell field stores the typed text as a
// Double at each change and an Int32 on commit; the plain field keeps its
// number in its text; the local field loads its text at open and stores it,
// normalised, when the window confirms.
class IntegerFieldCore {
 public:
  IntegerFieldCore(BindingKind kind, TextView& view, RaiseEvent raise);

  void open(const QString& key);
  void textChanged(const QString& key);
  void gotFocus();
  void lostFocus();
  void updateDictionary(const QString& key);

  qint32 GetBaseValue() const;
  QString GetBaseValueString() const;
  void SetBaseValue(qint32 value);
  void ReCalculateFromBase();
  // The plain field's two setters.
  void SetValue(const QString& text);
  void SetValue(qint32 value);

  bool opened() const { return opened_; }
  qint32 openedValue() const { return openedValue_; }

  // The plain conversion, rounded: "12.6" is 13, "7 pages" 7, letters 0.
  static qint32 plainInteger(const QString& text);

 private:
  BoundDictionary dictionary() const;
  bool bound() const {
    return kind_ == BindingKind::SignatureIntegerFieldClass || kind_ == BindingKind::MasterItemIntegerFieldClass;
  }
  void raise(ControlEvent e) {
    if (raise_) raise_(e);
  }

  BindingKind kind_;
  TextView& view_;
  RaiseEvent raise_;
  qint32 baseValue_ = 0;
  qint32 openedValue_ = 0;
  qint32 readAtOpen_ = 0;
  bool opened_ = false;
};

}  // namespace controls
