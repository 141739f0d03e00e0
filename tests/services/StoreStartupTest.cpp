#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include "base/JobState.h"
#include "base/Log.h"
#include "base/MessageService.h"
#include "base/StartupWindows.h"
#include "services/StoreStartupSteps.h"
#include "settings/LocalDatabaseSchema.h"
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

// A first start, with no stores yet, is no damage and says nothing. A row
// deleted from the local store is put back with its factory settings, with
// a message; a table that cannot be read at all gives way to the factory
// settings for the run (never a dictionary that was never read), the store
// says what failed, and the next start builds it anew.
TEST_F(StoreStartupTest, LostSettingsRowsAndTablesGiveWayToTheFactorySettings) {
  ASSERT_TRUE(run());
  EXPECT_TRUE(messages.shown.isEmpty()) << messages.messages().join(" | ").toStdString();

  const struct {
    const char* table;
    settings::DictionaryRef settings::Store::*dictionary;
    void (*factory)(settings::Dictionary&);
    const char* missing;
  } rows[] = {
      {"LocalSettings", &settings::Store::LocalSettings, &settings::SetFactoryLocalSettings,
       "The stored settings of this computer were missing."},
      {"AdminSettings", &settings::Store::AdminSettings, &settings::SetFactoryAdminSettings,
       "The stored administrator settings were missing."},
      {"GlobalPreferences", &settings::Store::GlobalPreferences, &settings::SetFactoryGlobalPreferences,
       "The stored default preferences were missing."},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.table);
    settings::Dictionary factory;
    row.factory(factory);
    ASSERT_TRUE(testsupport::SqliteProbe(localFile).exec(QStringLiteral("DELETE FROM %1").arg(row.table)));
    messages.clear();
    ASSERT_TRUE(run([&](settings::Store& store) {
      EXPECT_EQ((store.*row.dictionary)->value(QStringLiteral("Unit")), factory.value(QStringLiteral("Unit")));
      EXPECT_EQ((store.*row.dictionary)->count(), factory.count());
    }));
    EXPECT_EQ(messages.messages(), QStringList{QString::fromLatin1(row.missing)});
    EXPECT_EQ(testsupport::SqliteProbe(localFile).count(QLatin1String(row.table)), 1);
    messages.clear();
    ASSERT_TRUE(run());
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.messages().join(" | ").toStdString();
  }

  ASSERT_TRUE(testsupport::SqliteProbe(localFile).exec(QStringLiteral("DROP TABLE AdminSettings")));
  messages.clear();
  ASSERT_TRUE(run([](settings::Store& store) {
    settings::Dictionary factory;
    settings::SetFactoryAdminSettings(factory);
    EXPECT_EQ(*store.AdminSettings, factory);
    EXPECT_TRUE(store.startup.LocalSettingsLoaded);
  }));
  ASSERT_EQ(messages.shown.size(), 1) << messages.messages().join(" | ").toStdString();
  EXPECT_EQ(messages.shown[0].message, QStringLiteral("Error 1 - no such table: AdminSettings(GetLD)"));
  EXPECT_FALSE(QFileInfo::exists(localFile));  // built anew at the next start, from the copy kept beside it
  messages.clear();
  ASSERT_TRUE(run());
  EXPECT_EQ(testsupport::SqliteProbe(localFile).count(QStringLiteral("AdminSettings")), 1);
}

}  // namespace
