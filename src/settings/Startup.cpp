#include "settings/Startup.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

#include "base/ErrorReporting.h"
#include "base/JobState.h"
#include "base/Log.h"
#include "base/MessageService.h"
#include "base/StartupWindows.h"
#include "settings/SettingsRows.h"
#include "settings/Store.h"

namespace settings {

namespace {

void requestQuit() {
  Store::current().startup.QuitPending = true;
  // Harmless before the event loop runs; the shell looks at QuitRequested.
  QCoreApplication::quit();
}

bool quitWithMessage(const QString& message) {
  base::ShowMessage(message);
  Store::current().databases.QuitRequested = true;
  requestQuit();
  return false;
}

// A store file that is no sound database is kept aside under another name,
// the user is told, and the caller builds the store anew. False when the file
// could not be moved.
bool setAsideUnreadableStore(const QString& file, const QString& what) {
  const QString kept = SetAsideDamagedFile(file);
  if (kept.isEmpty()) return false;
  base::ShowMessage(QStringLiteral("The %1 could not be read and have been created anew with their factory "
                                   "settings. The old file was kept as \"%2\".")
                        .arg(what, kept));
  return true;
}

bool fileExists(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

const char* const kSettingsTables[] = {"LocalSettings", "AdminSettings", "GlobalPreferences"};

// Loads the three settings tables of the local database. A table that
// cannot be read gives way to the factory settings for this session, as a
// damaged row does, rather than leaving a dictionary that was never read;
// the user is told, unless the failure of the store itself has been.
void loadLocalSettingsTables(StartupSteps& steps, StartupState& state) {
  for (int i = 0; i < 3; ++i) {
    const QString table = QLatin1String(kSettingsTables[i]);
    if (steps.LoadSettingsTable(table)) {
      if (i == 0) state.LocalSettingsLoaded = true;
      continue;
    }
    steps.UseFactorySettings(table);
    if (Store::current().databases.DatabaseFailed) continue;
    base::ShowMessageWithExplanation(QStringLiteral("The stored %1 could not be read.").arg(StoredSettingsName(table)),
                                     QStringLiteral("Quirebind uses its factory settings for them in this session."));
  }
}

void deletePreferenceFile(const QString& file) {
  if (file.isEmpty() || !QFileInfo::exists(file)) return;
  QFile item(file);
  if (!item.remove()) {
    base::ReportError(QStringLiteral("%1 (%2)").arg(static_cast<int>(item.error())).arg(item.errorString()));
    return;
  }
  // Leftover journals would be played back into the store built next.
  for (const char* companion : {"-journal", "-wal", "-shm"}) QFile::remove(file + QLatin1String(companion));
}

}  // namespace

QString LocalTableList() {
  return QStringLiteral("LocalSettings:UnitSettings:AdminSettings:GlobalPreferences:RecentFiles:");
}

QString UserTableList() { return QStringLiteral("MachineSettings:MediaSettings:WorkflowSettings:AutoPageNumbers:"); }

bool InitialisePreferences(StartupSteps& steps) {
  try {
    StartupState& state = Store::current().startup;
    base::StartupWindows::current().showPlainProgress();
    if (!steps.SetUpSupportFolders()) return false;

    if (steps.ModifierKeyHeld() &&
        base::AskConfirmation(QStringLiteral("Do you want to Reset Quirebind?"),
                              QStringLiteral("This action will reset Quirebind into factory defaults"))) {
      state.ResetRequestedAtStartup = true;
      return false;
    }

    bool createLocal = !fileExists(steps.LocalDatabaseFile());
    if (!createLocal && !steps.StoreReadable(QStringLiteral("Local"))) {
      if (!setAsideUnreadableStore(steps.LocalDatabaseFile(), QStringLiteral("preferences")))
        return quitWithMessage(QStringLiteral("Unable to read preferences(Error-9.1)"));
      createLocal = true;
    }
    if (!createLocal) {
      steps.UpgradeDatabase(QStringLiteral("local"));
      steps.InsertMissingLocalRows();
      loadLocalSettingsTables(steps, state);
    } else {
      steps.SetFirstRunOfVersion();
      if (!steps.CreateLocalTables(LocalTableList())) {
        base::ShowMessage(QStringLiteral("Unable to create preferences(Error-7)"));
        return false;
      }
      if (!fileExists(steps.LocalDatabaseFile()))
        return quitWithMessage(QStringLiteral("Unable to create preferences(Error-7)"));
      if (!steps.WriteFactoryDefaults()) return false;
      loadLocalSettingsTables(steps, state);
    }

    steps.LoadUnitGlobals();
    steps.CloseAllDatabases();

    bool createUser = !fileExists(steps.UserDatabaseFile());
    if (!createUser && !steps.StoreReadable(QStringLiteral("User"))) {
      // Without a sound file the upgrade would only fail; the user's own
      // presses and papers stay in the file kept aside.
      createUser =
          setAsideUnreadableStore(steps.UserDatabaseFile(), QStringLiteral("presses, papers and pagination layouts"));
    }
    if (!createUser) {
      steps.UpgradeDatabase(QStringLiteral("User"));
    } else {
      if (!steps.CreateUserTables(UserTableList())) return false;
      if (!fileExists(steps.UserDatabaseFile()))
        return quitWithMessage(QStringLiteral("Unable to create preferences(Error-7)"));
      if (!steps.WriteDefaultUserRows()) return false;
    }

    steps.EmptyTempFolder();
    steps.SetupColors();
    switch (steps.InstallResources()) {
      case ResourceInstall::Installed:
        break;
      case ResourceInstall::Missing:
        base::ShowMessage(QStringLiteral("One or more resources not found"));
        break;
      case ResourceInstall::DiskFull:
        base::ShowMessageWithExplanation(
            QStringLiteral("The disk is full."),
            QStringLiteral("Quirebind could not install all of its resources. Make room on the disk and start "
                           "Quirebind again."));
        break;
    }
    base::StartupWindows::current().closePlainProgress();
    return true;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Preferences Engine-010"));
    return false;
  }
}

void RequestReset() {
  try {
    const base::JobState* job = base::JobState::currentOrNull();
    if (job && job->JobOpen) {
      base::ShowMessage(QStringLiteral("Please close the Job to Reset Quirebind"));
      return;
    }
    const std::optional<base::ResetChoice> choice = base::StartupWindows::current().askReset();
    if (!choice) return;
    Store& store = Store::current();
    store.startup.ResetOnQuit = true;
    store.startup.ResetLocalDatabaseOnQuit = choice->localDatabase;
    store.startup.ResetUserDatabaseOnQuit = choice->userDatabase;
    store.databases.QuitRequested = true;
    requestQuit();
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Preferences Engine-011"));
  }
}

void CloseSettingsAtQuit(StartupSteps& steps) {
  try {
    Store& store = Store::current();
    const StartupState& state = store.startup;
    steps.CloseAllDatabases();
    if (state.ResetOnQuit) {
      if (state.ResetLocalDatabaseOnQuit) deletePreferenceFile(steps.LocalDatabaseFile());
      if (state.ResetUserDatabaseOnQuit) deletePreferenceFile(steps.UserDatabaseFile());
    } else if (state.LocalSettingsLoaded) {
      steps.SaveLocalSettings();
    } else {
      base::Log::write(QStringLiteral("LocalSettings were never loaded in this run; the stored ones stay"));
    }
    if (store.databases.DeletePreferencesOnQuit) {
      const QString kind = store.databases.PreferencesKindToDelete;
      if (kind.compare(QLatin1String("Local"), Qt::CaseInsensitive) == 0)
        deletePreferenceFile(steps.LocalDatabaseFile());
      if (kind.compare(QLatin1String("User"), Qt::CaseInsensitive) == 0) deletePreferenceFile(steps.UserDatabaseFile());
    }
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Preferences Engine-012"));
  }
}

QString SetAsideDamagedFile(const QString& file) {
  const QFileInfo info(file);
  if (!info.isFile()) return {};
  const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
  const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
  QString name;
  for (int n = 0; n < 100; ++n) {
    name = QStringLiteral("%1 (damaged %2%3)%4")
               .arg(info.completeBaseName(), stamp, n == 0 ? QString() : QStringLiteral("-%1").arg(n), suffix);
    if (!QFileInfo::exists(info.dir().filePath(name))) break;
  }
  if (!QFile::rename(file, info.dir().filePath(name))) {
    base::Log::write(QStringLiteral("Cannot move aside %1").arg(file));
    return {};
  }
  // A journal left beside the damaged file goes with it: SQLite would take
  // it for the journal of the new store of that name and play it back.
  for (const char* companion : {"-journal", "-wal", "-shm"}) {
    const QString from = file + QLatin1String(companion);
    if (QFileInfo::exists(from) && !QFile::rename(from, info.dir().filePath(name) + QLatin1String(companion)))
      QFile::remove(from);
  }
  base::Log::write(QStringLiteral("Moved the damaged %1 aside as %2").arg(info.fileName(), name));
  return name;
}

bool IsStoreFileReadable(const QString& file) {
  if (QFileInfo(file).size() <= 0) return false;
  // Only proof of damage counts: a file that is busy, locked or cannot be
  // opened for want of rights is left to the normal path and its messages.
  auto damaged = [](int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
  };
  sqlite3* raw = nullptr;
  const int opened = sqlite3_open_v2(QFile::encodeName(file).constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
  std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
  if (opened != SQLITE_OK) return !damaged(opened);
  // The first column of the first row, or the code of the failure.
  auto firstText = [&](const char* sql, QString* text) {
    sqlite3_stmt* raw_statement = nullptr;
    int code = sqlite3_prepare_v2(db.get(), sql, -1, &raw_statement, nullptr);
    if (code != SQLITE_OK) return code;
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw_statement, sqlite3_finalize);
    code = sqlite3_step(statement.get());
    if (code != SQLITE_ROW) return code == SQLITE_DONE ? SQLITE_CORRUPT : code;
    *text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0)));
    return SQLITE_OK;
  };
  QString check;
  int code = firstText("PRAGMA quick_check", &check);
  if (code != SQLITE_OK) return !damaged(code);
  if (check != QLatin1String("ok")) return false;
  QString tables;
  code = firstText("SELECT count(*) FROM sqlite_master WHERE type = 'table'", &tables);
  if (code != SQLITE_OK) return !damaged(code);
  return tables.toInt() > 0;
}

}  // namespace settings
