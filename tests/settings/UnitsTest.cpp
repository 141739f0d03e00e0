/*
 * Checks how lengths in points become text in the current unit and back, and how the current unit
 * is chosen, previewed and saved. The unit lives in two places, the store's units and the
 * GlobalPreferences dictionary, and a saved copy of the dictionary sits in the local database.
 * Conversion tests need only a store in memory, while tests that look up or save units use
 * TempSupportFolders and fill the database tables first. Two sets of rates are in play: fixed ones
 * for a typed unit word, and the slightly rounded ones of the factory rows for the current unit.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "settings/DatabaseAccess.h"
#include "settings/DatabaseRecord.h"
#include "settings/DicData.h"
#include "settings/LocalDatabaseSchema.h"
#include "settings/Store.h"
#include "settings/Units.h"
#include "support/TempSupportFolders.h"

using namespace settings;

namespace {

UnitRow factoryRow(const QString& name) {
  for (const UnitRow& row : FactoryUnitRows()) {
    if (row.Name == name) return row;
  }
  // ADD_FAILURE records the error without leaving the function, which ASSERT could not do here
  // because a value is returned. The test goes on with an empty row.
  ADD_FAILURE() << "no factory row " << name.toStdString();
  return {};
}

// A store with the factory preferences, "." as decimal separator and the
// given factory unit current.
struct UnitStore {
  explicit UnitStore(const QString& unit = QStringLiteral("Millimeters")) {
    SetFactoryGlobalPreferences(*store->GlobalPreferences);
    store->units.locale = QLocale::c();
    // Applied last because it also writes the unit into the preferences, where the factory values
    // would overwrite it.
    ApplyUnitRow(factoryRow(unit));
  }
  ScopedStore store;
};

// The factory unit rows in the local database's UnitSettings.
void writeFactoryUnitRows() {
  ASSERT_TRUE(ExecuteLocalDatabase(LocalTableStatement("UnitSettings")));
  for (const UnitRow& row : FactoryUnitRows()) {
    DatabaseRecord r;
    r.setText("Name", row.Name);
    r.setText("Shortname", row.Shortname);
    r.setText("Format", row.Format);
    r.setDouble("Value", row.Value);
    ASSERT_TRUE(InsertLocalRecord("UnitSettings", r));
  }
}

}  // namespace

// In a mask, 0 forces a digit and # shows one only if needed: 7 with 000 gives 007, and 0.5 with
// ##.# gives .5. Digits before the separator are not cut off when the mask is shorter. The sign
// appears only if the mask has a minus, and a value that rounds to zero loses it, so -0.04 gives
// 0. A separator with nothing after it is dropped, and NaN reads as 0.
TEST(Units, NumberMasks) {
  struct Case {
    double value;
    const char* mask;
    const char* text;
  };
  const Case cases[] = {
      {35.27777, "-##0.#", "35.3"},
      {10.0, "-##0.#", "10"},
      {10.0, "-##0.0", "10.0"},
      {0.5, "-##0.0#", "0.5"},
      {1.234, "-##0.0#", "1.23"},
      {1.2, "-##0.0#", "1.2"},
      {9.96, "-##0.#", "10"},
      {-1.0, "-0", "-1"},
      {-0.04, "-##0.#", "0"},
      {-2.5, "##0.#", "2.5"},
      {7.0, "000", "007"},
      {0.5, "-##.#", ".5"},
      {1234567.891, "-##0.##", "1234567.89"},
      {-0.75, "-##0.0#", "-0.75"},
      {NAN, "-##0.#", "0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatNumberMask(c.value, QLatin1String(c.mask), QLocale::c()), QLatin1String(c.text))
        << c.value << " " << c.mask;
  }
  EXPECT_EQ(FormatNumberMask(1.25, "-##0.0#", QLocale(QLocale::German)), QStringLiteral("1,25"));
}

// A unit word selects a fixed rate, here 72 / 25.4 points per millimetre, whatever unit is
// current. Case and spaces around the text do not matter, and text without a number gives 0.
TEST(Units, ParseMeasurementWithTheFactoryRates) {
  UnitStore u;
  struct Case {
    const char* text;
    double points;
  };
  const Case cases[] = {
      {"12.5 mm", 35.43307086614173},
      {"2 cm", 56.69291338582678},
      {"1 in", 72},
      {"1in", 72},
      {"1\"", 72},
      {"10 Points", 10},
      {"10 pt", 10},
      {"  10 Millimeters ", 28.34645669291339},
      {"3 Inches", 216},
      {"2 Centimeters", 56.69291338582678},
      {"12 PT", 12},
      {"abc", 0},
      {"-1 in", -72},
  };
  for (const Case& c : cases) EXPECT_NEAR(ParseMeasurement(QLatin1String(c.text)), c.points, 1e-9) << c.text;
  // A bare number is in the current unit: the row's rate, not the fixed one.
  EXPECT_NEAR(ParseMeasurement("10"), 28.34645, 1e-9);
}

TEST(Units, FormatMeasurementRoundsAsTheUnitDoes) {
  {
    UnitStore mm;
    EXPECT_EQ(FormatMeasurement(28.34645), QStringLiteral("10 mm"));
    // 100 / 2.834645 is 35.2778, which one decimal turns into 35.3.
    EXPECT_EQ(FormatMeasurement(100), QStringLiteral("35.3 mm"));
    EXPECT_EQ(FormatMeasurement(9.96 * 2.834645), QStringLiteral("10 mm"));
    EXPECT_EQ(FormatMeasurementNumber(100), QStringLiteral("35.3"));
  }
  {
    UnitStore inches(QStringLiteral("Inches Decimal"));
    EXPECT_EQ(FormatMeasurement(72), QStringLiteral("1 in"));
    EXPECT_EQ(FormatMeasurement(36), QStringLiteral("0.5 in"));
    EXPECT_EQ(FormatMeasurement(-72), QStringLiteral("-1 in"));
    EXPECT_EQ(FormatMeasurementNumber(36), QStringLiteral("0.5"));
    // 1 / 72 is 0.0139, cut to 0.01 by two decimals, so formatting loses precision.
    EXPECT_EQ(FormatMeasurement(1), QStringLiteral("0.01 in"));
  }
}

TEST(Units, CommaLocaleWritesAndReadsAlike) {
  UnitStore u(QStringLiteral("Inches Decimal"));
  u.store->units.locale = QLocale(QLocale::German, QLocale::Germany);
  EXPECT_EQ(FormatMeasurement(36), QStringLiteral("0,5 in"));
  EXPECT_DOUBLE_EQ(ParseMeasurement("1,5"), 108);
  EXPECT_DOUBLE_EQ(ParseMeasurement("1,5 in"), 108);
  EXPECT_NEAR(ParseMeasurement("12,5 mm"), 35.43307086614173, 1e-9);
  for (double points : {36.0, 100.0, -18.0, 612.0}) {
    // Two decimals of an inch can be off by 0.005, which is 0.36 points. For example, 100 points
    // show as 1,39 in and read back as 100.08.
    EXPECT_NEAR(ParseMeasurement(FormatMeasurement(points)), points, 0.36) << points;
  }
}

// A typed length is read as a whole, in the locale's form: the number and
// at most one unit word, or nothing at all.
TEST(Units, ReadMeasurementTakesOnlyAWholeLength) {
  UnitStore u(QStringLiteral("Inches Decimal"));
  u.store->units.locale = QLocale(QLocale::German, QLocale::Germany);
  // A refusal becomes -1 through value_or, which matches none of the expected lengths and so fails
  // the check instead of reading an empty optional.
  EXPECT_DOUBLE_EQ(ReadMeasurement("1,5 in").value_or(-1), 108);
  EXPECT_DOUBLE_EQ(ReadMeasurement(" 1,5 ").value_or(-1), 108);
  EXPECT_NEAR(ReadMeasurement("10mm").value_or(-1), 28.34645669291339, 1e-9);
  EXPECT_DOUBLE_EQ(ReadMeasurement("-2 Points").value_or(-1), -2);
  // Refused, where ParseMeasurement would give a number: a dot is not the German decimal
  // separator, and 1e999 is beyond the range of a double.
  for (const char* text : {"1.5 in", "1/3 mm", "1,5 in in", "in", "", "2 inches wide", "1e999"})
    EXPECT_FALSE(ReadMeasurement(QLatin1String(text))) << text;
}

// Before start-up loads a unit the rate is 0: lengths show as points rather
// than as the infinity of a division by zero.
TEST(Units, NothingDividesByAnUnloadedRate) {
  ScopedStore store;
  ASSERT_EQ(store->units.CurrentUnitRate, 0);
  EXPECT_EQ(PointsToUnit(72), 72);
  EXPECT_EQ(FormatMeasurement(72), QStringLiteral("72 pt"));
  // With no unit loaded the number has one decimal, and the exact half in 12.25 is rounded up to
  // 12.3.
  EXPECT_EQ(FormatMeasurementNumber(12.25), QStringLiteral("12.3"));
  // A negative rate counts as not loaded too, so the points come back unchanged.
  store->units.CurrentUnitRate = -3;
  EXPECT_EQ(PointsToUnit(72), 72);
}

TEST(Units, LoadUnitGlobalsAndApplyRow) {
  ScopedStore store;
  SetFactoryGlobalPreferences(*store->GlobalPreferences);
  // Copies the unit from the preferences into the store's units. ApplyUnitRow, below, fills both
  // from a row. The factory preferences hold the full rate 2.834645669291339, not the shorter one
  // of the factory row.
  LoadUnitGlobals();
  EXPECT_EQ(store->units.CurrentUnitName, QStringLiteral("Millimeters"));
  EXPECT_EQ(store->units.CurrentUnitFormat, QStringLiteral("-##0.0"));
  EXPECT_EQ(store->units.CurrentUnitShortname, QStringLiteral("mm"));
  EXPECT_DOUBLE_EQ(store->units.CurrentUnitRate, 2.834645669291339);

  ApplyUnitRow(factoryRow(QStringLiteral("Centimeters")));
  EXPECT_EQ(GetGlobalPreference("Unit").toText(), QStringLiteral("Centimeters"));
  EXPECT_EQ(GetGlobalPreference("UnitRate").toDouble(), 28.346);  // the row's value, not the fixed rate
  EXPECT_EQ(GetGlobalPreference("UnitFormat").toText(), QStringLiteral("-##0.0#"));
  EXPECT_EQ(store->units.CurrentUnitRate, 28.346);
  EXPECT_EQ(store->units.CurrentUnitShortname, QStringLiteral("cm"));

  ApplyUnitRow(std::nullopt);  // no row: nothing changes
  EXPECT_EQ(store->units.CurrentUnitName, QStringLiteral("Centimeters"));
}

TEST(Units, FindUnitSettingReadsTheLocalRow) {
  testsupport::TempSupportFolders t;
  writeFactoryUnitRows();
  const std::optional<UnitRow> cm = FindUnitSetting("Centimeters");
  ASSERT_TRUE(cm);
  EXPECT_EQ(cm->Shortname, QStringLiteral("cm"));
  EXPECT_EQ(cm->Format, QStringLiteral("-##0.0#"));
  EXPECT_EQ(cm->Value, 28.346);
  EXPECT_FALSE(FindUnitSetting("Furlongs"));
  // The quotes must be matched as part of the name. Pasted raw into the query, they would make its
  // condition true for every row and a unit would be found.
  EXPECT_FALSE(FindUnitSetting("x' OR '1'='1"));
  CloseAllDatabases();
}

TEST(Units, SelectUnitMakesTheRowCurrentAndSavesThePreferences) {
  testsupport::TempSupportFolders t;
  ASSERT_TRUE(ExecuteLocalDatabase(LocalTableStatement("GlobalPreferences")));
  writeFactoryUnitRows();
  // Must come before EncodeDicData, which encodes the preferences as they are at that moment. The
  // check of storedRate below relies on it.
  SetFactoryGlobalPreferences(*t.s().GlobalPreferences);
  DatabaseRecord prefs;
  prefs.setText("DicData", EncodeDicData("Preferences"));
  ASSERT_TRUE(InsertLocalRecord("GlobalPreferences", prefs));
  CloseAllDatabases();
  // Reads the rate as saved, not as held in memory. Closing the databases makes the next access
  // open them again, and -1 stands for no stored row.
  const auto storedRate = [] {
    const RecordSetRef rows = SelectLocalDatabase("select DicData from GlobalPreferences");
    const DictionaryRef stored = rows && rows->recordCount() ? DecodeDicData(rows->field("DicData").text()) : nullptr;
    CloseAllDatabases();
    return stored ? stored->value("UnitRate").toDouble() : -1.0;
  };
  ASSERT_DOUBLE_EQ(storedRate(), 2.834645669291339);

  // The second argument picks where the choice is saved: true for the stored defaults, false for
  // the open job.
  EXPECT_TRUE(SelectUnit("Centimeters", true));
  EXPECT_EQ(t.s().units.CurrentUnitRate, 28.346);
  EXPECT_EQ(FormatMeasurement(28.346 * 2.5), QStringLiteral("2.5 cm"));
  EXPECT_EQ(storedRate(), 28.346);

  // A name without a row changes nothing and still saves.
  EXPECT_TRUE(SelectUnit("Furlongs", true));
  EXPECT_EQ(t.s().units.CurrentUnitName, QStringLiteral("Centimeters"));
  EXPECT_EQ(storedRate(), 28.346);

  // No job open: the job's preferences cannot be saved, the unit is current.
  EXPECT_FALSE(SelectUnit("Points", false));
  EXPECT_EQ(t.s().units.CurrentUnitShortname, QStringLiteral("pt"));
  EXPECT_EQ(storedRate(), 28.346);
}

TEST(Units, APreviewedUnitStaysInMemoryAndTheSnapshotPutsItBack) {
  testsupport::TempSupportFolders t;
  writeFactoryUnitRows();
  SetFactoryGlobalPreferences(*t.s().GlobalPreferences);
  t.s().units.locale = QLocale::c();
  ApplyUnitRow(factoryRow("Millimeters"));
  ASSERT_TRUE(ExecuteLocalDatabase(LocalTableStatement("GlobalPreferences")));
  DatabaseRecord prefs;
  prefs.setText("DicData", EncodeDicData("Preferences"));
  ASSERT_TRUE(InsertLocalRecord("GlobalPreferences", prefs));
  CloseAllDatabases();
  t.s().GlobalPreferences->remove("UnitShortname");  // a key the store lacks comes back lacking
  const Dictionary before = *t.s().GlobalPreferences;
  // Taken after the key is removed and before the preview, so that restore has to delete
  // UnitShortname again rather than leave the previewed value behind.
  const UnitGlobalsSnapshot snapshot = UnitGlobalsSnapshot::take();

  ASSERT_TRUE(PreviewUnit("Inches Decimal"));
  EXPECT_EQ(GetGlobalPreference("Unit").toText(), QStringLiteral("Inches Decimal"));
  EXPECT_EQ(FormatMeasurement(72), QStringLiteral("1 in"));
  // Nothing was written: the stored defaults still have millimetres.
  const RecordSetRef rows = SelectLocalDatabase("select DicData from GlobalPreferences");
  ASSERT_TRUE(rows && rows->recordCount() == 1);
  EXPECT_EQ(DecodeDicData(rows->field("DicData").text())->value("Unit").toText(), QStringLiteral("Millimeters"));
  CloseAllDatabases();
  // A failed preview does not go back to the unit before it: Inches Decimal stays current until
  // the snapshot is restored.
  EXPECT_FALSE(PreviewUnit("Furlongs"));
  EXPECT_EQ(t.s().units.CurrentUnitName, QStringLiteral("Inches Decimal"));

  snapshot.restore();
  EXPECT_TRUE(*t.s().GlobalPreferences == before);
  EXPECT_EQ(t.s().units.CurrentUnitName, QStringLiteral("Millimeters"));
  // Shows that the rate came back as well: 28.346 / 2.834645 is 9.9998, shown as 10.
  EXPECT_EQ(FormatMeasurement(28.346), QStringLiteral("10 mm"));
}
