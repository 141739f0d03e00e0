#include <functional>

#include "JobFixture.h"
#include "services/JobDocument.h"
#include "services/PageCellSettings.h"
#include "services/WorkCopyRecovery.h"
#include "services/WorkCopyUpkeep.h"

using namespace base;
using namespace services;
using namespace jobtest;

namespace {

struct WorkCopyUpkeepTest : JobFixture {
  QString fallback = support.root.filePath("Documents");
  WorkCopyUpkeepTest() { QDir().mkpath(fallback); }

  settings::DictionaryRef stored(const QString& file, const char* table) {
    return decode(scalar(file, QStringLiteral("SELECT DicData FROM %1 ORDER BY rowid LIMIT 1").arg(table)));
  }
  // What the next start finds when the program ends here.
  QStringList crash() {
    settings::CloseAllDatabases();
    support.messages.clear();
    return RecoverCrashedWorkCopies(support.folders().TempFolder, fallback);
  }
};

}  // namespace

// The book settings and preferences are written into the work copy when they
// changed, not before and not again; the job stays modified.
TEST_F(WorkCopyUpkeepTest, ChangedSettingsReachTheWorkCopyOnce) {
  ASSERT_TRUE(OpenJobDocument(document("Book.tfdd")));
  WorkCopyUpkeep& upkeep = WorkCopyUpkeep::current();
  EXPECT_FALSE(upkeep.writeChangedSettings());

  // Not a change of the job: nothing is written.
  state->JobModified = true;
  EXPECT_FALSE(upkeep.writeChangedSettings());
  state->JobModified = false;
  store().SignatureSettings->set("PageBleedField", settings::Value(9.0));
  store().GlobalPreferences->set("JobSluglineField", settings::Value(QStringLiteral("Proof 2")));
  // The settings marked the job themselves.
  ASSERT_TRUE(state->JobModified);
  ASSERT_TRUE(upkeep.writeChangedSettings());
  EXPECT_FALSE(upkeep.writeChangedSettings());
  EXPECT_TRUE(state->JobModified);
  EXPECT_EQ(stored(jobFile(), "DocumentSettings")->value("PageBleedField").toDouble(), 9.0);
  EXPECT_EQ(stored(jobFile(), "Preferences")->value("JobSluglineField").toText(), QStringLiteral("Proof 2"));
  EXPECT_EQ(stored(state->DocumentFile, "DocumentSettings")->value("PageBleedField").toText(), QString());

  // A failed write is tried again at the next look.
  store().SignatureSettings->set("PageBleedField", settings::Value(12.0));
  exec(jobFile(), "ALTER TABLE DocumentSettings RENAME TO Renamed");
  EXPECT_FALSE(upkeep.writeChangedSettings());
  exec(jobFile(), "ALTER TABLE Renamed RENAME TO DocumentSettings");
  EXPECT_TRUE(upkeep.writeChangedSettings());
  EXPECT_EQ(stored(jobFile(), "DocumentSettings")->value("PageBleedField").toDouble(), 12.0);
  EXPECT_TRUE(support.messages.shown.isEmpty());
}

// The recovery question comes exactly when the work copy holds something the
// saved job does not, and the recovered copy holds it.
TEST_F(WorkCopyUpkeepTest, RecoveryAsksExactlyWhenTheWorkCopyHoldsChanges) {
  auto changeSettings = [this] {
    store().SignatureSettings->set("PageBleedField", settings::Value(9.0));
    store().GlobalPreferences->set("JobSluglineField", settings::Value(QStringLiteral("Proof 2")));
    state->JobModified = true;
  };
  struct Case {
    const char* what;
    std::function<void()> act;
    bool asks;
    bool holdsSettings;
  };
  const Case cases[] = {
      {"opened, nothing changed", [] {}, false, false},
      {"changed, and the change kept in the work copy",
       [&] {
         changeSettings();
         ASSERT_TRUE(WorkCopyUpkeep::current().writeChangedSettings());
       },
       true, true},
      // Ended before the change reached the work copy: there is nothing to
      // offer, whatever the file times say.
      {"changed in memory only", [&] { changeSettings(); }, false, false},
      {"changed, kept, then saved",
       [&] {
         changeSettings();
         ASSERT_TRUE(WorkCopyUpkeep::current().writeChangedSettings());
         ASSERT_TRUE(SaveJobCommand());
       },
       false, false},
      {"saved as a new document, then changed and kept",
       [&] {
         dialogs.answer(QDir(jobs).filePath("Saved As.tfdd"));
         ASSERT_TRUE(SaveJobAsCommand());
         changeSettings();
         ASSERT_TRUE(WorkCopyUpkeep::current().writeChangedSettings());
       },
       true, true},
      {"a page cell changed",
       [&] {
         ASSERT_TRUE(LoadItemSettings(3, 1));
         store().MasterItemSettings->set("RotationPopup", settings::Value(2));
         ASSERT_TRUE(SaveItemSettings(3, 1));
       },
       true, false},
      {"the work copy only touched",
       [&] {
         QFile work(jobFile());
         ASSERT_TRUE(work.open(QIODevice::ReadWrite));
         work.setFileTime(QDateTime::currentDateTime().addSecs(3600), QFileDevice::FileModificationTime);
       },
       false, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString doc = document(QStringLiteral("Job %1.tfdd").arg(++n).toUtf8().constData());
    ASSERT_TRUE(OpenJobDocument(doc));
    c.act();
    const QString saved = state->DocumentFile;
    const QStringList kept = crash();
    EXPECT_EQ(!support.messages.shown.isEmpty(), c.asks);
    ASSERT_EQ(kept.size(), c.asks ? 1 : 0);
    if (c.asks) {
      EXPECT_EQ(QFileInfo(kept[0]).absolutePath(), QFileInfo(saved).absolutePath());
      EXPECT_EQ(stored(kept[0], "DocumentSettings")->value("PageBleedField").toDouble(), c.holdsSettings ? 9.0 : 0.0);
      EXPECT_EQ(stored(kept[0], "Preferences")->value("JobSluglineField").toText(),
                c.holdsSettings ? QStringLiteral("Proof 2") : QString());
      QFile::remove(kept[0]);
    }
    CloseJob();
  }
}

// A changed example is recovered into the Documents folder, never into the
// program's hidden folder it came from.
TEST_F(WorkCopyUpkeepTest, AChangedExampleIsRecoveredIntoDocuments) {
  const QString examples = support.folders().ExampleTemplatesFolder;
  ASSERT_TRUE(QFileInfo(examples).isDir());
  const QString example = QDir(examples).filePath("Example.tfdd");
  ASSERT_TRUE(QFile::rename(document("Example.tfdd"), example));
  ASSERT_TRUE(OpenJobDocument(example));
  store().SignatureSettings->set("PageBleedField", settings::Value(9.0));
  state->JobModified = true;
  ASSERT_TRUE(WorkCopyUpkeep::current().writeChangedSettings());
  const QStringList kept = crash();
  ASSERT_EQ(kept, QStringList{QDir(fallback).filePath("Example (recovered).tfdd")});
  EXPECT_EQ(stored(kept[0], "DocumentSettings")->value("PageBleedField").toDouble(), 9.0);
  EXPECT_EQ(QDir(examples).entryList(QDir::Files), QStringList{"Example.tfdd"});
}
