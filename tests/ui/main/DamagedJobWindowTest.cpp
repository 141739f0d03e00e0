// Damaged jobs in the main window, over the real stores, the real engine
// and the shipped example: each fault is told once, in words that say what
// is wrong, and the preview says why it is empty.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "base/JobState.h"
#include "base/Progress.h"
#include "base/SideOnShow.h"
#include "output/MakeOutput.h"
#include "output/OutputState.h"
#include "services/JobDocument.h"
#include "services/SettingsJobStoreOps.h"
#include "settings/DatabaseAccess.h"
#include "settings/DicData.h"
#include "settings/Store.h"
#include "support/RunToEnd.h"
#include "support/ShippedExample.h"
#include "support/SqliteProbe.h"
#include "support/TempSupportFolders.h"
#include "support/WaitForPreview.h"
#include "ui/App.h"
#include "ui/main/MainWindow.h"
#include "ui/main/ZoomCanvas.h"

namespace {

struct DamagedJobWindowTest : ::testing::Test {
  testsupport::TempSupportFolders support;
  base::ScopedJobState job;
  base::ScopedProgressService progress;
  output::ScopedOutputState output;
  services::SettingsJobStoreOps ops;
  std::unique_ptr<ui::MainWindow> window;
  QString jobs;

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(testsupport::InstallShippedExample(support));
    jobs = support.root.filePath("Jobs");
    ASSERT_TRUE(QDir().mkpath(jobs));
    const QString out = support.root.filePath("Out");
    ASSERT_TRUE(QDir().mkpath(out));
    support.s().LocalSettings->set("InitialOutputFolder", settings::Value(out));
    window = std::make_unique<ui::MainWindow>();
    window->resize(975, 694);
    window->show();
    window->SetControlBehaviours();
  }
  void TearDown() override {
    if (job->JobOpen) services::CloseJob();
    window.reset();
    settings::CloseAllDatabases();
  }
  // A copy of the example, changed by `damage`.
  QString damagedJob(const std::function<void(testsupport::SqliteProbe&)>& damage) {
    const QString file = QDir(jobs).filePath("Damaged.tfdd");
    QFile::remove(file);
    EXPECT_TRUE(QFile::copy(testsupport::ShippedExampleJob(support), file));
    testsupport::SqliteProbe probe(file);
    damage(probe);
    return file;
  }
  // What the user has been told once the side asked for last has landed.
  QStringList shown() {
    EXPECT_TRUE(testsupport::waitForPreview(*window));
    QCoreApplication::processEvents();
    return support.messages.messages();
  }
  QString emptyReason() {
    EXPECT_TRUE(testsupport::waitForPreview(*window));
    return static_cast<ui::ZoomCanvas*>(window->PreviewCanvas())->emptyReason();
  }
};

}  // namespace

// Page cells that do not read: the job opens, so that it can be mended, with
// the one message that says so; the preview stays empty and says why, and
// showing the side again, or Make PDF, does not add messages that blame the
// job's absence.
TEST_F(DamagedJobWindowTest, DamagedPageCellsOpenWithOneMessageAndAnEmptyPreviewThatSaysWhy) {
  const QString file = damagedJob([](testsupport::SqliteProbe& p) {
    ASSERT_TRUE(p.exec("UPDATE FrontItemSettings SET DicData = 'not a dictionary'"));
  });
  ASSERT_TRUE(ui::App::OpenFile(file));
  EXPECT_TRUE(job->JobOpen);
  EXPECT_EQ(shown(), QStringList{"The page cells of this job are damaged."});
  EXPECT_TRUE(emptyReason().startsWith("The page cells of this job are damaged.")) << emptyReason().toStdString();
  EXPECT_TRUE(emptyReason().contains("Page cell 1 of the front side cannot be read")) << emptyReason().toStdString();

  support.messages.clear();
  window->DisplayJob(true);
  EXPECT_TRUE(shown().isEmpty()) << shown().join(" | ").toStdString();
  EXPECT_FALSE(emptyReason().isEmpty());

  testsupport::runToEnd([&] { return output::MakeOutput(output::OutputState::current()); });
  EXPECT_EQ(shown(), QStringList{"The page cells of this job are damaged."});
}

