#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <stdexcept>

#include "services/JobState.h"
#include "services/Log.h"
#include "services/MessageService.h"
#include "services/StartupWindows.h"
#include "settings/Startup.h"

using settings::StartupState;

namespace {

// Start-up steps over two files in a temporary folder. Every call is logged;
// a step named in `failing` answers False, one named in `throwing` throws.
class FakeSteps : public settings::StartupSteps {
 public:
  explicit FakeSteps(const QString& folder)
      : local_(folder + QStringLiteral("/QBPreferences.tfpf")),
        user_(folder + QStringLiteral("/TFUserPreferences.tfpf")) {}

  QStringList calls;
  QSet<QString> failing;
  QSet<QString> throwing;
  QSet<QString> createsNoFile;  // "Local" or "User": tables "created" but no file appears
  bool modifierHeld = false;
  bool firstRun = false;

  QString localPath() const { return local_; }
  QString userPath() const { return user_; }

  bool SetUpSupportFolders() override { return step(QStringLiteral("SetUpSupportFolders")); }
  bool ModifierKeyHeld() override { return modifierHeld; }
  QString LocalDatabaseFile() override { return buildingLocal_ ? local_ + QStringLiteral(".building") : local_; }
  QString UserDatabaseFile() override { return buildingUser_ ? user_ + QStringLiteral(".building") : user_; }
  void SetFirstRunOfVersion() override { firstRun = true; }
  bool UpgradeDatabase(const QString& kind) override { return step(QStringLiteral("UpgradeDatabase ") + kind); }
  bool LoadSettingsTable(const QString& table) override { return step(QStringLiteral("Load ") + table); }
  void BeginNewStore(const QString& kind) override {
    step(QStringLiteral("Begin ") + kind);
    (kind == QLatin1String("Local") ? buildingLocal_ : buildingUser_) = true;
  }
  bool FinishNewStore(const QString& kind) override {
    if (!step(QStringLiteral("Finish ") + kind)) return false;
    bool& building = kind == QLatin1String("Local") ? buildingLocal_ : buildingUser_;
    const QString target = kind == QLatin1String("Local") ? local_ : user_;
    building = false;
    return QFile::rename(target + QStringLiteral(".building"), target);
  }
  bool CreateLocalTables(const QString& tables) override {
    if (!step(QStringLiteral("CreateLocalTables ") + tables)) return false;
    if (!createsNoFile.contains(QStringLiteral("Local"))) touch(LocalDatabaseFile());
    return true;
  }
  bool WriteFactoryDefaults() override { return step(QStringLiteral("WriteFactoryDefaults")); }
  void LoadUnitGlobals() override { step(QStringLiteral("LoadUnitGlobals")); }
  void CloseAllDatabases() override { step(QStringLiteral("CloseAllDatabases")); }
  bool CreateUserTables(const QString& tables) override {
    if (!step(QStringLiteral("CreateUserTables ") + tables)) return false;
    if (!createsNoFile.contains(QStringLiteral("User"))) touch(UserDatabaseFile());
    return true;
  }
  bool WriteDefaultUserRows() override { return step(QStringLiteral("WriteDefaultUserRows")); }
  void EmptyTempFolder() override { step(QStringLiteral("EmptyTempFolder")); }
  void SetupColors() override { step(QStringLiteral("SetupColors")); }
  bool InstallResources() override { return step(QStringLiteral("InstallResources")); }
  bool SaveLocalSettings() override { return step(QStringLiteral("SaveLocalSettings")); }

  static void touch(const QString& path) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("db");
  }

 private:
  bool step(const QString& name) {
    calls << name;
    for (const QString& t : throwing)
      if (name.startsWith(t)) throw std::runtime_error("step failed");
    for (const QString& f : failing)
      if (name.startsWith(f)) return false;
    return true;
  }

  QString local_;
  QString user_;
  bool buildingLocal_ = false;
  bool buildingUser_ = false;
};

