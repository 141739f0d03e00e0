/*
 * Checks the table creation statements of the local, job and user databases, first as text and
 * then by running them. A table list is one string of names marked off by colons; TableListNames
 * turns it into single names, each name yields a statement, and a probe on a temporary SQLite file
 * reports the tables and columns that result. Column order is tested as well as column names.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "settings/JobDatabaseSchema.h"
#include "settings/LocalDatabaseSchema.h"
#include "settings/Startup.h"
#include "settings/TableList.h"
#include "settings/UserDatabaseSchema.h"
#include "support/SqliteProbe.h"

using namespace settings;

// The creation statements are the stored schema: older files were made with
// these exact texts, blanks included.
TEST(DatabaseSchema, StatementsKeepTheirStoredText) {
  struct Case {
    QString statement;
    const char* expected;
  } cases[] = {
      {LocalTableStatement("LocalSettings"), "create table LocalSettings  (DicData Varchar )"},
      {LocalTableStatement("unitsettings"),
       "create table UnitSettings  (Name Varchar, Shortname Varchar, Format Varchar, Value Double )"},
      {LocalTableStatement("RecentFiles"),
       "create table RecentFiles  (FileName Varchar, FilePath Varchar, ModifiedDate Double, ThumbNail Binary )"},
      {JobTableStatement("jobinfo"),
       "create table JobInfo  (JobNumber Varchar, JobName Varchar, JobClient Varchar, JobDate Double, JobSalesPerson "
       "Varchar, JobCreator Varchar, ThumbNail Binary, JobInstructions Varchar  )"},
      {JobTableStatement("VDPObjectSettings"),
       "create table VDPObjectSettings  (ParentID integer, Enabled Boolean, ID Integer,Name Varchar, Kind "
       "Integer,DatabasePath Varchar,DatabaseField Varchar,Layer Integer,DicData Varchar, Comments Varchar, ThumbNail "
       "Binary  )"},
      {JobTableStatement("FoldingSettingsVertical"),
       "create table FoldingSettingsVertical  (ID integer, FoldingType integer, FoldingValue Double )"},
      {UserTableStatement("MediaSettings"),
       "create table MediaSettings  (ID Integer, Name Varchar, Shortname Varchar, MediaWidth Double, MediaHeight "
       "Double, FavouriteItem Boolean, DefaultItem Boolean )"},
  };
  // The texts are compared literally, while the lookup ignores case: "unitsettings" yields the
  // statement that spells UnitSettings.
  for (const Case& c : cases) EXPECT_EQ(c.statement, QString::fromLatin1(c.expected));
  // A name that the asked function has no table for gives an empty statement instead of a guess.
  EXPECT_TRUE(LocalTableStatement("Preferences").isEmpty());
  EXPECT_TRUE(JobTableStatement("GlobalPreferences").isEmpty());
  EXPECT_TRUE(UserTableStatement("").isEmpty());
  EXPECT_EQ(JobTableName("linksettings"), "LinkSettings");
}

// All three schemas go into one database file, so a table name shared by two of them would make
// the second creation fail.
TEST(DatabaseSchema, EveryTableIsCreatedWithItsColumnsInOrder) {
  QTemporaryDir dir;
  testsupport::SqliteProbe db(dir.filePath("schema.db"));
  ASSERT_TRUE(db.connected());
  QStringList statements;
  for (const QString& t : TableListNames(LocalTableList())) statements << LocalTableStatement(t);
  for (const QString& t : NewJobTableNames()) statements << JobTableStatement(t);
  for (const QString& t : TableListNames(UserTableList())) statements << UserTableStatement(t);
  // EXPECT rather than ASSERT, so that one run reports each statement SQLite refuses.
  for (const QString& statement : statements) EXPECT_TRUE(db.exec(statement)) << statement.toStdString();
  // Five local, fourteen job and four user tables: 23 in the one file.
  EXPECT_EQ(db.tables().size(), 5 + 14 + 4);
  EXPECT_EQ(NewJobTableNames().size(), 14);
  EXPECT_EQ(db.columns("LinkSettings").size(), 15);
  EXPECT_EQ(db.columns("VDPObjectSettings"),
            QStringList({"ParentID", "Enabled", "ID", "Name", "Kind", "DatabasePath", "DatabaseField", "Layer",
                         "DicData", "Comments", "ThumbNail"}));
  EXPECT_EQ(db.columns("MachineSettings").size(), 13);
  EXPECT_EQ(db.columns("AutoPageNumbers").size(), 19);
  EXPECT_EQ(db.columns("AutoPageNumbers").last(), "Enabled");
  EXPECT_EQ(db.columns("WorkflowSettings").size(), 24);
  // Index 14 is the fifteenth of 24 columns; a column slipped in before it would shift it and fail
  // here.
  EXPECT_EQ(db.columns("WorkflowSettings").at(14), "ArchiveEachJobs");
}

// TableListNames takes a name only when a colon ends it, so ":" holds one empty name and "" holds
// none. TableListFields merely splits, and so keeps a last piece without a colon.
TEST(DatabaseSchema, ListNamesNeedTheirColon) {
  struct Case {
    const char* list;
    QStringList names;
  } cases[] = {
      {"LocalSettings:UnitSettings:", {"LocalSettings", "UnitSettings"}},
      {"MachineSettings:MediaSettings", {"MachineSettings"}},  // the last one lacks its ":"
      {"", {}},
      {":", {""}},
  };
  for (const Case& c : cases) EXPECT_EQ(TableListNames(c.list), c.names) << c.list;
  EXPECT_EQ(TableListFields("x:JobInfo"), QStringList({"x", "JobInfo"}));
}
