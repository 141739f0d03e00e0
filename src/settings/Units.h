#pragma once

#include <QLocale>
#include <QString>
#include <optional>
#include <vector>

#include "settings/LocalDatabaseSchema.h"
#include "settings/SettingsValue.h"

namespace settings {

// The current unit of measure, held by the settings store. Lengths are kept
// in points everywhere; only what the user reads and types is in this unit.
// The four values are set only by SelectUnit and LoadUnitGlobals.
class Units {
 public:
  double CurrentUnitRate = 0;  // points per unit; 0 until a unit is loaded
  QString CurrentUnitFormat;   // number mask, "-##0.#"
  QString CurrentUnitShortname;
  QString CurrentUnitName;

  // The one locale that lengths are written in and read back from: its
  // decimal separator is the mask's ".".
  QLocale locale;

  void apply(const UnitRow& row);
  // Whether a usable unit is loaded. Until then lengths show in points, so
  // nothing divides by the zero rate of a store that has not started.
  bool isLoaded() const;
  double effectiveRate() const;
  QString effectiveFormat() const;
  QString effectiveShortname() const;
};

// A number written with a mask of "-" (minus sign for negatives), "0" (digit
// always shown), "#" (digit shown when significant) and "." (the locale's
// decimal separator), rounded to the mask's last decimal place, without
// grouping. "-##0.#": 35.28 gives "35.3", 10 gives "10"; "-##0.0#": 0.5
// gives "0.5", 1.234 gives "1.23".
QString FormatNumberMask(double value, const QString& mask, const QLocale& locale);
// The number a text begins with, in the locale's form (sign, digits, decimal
// separator, fraction, exponent); 0 when it begins with none.
double ReadLocaleNumber(const QString& text, const QLocale& locale);

// The number a whole text is, in the locale's form (optional blanks, sign,
// digits, decimal separator, fraction, exponent, blanks); none for the empty
// text, for a text with anything more in it, and for a number too large for
// a Double.
std::optional<double> ReadWholeLocaleNumber(const QString& text, const QLocale& locale);

// The conversions of the current store's unit.
double PointsToUnit(double points);
// A length typed by the user, with an optional unit word ("12.5 mm", "1in",
// "10 Points", or a bare number in the current unit), in points.
double ParseMeasurement(const QString& text);
// A length typed by the user, read as a whole: a number in the current
// locale's form, then at most one unit word that ParseMeasurement knows
// ("mm", "in", "Points", the inch mark) with or without blanks before it,
// and nothing else; a bare number is in the current unit. In points; none
// for any other text ("1/3 mm", "12 mmm", "abc", the empty text), which is
// no length, and for a length too large to hold.
std::optional<double> ReadMeasurement(const QString& text);
// "35.3 mm": the value rounded as the unit's mask rounds it, without
// decimals when it rounds to a whole number, then a blank and the short name.
QString FormatMeasurement(double points);
// The same in a unit taken earlier, on any thread (a side imposed on a
// worker writes its lengths in the unit its run read).
QString FormatMeasurement(double points, const Units& units);
// The same number without blank and short name.
QString FormatMeasurementNumber(double points);

// Sets the current unit from the GlobalPreferences keys Unit, UnitFormat,
// UnitRate and UnitShortname.
void LoadUnitGlobals();

// Makes a unit row the current unit: the four GlobalPreferences keys and the
// store's current unit. A missing row changes nothing.
void ApplyUnitRow(const std::optional<UnitRow>& row);
// The UnitSettings row of that name from the local database; none when no
// row has it or the select failed.
std::optional<UnitRow> FindUnitSetting(const QString& name);

// Makes the named unit current in memory only, the job and the defaults
// untouched until the window that picked it saves; false when the local
// database has no such unit, which then changes nothing.
bool PreviewUnit(const QString& unitName);

// The current unit as it stands: the four GlobalPreferences keys and the
// store's unit. A window that changes the unit in memory takes one when it
// opens and restores it on Cancel.
class UnitGlobalsSnapshot {
 public:
  static UnitGlobalsSnapshot take();
  void restore() const;

 private:
  struct Key {
    QString name;
    bool present = false;
    Value value;
  };
  std::vector<Key> keys_;
  Units units_;
};

// Makes the named UnitSettings row of the local database the current unit
// (a name without a row changes nothing), then saves the preferences: to the
// local database with toDefaults, else to the open job. The result is the
// save's.
bool SelectUnit(const QString& unitName, bool toDefaults);

}  // namespace settings
