/*
 * Checks how dictionaries travel between the Store and the DicData rows of two databases, the
 * local one and that of the open job. A test creates the tables, encodes a dictionary of the store
 * into a row, changes the store and then calls savers and loaders, comparing dictionaries, stored
 * texts and messages. One dictionary, GlobalPreferences, serves both the local GlobalPreferences
 * table and the job's Preferences table, so the last load or change decides what either saver
 * writes. A job file has to be set and created before job rows can be written.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "settings/DatabaseAccess.h"
#include "settings/DicData.h"
#include "settings/LocalDatabaseSchema.h"
#include "settings/SettingsRows.h"
#include "support/DamagedDicData.h"
#include "support/FullDiskDatabases.h"
#include "support/TempSupportFolders.h"

using namespace settings;
using testsupport::TempSupportFolders;

namespace {

// A local database with the three settings tables; each given dictionary is
// written as the table's one row.
void makeLocalTables(const QStringList& rowsFor) {
  // All three tables are created whatever rowsFor holds; a table not listed there exists but is
  // empty, which some tests rely on.
  for (const char* table : {"LocalSettings", "AdminSettings", "GlobalPreferences"}) {
    ASSERT_TRUE(ExecuteLocalDatabase(QStringLiteral("create table %1  (DicData Varchar )").arg(table)));
  }
  for (const QString& table : rowsFor) {
    DatabaseRecord row;
    // Table and dictionary names differ for one of the three: the row of table GlobalPreferences
    // is encoded under the name "Preferences". The contents are those the store has at the moment
    // of this call.
    row.setText("DicData", EncodeDicData(table == "GlobalPreferences" ? QStringLiteral("Preferences") : table));
    ASSERT_TRUE(InsertLocalRecord(table, row));
  }
  CloseAllDatabases();
}

QStringList storedTexts(const QString& table) {
  QStringList texts;
  // Ordered by rowid, so index 0 is the row inserted first, the one savers and loaders use.
  const RecordSetRef rows = SelectLocalDatabase("select DicData from " + table + " order by rowid");
  // A null record set gives an empty list, so a failed select looks the same here as a table
  // without rows.
  for (; rows && !rows->atEnd(); rows->moveNext()) texts << rows->field("dicdata").text();
  CloseAllDatabases();
  return texts;
}

}  // namespace

TEST(SettingsRows, LocalRowsRoundTrip) {
  TempSupportFolders t;
  Store& s = t.s();
  s.GlobalPreferences->set("Unit", "Millimeters");
  s.LocalSettings->set("CombineCheck", true);
  s.AdminSettings->set("Mine", "None");
  // The rows must exist before the savers are called, since a saver rewrites a row and does not
  // insert one.
  makeLocalTables({"LocalSettings", "AdminSettings", "GlobalPreferences"});

  s.GlobalPreferences->set("Unit", "Points");
  s.GlobalPreferences->set("UnitShortname", "pt");
  s.LocalSettings->set("JobFolderNames", "None");
  ASSERT_TRUE(SaveGlobalPreferences());
  ASSERT_TRUE(SaveLocalSettings());

  // Copies of the contents, not further references, so later changes to the store do not reach
  // them.
  const Dictionary savedPreferences = *s.GlobalPreferences;
  const Dictionary savedLocal = *s.LocalSettings;
  s.GlobalPreferences->set("Unit", "Inches Decimal");  // not saved
  // Keeps the present object alive, so the test can see whether a load changes it in place or puts
  // another in the store.
  const DictionaryRef held = s.GlobalPreferences;

  // The table name is accepted in any case.
  ASSERT_TRUE(LoadSettingsTable("globalpreferences"));
  EXPECT_NE(s.GlobalPreferences, held);  // a new object; holders keep the old one
  EXPECT_EQ(held->value("Unit").toText(), "Inches Decimal");
  EXPECT_EQ(s.GlobalPreferences->value("unit").toText(), "Points");
  EXPECT_EQ(s.GlobalPreferences->value("UnitShortname").toText(), "pt");
  EXPECT_EQ(*s.GlobalPreferences, savedPreferences);
  const DictionaryRef first = s.GlobalPreferences;
  // Loading again without any change still makes a new object, equal in content to the one before.
  ASSERT_TRUE(LoadSettingsTable("GlobalPreferences"));
  EXPECT_NE(s.GlobalPreferences, first);
  EXPECT_EQ(*s.GlobalPreferences, *first);

  // Emptied first, so equality below can only come from the stored row.
  s.LocalSettings = makeDictionary();
  ASSERT_TRUE(LoadSettingsTable("LocalSettings"));
  EXPECT_EQ(*s.LocalSettings, savedLocal);
  s.AdminSettings = makeDictionary();
  ASSERT_TRUE(LoadSettingsTable("AdminSettings"));
  EXPECT_EQ(s.AdminSettings->value("Mine").toText(), "None");
  EXPECT_TRUE(t.messages.shown.isEmpty());
  // Loaders and savers close the local database when done; the last load must not leave it
  // connected.
  EXPECT_FALSE(t.databases().LocalDatabase->isConnected());
}

TEST(SettingsRows, OnlyTheFirstRowIsReadAndWritten) {
  TempSupportFolders t;
  Store& s = t.s();
  s.GlobalPreferences->set("Row", "first");
  makeLocalTables({"GlobalPreferences"});
  s.GlobalPreferences->set("Row", "second");
  DatabaseRecord second;
  second.setText("DicData", EncodeDicData("Preferences"));
  ASSERT_TRUE(InsertLocalRecord("GlobalPreferences", second));
  // Keeps the exact text of the second row, to show below that the save did not touch it.
  const QString secondText = storedTexts("GlobalPreferences").at(1);

  s.GlobalPreferences->set("Row", "rewritten");
  ASSERT_TRUE(SaveGlobalPreferences());
  const QStringList texts = storedTexts("GlobalPreferences");
  ASSERT_EQ(texts.size(), 2);
  EXPECT_EQ(texts[1], secondText);
  // An empty dictionary takes the place of the saved one, so "rewritten" must have come from the
  // first row.
  s.GlobalPreferences = makeDictionary();
  ASSERT_TRUE(LoadSettingsTable("GlobalPreferences"));
  EXPECT_EQ(s.GlobalPreferences->value("Row").toText(), "rewritten");
}

// Savers say False whenever they wrote nothing, and never blank a row.
TEST(SettingsRows, SaversReportWhatTheyDidNotWrite) {
  TempSupportFolders t;
  Store& s = t.s();
  s.GlobalPreferences->set("Unit", "Millimeters");
  makeLocalTables({"GlobalPreferences"});
  const QStringList before = storedTexts("GlobalPreferences");

  // No row to rewrite: a saver never inserts one.
  EXPECT_FALSE(SaveLocalSettings());
  EXPECT_TRUE(storedTexts("LocalSettings").isEmpty());

  // A dictionary that cannot be encoded leaves the stored row alone.
  s.GlobalPreferences.reset();
  EXPECT_FALSE(SaveGlobalPreferences());
  EXPECT_EQ(storedTexts("GlobalPreferences"), before);
  // An empty dictionary can be encoded where a null one cannot, so the failures that follow come
  // from the database.
  s.GlobalPreferences = makeDictionary();

  // An update the database refuses is reported.
  ASSERT_TRUE(ExecuteLocalDatabase(
      "create trigger refuse before update on GlobalPreferences begin select raise(abort, 'disk is full'); end"));
  // The trigger aborts the update with its own text. Although that text speaks of a full disk,
  // this is an ordinary refusal: the general message is shown and the trigger's words appear only
  // as the explanation.
  EXPECT_FALSE(SaveGlobalPreferences());
  ASSERT_EQ(t.messages.shown.size(), 1);
  EXPECT_EQ(t.messages.shown[0].message, "The settings could not be saved.");
  EXPECT_EQ(t.messages.shown[0].explanation, "disk is full");
  EXPECT_EQ(storedTexts("GlobalPreferences"), before);
  // A refused update does not mark the database as failed. If it did, the flag would stop the save
  // tried further down before it reached the disk.
  EXPECT_FALSE(t.databases().DatabaseFailed);

  // A full disk is said as such.
  ASSERT_TRUE(ExecuteLocalDatabase("drop trigger refuse"));
  t.messages.clear();
  {
    // In a block of its own so that the object is gone before storedTexts reads the table again.
    testsupport::FullDiskDatabases disk(QFile::encodeName(QFileInfo(t.folders().LocalDatabaseFile).absolutePath()), 0);
    ASSERT_TRUE(disk.installed());
    EXPECT_FALSE(SaveGlobalPreferences());
  }
  ASSERT_EQ(t.messages.shown.size(), 1);
  EXPECT_EQ(t.messages.shown[0].message, "The disk is full.");
  EXPECT_EQ(storedTexts("GlobalPreferences"), before);
}

// A failed settings store stops the settings rows for the run, with one
// message; the open job's own row is its document and is still written. A
// failed job stops that job's row only, until the job file is let go.
TEST(SettingsRows, AFailedDatabaseStopsOnlyItsOwnRows) {
  TempSupportFolders t;
  Store& s = t.s();
  s.GlobalPreferences->set("Unit", "Millimeters");
  makeLocalTables({"GlobalPreferences", "LocalSettings"});
  const QStringList before = storedTexts("GlobalPreferences");
  SetJobFile(QDir(t.folders().TempFolder).filePath("Imposition1111111.tfdd"));
  ASSERT_TRUE(t.databases().ItemDatabase->createDatabaseFile());
  ASSERT_TRUE(t.databases().ItemDatabase->executeSQL("create table Preferences  (DicData Varchar )"));
  DatabaseRecord row;
  // The job's row starts with Unit "Millimeters", the value set at the top of the test.
  row.setText("DicData", EncodeDicData("Preferences"));
  ASSERT_TRUE(InsertJobRecord("Preferences", row));
  CloseAllDatabases();

  t.databases().DatabaseFailed = true;
  s.GlobalPreferences->set("Unit", "Points");
  EXPECT_FALSE(SaveGlobalPreferences());
  EXPECT_FALSE(SaveLocalSettings());
  // Two saves were refused but only one message was shown, so the notice is given once and not for
  // each attempt.
  EXPECT_EQ(t.messages.messages(), QStringList{"Quirebind can no longer save its settings in this session."});
  EXPECT_EQ(storedTexts("GlobalPreferences"), before);
  // Writes "Points" into the job's row even though the settings store is marked as failed.
  EXPECT_TRUE(SaveJobPreferences());

  t.databases().DatabaseFailed = false;
  t.messages.clear();
  t.databases().JobDatabaseFailed = true;
  s.GlobalPreferences->set("Unit", "Inches Decimal");
  // The job's flag stops the save without a message, and the local save on the next line still
  // goes through.
  EXPECT_FALSE(SaveJobPreferences());
  EXPECT_TRUE(SaveGlobalPreferences());
  EXPECT_TRUE(t.messages.shown.isEmpty());
  // Loading still works while the job is marked as failed; the flag holds back writing only.
  // "Inches Decimal" never reached the job, so the row gives back the "Points" saved before the
  // flag was set.
  ASSERT_TRUE(LoadJobPreferences("Preferences"));
  EXPECT_EQ(s.GlobalPreferences->value("Unit").toText(), "Points");
  // An empty path lets go of the job file, and that clears its failed flag.
  SetJobFile(QString());
  EXPECT_FALSE(t.databases().JobDatabaseFailed);
}

// A row that cannot be read is not reported as read: the dictionary stays for
// the caller, which puts the factory settings in its place.
TEST(SettingsRows, ARowThatCannotBeReadIsReportedAsSuch) {
  TempSupportFolders t;
  makeLocalTables({"GlobalPreferences"});
  const DictionaryRef local = t.s().LocalSettings;
  // A table without a row makes the load fail quietly: no message, and the store keeps the very
  // same object.
  EXPECT_FALSE(LoadSettingsTable("LocalSettings"));  // no row
  EXPECT_EQ(t.s().LocalSettings, local);
  EXPECT_TRUE(t.messages.shown.isEmpty());

  ASSERT_TRUE(ExecuteLocalDatabase("drop table AdminSettings"));
  t.s().AdminSettings->set("Stale", true);
  EXPECT_FALSE(LoadSettingsTable("AdminSettings"));
  // A missing table, unlike a missing row, is an SQL error and is shown with the code of the call
  // that met it.
  EXPECT_EQ(t.messages.messages(), QStringList{"Error 1 - no such table: AdminSettings(GetLD)"});
  EXPECT_TRUE(t.s().AdminSettings->hasKey("Stale"));
  // Loading left the stale key in place; this separate call is what replaces the dictionary by the
  // factory one.
  ASSERT_TRUE(UseFactorySettings("AdminSettings"));
  Dictionary factory;
  SetFactoryAdminSettings(factory);
  EXPECT_EQ(*t.s().AdminSettings, factory);
  EXPECT_FALSE(UseFactorySettings("UnitSettings"));
}

TEST(SettingsRows, TableNamesComeOnlyFromTheKnownRows) {
  TempSupportFolders t;
  makeLocalTables({});
  const DictionaryRef before = t.s().GlobalPreferences;
  EXPECT_FALSE(LoadSettingsTable("UnitSettings"));
  // The name is checked as a whole against the known rows, so text that merely begins with a known
  // name is refused.
  EXPECT_FALSE(LoadSettingsTable("GlobalPreferences; drop table LocalSettings"));
  // Only the preferences can be loaded this way, even though a job has a DocumentSettings table as
  // well.
  EXPECT_FALSE(LoadJobPreferences("DocumentSettings"));
  EXPECT_EQ(t.s().GlobalPreferences, before);
  EXPECT_TRUE(t.messages.shown.isEmpty());
  EXPECT_FALSE(t.databases().DatabaseFailed);  // nothing was selected
}

TEST(SettingsRows, JobPreferencesRoundTrip) {
  TempSupportFolders t;
  Store& s = t.s();
  SetJobFile(QDir(t.folders().TempFolder).filePath("Imposition1111111.tfdd"));
  ASSERT_TRUE(t.databases().ItemDatabase->createDatabaseFile());
  ASSERT_TRUE(t.databases().ItemDatabase->executeSQL("create table Preferences  (DicData Varchar )"));
  s.GlobalPreferences->set("PageNudgeField", "job value");
  DatabaseRecord row;
  row.setText("DicData", EncodeDicData("Preferences"));
  // Puts in the row that SaveJobPreferences will rewrite. It holds "job value", so reading back
  // the other text proves that the update took place.
  ASSERT_TRUE(InsertJobRecord("Preferences", row));
  CloseAllDatabases();

  s.GlobalPreferences->set("PageNudgeField", "saved for the job");
  ASSERT_TRUE(SaveJobPreferences());
  s.GlobalPreferences = makeDictionary();
  ASSERT_TRUE(LoadJobPreferences("preferences"));
  EXPECT_EQ(s.GlobalPreferences->value("PageNudgeField").toText(), "saved for the job");

  // A job without the table: the loader refuses it and leaves the
  // dictionary, the saver fails.
  SetJobFile(QDir(t.folders().TempFolder).filePath("Imposition2222222.tfdd"));
  // The second job file is created without any table.
  ASSERT_TRUE(t.databases().ItemDatabase->createDatabaseFile());
  t.messages.clear();
  const DictionaryRef kept = s.GlobalPreferences;
  EXPECT_FALSE(LoadJobPreferences("Preferences"));
  EXPECT_EQ(s.GlobalPreferences, kept);
  // The code in brackets is GetID for the job database, where the local database reports GetLD.
  EXPECT_EQ(t.messages.messages(), QStringList{"Error 1 - no such table: Preferences(GetID)"});
  EXPECT_FALSE(SaveJobPreferences());
}

// A damaged row of the local store gives way to the factory settings, which
// are written back (the next load reads them without a word), and the user
// is told which settings were reset.
TEST(SettingsRows, DamagedLocalRowsGiveWayToTheFactorySettings) {
  // Member pointer and factory function are kept as data, so one loop can run the same check on
  // three different dictionaries.
  const struct {
    const char* table;
    DictionaryRef Store::*dictionary;
    void (*factory)(Dictionary&);
    const char* message;
  } rows[] = {
      {"GlobalPreferences", &Store::GlobalPreferences, &SetFactoryGlobalPreferences,
       "The stored default preferences were damaged."},
      {"LocalSettings", &Store::LocalSettings, &SetFactoryLocalSettings,
       "The stored settings of this computer were damaged."},
      {"AdminSettings", &Store::AdminSettings, &SetFactoryAdminSettings,
       "The stored administrator settings were damaged."},
  };
  for (const auto& row : rows) {
    Dictionary factory;
    row.factory(factory);
    // Contents that belong to no factory setting, so anything that survives from the damaged row
    // would show in the comparison.
    Dictionary own;
    own.set("Unit", "Inches Decimal");
    own.set("Own", true);
    for (const testsupport::DicDataDamage& damage : testsupport::damagedForms(EncodeDictionary(&own))) {
      SCOPED_TRACE(std::string(row.table) + ": " + damage.name);
      TempSupportFolders t;
      makeLocalTables({row.table});
      // The table starts with a good row which is then overwritten. The text is bound as a
      // parameter, so it reaches the row exactly as given, whatever quotes it holds.
      ASSERT_TRUE(ExecuteLocalDatabase(QStringLiteral("UPDATE %1 SET DicData = ?").arg(row.table), {damage.text}));
      CloseAllDatabases();
      (t.s().*row.dictionary)->set("Stale", true);

      // Answers True although the row was damaged, because the factory settings took its place;
      // the stale key must be gone as well.
      ASSERT_TRUE(LoadSettingsTable(row.table));
      EXPECT_EQ(*(t.s().*row.dictionary), factory);
      EXPECT_EQ(t.messages.messages(), QStringList{row.message});
      // value(0) gives an empty string where at(0) would fail on an empty list, so a lost row ends
      // at the assertion below.
      const DictionaryRef stored = DecodeStoredDicData(storedTexts(row.table).value(0));
      ASSERT_TRUE(stored);
      // The factory settings go through encoding and decoding once before the comparison, so both
      // sides have passed the same conversion.
      EXPECT_EQ(*stored, *DecodeDicData(EncodeDictionary(&factory)));

      t.messages.clear();
      ASSERT_TRUE(LoadSettingsTable(row.table));
      EXPECT_TRUE(t.messages.shown.isEmpty());
    }
  }
}

// A job's preferences that are damaged or gone refuse the job, saying which;
// the preferences in memory stay. An empty dictionary stored as one is no damage.
TEST(SettingsRows, DamagedOrMissingJobPreferencesAreRefused) {
  Dictionary own;
  own.set("PageNudgeField", "job value");
  std::vector<testsupport::DicDataDamage> cases = testsupport::damagedForms(EncodeDictionary(&own));
  // This entry has no text to store; its name alone tells the loop to leave the table without a
  // row.
  cases.push_back({"deleted row", QString()});
  for (const testsupport::DicDataDamage& damage : cases) {
    SCOPED_TRACE(damage.name);
    // One side is made a std::string so that the characters are compared and not two pointers.
    const bool deleted = damage.name == std::string("deleted row");
    TempSupportFolders t;
    SetJobFile(QDir(t.folders().TempFolder).filePath("Imposition1111111.tfdd"));
    ASSERT_TRUE(t.databases().ItemDatabase->createDatabaseFile());
    ASSERT_TRUE(t.databases().ItemDatabase->executeSQL("create table Preferences  (DicData Varchar )"));
    if (!deleted) {
      DatabaseRecord row;
      row.setText("DicData", damage.text);
      ASSERT_TRUE(InsertJobRecord("Preferences", row));
    }
    CloseAllDatabases();
    const DictionaryRef before = t.s().GlobalPreferences;

    // There is no fallback to factory settings here, unlike for the local rows: the load fails and
    // the store keeps its object.
    EXPECT_FALSE(LoadJobPreferences("Preferences"));
    EXPECT_EQ(t.s().GlobalPreferences, before);
    ASSERT_EQ(t.messages.shown.size(), 1);
    EXPECT_EQ(t.messages.shown[0].message, "The Job couldn't be Opened.");
    EXPECT_EQ(t.messages.shown[0].explanation,
              deleted ? "Its preferences are missing." : "Its preferences are damaged.");
  }

  TempSupportFolders t;
  SetJobFile(QDir(t.folders().TempFolder).filePath("Imposition1111111.tfdd"));
  ASSERT_TRUE(t.databases().ItemDatabase->createDatabaseFile());
  ASSERT_TRUE(t.databases().ItemDatabase->executeSQL("create table Preferences  (DicData Varchar )"));
  Dictionary empty;
  DatabaseRecord row;
  // An empty dictionary still has an encoded form. It loads as a valid row and replaces the stale
  // contents with nothing, which is different from having no row.
  row.setText("DicData", EncodeDictionary(&empty));
  ASSERT_TRUE(InsertJobRecord("Preferences", row));
  CloseAllDatabases();
  t.s().GlobalPreferences->set("Stale", true);
  EXPECT_TRUE(LoadJobPreferences("Preferences"));
  EXPECT_TRUE(t.s().GlobalPreferences->isEmpty());
  EXPECT_TRUE(t.messages.shown.isEmpty());
}
