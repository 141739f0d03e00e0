/*
 * Runs UpgradeDatabase on real SQLite files: each test builds a database in some older or damaged
 * form inside temporary support folders, names the database to upgrade and reads the result back
 * through SqliteProbe. A job file has to be chosen with SetJobFile before the upgrade runs, while
 * the user and local files are found through the support folders. The outcomes covered are an
 * upgrade that adds what is lacking, a run that finds nothing to do, a refusal that leaves the
 * schema alone, and a file that cannot be opened.
 */
#include <gtest/gtest.h>

#include "settings/DatabaseAccess.h"
#include "settings/JobDatabaseSchema.h"
#include "settings/SchemaUpgrade.h"
#include "settings/UserDatabaseSchema.h"
#include "support/SqliteProbe.h"
#include "support/TempSupportFolders.h"

using namespace settings;
using testsupport::SqliteProbe;
using testsupport::TempSupportFolders;

namespace {

// Used both to build the old job and to check the upgraded one, so a table added here is at once
// created and expected to end up with a FoldingType.
const char* const kFoldingTables[] = {"FoldingSettingsHorizontal", "FoldingSettingsVertical",
                                      "BackFoldingSettingsHorizontal", "BackFoldingSettingsVertical"};

// A job of the format before page shifts, link dates, folding types and the
// newspaper and variable-data tables, with a few rows.
void writeOldJob(const QString& file, bool withAllFoldingTables = true) {
  SqliteProbe db(file);
  // An ASSERT inside a helper returns from the helper only. A failed statement is recorded as a
  // failure, but the calling test carries on with a half-built file.
  ASSERT_TRUE(
      db.exec("create table LinkSettings  (LinkNumber integer, Linked Boolean, Name Varchar, FilePath "
              "Varchar, Blankpage integer, PageNumber integer, PageWidth Double, PageHeight Double, BBox "
              "Integer, BBoxName Varchar, Comments Varchar, ThumbNail Binary  )"));
  for (const char* table : kFoldingTables) {
    if (!withAllFoldingTables && QString(table) == "FoldingSettingsVertical") continue;
    // The first folding table already has its types, which must stay as they are.
    const bool typed = QString(table) == "FoldingSettingsHorizontal";
    // JobTableStatement supplies a table that already has FoldingType; the plain statement makes
    // one without it, which the upgrade has to alter.
    ASSERT_TRUE(db.exec(typed ? JobTableStatement(table)
                              : QString("create table %1  (ID integer, FoldingValue Double )").arg(table)));
    ASSERT_TRUE(db.exec(QString("INSERT INTO %1 (ID, FoldingValue) VALUES (1, 0), (2, 34)").arg(table)));
    if (typed) {
      // The 1 differs from both the -1 the upgrade fills in and the column default of 0, so a type
      // that was kept can be told from one that was written.
      ASSERT_TRUE(db.exec(QString("UPDATE %1 SET FoldingType = 1").arg(table)));
    }
  }
  for (const char* table : {"DocumentSettings", "Preferences", "FrontItemSettings", "BackItemSettings", "JobInfo"})
    ASSERT_TRUE(db.exec(JobTableStatement(table)));
  // Two rows, so the later checks expect lists of two. Columns not named here stay null.
  ASSERT_TRUE(db.exec("INSERT INTO LinkSettings (LinkNumber, Name) VALUES (1, 'a.pdf'), (2, 'b.pdf')"));
}

}  // namespace

