#include "controls/bound/LengthFieldCore.h"

#include <cmath>

#include "base/MessageService.h"
#include "controls/bound/NumberText.h"
#include "settings/Store.h"
#include "settings/Units.h"

namespace controls {

namespace {
const settings::Units* units() {
  const settings::Store* s = settings::Store::currentOrNull();
  return s ? &s->units : nullptr;
}
QString unitFormat() { return units() ? units()->effectiveFormat() : QStringLiteral("-##0.#"); }
QString unitShortname() { return units() ? units()->effectiveShortname() : QStringLiteral("pt"); }
}  // namespace

LengthFieldCore::LengthFieldCore(BindingKind kind, TextView& view, std::function<QString()> key, RaiseEvent raise)
    : kind_(kind), view_(view), key_(std::move(key)), raise_(std::move(raise)) {}

BoundDictionary LengthFieldCore::dictionaryOf(BindingKind kind) {
  switch (kind) {
    case BindingKind::PreferencesSizeFieldClass:
      return BoundDictionary::GlobalPreferences;
    case BindingKind::LocalSettingsSizeFieldClass:
      return BoundDictionary::LocalSettings;
    case BindingKind::MasterItemSizeFieldClass:
      return BoundDictionary::MasterItemSettings;
    default:
      return BoundDictionary::SignatureSettings;
  }
}

bool LengthFieldCore::stores(BindingKind kind) {
  return kind != BindingKind::SizeFieldClass && kind != BindingKind::LbelSizeDisplayClass;
}

bool LengthFieldCore::hasAutomode() const {
  return kind_ != BindingKind::SignatureCreepSizeFieldClass && kind_ != BindingKind::MasterItemSizeFieldClass &&
         kind_ != BindingKind::SignatureDoubleFieldClass;
}

QString LengthFieldCore::unitNumber(double unitValue) {
  const QLocale locale = numberLocale();
  const QString format = unitFormat();
  const double r = settings::ReadLocaleNumber(settings::FormatNumberMask(unitValue, format, locale), locale);
  if (r == std::ceil(r)) return settings::FormatNumberMask(r, QStringLiteral("-0"), locale);
  return settings::FormatNumberMask(r, format, locale);
}

QString LengthFieldCore::Displayformatedtext(double value) const {
  if (kind_ == BindingKind::SignatureDoubleFieldClass) {
    const QLocale locale = numberLocale();
    if (value == std::ceil(value) || value == std::floor(value))
      return settings::FormatNumberMask(value, QStringLiteral("-0"), locale);
    return settings::FormatNumberMask(value, unitFormat(), locale);
  }
  if (kind_ == BindingKind::SignatureCreepSizeFieldClass)
    return settings::FormatNumberMask(value, QStringLiteral("-#0.0######"), numberLocale()) + QLatin1Char(' ') +
           unitShortname();
  if (hasAutomode() && Automode == 1) return QStringLiteral("Auto");
  return unitNumber(value) + QLatin1Char(' ') + unitShortname();
}

std::optional<double> LengthFieldCore::parse(const QString& text) const {
  if (kind_ == BindingKind::SignatureDoubleFieldClass) {
    // The plain number is read in the same locale it is shown in; it is a
    // per cent, which may be typed with its sign.
    QString number = text.trimmed();
    if (number.endsWith(QLatin1Char('%'))) number.chop(1);
    return settings::ReadWholeLocaleNumber(number, numberLocale());
  }
  return settings::ReadMeasurement(text);
}

void LengthFieldCore::refuse() {
  const QString typed = view_.text().trimmed();
  baseValue_ = beforeEdit_;
  show();
  if (opened_) write();
  const QString shown = typed.size() > 40 ? typed.left(40) + QStringLiteral("...") : typed;
  const QString kept = Displayformatedtext(shownValue());
  if (kind_ == BindingKind::SignatureDoubleFieldClass)
    base::ShowMessageWithExplanation(
        QStringLiteral("\"%1\" is not a number.").arg(shown),
        QStringLiteral("Type a number, for example 95.5. The field keeps its value of %1.").arg(kept));
  else
    base::ShowMessageWithExplanation(
        QStringLiteral("\"%1\" is not a length.").arg(shown),
        QStringLiteral("Type a number, and a unit if you like: mm, cm, in or pt (for example 3.5 mm). The field keeps "
                       "its length of %1.")
            .arg(kept));
}

double LengthFieldCore::shownValue() const {
  return kind_ == BindingKind::SignatureDoubleFieldClass ? baseValue_ : settings::PointsToUnit(baseValue_);
}

void LengthFieldCore::show() {
  if (hasAutomode() && Automode != 0 && Automode != 1) return;
  displaying_ = true;
  view_.setText(Displayformatedtext(shownValue()));
  displaying_ = false;
  edited_ = false;
}

void LengthFieldCore::write() {
  if (stores(kind_)) writeBound(dictionaryOf(kind_), key_(), settings::Value(baseValue_));
}

void LengthFieldCore::open() {
  if (kind_ == BindingKind::LbelSizeDisplayClass) return;
  baseValue_ = readBound(dictionaryOf(kind_), key_()).toDouble();
  readAtOpen_ = baseValue_;
  if (kind_ != BindingKind::SignatureDoubleFieldClass) openedValue_ = baseValue_;
  show();
  opened_ = true;
  raise(ControlEvent::Open);
}

void LengthFieldCore::textChanged() {
  const bool raisesTextChange = kind_ == BindingKind::SizeFieldClass || kind_ == BindingKind::MasterItemSizeFieldClass;
  if (!displaying_) {
    if (!edited_) beforeEdit_ = baseValue_;
    edited_ = true;
    if (opened_ && normal() && kind_ != BindingKind::LbelSizeDisplayClass) {
      // A text that is no length (yet) leaves the value from before the edit.
      baseValue_ = parse(view_.text()).value_or(beforeEdit_);
      write();
    }
  }
  if (raisesTextChange) raise(ControlEvent::TextChange);
}

void LengthFieldCore::gotFocus() { raise(ControlEvent::GotFocus); }

void LengthFieldCore::lostFocus() {
  if (edited_ && normal()) {
    // The typed text is the length; the text shown after it is only its
    // rounded picture and is never read back ("1pt" in a millimetre job
    // stays 1 pt, not the 0.4 mm it shows).
    if (const std::optional<double> typed = parse(view_.text())) {
      baseValue_ = *typed;
      show();
      if (opened_) write();
    } else {
      refuse();
    }
  } else {
    show();
  }
  if (kind_ != BindingKind::MasterItemSizeFieldClass) raise(ControlEvent::LostFocus);
}

void LengthFieldCore::updateDictionary() {
  // Committed while it still holds a text that is no length (OK pressed
  // with the keyboard from inside the field): said as on leaving it.
  if (edited_ && normal() && kind_ != BindingKind::LbelSizeDisplayClass && !parse(view_.text())) {
    refuse();
    return;
  }
  // The length it opened with, for a key the dictionary does not hold, is
  // the 0 an absent key reads as: committed, it would add a key to a job
  // that nothing changed. A page cell's window stores the cell whole.
  if (opened_ && kind_ != BindingKind::MasterItemSizeFieldClass && baseValue_ == readAtOpen_ && stores(kind_) &&
      !holdsBound(dictionaryOf(kind_), key_()))
    return;
  write();
}

QString LengthFieldCore::GetBaseValueString() const {
  return settings::FormatNumberMask(baseValue_,
                                    kind_ == BindingKind::SignatureDoubleFieldClass
                                        ? QStringLiteral("-#.#")
                                        : QStringLiteral("-#.#####################"),
                                    numberLocale());
}

void LengthFieldCore::SetBaseValue(double value) {
  baseValue_ = value;
  ReCalculateFromBase();
}

void LengthFieldCore::ReCalculateFromBase() {
  show();
  // An opened field stores what it was given, not the rounded text.
  if (opened_ && normal()) write();
}

}  // namespace controls
