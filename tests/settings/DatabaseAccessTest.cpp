/*
 * Runs the local, user and job database functions against real SQLite files in temporary folders.
 * Each test builds its own folders, creates tables through the same functions it checks, and then
 * reads back rows, messages and failure flags. Messages are collected rather than shown, so their
 * exact text and number are part of what is checked. The three databases fail differently: a
 * failed select on local or user settings asks for a quit and a rebuild, while a job failure stays
 * with the job. Closing drops the connection, and a later access opens it again.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include "base/ErrorReporting.h"
#include "base/Exceptions.h"
#include "base/JobState.h"
#include "settings/DatabaseAccess.h"
#include "support/TempSupportFolders.h"

using namespace settings;
using testsupport::TempSupportFolders;

namespace {

const QString kUnitTable =
    QStringLiteral("create table UnitSettings  (Name Varchar, Shortname Varchar, Format Varchar, Value Double )");
const QString kLinkTable =
    QStringLiteral("create table LinkSettings  (LinkNumber integer, Linked Boolean, Name Varchar, ThumbNail Binary )");

// The file object closes at the end of the function, so the bytes are on disk before a database
// opens the path. A failed assertion here leaves only this helper, not the calling test.
void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// Matches the file's full name, a space, anything, then .bak, in the same folder. The result holds
// bare names, so a caller that opens one must add the folder again.
QStringList backupsBeside(const QString& file) {
  const QFileInfo info(file);
  return info.dir().entryList({info.fileName() + " *.bak"}, QDir::Files);
}

}  // namespace

TEST(DatabaseAccess, InsertSelectEditAndReadBack) {
  TempSupportFolders t;
  ASSERT_FALSE(QFileInfo::exists(t.folders().LocalDatabaseFile));
  ASSERT_TRUE(ExecuteLocalDatabase(kUnitTable));  // the first access creates the file
  EXPECT_TRUE(QFileInfo::exists(t.folders().LocalDatabaseFile));

  DatabaseRecord points;
  points.setText("Name", "Points");
  points.setText("Shortname", "pt");
  points.setText("Format", "-##0.#");
  points.setDouble("Value", 1);
  // The second record starts as a copy, so setting "name" has to replace the "Points" stored under
  // "Name"; it must not add a fifth value for the same column.
  DatabaseRecord mm = points;
  mm.setText("name", "Millimeters");  // same column, any case
  mm.setText("Shortname", "mm");
  mm.setDouble("Value", 2.834645);
  ASSERT_TRUE(InsertLocalRecord("unitsettings", points));
  ASSERT_TRUE(InsertLocalRecord("UnitSettings", mm));

  RecordSetRef rows = SelectLocalDatabase("select * from UnitSettings where Name = ?", {QString("Millimeters")});
  ASSERT_TRUE(rows);
  // The returned set and the shared LocalRecordSet are one object. Another select may replace the
  // shared reference, so a caller that needs its rows longer keeps its own.
  EXPECT_EQ(rows, t.databases().LocalRecordSet);
  ASSERT_EQ(rows->recordCount(), 1);
  EXPECT_EQ(rows->field("SHORTNAME").text(), "mm");
  EXPECT_DOUBLE_EQ(rows->field("value").doubleValue(), 2.834645);
  // Integer reading cuts the fraction off: 2.834645 gives 2, where rounding would give 3.
  EXPECT_EQ(rows->field("Value").integerValue(), 2);
  EXPECT_THROW(rows->field("NoSuchColumn"), base::NilObjectException);

  // Changes go between edit and update, and the commit comes before the connection is closed. Only
  // the Millimeters row was selected, so the Points row must keep its old format below.
  rows->edit();
  rows->setText("Format", "-##0.0");
  rows->setDouble("Value", 2.834645669291339);
  rows->update();
  ASSERT_TRUE(t.databases().LocalDatabase->commit());
  CloseAllDatabases();
  EXPECT_FALSE(t.databases().LocalDatabase->isConnected());

  // The caller's rows outlive the connection; a fresh select sees the update.
  EXPECT_EQ(rows->field("Format").text(), "-##0.0");
  RecordSetRef again = SelectLocalDatabase("SELECT * FROM UnitSettings");
  ASSERT_TRUE(again);
  ASSERT_EQ(again->recordCount(), 2);
  EXPECT_EQ(again->field("Name").text(), "Points");
  EXPECT_EQ(again->field("Format").text(), "-##0.#");
  again->moveNext();
  EXPECT_EQ(again->field("Format").text(), "-##0.0");
  EXPECT_DOUBLE_EQ(again->field("Value").doubleValue(), 2.834645669291339);
  // The set starts on its first row, so with two rows the first step reaches row two and this one
  // passes the last row.
  again->moveNext();
  EXPECT_TRUE(again->atEnd());

  // A value that looks like SQL stays a value.
  RecordSetRef none = SelectLocalDatabase("select * from UnitSettings where Name = ?", {QString("x' OR '1'='1")});
  // No match still returns a set, with zero rows; a null result is kept for a failed select.
  // Spliced into the statement, the text would have made the condition true for both rows.
  ASSERT_TRUE(none);
  EXPECT_EQ(none->recordCount(), 0);
  // Computed columns read but cannot be written back.
  RecordSetRef count = SelectLocalDatabase("select count(*) AS n from UnitSettings");
  ASSERT_TRUE(count);
  EXPECT_EQ(count->field("N").integerValue(), 2);
  EXPECT_THROW(count->edit(), base::IOException);
  CloseAllDatabases();
  EXPECT_TRUE(t.messages.shown.isEmpty());
  EXPECT_FALSE(t.databases().DatabaseFailed);
}

TEST(DatabaseAccess, FieldConversions) {
  TempSupportFolders t;
  ASSERT_TRUE(ExecuteUserDatabase(
      "create table MediaSettings  (ID Integer, Name Varchar, MediaWidth Double, FavouriteItem Boolean, "
      "DefaultItem Boolean )"));
  DatabaseRecord r;
  r.setInteger("ID", 7);
  r.setText("Name", "A4");
  r.setDouble("MediaWidth", 595.2755905511812);
  r.setBoolean("DefaultItem", true);
  ASSERT_TRUE(InsertUserRecord("MediaSettings", r));
  // SQLite gives a Boolean column numeric affinity, so the quoted '1' is compared as a number and
  // matches a true value stored as 1.
  RecordSetRef rows = SelectUserDatabase("select * from MediaSettings where DefaultItem = '1'");
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->recordCount(), 1);
  EXPECT_EQ(rows->field("ID").text(), "7");
  EXPECT_EQ(rows->field("MediaWidth").text(), "595.2755905511812");
  EXPECT_TRUE(rows->field("DefaultItem").booleanValue());
  EXPECT_FALSE(rows->field("FavouriteItem").booleanValue());  // never written
  EXPECT_TRUE(rows->field("FavouriteItem").isNull());
  EXPECT_EQ(rows->field("FavouriteItem").text(), "");
  // Text that is not a number, here "A4", reads as 0 and does not throw.
  EXPECT_EQ(rows->field("Name").integerValue(), 0);
  EXPECT_TRUE(DatabaseField(QVariant(QString("True"))).booleanValue());
  // Two to the power of 40 does not fit in 32 bits. It is held at the largest int, where plain
  // truncation would have given 0.
  EXPECT_EQ(DatabaseField(QVariant(qint64(1) << 40)).integerValue(), 2147483647);
  CloseAllDatabases();
}

// A failed select on a settings database keeps a dated copy of the file and
// says so in its one message; the file is rebuilt at the next start.
TEST(DatabaseAccess, FailedSelectOnSettingsDatabaseKeepsBackup) {
  struct Case {
    const char* name;
    bool local;
    QByteArray contents;  // empty: a new, table-less database
    QString expected;
  };
  // The first case selects from a database newly created by that very select, so its table is
  // missing. The second meets 4096 bytes without an SQLite header. The tag at the end of the
  // message tells the local select from the user select.
  const Case cases[] = {
      {"missing table", true, {}, "Error 1 - no such table: LocalSettings(GetLD)"},
      {"damaged file", false, QByteArray(4096, 'z'), "Error 26 - file is not a database(GetUD)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // New folders for each case keep the flags, messages and backups of the first from counting in
    // the second.
    TempSupportFolders t;
    const QString file = c.local ? t.folders().LocalDatabaseFile : t.folders().UserDatabaseFile;
    if (!c.contents.isEmpty()) writeFile(file, c.contents);
    const RecordSetRef rows = c.local ? SelectLocalDatabase("select * from LocalSettings")
                                      : SelectUserDatabase("select * from MachineSettings");
    EXPECT_FALSE(rows);
    ASSERT_EQ(t.messages.shown.size(), 1);
    EXPECT_EQ(t.messages.shown[0].message, c.expected);
    const QStringList backups = backupsBeside(file);
    ASSERT_EQ(backups.size(), 1);
    EXPECT_TRUE(t.messages.shown[0].explanation.contains(backups[0]));
    EXPECT_TRUE(t.databases().DatabaseFailed);
    EXPECT_TRUE(t.databases().QuitRequested);
    EXPECT_TRUE(t.databases().DeletePreferencesOnQuit);
    EXPECT_EQ(t.databases().PreferencesKindToDelete, c.local ? "Local" : "User");
    // Only the damaged file has contents known beforehand, so only its backup can be compared byte
    // for byte.
    if (!c.contents.isEmpty()) {
      QFile copy(QFileInfo(file).dir().filePath(backups[0]));
      ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
      EXPECT_EQ(copy.readAll(), c.contents);
    }
    // A second failure in the same run makes no second copy.
    if (c.local)
      SelectLocalDatabase("select * from AdminSettings");
    else
      SelectUserDatabase("select * from MediaSettings");
    EXPECT_EQ(backupsBeside(file).size(), 1);
    CloseAllDatabases();
  }
}

TEST(DatabaseAccess, ReadOnlySettingsFileIsNotConnected) {
  TempSupportFolders t;
  ASSERT_TRUE(ExecuteLocalDatabase("create table LocalSettings  (DicData Varchar )"));
  // The connection has to be closed before the permissions change, so that the select below
  // connects anew and meets the read-only file.
  CloseAllDatabases();
  const QString file = t.folders().LocalDatabaseFile;
  ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
  EXPECT_FALSE(IsFileWriteable(file));

  EXPECT_FALSE(SelectLocalDatabase("select * from LocalSettings"));
  EXPECT_FALSE(t.databases().LocalRecordSet);
  DatabaseRecord r;
  r.setText("DicData", "x");
  EXPECT_FALSE(InsertLocalRecord("LocalSettings", r));
  // Two calls failed but there is one message, from the select; the insert reports the missing
  // connection through its return value alone. None of the failure flags is raised either, so a
  // file that is merely read-only is not marked for deletion.
  EXPECT_EQ(t.messages.messages(), QStringList{"Can not connect to Database(GetFLD)"});
  EXPECT_FALSE(t.databases().DatabaseFailed);
  EXPECT_FALSE(t.databases().QuitRequested);
  EXPECT_FALSE(t.databases().DeletePreferencesOnQuit);
  // Windows does not delete a read-only file, so write permission is given back before the
  // temporary folders go.
  QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
}

TEST(DatabaseAccess, JobDatabaseConnectAndStatementFailures) {
  TempSupportFolders t;
  base::ScopedJobState jobState;
  // No job open.
  EXPECT_FALSE(SelectJobDatabase("select * from LinkSettings"));
  EXPECT_FALSE(t.databases().JobRecordSet);
  EXPECT_EQ(t.messages.messages(), QStringList{"Can not connect to database (GetFID)"});
  SetJobFile(QString());
  // An empty job path means no job, and connecting fails.
  EXPECT_FALSE(ConnectJobDatabase());
  t.messages.clear();

  // The job file is never created by a connect.
  const QString job = QDir(t.folders().TempFolder).filePath("Imposition1234567.tfdd");
  SetJobFile(job);
  EXPECT_EQ(t.databases().JobFile, job);
  DatabaseRecord r;
  r.setInteger("LinkNumber", 1);
  EXPECT_FALSE(InsertJobRecord("LinkSettings", r));
  EXPECT_FALSE(QFileInfo::exists(job));
  EXPECT_FALSE(jobState->JobModified);
  // One failed insert gives two messages: the connection reports the SQLite code and text, then
  // the insert adds its own with the AddID tag.
  ASSERT_EQ(t.messages.shown.size(), 2);
  EXPECT_EQ(t.messages.shown[0].message,
            "Error Code 14" + base::LineBreak() + "Error Message unable to open database file");
  EXPECT_EQ(t.messages.shown[1].message, "Error 14 - unable to open database file(AddID)");
  t.messages.clear();

  // A connected job: a refused insert changes nothing and marks nothing; one
  // that lands marks the open job.
  ASSERT_TRUE(t.databases().ItemDatabase->createDatabaseFile());
  ASSERT_TRUE(t.databases().ItemDatabase->executeSQL(kLinkTable));
  jobState->JobOpen = true;
  DatabaseRecord bad;
  bad.setInteger("NoSuchColumn", 1);
  EXPECT_FALSE(InsertJobRecord("LinkSettings", bad));
  EXPECT_FALSE(jobState->JobModified);
  EXPECT_EQ(t.messages.messages(), QStringList{"Error 1 - table LinkSettings has no column named NoSuchColumn(AddID)"});
  EXPECT_FALSE(t.databases().DatabaseFailed);  // a failed insert raises no flag
  EXPECT_TRUE(InsertJobRecord("LinkSettings", r));
  EXPECT_TRUE(jobState->JobModified);
  ASSERT_TRUE(ExecuteJobDatabase("DELETE FROM LinkSettings"));
  jobState->JobOpen = false;
  t.messages.clear();

  // Table and column names from outside never reach the SQL text.
  EXPECT_FALSE(InsertJobRecord("LinkSettings; drop table LinkSettings", r));
  DatabaseRecord sneaky;
  sneaky.setInteger("LinkNumber) values (1); drop table LinkSettings; --", 1);
  EXPECT_FALSE(InsertJobRecord("LinkSettings", sneaky));
  // One message for each refusal, the bad table name first and the bad column name second.
  EXPECT_EQ(t.messages.shown.size(), 2);
  EXPECT_TRUE(t.messages.shown[0].message.startsWith("Error 1 - unknown table"));
  t.messages.clear();

  // Only one statement runs per call.
  EXPECT_FALSE(ExecuteJobDatabase("delete from LinkSettings; drop table LinkSettings"));
  // The one schema row is LinkSettings, so the drop after the semicolon did not run.
  EXPECT_TRUE(t.databases().ItemDatabase->tableSchema()->recordCount() == 1);
  // A failed statement: message with its tag; the job's flag is raised, not
  // the program's, and no store is marked for deletion.
  EXPECT_EQ(t.messages.messages(), QStringList{"Error 21 - only one statement is run at a time(ExcID)"});
  EXPECT_TRUE(t.databases().JobDatabaseFailed);
  EXPECT_FALSE(t.databases().DatabaseFailed);
  EXPECT_FALSE(t.databases().QuitRequested);
  EXPECT_FALSE(t.databases().DeletePreferencesOnQuit);
  t.messages.clear();
  // Setting the same path again keeps the failure flag; it is cleared further down, when the path
  // changes to empty.
  SetJobFile(job);
  EXPECT_TRUE(t.databases().JobDatabaseFailed);  // the same job
  EXPECT_FALSE(SelectJobDatabase("select * from JobInfo"));
  EXPECT_EQ(t.messages.messages(), QStringList{"Error 1 - no such table: JobInfo(GetID)"});
  EXPECT_FALSE(t.databases().DatabaseFailed);
  EXPECT_FALSE(t.databases().DeletePreferencesOnQuit);
  // No job any more: the next one starts clean.
  SetJobFile(QString());
  EXPECT_FALSE(t.databases().JobDatabaseFailed);
  CloseAllDatabases();
}

TEST(DatabaseAccess, ExecuteOnSettingsDatabasesUsesTheJobTexts) {
  TempSupportFolders t;
  EXPECT_FALSE(ExecuteUserDatabase("create tabel Broken (x)"));
  ASSERT_EQ(t.messages.shown.size(), 1);
  EXPECT_TRUE(t.messages.shown[0].message.startsWith("Error 1 - "));
  EXPECT_TRUE(t.messages.shown[0].message.endsWith("(ExcID)"));
  // A failed execute does not mark the settings for deletion, unlike a failed select on the same
  // database.
  EXPECT_FALSE(t.databases().DeletePreferencesOnQuit);
  t.messages.clear();
  // The local database has not been used in this test yet, so its first connection takes this
  // path, whose folder does not exist.
  t.folders().LocalDatabaseFile = t.root.filePath("no/such/folder/QBPreferences.tfpf");
  EXPECT_FALSE(ExecuteLocalDatabase("create table LocalSettings  (DicData Varchar )"));
  EXPECT_EQ(t.messages.messages(), QStringList{"Can not connect to database (GetFID)"});
}

TEST(DatabaseAccess, CloseAllDatabasesIsQuietWhenNothingIsOpen) {
  TempSupportFolders t;
  CloseAllDatabases();
  // Closing does not create the database object; the first connect does.
  EXPECT_FALSE(t.databases().LocalDatabase);
  ASSERT_TRUE(ConnectLocalDatabase());
  CloseAllDatabases();
  // The time is taken after the first close, so the comparison shows that closing again leaves the
  // file untouched.
  const QDateTime modified = QFileInfo(t.folders().LocalDatabaseFile).lastModified();
  CloseAllDatabases();
  EXPECT_TRUE(t.databases().LocalDatabase);  // the object stays for the next access
  EXPECT_EQ(QFileInfo(t.folders().LocalDatabaseFile).lastModified(), modified);
  EXPECT_TRUE(t.messages.shown.isEmpty());
}

TEST(DatabaseAccess, Thumbnails) {
  TempSupportFolders t;
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(Qt::white);
  // The temporary painter ends with this statement, so the drawing is finished before the picture
  // is encoded.
  QPainter(&picture).fillRect(0, 0, 20, 30, Qt::blue);
  const QByteArray jpeg = PictureToJPEGText(picture);
  // FF D8 are the first two bytes of every JPEG stream.
  ASSERT_TRUE(jpeg.startsWith("\xFF\xD8"));
  const QImage back = JPEGTextToPicture(jpeg);
  // JPEG is lossy, so sizes are compared and not pixels.
  EXPECT_EQ(back.size(), picture.size());
  EXPECT_TRUE(JPEGTextToPicture(QByteArray()).isNull());
  EXPECT_TRUE(JPEGTextToPicture("not a jpeg").isNull());
  EXPECT_TRUE(PictureToJPEGText(QImage()).isEmpty());

  EXPECT_TRUE(GetLinkThumbnail(0).isNull());  // no job open, and no database touched
  EXPECT_TRUE(t.messages.shown.isEmpty());

  SetJobFile(QDir(t.folders().TempFolder).filePath("Imposition7654321.tfdd"));
  ASSERT_TRUE(t.databases().ItemDatabase->createDatabaseFile());
  ASSERT_TRUE(t.databases().ItemDatabase->executeSQL(kLinkTable));
  DatabaseRecord one;
  one.setInteger("LinkNumber", 1);
  one.setBytes("ThumbNail", jpeg);
  ASSERT_TRUE(InsertJobRecord("LinkSettings", one));
  DatabaseRecord two;
  two.setInteger("LinkNumber", 2);
  two.setBytes("ThumbNail", QByteArray());
  ASSERT_TRUE(InsertJobRecord("LinkSettings", two));
  // The job path stays set after closing, so the thumbnail calls below reconnect and read what was
  // stored in the file.
  CloseAllDatabases();

  EXPECT_EQ(GetLinkThumbnail(1).size(), picture.size());
  // A row with empty bytes, a number without a row and a negative number all give a null picture,
  // and none of them leaves a message.
  EXPECT_TRUE(GetLinkThumbnail(2).isNull());
  EXPECT_TRUE(GetLinkThumbnail(3).isNull());
  EXPECT_TRUE(GetLinkThumbnail(-4).isNull());
  CloseAllDatabases();
  EXPECT_TRUE(t.messages.shown.isEmpty());
}
