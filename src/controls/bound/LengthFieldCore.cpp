#include "controls/bound/LengthFieldCore.h"

#include <cmath>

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

double LengthFieldCore::parse(const QString& text) const {
  // The plain number is read in the same locale it is shown in.
  if (kind_ == BindingKind::SignatureDoubleFieldClass) return localeLeadingNumber(text);
  return settings::ParseMeasurement(text);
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
  if (kind_ != BindingKind::SignatureDoubleFieldClass) openedValue_ = baseValue_;
  show();
  opened_ = true;
  raise(ControlEvent::Open);
}

void LengthFieldCore::textChanged() {
  const bool raisesTextChange = kind_ == BindingKind::SizeFieldClass || kind_ == BindingKind::MasterItemSizeFieldClass;
  if (!displaying_) {
    edited_ = true;
    if (opened_ && normal() && kind_ != BindingKind::LbelSizeDisplayClass) {
      baseValue_ = parse(view_.text());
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
    baseValue_ = parse(view_.text());
    show();
    if (opened_) write();
  } else {
    show();
  }
  if (kind_ != BindingKind::MasterItemSizeFieldClass) raise(ControlEvent::LostFocus);
}

void LengthFieldCore::updateDictionary() { write(); }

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
