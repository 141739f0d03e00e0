#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>

#include "services/JobFileCopy.h"
#include "services/WorkCopyRecovery.h"
#include "support/FullDiskDatabases.h"
#include "support/TempSupportFolders.h"

using namespace base;
using namespace services;

namespace {

struct Db {
  sqlite3* db = nullptr;
  explicit Db(const QString& path) { sqlite3_open(QFile::encodeName(path).constData(), &db); }
  ~Db() { sqlite3_close(db); }
  void exec(const char* sql) {
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  }
  int count(const char* sql) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    int n = -1;
    if (sqlite3_step(st) == SQLITE_ROW) n = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return n;
  }
};

void makeJob(const QString& path, int rows) {
  Db d(path);
  d.exec("CREATE TABLE LinkSettings (ID INTEGER, ThumbNail BLOB)");
  for (int i = 0; i < rows; ++i) d.exec("INSERT INTO LinkSettings VALUES (1, randomblob(4000))");
}

QByteArray bytesOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList leftovers(const QString& folder) {
  return QDir(folder).entryList(QStringList{QStringLiteral("*.saving*")}, QDir::Files | QDir::Hidden);
}

// A copy onto target in a child process that is killed while it writes the
// temporary copy, inside a transaction: what a crash during a save leaves.
void interruptedCopy(const QString& source, const QString& target) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    CopyJobDatabase(
        source, target,
        [](sqlite3* db, QString*) {
          sqlite3_exec(db, "BEGIN; UPDATE LinkSettings SET ThumbNail = randomblob(8000);", nullptr, nullptr, nullptr);
          ::kill(::getpid(), SIGKILL);
          return true;
        },
        false);
    ::_exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
}

}  // namespace

// The work copy is open with its newest pages still in the write-ahead log:
// a byte copy of the main file would lose them, the backup keeps them.
TEST(JobFileCopy, CopiesPagesStillInTheLogOfAnOpenConnection) {
  QTemporaryDir dir;
  const QString work = dir.filePath(QStringLiteral("work.tfdd"));
  const QString doc = dir.filePath(QStringLiteral("Book.tfdd"));
  Db open(work);
  open.exec("PRAGMA journal_mode=WAL");
  open.exec("PRAGMA wal_autocheckpoint=0");
  open.exec("CREATE TABLE LinkSettings (ID INTEGER, ThumbNail BLOB)");
  for (int i = 0; i < 20; ++i) open.exec("INSERT INTO LinkSettings VALUES (1, randomblob(1000))");
  ASSERT_TRUE(QFile::exists(work + QStringLiteral("-wal")));

  QString error;
  ASSERT_TRUE(CopyJobDatabase(work, doc, &error)) << error.toStdString();
  Db copy(doc);
  EXPECT_EQ(copy.count("SELECT COUNT(*) FROM LinkSettings"), 20);
  EXPECT_FALSE(QFile::exists(doc + QStringLiteral("-wal")));
  EXPECT_TRUE(leftovers(dir.path()).isEmpty());
}

