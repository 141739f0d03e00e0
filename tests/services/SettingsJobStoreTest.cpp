#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "services/FileDialogs.h"
#include "services/JobDocument.h"
#include "services/JobState.h"
#include "services/JobWindows.h"
#include "services/PageCellSettings.h"
#include "services/Progress.h"
#include "services/SettingsJobStoreOps.h"
#include "settings/DatabaseAccess.h"
#include "settings/DicData.h"
#include "settings/JobDatabaseSchema.h"
#include "settings/LocalDatabaseSchema.h"
#include "settings/Store.h"
#include "support/TempSupportFolders.h"

using namespace services;

namespace {

struct RealStore : ::testing::Test {
  testsupport::TempSupportFolders support;
  ScopedJobState state;
  ScopedProgressService progress;
  FakeFileDialogs dialogs;
  SettingsJobStoreOps ops;
  QString doc;

  static void run(const QString& sql, const QVariantList& values = {}) {
    ASSERT_TRUE(settings::ExecuteLocalDatabase(sql, values)) << sql.toStdString();
  }

  void SetUp() override {
    EXPECT_TRUE(support.walked);
    for (const char* t : {"GlobalPreferences", "UnitSettings", "RecentFiles"})
      run(settings::LocalTableStatement(QString::fromLatin1(t)));
    settings::Dictionary factory;
    settings::SetFactoryGlobalPreferences(factory);
    run(QStringLiteral("INSERT INTO GlobalPreferences (DicData) VALUES (?)"), {settings::EncodeDictionary(&factory)});
    for (const settings::UnitRow& u : settings::FactoryUnitRows())
      run(QStringLiteral("INSERT INTO UnitSettings VALUES (?, ?, ?, ?)"), {u.Name, u.Shortname, u.Format, u.Value});
    settings::CloseAllDatabases();

    // A job document made with the program's own schema.
    doc = support.root.filePath(QStringLiteral("Book.tfdd"));
    settings::SetJobFile(doc);
    auto job = [](const QString& sql, const QVariantList& values = {}) {
      ASSERT_TRUE(settings::ExecuteJobDatabase(sql, values)) << sql.toStdString();
    };
    {
      settings::Store::current().databases.ItemDatabase = settings::Database::create();
      settings::Store::current().databases.ItemDatabase->setDatabaseFile(doc);
      ASSERT_TRUE(settings::Store::current().databases.ItemDatabase->createDatabaseFile());
      settings::Store::current().databases.ItemDatabase->close();
    }
    for (const QString& t : settings::NewJobTableNames()) job(settings::JobTableStatement(t));
    settings::Dictionary book;
    settings::SetDefaultDocumentSettings(book, 10, 10);
    book.set(QStringLiteral("VersionInfoField"), settings::Value(QB_VERSION_MAJOR));
    job(QStringLiteral("INSERT INTO DocumentSettings (DicData, JobName) VALUES (?, 'Book.tfdd')"),
        {settings::EncodeDictionary(&book)});
    job(QStringLiteral("INSERT INTO Preferences (DicData) VALUES (?)"), {settings::EncodeDictionary(&factory)});
    settings::Dictionary cell;
    cell.set(PageNumberKey(), settings::Value(7));
    job(QStringLiteral("INSERT INTO FrontItemSettings (ID, DicData) VALUES (1, ?)"),
        {settings::EncodeDictionary(&cell)});
    settings::CloseAllDatabases();
    settings::SetJobFile(QString());
  }
};

}  // namespace

TEST_F(RealStore, OpenEditSaveReopenWithTheProgramsOwnStore) {
  ASSERT_TRUE(OpenJobDocument(doc));
  EXPECT_EQ(settings::GetGlobalPreference(QStringLiteral("UnitShortname")).toText(), QStringLiteral("mm"));
  const int settingsCount = settings::Store::current().SignatureSettings->count();
  EXPECT_GE(settingsCount, 20);  // False values are not stored

  settings::Store::current().SignatureSettings->set(QStringLiteral("PageCropWidthField"), settings::Value(432.5));
  settings::Store::current().GlobalPreferences->set(QStringLiteral("JobNumberField"),
                                                    settings::Value(QStringLiteral("A-1")));
  ASSERT_TRUE(LoadItemSettings(1, 0));
  settings::Store::current().MasterItemSettings->set(QStringLiteral("RotationPopup"), settings::Value(3));
  ASSERT_TRUE(SaveItemSettings(1, 0));
  ASSERT_TRUE(SaveJobCommand());
  CloseJob();

  ASSERT_TRUE(OpenJobDocument(doc));
  EXPECT_EQ(settings::GetSignatureSetting(QStringLiteral("PageCropWidthField")).toDouble(), 432.5);
  EXPECT_EQ(settings::Store::current().SignatureSettings->count(), settingsCount);
  EXPECT_EQ(settings::GetGlobalPreference(QStringLiteral("JobNumberField")).toText(), QStringLiteral("A-1"));
  ASSERT_TRUE(LoadItemSettings(1, 0));
  EXPECT_EQ(settings::GetMasterItemSetting(QStringLiteral("RotationPopup")).toInt(), 3);
  EXPECT_EQ(settings::GetMasterItemSetting(PageNumberKey()).toInt(), 7);
  EXPECT_FALSE(state->IsJobModified());
}

namespace {
class BookWizard : public WizardHooks {
 public:
  void ShowModal() override {
    settings::Dictionary book;
    settings::SetDefaultDocumentSettings(book, 12, 12);
    book.set(QStringLiteral("VersionInfoField"), settings::Value(QB_VERSION_MAJOR));
    settings::Store::current().SignatureSettings = std::make_shared<settings::Dictionary>(book);
    JobState::current().NewDocumentCreated = true;
  }
};
}  // namespace

TEST_F(RealStore, NewJobSavedAsAndReopened) {
  BookWizard wizard;
  ScopedJobWindows windows(JobWindows{nullptr, nullptr, nullptr, &wizard});
  NewJob(false, false);
  ASSERT_TRUE(state->JobOpen);
  const QString work = settings::Store::current().databases.JobFile;
  EXPECT_TRUE(QFileInfo(work).fileName().startsWith(QStringLiteral("Imposition")));
  EXPECT_TRUE(QFile::exists(work + QStringLiteral(".open")));  // marked for recovery while open

  const QString target = support.root.filePath(QStringLiteral("Fresh.tfdd"));
  dialogs.answer(target);
  ASSERT_TRUE(SaveJobCommand());
  EXPECT_FALSE(QFile::exists(work + QStringLiteral(".open")));
  CloseJob();
  ASSERT_TRUE(OpenJobDocument(target));
  EXPECT_EQ(settings::GetSignatureSetting(QStringLiteral("VersionInfoField")).toInt(), QB_VERSION_MAJOR);
  EXPECT_EQ(state->CurrentJobName, QStringLiteral("Fresh.tfdd"));
}