class StartupTest : public testing::Test {
 protected:
  QTemporaryDir tmp;
  FakeSteps steps{tmp.path()};
  StartupState state;
  services::FakeMessageService messages;
  services::FakeStartupWindows windows;
  services::ScopedJobState job;

  QStringList otherFiles() const {
    QStringList names = QDir(tmp.path()).entryList(QDir::Files);
    names.removeAll(QStringLiteral("QBPreferences.tfpf"));
    names.removeAll(QStringLiteral("TFUserPreferences.tfpf"));
    return names;
  }
};

TEST_F(StartupTest, FirstStartCreatesBothStoresAndInstallsResources) {
  ASSERT_TRUE(settings::InitialisePreferences(steps, state));
  EXPECT_EQ(steps.calls,
            (QStringList{"SetUpSupportFolders", "Begin Local",
                         "CreateLocalTables LocalSettings:UnitSettings:AdminSettings:GlobalPreferences:RecentFiles:",
                         "WriteFactoryDefaults", "Finish Local", "Load LocalSettings", "Load AdminSettings",
                         "Load GlobalPreferences", "LoadUnitGlobals", "CloseAllDatabases", "Begin User",
                         "CreateUserTables MachineSettings:MediaSettings:WorkflowSettings:AutoPageNumbers:",
                         "WriteDefaultUserRows", "Finish User", "EmptyTempFolder", "SetupColors", "InstallResources"}));
  EXPECT_TRUE(steps.firstRun);
  EXPECT_TRUE(QFileInfo::exists(steps.localPath()));
  EXPECT_TRUE(QFileInfo::exists(steps.userPath()));
  EXPECT_TRUE(otherFiles().isEmpty());
  EXPECT_TRUE(state.LocalSettingsLoaded);
  EXPECT_FALSE(state.QuitRequested);
  EXPECT_TRUE(messages.shown.isEmpty());
  EXPECT_EQ(windows.progressShown, 1);
  EXPECT_FALSE(windows.progressVisible);
}

