/*
 * Converts lengths between points and the current unit, and reads and writes them as text. Writing
 * divides by the unit's rate and rounds through its mask; reading scans a number, looks for a unit
 * word and multiplies by the rate stored for it. The unit is held twice, in four GlobalPreferences
 * keys and in the store's Units: typed lengths use the keys, shown lengths use Units. ApplyUnitRow
 * writes both and LoadUnitGlobals copies the keys into Units, which keeps the two in step.
 */
#include "settings/Units.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "base/ErrorReporting.h"
#include "base/Exceptions.h"
#include "settings/DatabaseAccess.h"
#include "settings/NumberScan.h"
#include "settings/SettingsRows.h"
#include "settings/Store.h"

namespace settings {

namespace {

// Before start-up has loaded a unit, lengths show as points.
const QString kFallbackFormat = QStringLiteral("-##0.#");
// Belongs with the rate 1.0 in effectiveRate; change the two together.
const QString kFallbackShortname = QStringLiteral("pt");

}  // namespace

// Takes the row unchecked; a rate that cannot be used shows up in isLoaded.
void Units::apply(const UnitRow& row) {
  CurrentUnitName = row.Name;
  CurrentUnitFormat = row.Format;
  CurrentUnitShortname = row.Shortname;
  CurrentUnitRate = row.Value;
}

// Rejects zero, negative, infinite and NaN rates. The three effective functions share this test,
// so a fallback rate is never paired with a loaded format or short name.
bool Units::isLoaded() const { return std::isfinite(CurrentUnitRate) && CurrentUnitRate > 0; }

double Units::effectiveRate() const { return isLoaded() ? CurrentUnitRate : 1.0; }

QString Units::effectiveFormat() const { return isLoaded() ? CurrentUnitFormat : kFallbackFormat; }

QString Units::effectiveShortname() const { return isLoaded() ? CurrentUnitShortname : kFallbackShortname; }

QString FormatNumberMask(double value, const QString& mask, const QLocale& locale) {
  // Infinity and NaN have no digits to work on, so they are written as zero.
  if (!std::isfinite(value)) value = 0;
  const qsizetype dot = mask.indexOf(QLatin1Char('.'));
  const QString integerMask = dot < 0 ? mask : mask.left(dot);
  const QString fractionMask = dot < 0 ? QString() : mask.mid(dot + 1);
  const int minInteger = int(integerMask.count(QLatin1Char('0')));
  const int minFraction = int(fractionMask.count(QLatin1Char('0')));
  const int maxFraction = minFraction + int(fractionMask.count(QLatin1Char('#')));

  // QString::number writes "." whatever the locale, so the search for the point below holds; the
  // locale's separator comes in at the end.
  const QString digits = QString::number(std::fabs(value), 'f', maxFraction);
  const qsizetype point = digits.indexOf(QLatin1Char('.'));
  QString integer = point < 0 ? digits : digits.left(point);
  // The loop below drops trailing zeros down to the places marked "0": with "0#" the fraction "50"
  // becomes "5", while "00" stays "0".
  QString fraction = point < 0 ? QString() : digits.mid(point + 1);
  while (fraction.size() > minFraction && fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);

  const auto allZero = [](const QString& d) {
    for (QChar c : d) {
      if (c != QLatin1Char('0')) return false;
    }
    return true;
  };
  // Tested on the rounded digits, not on the value: -0.04 with "-##0.#" rounds to "0.0" and is
  // written "0", not "-0".
  const bool zero = allZero(integer) && allZero(fraction);
  // Leading zeros only where the mask asks for them.
  while (integer.size() > 1 && integer.startsWith(QLatin1Char('0'))) integer.remove(0, 1);
  if (integer == QLatin1String("0") && minInteger == 0) integer.clear();
  if (integer.size() < minInteger) integer = QString(minInteger - integer.size(), QLatin1Char('0')) + integer;
  // A mask without any "0" could leave nothing at all for zero.
  if (integer.isEmpty() && fraction.isEmpty()) integer = QStringLiteral("0");

  QString text;
  // A mask without "-" drops the sign, so -5 with "0" gives "5".
  if (value < 0 && !zero && mask.contains(QLatin1Char('-'))) text += QLatin1Char('-');
  text += integer;
  if (!fraction.isEmpty()) text += locale.decimalPoint() + fraction;
  return text;
}

namespace {

// The unit words a typed length may carry and the rate key of each. The
// reader of whole lengths matches one word exactly; ParseMeasurement looks
// for each anywhere in the text, "Points" before "in", which it contains,
// and the short names first.
struct UnitWord {
  const char* word;
  const char* rateKey;
};
const UnitWord kUnitWords[] = {
    {"mm", "UnitRateMillimeters"},
    {"cm", "UnitRateCentimeters"},
    {"pt", "UnitRatePoints"},
    {"Points", "UnitRatePoints"},
    {"in", "UnitRateInches"},
    {"\"", "UnitRateInches"},
    {"Millimeters", "UnitRateMillimeters"},
    {"Centimeters", "UnitRateCentimeters"},
    {"Inches", "UnitRateInches"},
};

}  // namespace

// Where the number ended is ignored, so "12.5 mm" gives 12.5 with a point as separator.
double ReadLocaleNumber(const QString& text, const QLocale& locale) {
  qsizetype end = 0;
  const std::optional<double> v = ScanNumber(text.trimmed(), locale.decimalPoint(), end);
  return v && std::isfinite(*v) ? *v : 0;
}

std::optional<double> ReadWholeLocaleNumber(const QString& text, const QLocale& locale) {
  const QString s = text.trimmed();
  qsizetype end = 0;
  const std::optional<double> v = ScanNumber(s, locale.decimalPoint(), end);
  // The end must be the end of the trimmed text; "12 mm" stops before the unit word and gives
  // none.
  if (!v || end != s.size() || !std::isfinite(*v)) return std::nullopt;
  return v;
}

// The effective rate is always above zero, so the division needs no check. At 2 points per unit,
// 10 points give 5.
double PointsToUnit(double points) {
  try {
    return points / Store::current().units.effectiveRate();
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Gen Engine-007"));
    return 0;
  }
}

// The lenient reader: text without a number gives 0 and unknown words are passed over, where
// ReadMeasurement gives none.
double ParseMeasurement(const QString& text) {
  try {
    const QString trimmed = text.trimmed();
    const double number = ReadLocaleNumber(trimmed, Store::current().units.locale);
    QString rateKey = QStringLiteral("UnitRate");
    // The first hit wins, so the order of the table decides: "10 Points" must meet "Points" before
    // "in".
    for (const UnitWord& w : kUnitWords) {
      if (trimmed.contains(QLatin1String(w.word), Qt::CaseInsensitive)) {
        rateKey = QLatin1String(w.rateKey);
        break;
      }
    }
    return number * GetGlobalPreference(rateKey).toDouble();
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Gen Engine-013"));
    return 0;
  }
}

std::optional<double> ReadMeasurement(const QString& text) {
  try {
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    const std::optional<double> number = ScanNumber(trimmed, Store::current().units.locale.decimalPoint(), end);
    if (!number || !std::isfinite(*number)) return std::nullopt;
    // Takes everything after the number as one word: "1/3 mm" leaves "/3 mm", which matches no
    // entry.
    const QString word = trimmed.mid(end).trimmed();
    QString rateKey;
    if (word.isEmpty()) rateKey = QStringLiteral("UnitRate");
    for (const UnitWord& w : kUnitWords)
      if (rateKey.isEmpty() && word.compare(QLatin1String(w.word), Qt::CaseInsensitive) == 0)
        rateKey = QLatin1String(w.rateKey);
    if (rateKey.isEmpty()) return std::nullopt;
    const double points = *number * GetGlobalPreference(rateKey).toDouble();
    // A finite number can still overflow when multiplied by the rate.
    if (!std::isfinite(points)) return std::nullopt;
    return points;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Gen Engine-013"));
    return std::nullopt;
  }
}

namespace {

// Steps shared by both formatters: the value rounded as the unit's mask
// rounds it, and a whole number without decimals, whatever the mask.
QString formatNumber(double points, const Units& units) {
  // Works on the Units passed in and not on the store, so a copy taken earlier formats the same
  // way later.
  const double v = points / units.effectiveRate();
  const QString format = units.effectiveFormat();
  const QString rounded = FormatNumberMask(v, format, units.locale);
  // Reads back the rounded text, so that 9.999 under "0.00" becomes "10.00" and then "10". It must
  // use the locale that wrote the text: "35,3" read with a point as separator would stop at 35 and
  // lose its decimal.
  const double g = ReadLocaleNumber(rounded, units.locale);
  if (g == std::trunc(g)) return FormatNumberMask(g, QStringLiteral("-0"), units.locale);
  return rounded;
}

}  // namespace

QString FormatMeasurement(double points) {
  try {
    return FormatMeasurement(points, Store::current().units);
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Gen Engine-011"));
    return QString();
  }
}

QString FormatMeasurement(double points, const Units& units) {
  try {
    return formatNumber(points, units) + QLatin1Char(' ') + units.effectiveShortname();
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Gen Engine-011"));
    return QString();
  }
}

QString FormatMeasurementNumber(double points) {
  try {
    return formatNumber(points, Store::current().units);
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Gen Engine-009"));
    return QString();
  }
}

// The fields are set one after another; if a read throws, those already set keep their new values.
void LoadUnitGlobals() {
  try {
    Units& units = Store::current().units;
    units.CurrentUnitName = GetGlobalPreference(QStringLiteral("Unit")).toText();
    units.CurrentUnitFormat = GetGlobalPreference(QStringLiteral("UnitFormat")).toText();
    units.CurrentUnitRate = GetGlobalPreference(QStringLiteral("UnitRate")).toDouble();
    units.CurrentUnitShortname = GetGlobalPreference(QStringLiteral("UnitShortname")).toText();
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Preferences Engine-009"));
  }
}

void ApplyUnitRow(const std::optional<UnitRow>& row) {
  if (!row) return;
  Store& store = Store::current();
  // Thrown before the first change, so the keys and the store's unit do not drift apart.
  if (!store.GlobalPreferences) throw base::NilObjectException("GlobalPreferences missing");
  Dictionary& prefs = *store.GlobalPreferences;
  prefs.set(QStringLiteral("Unit"), row->Name);
  prefs.set(QStringLiteral("UnitFormat"), row->Format);
  prefs.set(QStringLiteral("UnitShortname"), row->Shortname);
  prefs.set(QStringLiteral("UnitRate"), row->Value);
  store.units.apply(*row);
}

std::optional<UnitRow> FindUnitSetting(const QString& name) {
  const RecordSetRef rows =
      SelectLocalDatabase(QStringLiteral("select * from UnitSettings where Name = ?"), QVariantList{name});
  // No record set and an empty one give the same answer. If several rows carry the name, the first
  // is used.
  if (!rows || rows->recordCount() == 0) return std::nullopt;
  rows->moveFirst();
  UnitRow row;
  row.Name = rows->field(QStringLiteral("Name")).text();
  row.Shortname = rows->field(QStringLiteral("Shortname")).text();
  row.Format = rows->field(QStringLiteral("Format")).text();
  row.Value = rows->field(QStringLiteral("Value")).doubleValue();
  return row;
}

bool PreviewUnit(const QString& unitName) {
  try {
    const std::optional<UnitRow> row = FindUnitSetting(unitName);
    // The row holds its own copies of the fields, so it can be applied after the databases are
    // closed.
    CloseAllDatabases();
    ApplyUnitRow(row);
    return row.has_value();
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Preferences Engine-019"));
    CloseAllDatabases();
    return false;
  }
}

UnitGlobalsSnapshot UnitGlobalsSnapshot::take() {
  UnitGlobalsSnapshot s;
  const Store& store = Store::current();
  // The same four keys that ApplyUnitRow sets; a key added there has to be added here or restore
  // will miss it.
  for (const char* name : {"Unit", "UnitFormat", "UnitRate", "UnitShortname"}) {
    Key key{QString::fromLatin1(name), false, Value()};
    if (store.GlobalPreferences && store.GlobalPreferences->hasKey(key.name)) {
      key.present = true;
      key.value = store.GlobalPreferences->value(key.name);
    }
    s.keys_.push_back(key);
  }
  s.units_ = store.units;
  return s;
}

void UnitGlobalsSnapshot::restore() const {
  Store& store = Store::current();
  if (store.GlobalPreferences) {
    for (const Key& key : keys_) {
      // A key that was missing when the snapshot was taken is removed again, not set to an empty
      // value.
      if (key.present)
        store.GlobalPreferences->set(key.name, key.value);
      else
        store.GlobalPreferences->remove(key.name);
    }
  }
  store.units = units_;
}

// The save runs even when the name has no row, so true does not tell that the unit was found;
// PreviewUnit does tell that.
bool SelectUnit(const QString& unitName, bool toDefaults) {
  try {
    const std::optional<UnitRow> row = FindUnitSetting(unitName);
    ApplyUnitRow(row);
    // The databases are closed before either save starts.
    CloseAllDatabases();
    return toDefaults ? SaveGlobalPreferences() : SaveJobPreferences();
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Preferences Engine-019"));
    CloseAllDatabases();
    return false;
  }
}

}  // namespace settings
