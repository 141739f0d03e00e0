#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>

#include "JobFixture.h"
#include "services/JobDocument.h"
#include "services/JobFileCopy.h"
#include "services/WorkCopyRecovery.h"
#include "support/FullDiskDatabases.h"
#include "support/TempSupportFolders.h"

using namespace base;
using namespace services;
using jobtest::JobFixture;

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

// A copy onto target in a child process, another program saving the same
// job, held part-way through writing its temporary copy until resume() is
// called; finish() says whether its copy landed.
class LiveCopy {
 public:
  LiveCopy(const QString& source, const QString& target) {
    int started[2], resume[2];
    if (::pipe(started) != 0 || ::pipe(resume) != 0) return;
    child_ = fork();
    if (child_ == 0) {
      ::close(started[0]);
      ::close(resume[1]);
      const bool copied = CopyJobDatabase(
          source, target,
          [&](sqlite3*, QString*) {
            char c = 's';
            if (::write(started[1], &c, 1) != 1 || ::read(resume[0], &c, 1) != 1) return false;
            return true;
          },
          false);
      ::_exit(copied ? 0 : 1);
    }
    ::close(started[1]);
    ::close(resume[0]);
    resume_ = resume[1];
    char c = 0;
    if (child_ < 0 || ::read(started[0], &c, 1) != 1) child_ = -1;
    ::close(started[0]);
  }
  ~LiveCopy() { finish(); }
  bool running() const { return child_ > 0; }
  bool finish() {
    if (resume_ >= 0) {
      const char c = 'r';
      if (::write(resume_, &c, 1) != 1) ADD_FAILURE() << "the live copy was not resumed";
      ::close(resume_);
      resume_ = -1;
    }
    if (child_ <= 0) return landed_;
    int status = 0;
    landed_ = ::waitpid(child_, &status, 0) == child_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    child_ = -1;
    return landed_;
  }

 private:
  pid_t child_ = -1;
  int resume_ = -1;
  bool landed_ = false;
};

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

// A save killed part-way leaves its copy and journal beside the job; the
// job's next opening removes them as its next save does. A copy that another
// program is writing onto the same job at that moment is not a leftover: it
// stays, and lands. Look-alike names stay too.
TEST_F(JobFixture, LeftoversOfAKilledSaveGoWhenTheJobOpensOrSavesAndALiveCopyStays) {
  const QString doc = document("Book.tfdd");
  const QString source = QDir(jobs).filePath("Source.tfdd");
  ASSERT_TRUE(QFile::copy(doc, source));
  const QStringList others{".Other.tfdd.1f.saving", ".Book.tfdd.notes.saving", "Book.tfdd.1f.saving",
                           ".Book.tfdd.1f.saving.old", ".Book.tfdd.1f.saving-journal.old"};
  for (const QString& name : others) {
    QFile f(QDir(jobs).filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  QStringList expected = others;
  expected.sort();
  const auto left = [this, &others] {
    QStringList found = leftovers(jobs);
    for (const QString& name : others) found.removeAll(name);
    return found;
  };
  const auto lookAlikes = [this, &others] {
    QStringList found = leftovers(jobs);
    found.sort();
    QStringList kept;
    for (const QString& name : found)
      if (others.contains(name)) kept << name;
    return kept;
  };

  for (const bool bySave : {false, true}) {
    SCOPED_TRACE(bySave ? "save" : "open");
    LiveCopy live(source, doc);
    ASSERT_TRUE(live.running());
    ASSERT_EQ(left().size(), 1) << left().join(' ').toStdString();
    // The killed save cleared up before it began, and left the live copy.
    interruptedCopy(source, doc);
    ASSERT_EQ(left().size(), 3) << left().join(' ').toStdString();
    // A journal whose copy went first, as a program ended in the middle of
    // removing a copy left it.
    {
      QFile f(QDir(jobs).filePath(".Book.tfdd.abc123.saving-journal"));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    if (bySave) {
      // The copy that landed after the opening above was another program's
      // save: this one is asked about it, and replaces it.
      support.messages.buttonsAnswer = 2;
      ASSERT_TRUE(SaveJobCommand());
    } else {
      ASSERT_TRUE(OpenJobDocument(doc));
    }
    // The live copy alone is left, and the look-alikes.
    const QStringList kept = left();
    ASSERT_EQ(kept.size(), 1) << kept.join(' ').toStdString();
    EXPECT_TRUE(kept[0].endsWith(".saving")) << kept[0].toStdString();
    EXPECT_EQ(lookAlikes(), expected);
    EXPECT_TRUE(live.finish());
    EXPECT_TRUE(left().isEmpty()) << left().join(' ').toStdString();
    EXPECT_EQ(jobtest::scalar(doc, "SELECT COUNT(*) FROM FrontItemSettings"), "8");
  }
  EXPECT_EQ(lookAlikes(), expected);
}
