/*
 * Starts the real program as a child process in a temporary home and judges it by what it leaves
 * on disk, its exit code and its output. The fixture turns each store into a list of text lines
 * and the installed files into a map, so the state after two starts can be compared with a plain
 * equality check. Each test begins with an empty home and makes its own first start wherever it
 * needs a built tree. Stores are read or damaged only between runs, never while a started program
 * is at work.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include "services/SingleInstance.h"
#include "support/ProgramRun.h"

// The program itself, started in an empty home: its first start builds the
// support tree, both settings stores and the resources; a later start
// changes nothing; a damaged store is kept aside and rebuilt; a factory reset
// asked for in one run is completed by the next.
namespace {

using testsupport::ProgramRun;

// GoogleTest builds a new fixture object for each test, so no test sees the folders or stores of
// another.
class StartupRunTest : public testing::Test {
 protected:
  // Deleted with everything below it when the fixture goes.
  QTemporaryDir home;
  // Follows the version the tests are built with: major 2 and minor 5 would give a folder ending
  // in "Quirebind 2.5".
  QString versionFolder() const {
    return home.filePath(
        QStringLiteral("data/Morvanta/Quirebind/Quirebind %1.%2").arg(QB_VERSION_MAJOR).arg(QB_VERSION_MINOR));
  }
  // Both stores are SQLite databases in spite of their extension, which is why dump can open
  // either of them.
  QString localDb() const { return versionFolder() + QStringLiteral("/Preferences/QBPreferences.tfpf"); }
  QString userDb() const { return versionFolder() + QStringLiteral("/User/TFUserPreferences.tfpf"); }

  // The first argument makes the program end by itself after start-up; extra arguments follow it.
  // Callers open the stores straight afterwards, so they depend on the run being over when this
  // returns.
  ProgramRun start(const QStringList& extra = {}) {
    return testsupport::RunProgram(home.path(), QStringList{QStringLiteral("--quit-after-startup")} + extra, 120000);
  }

  // Every row of every table, as text, so two starts can be compared.
  static QStringList dump(const QString& file) {
    QStringList rows;
    sqlite3* db = nullptr;
    // Read-only, so that looking at a store neither changes it nor creates one that is not there.
    // A failed open gives an empty list, which rowCount then reports as -1.
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
      // SQLite usually hands out a handle even when opening fails, so it has to be closed here
      // too; closing a null one does nothing.
      sqlite3_close(db);
      return rows;
    }
    QStringList tables;
    sqlite3_stmt* st = nullptr;
    // A fixed table order keeps two dumps comparable line by line. The names are collected first,
    // so that this statement is finished before the same variable serves the row queries.
    sqlite3_prepare_v2(db, "select name from sqlite_master where type='table' order by name", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
      tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    for (const QString& table : tables) {
      // A table name cannot be bound as a parameter, so it is put into the text as a quoted
      // identifier.
      const QByteArray sql = QStringLiteral("select * from \"%1\"").arg(table).toUtf8();
      sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
      int count = 0;
      while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList cells;
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
          const unsigned char* text = sqlite3_column_text(st, c);
          // SQLite returns a null pointer for a NULL cell, which must not reach fromUtf8
          // unnoticed: it would read just like an empty text.
          cells << (text ? QString::fromUtf8(reinterpret_cast<const char*>(text)) : QStringLiteral("NULL"));
        }
        rows << table + QLatin1Char('|') + cells.join(QLatin1Char('|'));
        ++count;
      }
      // Written even for an empty table, as in "RecentFiles rows: 0", so that rowCount can tell an
      // empty table from an absent one.
      rows << QStringLiteral("%1 rows: %2").arg(table).arg(count);
      sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return rows;
  }

  // Finds the summary line dump wrote and takes the text after its last space: "UnitSettings rows:
  // 4" gives 4. Data lines have a bar right after the table name and so do not match. The result
  // is -1 when the table or the whole store is absent.
  static int rowCount(const QStringList& dumped, const QString& table) {
    for (const QString& line : dumped)
      if (line.startsWith(table + QStringLiteral(" rows: "))) return line.section(QLatin1Char(' '), -1).toInt();
    return -1;
  }

  // Path, size and modification time of every installed file.
  QMap<QString, QString> resourceFiles() const {
    QMap<QString, QString> files;
    // The stores lie outside these folders and are compared by content through dump instead.
    for (const char* folder : {"Resources", "Example Resources", "Example Templates"}) {
      QDirIterator it(versionFolder() + QLatin1Char('/') + QLatin1String(folder), QDir::Files | QDir::Hidden,
                      QDirIterator::Subdirectories);
      while (it.hasNext()) {
        it.next();
        // The modification time reveals a file that was written again with the same size, which
        // the size alone would hide.
        files.insert(
            it.filePath(),
            QStringLiteral("%1 %2").arg(it.fileInfo().size()).arg(it.fileInfo().lastModified().toMSecsSinceEpoch()));
      }
    }
    return files;
  }
};

TEST_F(StartupRunTest, FirstStartBuildsEverythingAndASecondChangesNothing) {
  const ProgramRun first = start();
  ASSERT_EQ(first.exitCode, 0) << first.output.toStdString();
  for (const char* folder :
       {"Resources/Marks", "Resources/Paginations", "Resources/Fonts", "Resources/Icons", "Resources/Profiles",
        "Resources/Help", "Templates", "Temp", "Example Resources", "User", "Example Templates", "Preferences"})
    EXPECT_TRUE(QFileInfo(versionFolder() + QLatin1Char('/') + QLatin1String(folder)).isDir()) << folder;
  for (const char* folder : {"User Templates", "User Profiles", "User Color Bars"})
    EXPECT_TRUE(QFileInfo(home.filePath(QStringLiteral("data/Morvanta/Quirebind/Quirebind User Settings/")) +
                          QLatin1String(folder))
                    .isDir());

  const QStringList local = dump(localDb());
  // An exact count also fails on the -1 of an absent table.
  EXPECT_EQ(rowCount(local, QStringLiteral("LocalSettings")), 1);
  EXPECT_EQ(rowCount(local, QStringLiteral("AdminSettings")), 1);
  EXPECT_EQ(rowCount(local, QStringLiteral("GlobalPreferences")), 1);
  EXPECT_EQ(rowCount(local, QStringLiteral("UnitSettings")), 4);
  EXPECT_EQ(rowCount(local, QStringLiteral("RecentFiles")), 0);
  const QStringList user = dump(userDb());
  EXPECT_EQ(rowCount(user, QStringLiteral("MachineSettings")), 10);
  EXPECT_EQ(rowCount(user, QStringLiteral("MediaSettings")), 98);
  EXPECT_GE(rowCount(user, QStringLiteral("AutoPageNumbers")), 8);
  EXPECT_EQ(rowCount(user, QStringLiteral("WorkflowSettings")), 0);

  EXPECT_TRUE(QFileInfo::exists(versionFolder() + QStringLiteral("/Resources/Help/Quirebind User Guide.pdf")));
  EXPECT_TRUE(QFileInfo::exists(versionFolder() + QStringLiteral("/Resources/Fonts/DejaVuSans.ttf")));
  EXPECT_TRUE(QFileInfo::exists(versionFolder() + QStringLiteral("/Resources/Profiles/sRGB.icc")));
  EXPECT_TRUE(QFileInfo::exists(versionFolder() + QStringLiteral("/Resources/Paginations/3_F.jpg")));
  EXPECT_TRUE(QFileInfo::exists(versionFolder() + QStringLiteral("/Example Resources/Book Example.pdf")));
  EXPECT_TRUE(QFileInfo::exists(versionFolder() + QStringLiteral("/Example Templates/Book Example.tfdd")));
  EXPECT_TRUE(QFileInfo::exists(versionFolder() + QStringLiteral("/Resources/Marks/RegistrationMarkPDF.pdf")));
  EXPECT_FALSE(first.output.contains(QStringLiteral("One or more resources not found"))) << first.output.toStdString();

  // Taken before the second start, like the two dumps above, since that start could overwrite what
  // it is compared with.
  const QMap<QString, QString> installed = resourceFiles();
  const ProgramRun second = start();
  ASSERT_EQ(second.exitCode, 0) << second.output.toStdString();
  EXPECT_EQ(dump(localDb()), local);
  EXPECT_EQ(dump(userDb()), user);
  EXPECT_EQ(resourceFiles(), installed);
}

TEST_F(StartupRunTest, DamagedLocalStoreIsKeptAsideAndRebuilt) {
  ASSERT_EQ(start().exitCode, 0);
  {
    // Opening for writing alone truncates the store, so nothing of the database remains, not even
    // the header SQLite looks for. The block closes the file, which flushes the bytes before the
    // program starts.
    QFile file(localDb());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, '\x5a'));
  }
  const ProgramRun run = start();
  ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
  const QStringList kept = QDir(versionFolder() + QStringLiteral("/Preferences"))
                               .entryList({QStringLiteral("QBPreferences (damaged *")}, QDir::Files);
  // Exactly one: the damaged store must be neither dropped nor copied twice. The assertion also
  // guards the call to first() below.
  ASSERT_EQ(kept.size(), 1);
  // The size of the bytes written above shows that the file set aside is the damaged one and not
  // the new store.
  EXPECT_EQ(QFileInfo(versionFolder() + QStringLiteral("/Preferences/") + kept.first()).size(), 4096);
  EXPECT_EQ(rowCount(dump(localDb()), QStringLiteral("GlobalPreferences")), 1);
  EXPECT_TRUE(run.output.contains(QStringLiteral("could not be read and have been created anew")))
      << run.output.toStdString();
}

// A settings row that no longer decodes, or is gone, does not start the
// program with empty settings: the factory ones take its place, are stored,
// and the user is told once.
TEST_F(StartupRunTest, DamagedOrDeletedSettingsRowIsResetToTheFactorySettings) {
  ASSERT_EQ(start().exitCode, 0);
  // Both cases use the same home in turn, so the second starts from the store the first one left
  // repaired. The update cuts a value short so that the row stays but no longer decodes; the
  // delete removes the row itself.
  const struct {
    const char* damage;
    const char* message;
  } cases[] = {
      {"update GlobalPreferences set DicData = substr(DicData, 1, 40)", "The stored default preferences were damaged."},
      {"delete from LocalSettings", "The stored settings of this computer were missing."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.damage);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(localDb()).constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, c.damage, nullptr, nullptr, nullptr), SQLITE_OK);
    // Closed before the start, so that the test holds no connection to the store while the program
    // uses it.
    sqlite3_close(db);
    const ProgramRun run = start();
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QString::fromLatin1(c.message))) << run.output.toStdString();
    // A further start shows that the factory settings were stored and not just used for one run:
    // neither kind of message may come back.
    const ProgramRun again = start();
    ASSERT_EQ(again.exitCode, 0);
    EXPECT_FALSE(again.output.contains(QStringLiteral("damaged"))) << again.output.toStdString();
    EXPECT_FALSE(again.output.contains(QStringLiteral("missing"))) << again.output.toStdString();
  }
}

// While a program of this version runs on the home, a second start quits
// before it touches the support folders; when that program takes no files
// (here it does not listen), the start says so and ends with an error. Once
// the first is gone, a start goes ahead.
TEST_F(StartupRunTest, ASecondProgramOfTheVersionQuitsBeforeTouchingTheStores) {
  {
    // Held by the test process itself on the folder above the version folder, standing in for a
    // running program. It is released at the end of the block, before the last start.
    services::SingleInstanceLock running(home.filePath(QStringLiteral("data/Morvanta")));
    ASSERT_TRUE(running.tryLock());
    const ProgramRun second = start({home.filePath(QStringLiteral("Book1.tfdd"))});
    EXPECT_EQ(second.exitCode, 1) << second.output.toStdString();
    EXPECT_TRUE(second.output.contains(QStringLiteral("Another Quirebind"))) << second.output.toStdString();
    EXPECT_TRUE(second.output.contains(QStringLiteral("is already running, but it does not answer.")))
        << second.output.toStdString();
    // This test has made no earlier start, so a version folder here could only come from the one
    // that was refused.
    EXPECT_FALSE(QFileInfo::exists(versionFolder()));
  }
  const ProgramRun alone = start();
  ASSERT_EQ(alone.exitCode, 0) << alone.output.toStdString();
  EXPECT_TRUE(QFileInfo::exists(localDb()));
}

}  // namespace
