#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "base/MessageService.h"
#include "services/WorkCopyRecovery.h"
#include "settings/DicData.h"
#include "support/ProgramRun.h"

// The program itself, ended by SIGKILL with a job open: what the next start
// finds in its Temp folder. Changes to the book settings and the preferences
// that were never saved reach the work copy within seconds, so the
// recovered copy holds them; a job with no change since it was opened or
// saved is not offered at all.
namespace {

class CrashRecoveryRunTest : public testing::Test {
 protected:
  QTemporaryDir home;
  QString versionFolder() const {
    return home.filePath(
        QStringLiteral("data/Morvanta/Quirebind/Quirebind %1.%2").arg(QB_VERSION_MAJOR).arg(QB_VERSION_MINOR));
  }
  QString tempFolder() const { return versionFolder() + QStringLiteral("/Temp"); }
  QString jobs() const { return home.filePath(QStringLiteral("Jobs")); }
  QString job() const { return home.filePath(QStringLiteral("Jobs/Book.tfdd")); }

  void prepare(QProcess& process) { testsupport::PrepareProgram(process, home.path()); }

  // A start that only sets up and quits: the log of what it found.
  QString startAndQuit() {
    const testsupport::ProgramRun run =
        testsupport::RunProgram(home.path(), {QStringLiteral("--quit-after-startup")}, 120000);
    if (!run.finished) ADD_FAILURE() << "the start did not end";
    return run.output;
  }

  void SetUp() override {
    startAndQuit();
    QDir().mkpath(jobs());
    ASSERT_TRUE(QFile::copy(versionFolder() + QStringLiteral("/Example Templates/Book Example.tfdd"), job()));
  }

  static settings::DictionaryRef stored(const QString& file, const char* table) {
    sqlite3* db = nullptr;
    QString text;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_busy_timeout(db, 1000);
      sqlite3_stmt* st = nullptr;
      const QByteArray sql = QByteArray("SELECT DicData FROM ") + table + " ORDER BY rowid LIMIT 1";
      if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
      sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return text.isEmpty() ? nullptr : settings::DecodeStoredDicData(text);
  }

  // Waits (within a bound) until the condition holds.
  static bool waitFor(const std::function<bool()>& condition) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 180000) {
      if (condition()) return true;
      QThread::msleep(250);
    }
    return false;
  }

  // The processor time the process has used, in ticks.
  static qint64 cpuTicks(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return -1;
    const QList<QByteArray> fields = stat.readAll().split(')').last().split(' ');
    // After the name: state is field 3, utime 14 and stime 15.
    return fields.size() > 13 ? fields[12].toLongLong() + fields[13].toLongLong() : -1;
  }
  // Waits until the program has had nothing to do for a couple of seconds.
  static bool waitIdle(qint64 pid) {
    return waitFor([pid] {
      const qint64 before = cpuTicks(pid);
      QThread::msleep(2000);
      return cpuTicks(pid) - before <= 3;
    });
  }
};

}  // namespace

TEST_F(CrashRecoveryRunTest, AKilledProgramsChangesAreRecoveredAndAnUnchangedJobIsNotOffered) {
  const QString work = tempFolder() + QStringLiteral("/Book.tfdd");
  const double savedBleed = stored(job(), "DocumentSettings")->value(QStringLiteral("PageBleedField")).toDouble();
  ASSERT_NE(savedBleed, 9.0);
  {
    QProcess program;
    prepare(program);
    program.start(testsupport::ProgramPath(), {job(), QStringLiteral("--change-book-setting=PageBleedField=9"),
                                               QStringLiteral("--change-preference=JobSluglineField=Proof 2")});
    ASSERT_TRUE(program.waitForStarted());
    const bool kept = waitFor([&] {
      const settings::DictionaryRef book = stored(work, "DocumentSettings");
      const settings::DictionaryRef preferences = stored(work, "Preferences");
      return book && preferences && book->value(QStringLiteral("PageBleedField")).toDouble() == 9.0 &&
             preferences->value(QStringLiteral("JobSluglineField")).toText() == QStringLiteral("Proof 2");
    });
    program.kill();
    program.waitForFinished();
    ASSERT_TRUE(kept) << program.readAll().toStdString();
  }
  // The next start asks; accepted, the copy beside the job holds the changes.
  {
    base::FakeMessageService messages;
    messages.confirmAnswer = true;
    const QStringList recovered = services::RecoverCrashedWorkCopies(tempFolder(), home.filePath("Documents"));
    ASSERT_EQ(recovered, QStringList{home.filePath(QStringLiteral("Jobs/Book (recovered).tfdd"))});
    ASSERT_FALSE(messages.shown.isEmpty());
    EXPECT_EQ(messages.shown[0].message, QStringLiteral("The job \"Book.tfdd\" was not closed properly."));
    EXPECT_EQ(stored(recovered[0], "DocumentSettings")->value(QStringLiteral("PageBleedField")).toDouble(), 9.0);
    EXPECT_EQ(stored(recovered[0], "Preferences")->value(QStringLiteral("JobSluglineField")).toText(),
              QStringLiteral("Proof 2"));
    EXPECT_EQ(stored(job(), "DocumentSettings")->value(QStringLiteral("PageBleedField")).toDouble(), savedBleed);
    ASSERT_TRUE(QFile::remove(recovered[0]));
  }

  // Opened, shown and left alone until it is killed: the next start has
  // nothing to offer.
  {
    QProcess program;
    prepare(program);
    program.start(testsupport::ProgramPath(), {job()});
    ASSERT_TRUE(program.waitForStarted());
    const bool opened = waitFor([&] {
      QFile marker(work + QStringLiteral(".open"));
      return marker.open(QIODevice::ReadOnly) && marker.readAll().startsWith("content ");
    });
    const bool idle = opened && waitIdle(program.processId());
    program.kill();
    program.waitForFinished();
    ASSERT_TRUE(opened && idle) << program.readAll().toStdString();
  }
  const QString next = startAndQuit();
  EXPECT_FALSE(next.contains(QStringLiteral("was not closed properly"))) << next.toStdString();
  EXPECT_EQ(QDir(jobs()).entryList(QDir::Files), QStringList{QStringLiteral("Book.tfdd")});
  EXPECT_FALSE(QFileInfo::exists(work));
}