// A stored number out of bounds, or none at all: one message when the job is
// shown, one when Make PDF meets it, each naming the setting; a sound job
// opened next shows its sheet and no reason.
TEST_F(DamagedJobWindowTest, ARefusedNumberIsToldOnceWhereverItStopsTheSide) {
  for (const double value : {1e19, std::numeric_limits<double>::quiet_NaN()}) {
    SCOPED_TRACE(value);
    const QString file = damagedJob([value](testsupport::SqliteProbe& p) {
      settings::DictionaryRef prefs = settings::DecodeDicData(p.values("Preferences", "DicData").value(0).toString());
      ASSERT_TRUE(prefs);
      prefs->set("ColorbarOffsetField", settings::Value(value));
      ASSERT_TRUE(p.exec("UPDATE Preferences SET DicData = ?", {settings::EncodeDictionary(prefs.get())}));
    });
    support.messages.clear();
    ASSERT_TRUE(ui::App::OpenFile(file));
    const QStringList atOpen = shown();
    ASSERT_EQ(atOpen.size(), 1) << atOpen.join(" | ").toStdString();
    EXPECT_TRUE(atOpen[0].contains("\"ColorbarOffsetField\"")) << atOpen[0].toStdString();
    EXPECT_TRUE(emptyReason().startsWith(atOpen[0]));

    support.messages.clear();
    testsupport::runToEnd([&] { return output::MakeOutput(output::OutputState::current()); });
    EXPECT_EQ(shown(), atOpen);
    EXPECT_TRUE(QDir(support.root.filePath("Out")).isEmpty());
    services::CloseJob();
  }

  support.messages.clear();
  ASSERT_TRUE(ui::App::OpenFile(damagedJob([](testsupport::SqliteProbe&) {})));
  EXPECT_TRUE(shown().isEmpty()) << shown().join(" | ").toStdString();
  EXPECT_TRUE(emptyReason().isEmpty());
  EXPECT_FALSE(base::SideOnShow::current().documentPicture().isNull());
}

