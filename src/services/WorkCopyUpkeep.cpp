#include "services/WorkCopyUpkeep.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <QTimer>

#include "base/ErrorReporting.h"
#include "base/JobState.h"
#include "base/Log.h"
#include "services/JobStoreOps.h"
#include "settings/Store.h"

namespace services {

namespace {

constexpr int kLookEveryMs = 2000;

// The first row's DicData of a table of the job, as the save writes it.
bool updateFirstRow(sqlite3* db, const char* sql, const QString& text, QString* why) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
    *why = QString::fromUtf8(sqlite3_errmsg(db));
    return false;
  }
  const QByteArray bytes = text.toUtf8();
  sqlite3_bind_text(st, 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
  const int rc = sqlite3_step(st);
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) {
    *why = QString::fromUtf8(sqlite3_errmsg(db));
    return false;
  }
  return true;
}

// A connection of its own: a failure here is retried at the next look and
// must not stop the settings layer's saving, as its own failures do.
bool writeRows(const QString& file, const QString* book, const QString* preferences, QString* why) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    *why = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("the work copy does not open");
    sqlite3_close(db);
    return false;
  }
  // Another connection of the program may be in the middle of a write; the
  // next look tries again rather than keep the window waiting.
  sqlite3_busy_timeout(db, 200);
  bool ok = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
  if (!ok) *why = QString::fromUtf8(sqlite3_errmsg(db));
  if (ok && book)
    ok = updateFirstRow(db,
                        "UPDATE DocumentSettings SET DicData = ?1 WHERE rowid = "
                        "(SELECT rowid FROM DocumentSettings ORDER BY rowid LIMIT 1)",
                        *book, why);
  if (ok && preferences)
    ok = updateFirstRow(db,
                        "UPDATE Preferences SET DicData = ?1 WHERE rowid = "
                        "(SELECT rowid FROM Preferences ORDER BY rowid LIMIT 1)",
                        *preferences, why);
  if (ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    *why = QString::fromUtf8(sqlite3_errmsg(db));
    ok = false;
  }
  if (!ok) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return ok;
}

}  // namespace

WorkCopyUpkeep::WorkCopyUpkeep() = default;
WorkCopyUpkeep::~WorkCopyUpkeep() = default;

WorkCopyUpkeep& WorkCopyUpkeep::current() { return base::AppContext::current().part<WorkCopyUpkeep>(); }

void WorkCopyUpkeep::settingsStored() {
  const settings::Store* store = settings::Store::currentOrNull();
  if (!store) return;
  file_ = store->databases.JobFile;
  book_.reset();
  preferences_.reset();
  if (store->SignatureSettings) book_ = *store->SignatureSettings;
  if (store->GlobalPreferences) preferences_ = *store->GlobalPreferences;
}

bool WorkCopyUpkeep::writeChangedSettings() { return write(false); }

bool WorkCopyUpkeep::settingsPutBack() { return write(true); }

bool WorkCopyUpkeep::write(bool evenUnchangedJob) {
  try {
    const base::JobState* state = base::JobState::currentOrNull();
    const settings::Store* store = settings::Store::currentOrNull();
    if (!state || !store || !state->JobOpen || (!evenUnchangedJob && !state->IsJobModified())) return false;
    const QString file = store->databases.JobFile;
    // After a failure on the job's database its work copy may not hold what the
    // window shows; the save refuses it too.
    if (file.isEmpty() || store->databases.JobDatabaseFailed) return false;
    // Settings the save would refuse are not written either.
    if (!store->SignatureSettings || store->SignatureSettings->count() < 10 || !store->GlobalPreferences) return false;

    const bool sameFile = file == file_;
    // Only what the upkeep knows it wrote is put back.
    if (evenUnchangedJob && !state->IsJobModified() && (!sameFile || !book_ || !preferences_)) return false;
    const bool bookChanged = !sameFile || !book_ || !(*book_ == *store->SignatureSettings);
    const bool preferencesChanged = !sameFile || !preferences_ || !(*preferences_ == *store->GlobalPreferences);
    if (!bookChanged && !preferencesChanged) return false;

    JobStoreOps& ops = JobStoreOps::current();
    const QString book = bookChanged ? ops.EncodeDicData(*store->SignatureSettings) : QString();
    const QString preferences = preferencesChanged ? ops.EncodeDicData(*store->GlobalPreferences) : QString();
    // An empty text is a failed encoding; written, it would wipe the row.
    if ((bookChanged && book.isEmpty()) || (preferencesChanged && preferences.isEmpty())) return false;

    QString why;
    if (!writeRows(file, bookChanged ? &book : nullptr, preferencesChanged ? &preferences : nullptr, &why)) {
      // Said once, not at every look.
      if (why != lastFailure_) base::Log::write(QStringLiteral("The work copy's settings were not kept: ") + why);
      lastFailure_ = why;
      return false;
    }
    lastFailure_.clear();
    file_ = file;
    if (bookChanged) book_ = *store->SignatureSettings;
    if (preferencesChanged) preferences_ = *store->GlobalPreferences;
    return true;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Recovery Engine-004"));
    return false;
  }
}

void WorkCopyUpkeep::start() {
  if (timer_) return;
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() != app->thread()) return;
  timer_ = std::make_unique<QTimer>();
  timer_->setInterval(kLookEveryMs);
  QObject::connect(timer_.get(), &QTimer::timeout, [this] { writeChangedSettings(); });
  timer_->start();
}

}  // namespace services
