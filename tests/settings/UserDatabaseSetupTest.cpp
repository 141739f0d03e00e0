/*
 * Checks how the user database is created, filled with default rows and completed on later starts.
 * CreateUserTables takes a list of table names and the pagination layouts as base64 text,
 * WriteDefaultUserRows fills tables that are still empty, and BuildDatabaseFile makes a new file
 * as a whole or not at all. Results are read back through SqliteProbe, straight from the file.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "settings/DatabaseAccess.h"
#include "settings/Startup.h"
#include "settings/StoreFileBuilder.h"
#include "settings/UserDatabaseSchema.h"
#include "settings/UserDatabaseSetup.h"
#include "support/SqliteProbe.h"
#include "support/TempSupportFolders.h"

using namespace settings;
using testsupport::SqliteProbe;
using testsupport::TempSupportFolders;

namespace {
// Fields are split by tabs and rows by a carriage return, which stands between the rows and not
// after the last one.
QByteArray twoLayouts() {
  return QByteArray(
             "1\tA\t0\t2\t0\t0\tFalse\t2\t1\t0\t0\tTrue\t4,1\t2,3\t4\tTrue\t1_F.jpg\tx\r"
             "2\tB\t0\t2\t0\t0\tFalse\t2\t2\t0\t0\tTrue\t5,4:8,1\t3,6:2,7\t8\tTrue\t2_F.jpg\ty")
      .toBase64();
}

QStringList filesBeside(const QString& file) { return QFileInfo(file).dir().entryList(QDir::Files); }
}  // namespace

TEST(UserDatabaseSetup, NewFileIsBuiltWholeAndASecondRunChangesNothing) {
  TempSupportFolders t;
  const QString file = t.folders().UserDatabaseFile;
  ASSERT_TRUE(CreateUserTables(UserTableList(), twoLayouts()));
  // The folder may hold nothing but the finished database.
  EXPECT_EQ(filesBeside(file), QStringList({QFileInfo(file).fileName()}));  // no scratch file left
  {
    SqliteProbe db(file);
    EXPECT_EQ(db.tables(), QStringList({"MachineSettings", "MediaSettings", "WorkflowSettings", "AutoPageNumbers"}));
    EXPECT_EQ(db.count("MachineSettings"), 10);
    EXPECT_EQ(db.count("MediaSettings"), 98);
    EXPECT_EQ(db.count("AutoPageNumbers"), 2);
    EXPECT_EQ(db.count("WorkflowSettings"), 0);
    // Integer affinity turns the page-count text into a number.
    EXPECT_EQ(db.values("AutoPageNumbers", "PDFPage"), QVariantList({qint64(4), qint64(8)}));
    EXPECT_EQ(db.values("MediaSettings", "FavouriteItem").first(), QVariant());
  }
  const QStringList before = SqliteProbe(file).schemaText();
  // Both calls must succeed on a complete file and add nothing: a repeated insert would double the
  // counts below.
  EXPECT_TRUE(CreateUserTables(UserTableList(), twoLayouts()));
  EXPECT_TRUE(WriteDefaultUserRows(twoLayouts()));
  SqliteProbe db(file);
  EXPECT_EQ(db.schemaText(), before);
  EXPECT_EQ(db.count("MachineSettings"), 10);
  EXPECT_EQ(db.count("MediaSettings"), 98);
  EXPECT_EQ(db.count("AutoPageNumbers"), 2);
  EXPECT_TRUE(t.messages.shown.isEmpty());
}

// MediaSettings is last and has no colon after it, so it is left out. Nonsense has one but names
// no known table, and is passed over without failing the call.
TEST(UserDatabaseSetup, OnlyNamesFollowedByAColonAreCreated) {
  TempSupportFolders t;
  ASSERT_TRUE(CreateUserTables("Nonsense:MachineSettings:MediaSettings"));
  SqliteProbe db(t.folders().UserDatabaseFile);
  EXPECT_EQ(db.tables(), QStringList({"MachineSettings"}));
  EXPECT_EQ(db.count("MachineSettings"), 10);
}

TEST(UserDatabaseSetup, ExistingFileGetsMissingTablesAndDefaultRowsOnlyWhereEmpty) {
  TempSupportFolders t;
  const QString file = t.folders().UserDatabaseFile;
  {
    // A file whose first start stopped after its tables, with one press the user added since.
    SqliteProbe db(file);
    ASSERT_TRUE(db.exec(UserTableStatement("MachineSettings")));
    ASSERT_TRUE(db.exec(UserTableStatement("MediaSettings")));
    // This single row makes the table count as filled, so none of the 10 default presses may be
    // added. MediaSettings is left empty and gets its 98 rows.
    ASSERT_TRUE(db.exec("INSERT INTO MachineSettings (ID, Name) VALUES (1, 'Own press')"));
  }
  ASSERT_TRUE(CreateUserTables(UserTableList()));
  ASSERT_TRUE(WriteDefaultUserRows(twoLayouts()));
  SqliteProbe db(file);
  EXPECT_EQ(db.tables().size(), 4);
  EXPECT_EQ(db.values("MachineSettings", "Name"), QVariantList({"Own press"}));
  EXPECT_EQ(db.count("MediaSettings"), 98);
  EXPECT_EQ(db.count("AutoPageNumbers"), 2);
}

TEST(UserDatabaseSetup, AnAbandonedBuildLeavesNoFile) {
  TempSupportFolders t;
  const QString file = t.folders().UserDatabaseFile;
  QString reason;
  // The first statement works and the second throws, so a table already made has to vanish with
  // the file. The error text comes back through reason.
  EXPECT_FALSE(BuildDatabaseFile(
      file,
      [](Database& db) {
        executeOrThrow(db, UserTableStatement("MachineSettings"));
        executeOrThrow(db, "INSERT INTO NoSuchTable VALUES (1)");
      },
      &reason));
  EXPECT_TRUE(reason.contains("no such table")) << reason.toStdString();
  EXPECT_TRUE(filesBeside(file).isEmpty());

  // An existing file is never replaced by a build.
  {
    SqliteProbe db(file);
    ASSERT_TRUE(db.exec("create table Keep (x Integer)"));
  }
  // The callback does nothing and cannot fail, so false can only come from the file that is
  // already there.
  EXPECT_FALSE(BuildDatabaseFile(file, [](Database&) {}));
  EXPECT_EQ(SqliteProbe(file).tables(), QStringList({"Keep"}));
}