TEST(JobFileCopy, FailuresLeaveTheOldTargetAndNoTemporaryFile) {
  QTemporaryDir dir;
  const QString work = dir.filePath(QStringLiteral("work.tfdd"));
  const QString doc = dir.filePath(QStringLiteral("Book.tfdd"));
  makeJob(work, 200);  // about 800 KB
  makeJob(doc, 1);
  const QByteArray before = bytesOf(doc);

  QString error;
  EXPECT_FALSE(CopyJobDatabase(dir.filePath(QStringLiteral("missing.tfdd")), doc, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(CopyJobDatabase(work, QStringLiteral("/proc/Book.tfdd"), &error));  // no writable folder
  EXPECT_FALSE(CopyJobDatabase(work, dir.filePath(QStringLiteral("no/such/folder/Book.tfdd")), &error));

  // A file size limit: writes beyond 64 KB fail part-way through the copy.
  {
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 64 * 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    const bool copied = CopyJobDatabase(work, doc, &error);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(copied);
  }
  EXPECT_EQ(bytesOf(doc), before);
  // A full disk beside the target: the copy says it was for want of room.
  {
    testsupport::FullDiskDatabases disk(QFile::encodeName(dir.path()), 64 * 1024);
    ASSERT_TRUE(disk.installed());
    bool diskFull = false;
    EXPECT_FALSE(CopyJobDatabase(work, doc, &error, &diskFull));
    EXPECT_TRUE(diskFull) << error.toStdString();
  }
  EXPECT_EQ(bytesOf(doc), before);
  EXPECT_TRUE(leftovers(dir.path()).isEmpty()) << leftovers(dir.path()).join(' ').toStdString();

  ASSERT_TRUE(CopyJobDatabase(work, doc, &error)) << error.toStdString();
  Db copy(doc);
  EXPECT_EQ(copy.count("SELECT COUNT(*) FROM LinkSettings"), 200);
}

TEST(JobFileCopy, PrepareAndVacuumWorkOnTheCopyOnly) {
  QTemporaryDir dir;
  const QString work = dir.filePath(QStringLiteral("work.tfdd"));
  const QString mail = dir.filePath(QStringLiteral("Mail.tfdd"));
  makeJob(work, 100);
  const qint64 workSize = QFileInfo(work).size();
  auto clear = [](sqlite3* db, QString*) {
    return sqlite3_exec(db, "UPDATE LinkSettings SET ThumbNail = ''", nullptr, nullptr, nullptr) == SQLITE_OK;
  };
  QString error;
  ASSERT_TRUE(CopyJobDatabase(work, mail, clear, true, &error)) << error.toStdString();
  EXPECT_LT(QFileInfo(mail).size(), workSize / 10);
  EXPECT_EQ(QFileInfo(work).size(), workSize);
  Db copy(mail);
  EXPECT_EQ(copy.count("SELECT COUNT(*) FROM LinkSettings WHERE length(ThumbNail) = 0"), 100);

  // A failing preparation writes nothing.
  const QByteArray before = bytesOf(mail);
  EXPECT_FALSE(CopyJobDatabase(
      work, mail,
      [](sqlite3*, QString* e) {
        *e = QStringLiteral("no");
        return false;
      },
      true, &error));
  EXPECT_EQ(bytesOf(mail), before);
}

// A save killed part-way leaves its temporary copy and journal beside the
// document; the next save onto that document, or the next start for any
// target, removes them, and nothing else: not another document's, not a
// file of the user's that only looks alike.
TEST(JobFileCopy, LeftoversOfAKilledSaveAreRemovedByTheNextSaveOrStart) {
  testsupport::TempSupportFolders support;
  const QString jobs = support.root.filePath(QStringLiteral("Jobs"));
  QDir().mkpath(jobs);
  const QString work = QDir(support.folders().TempFolder).filePath(QStringLiteral("Book.tfdd"));
  const QString doc = QDir(jobs).filePath(QStringLiteral("Book.tfdd"));
  makeJob(work, 20);
  const QStringList others{QStringLiteral(".Other.tfdd.1f.saving"), QStringLiteral(".Book.tfdd.notes.saving"),
                           QStringLiteral("Book.tfdd.1f.saving")};
  for (const QString& name : others) {
    QFile f(QDir(jobs).filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }

  interruptedCopy(work, doc);
  QStringList left = leftovers(jobs);
  for (const QString& name : others) left.removeAll(name);
  ASSERT_EQ(left.size(), 2) << left.join(' ').toStdString();  // the copy and its journal
  EXPECT_TRUE(left.join(' ').contains(QStringLiteral("-journal")));
  QString error;
  ASSERT_TRUE(CopyJobDatabase(work, doc, &error)) << error.toStdString();
  QStringList expected = others;
  expected.sort();
  QStringList after = leftovers(jobs);
  after.sort();
  EXPECT_EQ(after, expected);

  // Saved as a new document in another folder, then the program is ended.
  const QString other = support.root.filePath(QStringLiteral("Elsewhere"));
  QDir().mkpath(other);
  interruptedCopy(work, QDir(other).filePath(QStringLiteral("New.tfdd")));
  ASSERT_EQ(leftovers(other).size(), 2);
  EmptyTempFolderAfterRecovery();
  EXPECT_TRUE(leftovers(other).isEmpty()) << leftovers(other).join(' ').toStdString();
  EXPECT_EQ(QDir(other).entryList(QDir::Files | QDir::Hidden), QStringList{});
  after = leftovers(jobs);
  after.sort();
  EXPECT_EQ(after, expected);
}

// A target whose name is as long as a name may be: the temporary copy
// beside it stays within the limit, the copy lands, and what a killed copy
// left beside it is still recognised and removed by the next one.
TEST(JobFileCopy, LongTargetNamesCopyAndTheirLeftoversAreRemoved) {
  QTemporaryDir folder;
  const QString work = folder.filePath(QStringLiteral("work.tfdd"));
  makeJob(work, 5);
  QString name;
  while (QFile::encodeName(name).size() < 250 - 5) name += QStringLiteral("Long ");
  name = name.left(250 - 5) + QStringLiteral(".tfdd");
  ASSERT_EQ(QFile::encodeName(name).size(), 250);
  const QString doc = folder.filePath(name);

  interruptedCopy(work, doc);
  ASSERT_EQ(leftovers(folder.path()).size(), 2);
  for (const QString& left : leftovers(folder.path())) EXPECT_LE(QFile::encodeName(left).size(), 255);
  QString error;
  ASSERT_TRUE(CopyJobDatabase(work, doc, &error)) << error.toStdString();
  EXPECT_TRUE(leftovers(folder.path()).isEmpty());
  EXPECT_EQ(Db(doc).count("SELECT COUNT(*) FROM LinkSettings"), 5);
}