TEST_F(StartupTest, LaterStartUpgradesAndLoadsWithoutCreating) {
  FakeSteps::touch(steps.localPath());
  FakeSteps::touch(steps.userPath());
  ASSERT_TRUE(settings::InitialisePreferences(steps, state));
  EXPECT_EQ(steps.calls,
            (QStringList{"SetUpSupportFolders", "UpgradeDatabase local", "Load LocalSettings", "Load AdminSettings",
                         "Load GlobalPreferences", "LoadUnitGlobals", "CloseAllDatabases", "UpgradeDatabase User",
                         "EmptyTempFolder", "SetupColors", "InstallResources"}));
  EXPECT_FALSE(steps.firstRun);
  EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(StartupTest, UserStoreDeletedAloneIsRecreatedAlone) {
  FakeSteps::touch(steps.localPath());
  ASSERT_TRUE(settings::InitialisePreferences(steps, state));
  EXPECT_FALSE(steps.calls.contains(QStringLiteral("WriteFactoryDefaults")));
  EXPECT_TRUE(steps.calls.contains(QStringLiteral("WriteDefaultUserRows")));
  EXPECT_FALSE(steps.firstRun);
}

TEST_F(StartupTest, FailuresOfEachStep) {
  const struct {
    const char* name;
    bool localExists;
    const char* failing;
    const char* noFile;
    bool result;
    const char* message;
    bool quit;
  } cases[] = {
      {"support folders", false, "SetUpSupportFolders", "", false, "", false},
      {"local tables", false, "CreateLocalTables", "", false, "Unable to create preferences(Error-7)", false},
      {"local file missing", false, "", "Local", false, "Unable to create preferences(Error-7)", true},
      {"factory defaults", false, "WriteFactoryDefaults", "", false, "", false},
      {"new LocalSettings", false, "Load LocalSettings", "", false, "Unable to read preferences(Error-8.1)", true},
      {"new AdminSettings", false, "Load AdminSettings", "", false, "Unable to read preferences(Error-8.2)", true},
      {"new GlobalPreferences", false, "Load GlobalPreferences", "", false, "Unable to read preferences(Error-8.3)",
       true},
      {"user tables", true, "CreateUserTables", "", false, "", false},
      {"user file missing", true, "", "User", false, "Unable to create preferences(Error-7)", true},
      {"default user rows", true, "WriteDefaultUserRows", "", false, "", false},
      {"resources", true, "InstallResources", "", true, "One or more resources not found", false},
      {"upgrade ignored", true, "UpgradeDatabase", "", true, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    FakeSteps s(dir.path());
    if (c.localExists) FakeSteps::touch(s.localPath());
    if (*c.failing) s.failing.insert(QString::fromLatin1(c.failing));
    if (*c.noFile) s.createsNoFile.insert(QString::fromLatin1(c.noFile));
    StartupState st;
    messages.clear();
    windows.progressVisible = false;
    EXPECT_EQ(settings::InitialisePreferences(s, st), c.result);
    EXPECT_EQ(messages.messages(), *c.message ? QStringList{QString::fromLatin1(c.message)} : QStringList{});
    EXPECT_EQ(st.QuitRequested, c.quit);
    // On failure the window stays up for the shell to close.
    EXPECT_EQ(windows.progressVisible, !c.result);
  }
}

TEST_F(StartupTest, StoreLeftHalfBuiltIsNotTakenForAGoodOne) {
  steps.failing.insert(QStringLiteral("WriteFactoryDefaults"));
  EXPECT_FALSE(settings::InitialisePreferences(steps, state));
  EXPECT_FALSE(QFileInfo::exists(steps.localPath()));

  FakeSteps next(tmp.path());
  StartupState nextState;
  ASSERT_TRUE(settings::InitialisePreferences(next, nextState));
  EXPECT_TRUE(next.calls.contains(QStringLiteral("WriteFactoryDefaults")));
}

TEST_F(StartupTest, UnreadableLocalStoreIsKeptAsideAndRebuilt) {
  FakeSteps::touch(steps.localPath());
  FakeSteps::touch(steps.userPath());
  // The rebuilt store reads; only the first reading of the old one fails.
  int adminLoads = 0;
  struct Once : FakeSteps {
    using FakeSteps::FakeSteps;
    int* loads;
    bool LoadSettingsTable(const QString& table) override {
      if (table == QLatin1String("AdminSettings") && (*loads)++ == 0) {
        calls << QStringLiteral("Load AdminSettings failed");
        return false;
      }
      return FakeSteps::LoadSettingsTable(table);
    }
  } once(tmp.path());
  once.loads = &adminLoads;
  ASSERT_TRUE(settings::InitialisePreferences(once, state));
  EXPECT_TRUE(once.firstRun);
  EXPECT_TRUE(once.calls.contains(QStringLiteral("WriteFactoryDefaults")));
  ASSERT_EQ(otherFiles().size(), 1);
  EXPECT_TRUE(otherFiles().first().startsWith(QStringLiteral("QBPreferences (damaged ")));
  ASSERT_EQ(messages.shown.size(), 1);
  EXPECT_TRUE(messages.shown.first().message.contains(otherFiles().first()));
  EXPECT_FALSE(state.QuitRequested);
}

TEST_F(StartupTest, AnExceptionEndsStartUpWithFalse) {
  steps.throwing.insert(QStringLiteral("EmptyTempFolder"));
  EXPECT_FALSE(settings::InitialisePreferences(steps, state));
  EXPECT_TRUE(services::Log::lastEntry().contains(QStringLiteral("Preferences Engine-010")));
}

TEST_F(StartupTest, ModifierKeyOffersTheReset) {
  steps.modifierHeld = true;
  messages.confirmAnswer = true;
  EXPECT_FALSE(settings::InitialisePreferences(steps, state));
  EXPECT_TRUE(state.ResetRequestedAtStartup);
  EXPECT_EQ(steps.calls, QStringList{QStringLiteral("SetUpSupportFolders")});
  ASSERT_EQ(messages.shown.size(), 1);
  EXPECT_EQ(messages.shown.first().message, QStringLiteral("Do you want to Reset Quirebind?"));
  EXPECT_EQ(messages.shown.first().explanation,
            QStringLiteral("This action will reset Quirebind into factory defaults"));

  FakeSteps cancelled(tmp.path());
  cancelled.modifierHeld = true;
  messages.confirmAnswer = false;
  StartupState cancelledState;
  EXPECT_TRUE(settings::InitialisePreferences(cancelled, cancelledState));
  EXPECT_FALSE(cancelledState.ResetRequestedAtStartup);
}

TEST_F(StartupTest, RequestReset) {
  job->JobOpen = true;
  settings::RequestReset(state);
  EXPECT_EQ(messages.messages(), QStringList{QStringLiteral("Please close the Job to Reset Quirebind")});
  EXPECT_EQ(windows.resetWindowShown, 0);

  job->JobOpen = false;
  settings::RequestReset(state);  // Cancel
  EXPECT_EQ(windows.resetWindowShown, 1);
  EXPECT_FALSE(state.ResetOnQuit);
  EXPECT_FALSE(state.QuitRequested);

  windows.resetAnswer = services::ResetChoice{false, true};
  settings::RequestReset(state);
  EXPECT_TRUE(state.ResetOnQuit);
  EXPECT_FALSE(state.ResetLocalDatabaseOnQuit);
  EXPECT_TRUE(state.ResetUserDatabaseOnQuit);
  EXPECT_TRUE(state.QuitRequested);
  EXPECT_TRUE(state.QuitPending);
}

TEST_F(StartupTest, QuitCarriesOutTheResetOrSavesLoadedSettingsOnly) {
  FakeSteps::touch(steps.localPath());
  FakeSteps::touch(steps.userPath());

  state.LocalSettingsLoaded = false;
  settings::CloseSettingsAtQuit(steps, state);
  EXPECT_EQ(steps.calls, QStringList{QStringLiteral("CloseAllDatabases")});

  state.LocalSettingsLoaded = true;
  steps.calls.clear();
  settings::CloseSettingsAtQuit(steps, state);
  EXPECT_EQ(steps.calls, (QStringList{"CloseAllDatabases", "SaveLocalSettings"}));

  state.ResetOnQuit = true;
  state.ResetLocalDatabaseOnQuit = true;
  steps.calls.clear();
  settings::CloseSettingsAtQuit(steps, state);
  EXPECT_EQ(steps.calls, QStringList{QStringLiteral("CloseAllDatabases")});
  EXPECT_FALSE(QFileInfo::exists(steps.localPath()));
  EXPECT_TRUE(QFileInfo::exists(steps.userPath()));
}

TEST_F(StartupTest, UnreadableFileMarkedAtQuitIsKeptAside) {
  FakeSteps::touch(steps.userPath());
  state.DeletePreferencesOnQuit = true;
  state.PreferencesKindToDelete = QStringLiteral("User");
  settings::CloseSettingsAtQuit(steps, state);
  EXPECT_FALSE(QFileInfo::exists(steps.userPath()));
  ASSERT_EQ(otherFiles().size(), 1);
  EXPECT_TRUE(otherFiles().first().startsWith(QStringLiteral("TFUserPreferences (damaged ")));
}

TEST_F(StartupTest, ResetAcrossQuitAndNextStart) {
  ASSERT_TRUE(settings::InitialisePreferences(steps, state));
  windows.resetAnswer = services::ResetChoice{true, true};
  settings::RequestReset(state);
  settings::CloseSettingsAtQuit(steps, state);
  EXPECT_FALSE(QFileInfo::exists(steps.localPath()));
  EXPECT_FALSE(QFileInfo::exists(steps.userPath()));

  FakeSteps next(tmp.path());
  StartupState nextState;
  ASSERT_TRUE(settings::InitialisePreferences(next, nextState));
  EXPECT_TRUE(next.firstRun);
  EXPECT_TRUE(next.calls.contains(QStringLiteral("WriteFactoryDefaults")));
  EXPECT_TRUE(next.calls.contains(QStringLiteral("WriteDefaultUserRows")));
}

}  // namespace