// A damaged job is told once, in a message that names its file and what is
// wrong with it: refused when it holds no job or no book settings, opened
// with an empty preview that says why (so that it can be mended) when a
// table of its folding gaps lacks rows; then a sound job opens without a word.
TEST_F(DamagedJobWindowTest, EachDamageIsToldWithTheFileAndWhatIsWrong) {
  const QString gapsMissing = QStringLiteral("The folding gaps of the job \"Damaged.tfdd\" are missing.");
  const struct Case {
    const char* name;
    const char* damage;  // statements; empty: the file is emptied
    bool opens;
    QString message;
    const char* what;  // in the explanation
  } cases[] = {
      {"zero bytes", "", false, "The Job couldn't be Opened.", "The file is empty (0 bytes): it holds no job."},
      {"no book settings", "DELETE FROM DocumentSettings", false, "The Job couldn't be Opened.",
       "Its table \"DocumentSettings\" has no rows: the job holds no book settings."},
      {"no horizontal gaps", "DELETE FROM FoldingSettingsHorizontal", true, gapsMissing,
       "Its table \"FoldingSettingsHorizontal\" holds 0 gaps;"},
      {"no vertical gaps", "DELETE FROM FoldingSettingsVertical", true, gapsMissing,
       "Its table \"FoldingSettingsVertical\" holds 0 gaps;"},
      {"a horizontal gap short", "DELETE FROM FoldingSettingsHorizontal WHERE ID > 1", true, gapsMissing,
       "Its table \"FoldingSettingsHorizontal\" holds 1 gaps; the 1 row of pages of the front side needs 2"},
      {"no gaps at all",
       "DELETE FROM FoldingSettingsHorizontal; DELETE FROM FoldingSettingsVertical; "
       "DELETE FROM BackFoldingSettingsHorizontal; DELETE FROM BackFoldingSettingsVertical",
       true, gapsMissing, "Its table \"FoldingSettingsHorizontal\" holds 0 gaps;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = damagedJob([&](testsupport::SqliteProbe& p) {
      for (const QString& statement : QString::fromLatin1(c.damage).split(';', Qt::SkipEmptyParts))
        ASSERT_TRUE(p.exec(statement.trimmed()));
    });
    if (!*c.damage) {
      QFile emptied(file);
      ASSERT_TRUE(emptied.open(QIODevice::WriteOnly | QIODevice::Truncate));
    }
    support.messages.clear();
    EXPECT_EQ(ui::App::OpenFile(file), c.opens);
    EXPECT_EQ(job->JobOpen, c.opens);
    if (c.opens) {
      EXPECT_TRUE(testsupport::waitForPreview(*window));
    }
    QCoreApplication::processEvents();
    ASSERT_EQ(support.messages.shown.size(), 1) << support.messages.messages().join(" | ").toStdString();
    const base::FakeMessageService::Shown& said = support.messages.shown[0];
    EXPECT_EQ(said.message, c.message);
    EXPECT_TRUE(said.explanation.contains(QLatin1String(c.what))) << said.explanation.toStdString();
    // The file: its path where the job was refused, its name where it opened.
    EXPECT_TRUE((said.message + said.explanation)
                    .contains(c.opens ? QStringLiteral("Damaged.tfdd") : QDir::toNativeSeparators(file)))
        << said.explanation.toStdString();
    if (c.opens) {
      EXPECT_TRUE(emptyReason().startsWith(said.message)) << emptyReason().toStdString();
      // Shown again, the side does not say it again; Make PDF stops on it
      // with the same words and writes nothing.
      const base::FakeMessageService::Shown atOpen = said;
      support.messages.clear();
      window->DisplayJob(true);
      EXPECT_TRUE(shown().isEmpty()) << shown().join(" | ").toStdString();
      testsupport::runToEnd([&] { return output::MakeOutput(output::OutputState::current()); });
      QCoreApplication::processEvents();
      ASSERT_EQ(support.messages.shown.size(), 1) << support.messages.messages().join(" | ").toStdString();
      EXPECT_EQ(support.messages.shown[0].message, atOpen.message);
      EXPECT_EQ(support.messages.shown[0].explanation, atOpen.explanation);
      EXPECT_TRUE(QDir(support.root.filePath("Out")).isEmpty());
      services::CloseJob();
    }
  }

  support.messages.clear();
  ASSERT_TRUE(ui::App::OpenFile(damagedJob([](testsupport::SqliteProbe&) {})));
  EXPECT_TRUE(shown().isEmpty()) << shown().join(" | ").toStdString();
  EXPECT_TRUE(emptyReason().isEmpty());
}

// A message box runs the event loop: a display asked for meanwhile shows the
// same side again while the message is up. It does not say it again.
TEST_F(DamagedJobWindowTest, ADisplayRunWhileTheMessageIsUpDoesNotRepeatIt) {
  struct ModalMessages : base::FakeMessageService {
    ui::MainWindow* window = nullptr;
    int depth = 0;
    void showMessage(const QString& message, const QString& explanation) override {
      FakeMessageService::showMessage(message, explanation);
      if (window && depth++ < 3) window->DisplayJob(true);
    }
  } modal;
  modal.window = window.get();
  const QString file = damagedJob([](testsupport::SqliteProbe& p) {
    ASSERT_TRUE(p.exec("UPDATE BackItemSettings SET DicData = 'not a dictionary'"));
    ASSERT_TRUE(p.exec("UPDATE FrontItemSettings SET DicData = 'not a dictionary'"));
  });
  ASSERT_TRUE(ui::App::OpenFile(file));
  ASSERT_TRUE(testsupport::waitForPreview(*window));
  QCoreApplication::processEvents();
  EXPECT_EQ(modal.messages(), QStringList{"The page cells of this job are damaged."});
}