TEST(SchemaUpgrade, OldJobGetsColumnsTablesAndFillsAndKeepsItsRows) {
  TempSupportFolders t;
  const QString file = t.folders().TempFolder + "/old.tfdd";
  writeOldJob(file);
  SetJobFile(file);
  // The kind is matched without regard to case: the tests pass "item", "Item" and "ITEM" for the
  // same job database.
  ASSERT_TRUE(UpgradeDatabase("item"));
  SqliteProbe db(file);
  const QStringList links = db.columns("LinkSettings");
  // Added columns stand at the end of the table in this order, so only the last three names are
  // compared.
  EXPECT_EQ(links.mid(links.size() - 3), QStringList({"DateModified", "PageShiftX", "PageShiftY"}));
  EXPECT_EQ(db.values("LinkSettings", "Name"), QVariantList({"a.pdf", "b.pdf"}));
  // Rows that existed before the upgrade are filled with zero in each new column, one value for
  // each of the two links.
  for (const char* column : {"DateModified", "PageShiftX", "PageShiftY"})
    EXPECT_EQ(db.values("LinkSettings", column), QVariantList({0.0, 0.0})) << column;
  for (const char* table : kFoldingTables) {
    // FoldingSettingsHorizontal came with type 1 and must still read 1, 1. The other three tables
    // had no such column and read -1, -1, while the folding values 0 and 34 stay as they were in
    // all four.
    const qint64 type = QString(table) == "FoldingSettingsHorizontal" ? 1 : -1;
    EXPECT_EQ(db.values(table, "FoldingType"), QVariantList({type, type})) << table;
    EXPECT_EQ(db.values(table, "FoldingValue"), QVariantList({0.0, 34.0}));
  }
  // Rows written later without a type get the column's default.
  ASSERT_TRUE(db.exec("INSERT INTO FoldingSettingsVertical (ID, FoldingValue) VALUES (3, 1)"));
  // The default is 0 although the old rows were filled with -1, so the fill and the column default
  // are two separate things and both have to be kept.
  EXPECT_EQ(db.values("FoldingSettingsVertical", "FoldingType").last(), QVariant(qint64(0)));
  // None of these four is created by writeOldJob, so finding them proves that the upgrade added
  // them.
  for (const char* table :
       {"VDPSettings", "VDPObjectSettings", "FrontItemSettingsNewsPaper", "BackItemSettingsNewsPaper"})
    EXPECT_TRUE(db.tables().contains(table)) << table;
  EXPECT_TRUE(t.messages.shown.isEmpty());
}

TEST(SchemaUpgrade, ACurrentFileIsLeftUnchangedAndASecondRunDoesNothing) {
  TempSupportFolders t;
  const QString file = t.folders().TempFolder + "/old.tfdd";
  writeOldJob(file);
  SetJobFile(file);
  ASSERT_TRUE(UpgradeDatabase("Item"));
  // Taken after the first run rather than before it: the comparison below asks whether the second
  // run changes a schema that is already up to date.
  const QStringList once = SqliteProbe(file).schemaText();
  ASSERT_TRUE(UpgradeDatabase("ITEM"));
  EXPECT_EQ(SqliteProbe(file).schemaText(), once);
  EXPECT_TRUE(t.messages.shown.isEmpty());
  EXPECT_FALSE(t.databases().DatabaseFailed);

  EXPECT_TRUE(UpgradeDatabase("Nothing"));  // names no database
}

