/*
 * Checks the order of the steps at start-up and at quit, and what each failure leads to, with fake
 * steps in place of real databases. Two small files in a temporary folder play the local and user
 * stores, and whether they exist decides between creating and upgrading. The tests call
 * InitialisePreferences, RequestReset and CloseSettingsAtQuit, then compare the logged calls, the
 * flags in the store, the messages and the windows. RequestReset only records what to delete; the
 * files go when CloseSettingsAtQuit runs, so the two belong in that order. A last test gives
 * IsStoreFileReadable real files.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <stdexcept>

#include "base/JobState.h"
#include "base/Log.h"
#include "base/MessageService.h"
#include "base/StartupWindows.h"
#include "settings/Startup.h"
#include "settings/Store.h"

using settings::StartupState;

namespace {

// Start-up steps over two files in a temporary folder. Every call is logged;
// a step named in `failing` answers False, one named in `throwing` throws.
class FakeSteps : public settings::StartupSteps {
 public:
  // Only the two paths are set here. The files appear when a create step or a test calls touch.
  explicit FakeSteps(const QString& folder)
      : local_(folder + QStringLiteral("/QBPreferences.tfpf")),
        user_(folder + QStringLiteral("/TFUserPreferences.tfpf")) {}

  // One entry for each call that goes through step(), with its argument after the name, as in
  // "Load LocalSettings".
  QStringList calls;
  // Entries are matched as beginnings of a logged name: "UpgradeDatabase" covers both the local
  // and the user upgrade, while "Load AdminSettings" picks out one table.
  QSet<QString> failing;
  QSet<QString> throwing;
  QSet<QString> createsNoFile;  // "Local" or "User": tables "created" but no file appears
  QSet<QString> unreadable;     // "Local" or "User"
  bool modifierHeld = false;
  bool firstRun = false;
  bool diskFull = false;  // resources could not all be written for want of room

  QString localPath() const { return local_; }
  QString userPath() const { return user_; }

  bool SetUpSupportFolders() override { return step(QStringLiteral("SetUpSupportFolders")); }
  // Questions such as this one, and SetFirstRunOfVersion, bypass step() and leave no entry in
  // calls.
  bool ModifierKeyHeld() override { return modifierHeld; }
  QString LocalDatabaseFile() override { return local_; }
  QString UserDatabaseFile() override { return user_; }
  // The kind is compared exactly, so tests have to write "Local" and "User" with a capital.
  bool StoreReadable(const QString& kind) override { return !unreadable.contains(kind); }
  void SetFirstRunOfVersion() override { firstRun = true; }
  bool UpgradeDatabase(const QString& kind) override { return step(QStringLiteral("UpgradeDatabase ") + kind); }
  bool InsertMissingLocalRows() override { return step(QStringLiteral("InsertMissingLocalRows")); }
  bool LoadSettingsTable(const QString& table) override { return step(QStringLiteral("Load ") + table); }
  // A step without a result drops the answer of step(), so an entry in failing has no effect on
  // it; only throwing does.
  void UseFactorySettings(const QString& table) override { step(QStringLiteral("Factory ") + table); }
  bool CreateLocalTables(const QString& tables) override {
    // A failed create step returns before touch, so no file is left behind.
    if (!step(QStringLiteral("CreateLocalTables ") + tables)) return false;
    // Allows a step that answers True and yet leaves no file, which start-up has to notice for
    // itself.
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
  settings::ResourceInstall InstallResources() override {
    // A failing entry is looked at first, so it gives Missing even when diskFull is set.
    if (!step(QStringLiteral("InstallResources"))) return settings::ResourceInstall::Missing;
    return diskFull ? settings::ResourceInstall::DiskFull : settings::ResourceInstall::Installed;
  }
  bool SaveLocalSettings() override { return step(QStringLiteral("SaveLocalSettings")); }

  // Creates the file or replaces its contents with two bytes. That is no database, but it will do
  // here because StoreReadable answers from a list and does not open the file.
  static void touch(const QString& path) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("db");
  }

 private:
  // The name is logged before anything else, so a step that fails or throws still shows in calls.
  // Throwing is tested before failing and wins when both match.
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
};

// Each test gets a new folder, store, job state, message list and window counter, so nothing
// carries over from one test to the next.
class StartupTest : public testing::Test {
 protected:
  QTemporaryDir tmp;
  // Built from tmp.path(), so tmp has to stay declared above it: members are initialised in the
  // order of declaration.
  FakeSteps steps{tmp.path()};
  settings::ScopedStore store;
  // A reference into store, which must therefore be declared first as well.
  StartupState& state = store->startup;
  base::FakeMessageService messages;
  base::FakeStartupWindows windows;
  base::ScopedJobState job;

  // Lists whatever lies beside the two stores, such as copies kept aside.
  QStringList otherFiles() const {
    QStringList names = QDir(tmp.path()).entryList(QDir::Files);
    names.removeAll(QStringLiteral("QBPreferences.tfpf"));
    names.removeAll(QStringLiteral("TFUserPreferences.tfpf"));
    return names;
  }
};

TEST_F(StartupTest, FirstStartCreatesBothStoresAndInstallsResources) {
  ASSERT_TRUE(settings::InitialisePreferences(steps));
  // The whole order is fixed: the local store is created, filled, loaded and closed before the
  // user store is begun. Table names are passed as one string with a colon after each.
  EXPECT_EQ(steps.calls,
            (QStringList{"SetUpSupportFolders",
                         "CreateLocalTables LocalSettings:UnitSettings:AdminSettings:GlobalPreferences:RecentFiles:",
                         "WriteFactoryDefaults", "Load LocalSettings", "Load AdminSettings", "Load GlobalPreferences",
                         "LoadUnitGlobals", "CloseAllDatabases",
                         "CreateUserTables MachineSettings:MediaSettings:WorkflowSettings:AutoPageNumbers:",
                         "WriteDefaultUserRows", "EmptyTempFolder", "SetupColors", "InstallResources"}));
  EXPECT_TRUE(steps.firstRun);
  EXPECT_TRUE(QFileInfo::exists(steps.localPath()));
  EXPECT_TRUE(QFileInfo::exists(steps.userPath()));
  EXPECT_TRUE(otherFiles().isEmpty());
  EXPECT_TRUE(state.LocalSettingsLoaded);
  EXPECT_FALSE(store->databases.QuitRequested);
  EXPECT_TRUE(messages.shown.isEmpty());
  // The progress window is shown once and taken down again when start-up succeeds.
  EXPECT_EQ(windows.progressShown, 1);
  EXPECT_FALSE(windows.progressVisible);
}

TEST_F(StartupTest, LaterStartUpgradesAndLoadsWithoutCreating) {
  FakeSteps::touch(steps.localPath());
  FakeSteps::touch(steps.userPath());
  ASSERT_TRUE(settings::InitialisePreferences(steps));
  // Files that exist are upgraded instead of created. Only the local store also has missing rows
  // inserted, and the user upgrade comes after the databases are closed.
  EXPECT_EQ(steps.calls,
            (QStringList{"SetUpSupportFolders", "UpgradeDatabase local", "InsertMissingLocalRows", "Load LocalSettings",
                         "Load AdminSettings", "Load GlobalPreferences", "LoadUnitGlobals", "CloseAllDatabases",
                         "UpgradeDatabase User", "EmptyTempFolder", "SetupColors", "InstallResources"}));
  EXPECT_FALSE(steps.firstRun);
  EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(StartupTest, UserStoreDeletedAloneIsRecreatedAlone) {
  FakeSteps::touch(steps.localPath());
  ASSERT_TRUE(settings::InitialisePreferences(steps));
  EXPECT_FALSE(steps.calls.contains(QStringLiteral("WriteFactoryDefaults")));
  EXPECT_TRUE(steps.calls.contains(QStringLiteral("WriteDefaultUserRows")));
  // The first run is tied to the local store; creating the user store alone does not count as one.
  EXPECT_FALSE(steps.firstRun);
}

TEST_F(StartupTest, FailuresOfEachStep) {
  // An empty string means that nothing fails, that no file is held back or that no message is
  // expected, depending on the field. The last field tells whether the failure also asks the
  // program to quit, which here happens only when a create step succeeded without leaving a file.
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
      // A table that cannot be read gives way to the factory settings.
      {"new LocalSettings", false, "Load LocalSettings", "", true,
       "The stored settings of this computer could not be read.", false},
      {"new AdminSettings", false, "Load AdminSettings", "", true,
       "The stored administrator settings could not be read.", false},
      {"old GlobalPreferences", true, "Load GlobalPreferences", "", true,
       "The stored default preferences could not be read.", false},
      {"user tables", true, "CreateUserTables", "", false, "", false},
      {"user file missing", true, "", "User", false, "Unable to create preferences(Error-7)", true},
      {"default user rows", true, "WriteDefaultUserRows", "", false, "", false},
      {"resources", true, "InstallResources", "", true, "One or more resources not found", false},
      {"upgrade ignored", true, "UpgradeDatabase", "", true, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    // This case has its own folder, steps and store, and leaves those of the fixture unused.
    // Messages and windows are shared by all cases, so they are reset below.
    FakeSteps s(dir.path());
    if (c.localExists) FakeSteps::touch(s.localPath());
    if (*c.failing) s.failing.insert(QString::fromLatin1(c.failing));
    if (*c.noFile) s.createsNoFile.insert(QString::fromLatin1(c.noFile));
    settings::ScopedStore caseStore;
    messages.clear();
    windows.progressVisible = false;
    EXPECT_EQ(settings::InitialisePreferences(s), c.result);
    if (QString::fromLatin1(c.failing).startsWith("Load ")) {
      // Skips the five characters of "Load ", so "Load LocalSettings" gives "LocalSettings".
      const QString table = QString::fromLatin1(c.failing).mid(5);
      EXPECT_EQ(s.calls.filter(QStringLiteral("Factory ")), QStringList{QStringLiteral("Factory ") + table});
      // Only a failed LocalSettings leaves the flag off. The other two tables fall back to factory
      // settings without affecting it, and the flag later decides whether quitting saves.
      EXPECT_EQ(caseStore->startup.LocalSettingsLoaded, table != QLatin1String("LocalSettings"));
    }
    EXPECT_EQ(messages.messages(), *c.message ? QStringList{QString::fromLatin1(c.message)} : QStringList{});
    EXPECT_EQ(caseStore->databases.QuitRequested, c.quit);
    // On failure the window stays up for the shell to close.
    EXPECT_EQ(windows.progressVisible, !c.result);
  }
}

// Resources that found no room on the disk say so, not that they are missing.
TEST_F(StartupTest, ResourcesOnAFullDiskSayTheDiskIsFull) {
  FakeSteps::touch(steps.localPath());
  FakeSteps::touch(steps.userPath());
  steps.diskFull = true;
  // Start-up still succeeds; resources that could not be written give a message but do not stop
  // the program.
  EXPECT_TRUE(settings::InitialisePreferences(steps));
  EXPECT_EQ(messages.messages(), QStringList{QStringLiteral("The disk is full.")});
}

TEST_F(StartupTest, UnreadableStoresAreKeptAsideAndRebuilt) {
  for (const QString& kind : {QStringLiteral("Local"), QStringLiteral("User")}) {
    SCOPED_TRACE(kind.toStdString());
    QTemporaryDir dir;
    FakeSteps s(dir.path());
    FakeSteps::touch(s.localPath());
    FakeSteps::touch(s.userPath());
    s.unreadable.insert(kind);
    // SQLite keeps its rollback journal beside the database under the same name with "-journal"
    // added, so a leftover one would be taken for that of a new file with the old name.
    FakeSteps::touch((kind == QLatin1String("Local") ? s.localPath() : s.userPath()) + QStringLiteral("-journal"));
    settings::ScopedStore caseStore;
    messages.clear();
    ASSERT_TRUE(settings::InitialisePreferences(s));
    const bool local = kind == QLatin1String("Local");
    // Only the unreadable store is built anew, and only the local one makes it a first run.
    EXPECT_EQ(s.calls.contains(QStringLiteral("WriteFactoryDefaults")), local);
    EXPECT_EQ(s.firstRun, local);
    EXPECT_EQ(s.calls.contains(QStringLiteral("WriteDefaultUserRows")), !local);
    // The pattern ends in .tfpf, so the journal that was moved along is not counted and one file
    // remains.
    const QStringList kept = QDir(dir.path()).entryList({QStringLiteral("*(damaged *).tfpf")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(kept.first().startsWith(local ? QStringLiteral("QBPreferences (damaged ")
                                              : QStringLiteral("TFUserPreferences (damaged ")));
    ASSERT_EQ(messages.shown.size(), 1);
    // The message names the file that was kept, so the user can find it.
    EXPECT_TRUE(messages.shown.first().message.contains(kept.first()));
    // Its journal went with it, so the new store cannot pick it up.
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(kept.first() + QStringLiteral("-journal"))));
    EXPECT_FALSE(QFileInfo::exists((local ? s.localPath() : s.userPath()) + QStringLiteral("-journal")));
    EXPECT_TRUE(QFileInfo::exists(s.localPath()));
    EXPECT_TRUE(QFileInfo::exists(s.userPath()));
    EXPECT_FALSE(caseStore->databases.QuitRequested);
  }
}

TEST_F(StartupTest, AnExceptionEndsStartUpWithFalse) {
  // EmptyTempFolder has no result to report, so an exception is the only way it can fail.
  // InitialisePreferences has to catch it, write it to the log and answer False.
  steps.throwing.insert(QStringLiteral("EmptyTempFolder"));
  EXPECT_FALSE(settings::InitialisePreferences(steps));
  EXPECT_TRUE(base::Log::lastEntry().contains(QStringLiteral("Preferences Engine-010")));
}

TEST_F(StartupTest, ModifierKeyOffersTheReset) {
  steps.modifierHeld = true;
  messages.confirmAnswer = true;
  // Accepting the reset ends start-up right after the support folders are set up. False here means
  // that a reset was asked for, not that a step failed.
  EXPECT_FALSE(settings::InitialisePreferences(steps));
  EXPECT_TRUE(state.ResetRequestedAtStartup);
  EXPECT_EQ(steps.calls, QStringList{QStringLiteral("SetUpSupportFolders")});
  ASSERT_EQ(messages.shown.size(), 1);
  EXPECT_EQ(messages.shown.first().message, QStringLiteral("Do you want to Reset Quirebind?"));
  EXPECT_EQ(messages.shown.first().explanation,
            QStringLiteral("This action will reset Quirebind into factory defaults"));

  // The other answer: start-up goes on as usual and returns True. A second store is used because
  // the first one already carries the reset flag.
  FakeSteps cancelled(tmp.path());
  cancelled.modifierHeld = true;
  messages.confirmAnswer = false;
  settings::ScopedStore cancelledStore;
  EXPECT_TRUE(settings::InitialisePreferences(cancelled));
  EXPECT_FALSE(cancelledStore->startup.ResetRequestedAtStartup);
}

TEST_F(StartupTest, RequestReset) {
  // An open job blocks the reset: the user is asked to close it and the reset window is not shown.
  job->JobOpen = true;
  settings::RequestReset();
  EXPECT_EQ(messages.messages(), QStringList{QStringLiteral("Please close the Job to Reset Quirebind")});
  EXPECT_EQ(windows.resetWindowShown, 0);

  job->JobOpen = false;
  // With no answer set, the fake window acts as if cancelled, so the window is counted but no flag
  // changes.
  settings::RequestReset();  // Cancel
  EXPECT_EQ(windows.resetWindowShown, 1);
  EXPECT_FALSE(state.ResetOnQuit);
  EXPECT_FALSE(store->databases.QuitRequested);

  // The first member stands for the local store and the second for the user store, as the flags
  // checked below show.
  windows.resetAnswer = base::ResetChoice{false, true};
  settings::RequestReset();
  EXPECT_TRUE(state.ResetOnQuit);
  EXPECT_FALSE(state.ResetLocalDatabaseOnQuit);
  EXPECT_TRUE(state.ResetUserDatabaseOnQuit);
  EXPECT_TRUE(store->databases.QuitRequested);
  EXPECT_TRUE(state.QuitPending);
}

TEST_F(StartupTest, QuitCarriesOutTheResetOrSavesLoadedSettingsOnly) {
  FakeSteps::touch(steps.localPath());
  FakeSteps::touch(steps.userPath());

  // Settings that were never loaded must not be saved at quit, or they would be written over what
  // the file holds.
  state.LocalSettingsLoaded = false;
  settings::CloseSettingsAtQuit(steps);
  EXPECT_EQ(steps.calls, QStringList{QStringLiteral("CloseAllDatabases")});

  state.LocalSettingsLoaded = true;
  steps.calls.clear();
  settings::CloseSettingsAtQuit(steps);
  // The databases are closed first and the settings are saved after that.
  EXPECT_EQ(steps.calls, (QStringList{"CloseAllDatabases", "SaveLocalSettings"}));

  state.ResetOnQuit = true;
  state.ResetLocalDatabaseOnQuit = true;
  steps.calls.clear();
  settings::CloseSettingsAtQuit(steps);
  // LocalSettingsLoaded is still True, yet nothing is saved: a reset takes the place of the save.
  // The user store stays because only the local flag was set.
  EXPECT_EQ(steps.calls, QStringList{QStringLiteral("CloseAllDatabases")});
  EXPECT_FALSE(QFileInfo::exists(steps.localPath()));
  EXPECT_TRUE(QFileInfo::exists(steps.userPath()));
}

TEST_F(StartupTest, FileThatFailedASelectIsDeletedAtQuit) {
  FakeSteps::touch(steps.localPath());
  FakeSteps::touch(steps.userPath());
  // A second way to lose a store at quit, with no reset requested: the kind named here selects
  // which of the two files is deleted.
  store->databases.DeletePreferencesOnQuit = true;
  store->databases.PreferencesKindToDelete = QStringLiteral("User");
  settings::CloseSettingsAtQuit(steps);
  EXPECT_FALSE(QFileInfo::exists(steps.userPath()));
  EXPECT_TRUE(QFileInfo::exists(steps.localPath()));
}

TEST_F(StartupTest, ResetAcrossQuitAndNextStart) {
  ASSERT_TRUE(settings::InitialisePreferences(steps));
  windows.resetAnswer = base::ResetChoice{true, true};
  settings::RequestReset();
  settings::CloseSettingsAtQuit(steps);
  EXPECT_FALSE(QFileInfo::exists(steps.localPath()));
  EXPECT_FALSE(QFileInfo::exists(steps.userPath()));

  // New steps and a new store act as the next run of the program. Only the folder is the same, so
  // the missing files are what makes it a first run.
  FakeSteps next(tmp.path());
  settings::ScopedStore nextStore;
  ASSERT_TRUE(settings::InitialisePreferences(next));
  EXPECT_TRUE(next.firstRun);
  EXPECT_TRUE(next.calls.contains(QStringLiteral("WriteFactoryDefaults")));
  EXPECT_TRUE(next.calls.contains(QStringLiteral("WriteDefaultUserRows")));
}

}  // namespace

namespace {

TEST(StoreFiles, ReadableOnlyWhenASoundDatabaseWithTables) {
  QTemporaryDir dir;
  const QString good = dir.filePath(QStringLiteral("good.tfpf"));
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(good).constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "create table LocalSettings  (ID Integer, DicData Varchar )", nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Closed before the check, so the function meets a finished file that no other connection has
    // open.
    sqlite3_close(db);
  }
  EXPECT_TRUE(settings::IsStoreFileReadable(good));

  const QString empty = dir.filePath(QStringLiteral("empty.tfpf"));
  // touch leaves two bytes, so the file is then cut to nothing. SQLite opens a file of zero length
  // as a database without tables, which is not enough to count as a store.
  FakeSteps::touch(empty);
  QFile(empty).resize(0);
  EXPECT_FALSE(settings::IsStoreFileReadable(empty));

  const QString garbage = dir.filePath(QStringLiteral("garbage.tfpf"));
  {
    QFile file(garbage);
    file.open(QIODevice::WriteOnly);
    // Several kilobytes of the same letter: the size would suit a database, but the header is not
    // one.
    file.write(QByteArray(8192, 'x'));
  }
  EXPECT_FALSE(settings::IsStoreFileReadable(garbage));

  // A database cut short after its header.
  const QString truncated = dir.filePath(QStringLiteral("truncated.tfpf"));
  QFile::copy(good, truncated);
  // The header of an SQLite file is 100 bytes long, so what is left begins like a proper database
  // while the rest of its first page is gone. A check of the opening bytes alone would accept it.
  QFile(truncated).resize(100);
  EXPECT_FALSE(settings::IsStoreFileReadable(truncated));

  EXPECT_FALSE(settings::IsStoreFileReadable(dir.filePath(QStringLiteral("missing.tfpf"))));
}

}  // namespace
