/*
 * Tests how a job's database file is made and filled: the choice of a free file name, the tables,
 * the first rows and the later page cell rows. The current job path lives in the shared database
 * state, set by CreateNewJobFile or SetJobFile, and the table and row functions work on that path.
 * Separate SqliteProbe connections then read the file, so the checks see what was really stored.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "base/JobState.h"
#include "base/StartupWindows.h"
#include "settings/DatabaseAccess.h"
#include "settings/DicData.h"
#include "settings/JobDatabaseSchema.h"
#include "settings/JobDatabaseSetup.h"
#include "settings/LocalDatabaseSetup.h"
#include "settings/Startup.h"
#include "support/SqliteProbe.h"
#include "support/TempSupportFolders.h"

using namespace settings;
using testsupport::SqliteProbe;
using testsupport::TempSupportFolders;

namespace {
// A support tree with its local database, as after a first start.
struct JobFixture {
  // The members below are constructed before this body runs, so the temporary folders already
  // exist. The tables come first, since the factory defaults are rows in them.
  JobFixture() {
    EXPECT_TRUE(CreateLocalTables(LocalTableList()));
    EXPECT_TRUE(WriteFactoryDefaults());
  }
  TempSupportFolders t;
  base::FakeStartupWindows windows;
  base::ScopedJobState job;
};

// Reads the path anew on each call, because creating a job changes it and a failed creation clears
// it.
QString jobFile(TempSupportFolders& t) { return t.databases().JobFile; }
}  // namespace

TEST(JobDatabaseSetup, NewJobFileHasItsTablesAndFirstRows) {
  JobFixture f;
  ASSERT_TRUE(CreateNewJobFile());
  const QString file = jobFile(f.t);
  EXPECT_EQ(QFileInfo(file).absolutePath(), QDir(f.t.folders().TempFolder).absolutePath());
  EXPECT_TRUE(QRegularExpression("^Imposition\\d{7}\\.tfdd$").match(QFileInfo(file).fileName()).hasMatch());
  EXPECT_EQ(f.job->CurrentJobName, "Untitled Imposition*");

  SqliteProbe db(file);
  QStringList tables = db.tables();
  // Both lists are sorted, so only the set of tables matters here and not the order of creation.
  tables.sort();
  QStringList expected = NewJobTableNames();
  expected.sort();
  ASSERT_EQ(tables, expected);
  for (const QString& table : NewJobTableNames()) {
    const bool firstRow = table == "DocumentSettings" || table == "JobInfo" || table == "Preferences";
    EXPECT_EQ(db.count(table), firstRow ? 1 : 0) << table.toStdString();
  }

  EXPECT_EQ(db.values("DocumentSettings", "JobName"), QVariantList({"Untitled Imposition*"}));
  // A default QVariant stands for SQL NULL: these columns are left unset, unlike JobNumber below,
  // which holds an empty text.
  for (const char* empty : {"DefaultItem", "ThumbNail", "ProtectedItem", "Password"})
    EXPECT_EQ(db.values("DocumentSettings", empty), QVariantList({QVariant()})) << empty;
  const DictionaryRef book = DecodeDicData(db.values("DocumentSettings", "DicData").first().toString());
  ASSERT_TRUE(book);
  // Memory holds 26 settings and the file 25; reading the absent key as False makes up for the
  // difference.
  EXPECT_EQ(book->count(), 25);  // DefaultItem is False and is not stored
  EXPECT_FALSE(book->hasKey("DefaultItem"));
  EXPECT_EQ(book->value("SignatureWidthField").toDouble(), 1275.6);
  EXPECT_EQ(book->value("PageCropHeightField").toDouble(), 841.8897637804369);
  EXPECT_EQ(book->value("HorizontalRepeatField").toInt(), 2);
  EXPECT_EQ(book->value("CreepValueEditfield").toText(), "60 gsm");
  EXPECT_EQ(book->value("VerticalFoldingGapField").toDouble(), 34.0);  // from the preferences
  EXPECT_EQ(f.t.s().SignatureSettings->count(), 26);

  EXPECT_EQ(db.values("JobInfo", "JobNumber"), QVariantList({""}));
  EXPECT_EQ(db.values("JobInfo", "JobName"), QVariantList({"Untitled Imposition"}));
  for (const char* empty : {"JobClient", "JobSalesPerson", "ThumbNail", "JobInstructions"})
    EXPECT_EQ(db.values("JobInfo", empty), QVariantList({QVariant()})) << empty;
  EXPECT_GT(db.values("JobInfo", "JobDate").first().toDouble(), 0.0);

  const DictionaryRef prefs = DecodeDicData(db.values("Preferences", "DicData").first().toString());
  ASSERT_TRUE(prefs);
  const DictionaryRef local = DecodeDicData(
      SqliteProbe(f.t.folders().LocalDatabaseFile).values("GlobalPreferences", "DicData").first().toString());
  // Compares the decoded contents: a new job starts with a copy of the preferences kept in the
  // local database.
  EXPECT_TRUE(*prefs == *local);
  EXPECT_TRUE(f.t.messages.shown.isEmpty());
}

TEST(JobDatabaseSetup, CreateJobTablesOnNamedAndExistingFiles) {
  JobFixture f;
  const QString file = f.t.folders().TempFolder + "/job.tfdd";
  SetJobFile(file);
  // The unknown name is skipped without failing the call, and the last name is taken although no
  // colon ends it.
  ASSERT_TRUE(CreateJobTables("NoTable:jobinfo", false));  // any case; spelt as the schema spells it
  EXPECT_EQ(SqliteProbe(file).tables(), QStringList({"JobInfo"}));
  // This row would vanish if a later call made the table again.
  ASSERT_TRUE(SqliteProbe(file).exec("INSERT INTO JobInfo (JobName) VALUES ('kept')"));

  const QStringList before = SqliteProbe(file).schemaText();
  EXPECT_FALSE(CreateJobTables("VDPSettings:", false));  // the file exists: nothing changes
  EXPECT_EQ(SqliteProbe(file).schemaText(), before);

  // With true an existing file is accepted: JobInfo stays with its row and only VDPSettings is
  // added.
  ASSERT_TRUE(CreateJobTables("JobInfo:VDPSettings:", true));
  SqliteProbe db(file);
  EXPECT_EQ(db.tables(), QStringList({"JobInfo", "VDPSettings"}));
  EXPECT_EQ(db.values("JobInfo", "JobName"), QVariantList({"kept"}));
  EXPECT_TRUE(f.t.messages.shown.isEmpty());

  // Without a path even true cannot help: the call fails and shows one message.
  SetJobFile(QString());
  EXPECT_FALSE(CreateJobTables("JobInfo:", true));
  EXPECT_EQ(f.t.messages.messages(), QStringList({"Unknown error"}));
}

TEST(JobDatabaseSetup, AJobThatCannotGetItsRowsLeavesNoFile) {
  JobFixture f;
  // Without preferences in memory or on disk the job's preferences row has nothing to hold.
  QFile::remove(f.t.folders().LocalDatabaseFile);
  // Both sources have to go, since either could supply the preferences.
  f.t.s().GlobalPreferences.reset();
  EXPECT_FALSE(CreateNewJobFile());
  EXPECT_TRUE(jobFile(f.t).isEmpty());
  // A half-made job must not remain: the path is cleared and the file that was begun is deleted.
  EXPECT_TRUE(QDir(f.t.folders().TempFolder).entryList({"Imposition*"}, QDir::Files).isEmpty());
}

TEST(JobDatabaseSetup, PageCellRowsGoToTheSideNamed) {
  JobFixture f;
  ASSERT_TRUE(CreateNewJobFile());
  // The rows take their DicData from MasterItemSettings, so the value is set before saving.
  f.t.s().MasterItemSettings->set("PageRotationAnglePopup", 2);
  // The first argument becomes the ID; the second picks the side, 1 for back and 0 for front.
  // Saving the same cell twice adds a second row and replaces nothing.
  ASSERT_TRUE(SaveItemSettingsRows(7, 1));
  ASSERT_TRUE(SaveItemSettingsRows(7, 1));
  ASSERT_TRUE(SaveItemSettingsRows(3, 0));
  SqliteProbe db(jobFile(f.t));
  // SQLite integers arrive as 64-bit values, hence the qint64 on the expected side.
  EXPECT_EQ(db.values("BackItemSettings", "ID"), QVariantList({qint64(7), qint64(7)}));
  EXPECT_EQ(db.values("FrontItemSettings", "ID"), QVariantList({qint64(3)}));
  const DictionaryRef cell = DecodeDicData(db.values("FrontItemSettings", "DicData").first().toString());
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->value("PageRotationAnglePopup").toInt(), 2);
}

TEST(JobDatabaseSetup, AClashingNameIsDrawnAgain) {
  TempSupportFolders t;
  const QString folder = t.folders().TempFolder;
  // Running a statement makes SQLite write the file, so the name is really taken.
  SqliteProbe(folder + "/Imposition1111111.tfdd").exec("create table Other (x Integer)");
  // The first name clashes and the second is free, so exactly two draws are needed.
  QStringList names{"Imposition1111111.tfdd", "Imposition2222222.tfdd"};
  EXPECT_EQ(UnusedFileName(folder, [&] { return names.takeFirst(); }), folder + "/Imposition2222222.tfdd");
  // A generator that keeps giving a taken name must not loop forever: after 50 draws the result is
  // an empty path.
  int draws = 0;
  EXPECT_TRUE(UnusedFileName(folder, [&] {
                ++draws;
                return QString("Imposition1111111.tfdd");
              }).isEmpty());
  EXPECT_EQ(draws, 50);
}
