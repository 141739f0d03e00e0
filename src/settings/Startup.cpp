#include "settings/Startup.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "services/ErrorReporting.h"
#include "services/JobState.h"
#include "services/Log.h"
#include "services/MessageService.h"
#include "services/StartupWindows.h"

namespace settings {

namespace {

void requestQuit(StartupState& state) {
  state.QuitPending = true;
  // Harmless before the event loop runs; the shell looks at QuitRequested.
  QCoreApplication::quit();
}

bool quitWithMessage(StartupState& state, const QString& message) {
  services::ShowMessage(message);
  state.QuitRequested = true;
  requestQuit(state);
  return false;
}

bool fileExists(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

const char* const kSettingsTables[] = {"LocalSettings", "AdminSettings", "GlobalPreferences"};

// Loads the three settings tables of the local database; the index of the
// first that fails, or -1.
int loadLocalSettingsTables(StartupSteps& steps, StartupState& state) {
  for (int i = 0; i < 3; ++i) {
    if (!steps.LoadSettingsTable(QLatin1String(kSettingsTables[i]))) return i;
    if (i == 0) state.LocalSettingsLoaded = true;
  }
  return -1;
}

void deletePreferenceFile(const QString& file) {
  if (file.isEmpty() || !QFileInfo::exists(file)) return;
  QFile item(file);
  if (!item.remove())
    services::ReportError(QStringLiteral("%1 (%2)").arg(static_cast<int>(item.error())).arg(item.errorString()));
}

}  // namespace

QString LocalTableList() {
  return QStringLiteral("LocalSettings:UnitSettings:AdminSettings:GlobalPreferences:RecentFiles:");
}

QString UserTableList() { return QStringLiteral("MachineSettings:MediaSettings:WorkflowSettings:AutoPageNumbers:"); }

bool InitialisePreferences(StartupSteps& steps, StartupState& state) {
  try {
    services::StartupWindows::current().showPlainProgress();
    if (!steps.SetUpSupportFolders()) return false;

    if (steps.ModifierKeyHeld() &&
        services::AskConfirmation(QStringLiteral("Do you want to Reset Quirebind?"),
                                  QStringLiteral("This action will reset Quirebind into factory defaults"))) {
      state.ResetRequestedAtStartup = true;
      return false;
    }

    bool createLocal = !fileExists(steps.LocalDatabaseFile());
    if (!createLocal) {
      steps.UpgradeDatabase(QStringLiteral("local"));
      const int failed = loadLocalSettingsTables(steps, state);
      if (failed >= 0) {
        // An unreadable store is kept aside and built anew, rather than the
        // program refusing to start until it is deleted by hand.
        steps.CloseAllDatabases();
        state.LocalSettingsLoaded = false;
        const QString kept = SetAsideDamagedFile(steps.LocalDatabaseFile());
        if (kept.isEmpty())
          return quitWithMessage(state, QStringLiteral("Unable to read preferences(Error-9.%1)").arg(failed + 1));
        services::ShowMessage(QStringLiteral("The preferences could not be read and have been created anew with "
                                             "their factory settings. The old file was kept as \"%1\".")
                                  .arg(kept));
        createLocal = true;
      }
    }
    if (createLocal) {
      steps.SetFirstRunOfVersion();
      steps.BeginNewStore(QStringLiteral("Local"));
      if (!steps.CreateLocalTables(LocalTableList())) {
        services::ShowMessage(QStringLiteral("Unable to create preferences(Error-7)"));
        return false;
      }
      if (!fileExists(steps.LocalDatabaseFile()))
        return quitWithMessage(state, QStringLiteral("Unable to create preferences(Error-7)"));
      if (!steps.WriteFactoryDefaults()) return false;
      if (!steps.FinishNewStore(QStringLiteral("Local")))
        return quitWithMessage(state, QStringLiteral("Unable to create preferences(Error-7)"));
      const int failed = loadLocalSettingsTables(steps, state);
      if (failed >= 0)
        return quitWithMessage(state, QStringLiteral("Unable to read preferences(Error-8.%1)").arg(failed + 1));
    }

    steps.LoadUnitGlobals();
    steps.CloseAllDatabases();

    if (fileExists(steps.UserDatabaseFile())) {
      steps.UpgradeDatabase(QStringLiteral("User"));
    } else {
      steps.BeginNewStore(QStringLiteral("User"));
      if (!steps.CreateUserTables(UserTableList())) return false;
      if (!fileExists(steps.UserDatabaseFile()))
        return quitWithMessage(state, QStringLiteral("Unable to create preferences(Error-7)"));
      if (!steps.WriteDefaultUserRows()) return false;
      if (!steps.FinishNewStore(QStringLiteral("User")))
        return quitWithMessage(state, QStringLiteral("Unable to create preferences(Error-7)"));
    }

    steps.EmptyTempFolder();
    steps.SetupColors();
    if (!steps.InstallResources()) services::ShowMessage(QStringLiteral("One or more resources not found"));
    services::StartupWindows::current().closePlainProgress();
    return true;
  } catch (...) {
    services::HandleExceptionAt(QStringLiteral("Preferences Engine-010"));
    return false;
  }
}

void RequestReset(StartupState& state) {
  try {
    const services::JobState* job = services::JobState::currentOrNull();
    if (job && job->JobOpen) {
      services::ShowMessage(QStringLiteral("Please close the Job to Reset Quirebind"));
      return;
    }
    const std::optional<services::ResetChoice> choice = services::StartupWindows::current().askReset();
    if (!choice) return;
    state.ResetOnQuit = true;
    state.ResetLocalDatabaseOnQuit = choice->localDatabase;
    state.ResetUserDatabaseOnQuit = choice->userDatabase;
    state.QuitRequested = true;
    requestQuit(state);
  } catch (...) {
    services::HandleExceptionAt(QStringLiteral("Preferences Engine-011"));
  }
}

void CloseSettingsAtQuit(StartupSteps& steps, StartupState& state) {
  try {
    steps.CloseAllDatabases();
    if (state.ResetOnQuit) {
      if (state.ResetLocalDatabaseOnQuit) deletePreferenceFile(steps.LocalDatabaseFile());
      if (state.ResetUserDatabaseOnQuit) deletePreferenceFile(steps.UserDatabaseFile());
    } else if (state.LocalSettingsLoaded) {
      steps.SaveLocalSettings();
    } else {
      services::Log::write(QStringLiteral("LocalSettings were never loaded in this run; the stored ones stay"));
    }
    if (state.DeletePreferencesOnQuit) {
      const QString kind = state.PreferencesKindToDelete;
      const QString file = kind.compare(QLatin1String("Local"), Qt::CaseInsensitive) == 0  ? steps.LocalDatabaseFile()
                           : kind.compare(QLatin1String("User"), Qt::CaseInsensitive) == 0 ? steps.UserDatabaseFile()
                                                                                           : QString();
      // Kept aside rather than deleted: a failed query is no proof that the
      // user's presses and papers are lost.
      if (fileExists(file) && SetAsideDamagedFile(file).isEmpty())
        services::ReportError(QStringLiteral("Cannot move aside %1").arg(file));
    }
  } catch (...) {
    services::HandleExceptionAt(QStringLiteral("Preferences Engine-012"));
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
    services::Log::write(QStringLiteral("Cannot move aside %1").arg(file));
    return {};
  }
  services::Log::write(QStringLiteral("Moved the damaged %1 aside as %2").arg(info.fileName(), name));
  return name;
}

}  // namespace settings
