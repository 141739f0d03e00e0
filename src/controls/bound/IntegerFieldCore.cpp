/*
 * Holds the number of a whole-number field and moves it between the text view and the bound
 * dictionary, in a way that depends on the kind. The kinds for which bound() is true keep
 * baseValue_ and redraw the text from it; the others work from the text itself. For the bound
 * kinds open must come first, since textChanged takes up or stores typed text only once opened_ is
 * set.
 */
#include "controls/bound/IntegerFieldCore.h"

#include "controls/bound/NumberText.h"

namespace controls {

using settings::Value;

IntegerFieldCore::IntegerFieldCore(BindingKind kind, TextView& view, RaiseEvent raise)
    : kind_(kind), view_(view), raise_(std::move(raise)) {}

BoundDictionary IntegerFieldCore::dictionary() const {
  switch (kind_) {
    case BindingKind::MasterItemIntegerFieldClass:
      return BoundDictionary::MasterItemSettings;
    case BindingKind::LocalsettingsIntegerFieldClass:
      return BoundDictionary::LocalSettings;
    default:
      return BoundDictionary::SignatureSettings;
  }
}

qint32 IntegerFieldCore::plainInteger(const QString& text) { return roundToInt(settings::leadingNumber(text)); }

void IntegerFieldCore::open(const QString& key) {
  // The stored text is shown as it is, without being made a number, and opened_ stays false for
  // this kind.
  if (kind_ == BindingKind::LocalsettingsIntegerFieldClass) {
    view_.setText(readBound(dictionary(), key).toText());
    raise(ControlEvent::Open);
    return;
  }
  if (!bound()) return;
  baseValue_ = roundToInt(readBound(dictionary(), key).toDouble());
  readAtOpen_ = baseValue_;
  if (kind_ == BindingKind::SignatureIntegerFieldClass) openedValue_ = baseValue_;
  // Shown before opened_ is set, so a textChanged that this text sets off does not write the value
  // straight back.
  ReCalculateFromBase();
  opened_ = true;
  raise(ControlEvent::Open);
}

void IntegerFieldCore::textChanged(const QString& key) {
  if (kind_ == BindingKind::SignatureIntegerFieldClass) {
    if (opened_) baseValue_ = plainInteger(view_.text());
    raise(ControlEvent::TextChange);
  } else if (kind_ == BindingKind::MasterItemIntegerFieldClass) {
    // Stored unrounded: with a decimal point in the locale, "12.6" goes in as 12.6. baseValue_
    // becomes 13 only in lostFocus.
    if (opened_) writeBound(dictionary(), key, Value(localeLeadingNumber(view_.text())));
    raise(ControlEvent::TextChange);
  }
}

void IntegerFieldCore::gotFocus() { raise(ControlEvent::GotFocus); }

void IntegerFieldCore::lostFocus() {
  if (bound()) {
    baseValue_ = plainInteger(view_.text());
    ReCalculateFromBase();
  } else {
    // Puts the whole number in place of the typed text; letters or an empty field become "0".
    view_.setText(QString::number(roundToInt(localeLeadingNumber(view_.text()))));
  }
  raise(ControlEvent::LostFocus);
}

void IntegerFieldCore::updateDictionary(const QString& key) {
  if (bound()) {
    // Unchanged since it opened on a key the dictionary does not hold: the
    // 0 it shows is what the absent key reads as. A page cell's window
    // stores the cell whole.
    if (opened_ && kind_ != BindingKind::MasterItemIntegerFieldClass && baseValue_ == readAtOpen_ &&
        !holdsBound(dictionary(), key))
      return;
    writeBound(dictionary(), key, Value(baseValue_));
  } else if (kind_ == BindingKind::LocalsettingsIntegerFieldClass) {
    // Stored as the whole number the field shows after leaving it, so what
    // the next open shows is a number.
    writeBound(dictionary(), key, Value(QString::number(roundToInt(localeLeadingNumber(view_.text())))));
  }
}

qint32 IntegerFieldCore::GetBaseValue() const {
  if (bound()) return baseValue_;
  return settings::truncateToInt(localeLeadingNumber(view_.text()));
}

QString IntegerFieldCore::GetBaseValueString() const { return QString::number(GetBaseValue()); }

void IntegerFieldCore::SetBaseValue(qint32 value) {
  baseValue_ = value;
  ReCalculateFromBase();
}

void IntegerFieldCore::ReCalculateFromBase() { view_.setText(QString::number(baseValue_)); }

void IntegerFieldCore::SetValue(const QString& text) {
  QLocale locale = numberLocale();
  // Without group separators 1234.5 is shown as 1234.5 and not as 1,234.5 in a locale that groups
  // by commas.
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  view_.setText(locale.toString(localeLeadingNumber(text), 'g', 15));
}

void IntegerFieldCore::SetValue(qint32 value) { view_.setText(QString::number(value)); }

}  // namespace controls
