#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include "base/JobState.h"
#include "base/Log.h"
#include "base/MessageService.h"
#include "base/StartupWindows.h"
#include "services/StoreStartupSteps.h"
#include "settings/Startup.h"
#include "settings/Store.h"
#include "support/SqliteProbe.h"

// Start-up and quit over the real stores, in a temporary home, with the
// shipped bundle.
namespace {

// The real steps, with the modifier key held or not as the test says.
class Steps : public services::StoreStartupSteps {
 public:
  explicit Steps(bool keyHeld = false)
      : StoreStartupSteps(settings::Store::current().projectFiles.reader()), keyHeld_(keyHeld) {}
  bool ModifierKeyHeld() override { return keyHeld_; }

 private:
  bool keyHeld_;
};

class StoreStartupTest : public testing::Test {
 protected:
  ~StoreStartupTest() override { base::Log::setLogFile(QString()); }

  // One run of the program: a fresh store on the same home, start-up, then
  // whatever the run does, then the quit.
  template <typename During>
  bool run(During during, bool keyHeld = false) {
    settings::ScopedStore store;
    store->folders.dataRoot = home.path();
    base::ScopedJobState job;
    Steps steps(keyHeld);
    const bool started = settings::InitialisePreferences(steps);
    localFile = store->folders.LocalDatabaseFile;
    userFile = store->folders.UserDatabaseFile;
    firstRun = store->folders.FirstRunOfVersion;
    during(store.store());
    settings::CloseSettingsAtQuit(steps);
    return started;
  }
  bool run() {
    return run([](settings::Store&) {});
  }

  QStringList localRows() {
    testsupport::SqliteProbe probe(localFile);
    QStringList rows;
    for (const char* table : {"LocalSettings", "AdminSettings", "GlobalPreferences"})
      for (const QVariant& v : probe.values(QLatin1String(table), QStringLiteral("DicData"))) rows << v.toString();
    return rows;
  }

  QTemporaryDir home;
  base::FakeMessageService messages;
  base::FakeStartupWindows windows;
  QString localFile;
  QString userFile;
  bool firstRun = false;
};

TEST_F(StoreStartupTest, FactoryResetIsCarriedOutAtQuitAndCompletedAtTheNextStart) {
  ASSERT_TRUE(run());
  EXPECT_TRUE(firstRun);
  EXPECT_EQ(windows.unitWindowShown, 1);
  testsupport::SqliteProbe before(userFile);
  const int papers = before.count(QStringLiteral("MediaSettings"));
  EXPECT_EQ(papers, 98);

  windows.resetAnswer = base::ResetChoice{true, false};
  ASSERT_TRUE(run([](settings::Store& store) {
    settings::RequestReset();
    EXPECT_TRUE(store.startup.ResetOnQuit);
    EXPECT_TRUE(store.databases.QuitRequested);
  }));
  EXPECT_FALSE(QFileInfo::exists(localFile));
  EXPECT_TRUE(QFileInfo::exists(userFile));

  windows.resetAnswer.reset();
  ASSERT_TRUE(run());
  EXPECT_TRUE(firstRun);  // a new local store means a fresh installation
  EXPECT_EQ(windows.unitWindowShown, 2);
  EXPECT_TRUE(QFileInfo::exists(localFile));
  testsupport::SqliteProbe after(userFile);
  EXPECT_EQ(after.count(QStringLiteral("MediaSettings")), papers);
}

TEST_F(StoreStartupTest, ResetPromptAtStartOpensNothingAndSavesNothing) {
  ASSERT_TRUE(run([](settings::Store& store) {
    store.LocalSettings->set(QStringLiteral("CheckUpdateweeklyCheck"), settings::Value(false));
  }));
  const QStringList stored = localRows();
  ASSERT_FALSE(stored.isEmpty());

  messages.confirmAnswer = true;  // OK in "Do you want to Reset Quirebind?"
  EXPECT_FALSE(run(
      [](settings::Store& store) {
        EXPECT_TRUE(store.startup.ResetRequestedAtStartup);
        EXPECT_FALSE(store.startup.LocalSettingsLoaded);
      },
      true));
  // The empty LocalSettings of that run are not written over the stored ones.
  EXPECT_EQ(localRows(), stored);
}

}  // namespace
