#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "base/StartupWindows.h"
#include "settings/DicData.h"
#include "settings/LocalDatabaseSchema.h"
#include "settings/LocalDatabaseSetup.h"
#include "settings/Startup.h"
#include "settings/TableList.h"
#include "support/SqliteProbe.h"
#include "support/TempSupportFolders.h"

using namespace settings;
using testsupport::SqliteProbe;
using testsupport::TempSupportFolders;

namespace {
// Yields null unless the table holds exactly one row, so a doubled row fails a test just as a
// missing one does.
DictionaryRef storedRow(const QString& file, const QString& table) {
  const QVariantList rows = SqliteProbe(file).values(table, "DicData");
  return rows.size() == 1 ? DecodeDicData(rows.first().toString()) : nullptr;
}
}  // namespace

TEST(LocalDatabaseSetup, NewFileGetsTablesFactoryRowsAndTheChosenUnit) {
  TempSupportFolders t;
  base::FakeStartupWindows windows;
  windows.unitAnswer = base::UnitChoice{"Points", false};
  const QString file = t.folders().LocalDatabaseFile;
  ASSERT_TRUE(CreateLocalTables(LocalTableList()));
  // The database must be the sole file in its folder, which shows that no journal is left beside
  // it.
  EXPECT_EQ(QFileInfo(file).dir().entryList(QDir::Files), QStringList({QFileInfo(file).fileName()}));
  ASSERT_TRUE(WriteFactoryDefaults());
  EXPECT_EQ(windows.unitWindowShown, 1);

  SqliteProbe db(file);
  EXPECT_EQ(db.tables(),
            QStringList({"LocalSettings", "UnitSettings", "AdminSettings", "GlobalPreferences", "RecentFiles"}));
  EXPECT_EQ(db.values("UnitSettings", "Name"),
            QVariantList({"Points", "Inches Decimal", "Millimeters", "Centimeters"}));
  // Each value is the unit's length in points: 72 to the inch, 72 / 25.4 = 2.834645 to the
  // millimetre and 72 / 2.54 = 28.346 to the centimetre.
  EXPECT_EQ(db.values("UnitSettings", "Value"), QVariantList({1.0, 72.0, 2.834645, 28.346}));
  EXPECT_EQ(db.values("UnitSettings", "Format"), QVariantList({"-##0.#", "-##0.0#", "-##0.#", "-##0.0#"}));
  EXPECT_EQ(db.count("RecentFiles"), 0);

  const DictionaryRef preferences = storedRow(file, "GlobalPreferences");
  ASSERT_TRUE(preferences);
  EXPECT_EQ(preferences->value("Unit").toText(), "Points");  // the choice was saved over the factory unit
  EXPECT_EQ(preferences->value("MeasurementUnitPopup").toInt(), 0);
  // Compared exactly, so encoding and decoding the row must keep these digits. The value is one
  // millimetre in points.
  EXPECT_EQ(preferences->value("PageNudgeField").toDouble(), 2.83464566929134);
  EXPECT_EQ(preferences->value("CropMarkOffsetField").toDouble(), 8.5039370078832);
  EXPECT_EQ(preferences->value("SlugTextSizeField").kind(), Value::Kind::Text);
  EXPECT_EQ(preferences->value("cropmarklengthfield").toInt(), 5);
  EXPECT_EQ(preferences->value("OutputNamingSchemePopupMenu").toInt(), 1);
  EXPECT_TRUE(preferences->value("DoSlugCheckBox").toBool());

  const DictionaryRef local = storedRow(file, "LocalSettings");
  ASSERT_TRUE(local);
  EXPECT_TRUE(local->value("ShowOutputFileCheck").toBool());
  EXPECT_TRUE(local->value("CombineCheck").toBool());
  EXPECT_EQ(local->value("JobFolderNames").toText(), "None");
  EXPECT_FALSE(local->value("CheckUpdateweeklyCheck").toBool());
  const DictionaryRef admin = storedRow(file, "AdminSettings");
  ASSERT_TRUE(admin);
  EXPECT_EQ(admin->value("Mine").toText(), "None");
}

