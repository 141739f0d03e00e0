#include "JobFixture.h"
#include "base/AppContext.h"
#include "services/JobDocument.h"

// Saving a job whose document is no longer the file this program opened or
// last saved: another program saved it meanwhile, or it was moved away.
// Each is asked about before anything replaces the file.

using namespace jobtest;

namespace {

// A change to the open job of the program whose context is current.
void setBleed(double bleed) {
  settings::Store::current().SignatureSettings->set("PageBleedField", settings::Value(bleed));
  base::JobState::current().JobModified = true;
}

// A second program on the same jobs folder, with a context and support
// folders of its own, as a second user or another computer on a shared
// folder has.
struct SecondProgram {
  base::ScopedContext context;
  testsupport::TempSupportFolders support;
  FakeOps ops;
  SecondProgram() {
    services::JobStoreOps::install(&ops);
    ops.defaults.set("Unit", settings::Value(QStringLiteral("pt")));
    exec(support.folders().LocalDatabaseFile,
         "CREATE TABLE IF NOT EXISTS RecentFiles (FileName TEXT, FilePath TEXT, ModifiedDate DOUBLE, ThumbNail BLOB)");
  }
  ~SecondProgram() {
    services::CloseJob();
    settings::CloseAllDatabases();
    services::JobStoreOps::install(nullptr);
  }
  // Opens the job, and saves it with that bleed unless none is given.
  void openAndSave(const QString& file, std::optional<double> bleed) {
    ASSERT_TRUE(services::OpenJobDocument(file));
    if (!bleed) return;
    setBleed(*bleed);
    ASSERT_TRUE(services::SaveJobCommand());
    EXPECT_TRUE(support.messages.shown.isEmpty());
  }
};

double bleedIn(const QString& file) {
  const settings::DictionaryRef book = decode(scalar(file, "SELECT DicData FROM DocumentSettings"));
  return book ? book->value("PageBleedField").toDouble() : -1;
}

}  // namespace

TEST_F(JobFixture, TwoProgramsSavingOneJobTheSecondSaveIsAsked) {
  const QString doc = document("Book.tfdd");
  ASSERT_TRUE(services::OpenJobDocument(doc));
  const auto savesWithoutAQuestion = [&](double bleed) {
    support.messages.clear();
    setBleed(bleed);
    EXPECT_TRUE(services::SaveJobCommand());
    EXPECT_TRUE(support.messages.shown.isEmpty()) << support.messages.messages().join(" | ").toStdString();
    EXPECT_EQ(bleedIn(doc), bleed);
  };

  // The other program only opening the job changes nothing: this one saves
  // without a question.
  SecondProgram().openAndSave(doc, std::nullopt);
  savesWithoutAQuestion(5);

  // The other saves bleed 3; this one's bleed 7 is asked about, and a
  // cancel keeps both.
  SecondProgram().openAndSave(doc, 3);
  setBleed(7);
  support.messages.buttonsAnswer = 0;
  EXPECT_FALSE(services::SaveJobCommand());
  ASSERT_EQ(support.messages.shown.size(), 1);
  EXPECT_EQ(support.messages.shown[0].message,
            QStringLiteral("The job file \"Book.tfdd\" has changed since Quirebind opened or last saved it."));
  EXPECT_TRUE(support.messages.shown[0].explanation.startsWith(doc));
  EXPECT_EQ(bleedIn(doc), 3);
  EXPECT_TRUE(state->JobModified);

  // Replace: this job goes over it, and the next save is this program's own
  // file again.
  support.messages.clear();
  support.messages.buttonsAnswer = 2;
  ASSERT_TRUE(services::SaveJobCommand());
  EXPECT_EQ(bleedIn(doc), 7);
  EXPECT_FALSE(state->JobModified);
  savesWithoutAQuestion(7);

  // Save without preview asks as Save does; replacing puts this job there,
  // not the other's compacted.
  SecondProgram().openAndSave(doc, 3);
  support.messages.clear();
  support.messages.buttonsAnswer = 0;
  EXPECT_FALSE(services::SaveWithoutPreviewCommand());
  EXPECT_EQ(support.messages.shown.size(), 1);
  EXPECT_EQ(bleedIn(doc), 3);
  support.messages.buttonsAnswer = 2;
  ASSERT_TRUE(services::SaveWithoutPreviewCommand());
  EXPECT_EQ(bleedIn(doc), 7);
  savesWithoutAQuestion(8);

  // Save As: this job goes into a file of its own; the other's stays.
  SecondProgram().openAndSave(doc, 3);
  setBleed(9);
  support.messages.clear();
  support.messages.buttonsAnswer = 1;
  const QString mine = QDir(jobs).filePath("Book mine.tfdd");
  dialogs.answer(mine);
  ASSERT_TRUE(services::SaveJobCommand());
  EXPECT_EQ(bleedIn(doc), 3);
  EXPECT_EQ(bleedIn(mine), 9);
  EXPECT_EQ(state->DocumentFile, mine);
  EXPECT_FALSE(state->JobModified);
}

TEST_F(JobFixture, ASaveOfAJobMovedAwayIsToldAndOffersSaveAs) {
  const QString doc = document("Book.tfdd");
  ASSERT_TRUE(services::OpenJobDocument(doc));
  const QString moved = QDir(jobs).filePath("Moved.tfdd");
  ASSERT_TRUE(QFile::rename(doc, moved));
  setBleed(7);

  // Cancelled: nothing is written at the old place, and the job keeps its
  // changes. The close question's Save asks the same.
  for (const auto& save : {services::SaveJobCommand, services::SaveBeforeClose}) {
    support.messages.clear();
    support.messages.buttonsAnswer = 0;
    EXPECT_FALSE(save());
    ASSERT_EQ(support.messages.shown.size(), 1);
    EXPECT_EQ(support.messages.shown[0].message, QStringLiteral("The job file \"Book.tfdd\" is no longer there."));
    EXPECT_TRUE(support.messages.shown[0].explanation.startsWith(doc));
    EXPECT_FALSE(QFileInfo::exists(doc));
    EXPECT_TRUE(state->JobModified);
  }

  // Save As: the job goes where the user says.
  support.messages.buttonsAnswer = 1;
  const QString kept = QDir(jobs).filePath("Kept.tfdd");
  dialogs.answer(kept);
  ASSERT_TRUE(services::SaveJobCommand());
  EXPECT_EQ(bleedIn(kept), 7);
  EXPECT_NE(bleedIn(moved), 7);
  EXPECT_FALSE(QFileInfo::exists(doc));
  EXPECT_EQ(state->DocumentFile, kept);
}