// A job that lacks a table or column it is read from is refused in one
// message naming it; what the run had already added is rolled back.
TEST(SchemaUpgrade, ADamagedJobIsRefusedAndLeftAsItWas) {
  // The explanation is compared as a whole, so each case also fixes which table or column is
  // named.
  const struct {
    const char* name;
    const char* damage;
    const char* explanation;
  } cases[] = {
      {"missing table", "drop table FoldingSettingsVertical", "Its table \"FoldingSettingsVertical\" is missing."},
      {"missing link table", "drop table LinkSettings", "Its table \"LinkSettings\" is missing."},
      {"missing column", "alter table LinkSettings drop column Linked",
       "Its table \"LinkSettings\" has no column \"Linked\"."},
      {"missing cell column", "alter table FrontItemSettings drop column DicData",
       "Its table \"FrontItemSettings\" has no column \"DicData\"."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Folders and message list are new for each case, which is why exactly one message can be
    // expected further down.
    TempSupportFolders t;
    const QString file = t.folders().TempFolder + "/broken.tfdd";
    writeOldJob(file);
    ASSERT_TRUE(SqliteProbe(file).exec(c.damage));
    // The snapshot is taken after the damage, so any difference found later comes from the upgrade
    // and not from the damage itself.
    const QStringList before = SqliteProbe(file).schemaText();
    SetJobFile(file);
    EXPECT_FALSE(UpgradeDatabase("Item"));
    EXPECT_EQ(SqliteProbe(file).schemaText(), before);  // LinkSettings did not keep its new columns
    // Has to stop the test when it fails, since first() on an empty list is not allowed.
    ASSERT_EQ(t.messages.shown.size(), 1);
    EXPECT_EQ(t.messages.shown.first().message, "The Job couldn't be Opened.");
    EXPECT_EQ(t.messages.shown.first().explanation, c.explanation);
  }
}

TEST(SchemaUpgrade, JobThatCannotBeOpenedIsReported) {
  TempSupportFolders t;
  // Nothing creates this file; the path alone is handed over as the job.
  SetJobFile(t.folders().TempFolder + "/missing.tfdd");
  EXPECT_FALSE(UpgradeDatabase("Item"));
  ASSERT_FALSE(t.messages.shown.isEmpty());
  // Only the last message is fixed, so others may be shown before it.
  EXPECT_EQ(t.messages.shown.last().message, "The Job couldn't be Opened.");
}

TEST(SchemaUpgrade, OldUserFileGetsItsWorkflowColumnsAndLayoutTable) {
  TempSupportFolders t;
  const QString file = t.folders().UserDatabaseFile;
  {
    // The probe lives in its own block so that it is gone before UpgradeDatabase works on the same
    // file.
    SqliteProbe db(file);
    ASSERT_TRUE(db.exec(UserTableStatement("MachineSettings")));
    ASSERT_TRUE(
        db.exec("create table WorkflowSettings  (ID Integer, Name Varchar, LinkFileCount Integer, Enabled "
                "Boolean, DicData Varchar )"));
    ASSERT_TRUE(db.exec("INSERT INTO WorkflowSettings (ID, Name) VALUES (1, 'Daily')"));
  }
  ASSERT_TRUE(UpgradeDatabase("user"));
  SqliteProbe db(file);
  EXPECT_TRUE(db.tables().contains("AutoPageNumbers"));
  // AutoPageNumbers is not created above, so all 19 columns come from the upgrade.
  EXPECT_EQ(db.columns("AutoPageNumbers").size(), 19);
  EXPECT_EQ(db.values("WorkflowSettings", "Name"), QVariantList({"Daily"}));
  // The row "Daily" was written before these columns existed. The upgrade fills its two switches
  // with integer 0 and the three text columns with an empty string.
  EXPECT_EQ(db.values("WorkflowSettings", "ArchiveEachJobs"), QVariantList({qint64(0)}));
  EXPECT_EQ(db.values("WorkflowSettings", "BeepWhenDone"), QVariantList({qint64(0)}));
  for (const char* column : {"ArchiveFolderName", "ArchiveFolderPath", "SoundFilePath"})
    EXPECT_EQ(db.values("WorkflowSettings", column), QVariantList({QString("")})) << column;
}

TEST(SchemaUpgrade, LocalPreferencesTableTakesItsNewName) {
  // With only the old name, Preferences is renamed and takes its row along. With both names
  // present nothing is renamed, and both tables stay side by side.
  struct Case {
    bool oldTable;
    bool newTable;
    QStringList tables;
    int messages;
  } cases[] = {
      {true, false, {"GlobalPreferences"}, 0},
      {true, true, {"Preferences", "GlobalPreferences"}, 0},
      {false, false, {"LocalSettings"}, 1},  // the rename is refused and reported; the run still ends well
  };
  for (const Case& c : cases) {
    TempSupportFolders t;
    const QString file = t.folders().LocalDatabaseFile;
    {
      SqliteProbe db(file);
      // In the case with neither name, another table is created so that the file is still a
      // database with something in it.
      if (!c.oldTable && !c.newTable) {
        ASSERT_TRUE(db.exec("create table LocalSettings  (DicData Varchar )"));
      }
      if (c.oldTable) {
        ASSERT_TRUE(db.exec("create table Preferences  (DicData Varchar )"));
      }
      if (c.oldTable) {
        ASSERT_TRUE(db.exec("INSERT INTO Preferences VALUES ('old row')"));
      }
      if (c.newTable) {
        ASSERT_TRUE(db.exec("create table GlobalPreferences  (DicData Varchar )"));
      }
    }
    EXPECT_TRUE(UpgradeDatabase("local"));
    SqliteProbe db(file);
    // The order counts too: where both tables exist, Preferences was created before
    // GlobalPreferences.
    EXPECT_EQ(db.tables(), c.tables);
    if (c.oldTable && !c.newTable) {
      EXPECT_EQ(db.values("GlobalPreferences", "DicData"), QVariantList({"old row"}));
    }
    EXPECT_EQ(t.messages.shown.size(), c.messages);
  }
}