TEST(LocalDatabaseSetup, ASecondCreationChangesNothing) {
  TempSupportFolders t;
  base::FakeStartupWindows windows;
  const QString file = t.folders().LocalDatabaseFile;
  ASSERT_TRUE(CreateLocalTables(LocalTableList()));
  ASSERT_TRUE(WriteFactoryDefaults());
  const DictionaryRef preferences = storedRow(file, "GlobalPreferences");
  ASSERT_TRUE(preferences);
  EXPECT_EQ(preferences->value("Unit").toText(), "Millimeters");
  // The popup holds the unit's zero-based place in the UnitSettings rows: Points gave 0 in the
  // test above, Millimeters gives 2 here.
  EXPECT_EQ(preferences->value("MeasurementUnitPopup").toInt(), 2);
  const QStringList schema = SqliteProbe(file).schemaText();
  ASSERT_TRUE(CreateLocalTables(LocalTableList()));
  ASSERT_TRUE(InsertMissingLocalRows());
  SqliteProbe db(file);
  EXPECT_EQ(db.schemaText(), schema);
  // A count of one per table, and four units below, shows that the second pass adds no duplicates.
  for (const char* table : {"LocalSettings", "AdminSettings", "GlobalPreferences"}) EXPECT_EQ(db.count(table), 1);
  EXPECT_EQ(db.count("UnitSettings"), 4);
  EXPECT_TRUE(t.messages.shown.isEmpty());
}

TEST(LocalDatabaseSetup, OnlyListedTablesAreMade) {
  TempSupportFolders t;
  // An unknown name ends the work without counting as a failure: UnitSettings stands after Bogus
  // and is not made, yet the call returns true.
  ASSERT_TRUE(CreateLocalTables("LocalSettings:Bogus:UnitSettings"));
  SqliteProbe db(t.folders().LocalDatabaseFile);
  EXPECT_EQ(db.tables(), QStringList({"LocalSettings"}));
  // Creation alone already writes the table's row; WriteFactoryDefaults was not called.
  EXPECT_EQ(db.count("LocalSettings"), 1);
}

TEST(LocalDatabaseSetup, MissingRowsOfAHalfBuiltFileAreWritten) {
  TempSupportFolders t;
  const QString file = t.folders().LocalDatabaseFile;
  {
    // The inner block ends this probe's life before the code under test works on the file.
    SqliteProbe db(file);
    for (const QString& table : TableListNames(LocalTableList())) ASSERT_TRUE(db.exec(LocalTableStatement(table)));
    // One unit of four is present, so the other three must be added behind it and Points must not
    // appear twice.
    ASSERT_TRUE(db.exec("INSERT INTO UnitSettings VALUES ('Points', 'pt', '-##0.#', 1)"));
    Dictionary own;
    own.set("Unit", "Inches Decimal");
    ASSERT_TRUE(db.exec("INSERT INTO GlobalPreferences VALUES (?)", {EncodeDictionary(&own)}));
  }
  ASSERT_TRUE(InsertMissingLocalRows());
  SqliteProbe db(file);
  EXPECT_EQ(db.values("UnitSettings", "Name"),
            QVariantList({"Points", "Inches Decimal", "Millimeters", "Centimeters"}));
  EXPECT_EQ(storedRow(file, "GlobalPreferences")->value("Unit").toText(), "Inches Decimal");  // kept
  EXPECT_EQ(storedRow(file, "LocalSettings")->value("JobFolderNames").toText(), "None");
  EXPECT_EQ(storedRow(file, "AdminSettings")->value("Mine").toText(), "None");
}

TEST(LocalDatabaseSetup, WithoutAConnectionTheDictionariesStillGetTheirDefaults) {
  TempSupportFolders t;
  base::FakeStartupWindows windows;
  // SQLite makes a missing file but not a missing folder, so opening this path fails.
  t.folders().LocalDatabaseFile = t.root.filePath("no such folder/QBPreferences.tfpf");
  EXPECT_TRUE(WriteFactoryDefaults());
  // With no stored preferences the rate is that of the millimetre, 72 / 25.4.
  EXPECT_EQ(t.s().GlobalPreferences->value("UnitRate").toDouble(), 2.834645669291339);
  EXPECT_EQ(t.s().AdminSettings->value("Mine").toText(), "None");
  EXPECT_FALSE(QFileInfo::exists(t.folders().LocalDatabaseFile));
}
