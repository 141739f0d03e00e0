#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Another computer's save of the job copied over it with its times kept, as
// `rsync -t` leaves it on a shared folder: a new file of the same size and
// the same time renamed into its place. The next save asks all the same,
// and a cancel keeps the other's job.
TEST_F(JobFixture, AJobReplacedByAnotherOfTheSameSizeAndTimeIsAsked) {
  const QString doc = document("Book.tfdd");
  const QString elsewhere = support.root.filePath("Elsewhere");
  ASSERT_TRUE(QDir().mkpath(elsewhere));
  const QString theirs = QDir(elsewhere).filePath("Book.tfdd");
  ASSERT_TRUE(QFile::copy(doc, theirs));
  ASSERT_TRUE(services::OpenJobDocument(doc));
  SecondProgram().openAndSave(theirs, 3);

  struct stat opened {};
  ASSERT_EQ(::stat(QFile::encodeName(doc).constData(), &opened), 0);
  ASSERT_EQ(QFileInfo(theirs).size(), qint64(opened.st_size)) << "the other's save has another size";
  const QString incoming = QDir(jobs).filePath(".Book.tfdd.rsync");
  ASSERT_TRUE(QFile::copy(theirs, incoming));
  const timespec times[2] = {opened.st_atim, opened.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(incoming).constData(), times, 0), 0);
  ASSERT_EQ(::rename(QFile::encodeName(incoming).constData(), QFile::encodeName(doc).constData()), 0);
  struct stat replaced {};
  ASSERT_EQ(::stat(QFile::encodeName(doc).constData(), &replaced), 0);
  ASSERT_EQ(replaced.st_size, opened.st_size);
  ASSERT_EQ(replaced.st_mtim.tv_sec, opened.st_mtim.tv_sec);
  ASSERT_EQ(replaced.st_mtim.tv_nsec, opened.st_mtim.tv_nsec);
  ASSERT_EQ(bleedIn(doc), 3);

  setBleed(7);
  support.messages.clear();
  support.messages.buttonsAnswer = 0;
  EXPECT_FALSE(services::SaveJobCommand());
  ASSERT_EQ(support.messages.shown.size(), 1);
  EXPECT_EQ(support.messages.shown[0].message,
            QStringLiteral("The job file \"Book.tfdd\" has changed since Quirebind opened or last saved it."));
  EXPECT_EQ(bleedIn(doc), 3);
  EXPECT_TRUE(state->JobModified);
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

namespace {

QByteArray bytesOf(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct FileMode {
  mode_t mode = 0;
  gid_t group = 0;
  bool operator==(const FileMode& o) const { return mode == o.mode && group == o.group; }
};

FileMode modeOf(const QString& file) {
  struct stat st {};
  ::stat(QFile::encodeName(file).constData(), &st);
  return {st.st_mode & 07777, st.st_gid};
}

// A group the file may be given that is not the one new files get: any for
// the superuser, else one of this user's other groups; the user's own when
// there is none.
gid_t anotherGroup() {
  if (::geteuid() == 0) return 4242;
  gid_t groups[64];
  const int count = ::getgroups(64, groups);
  for (int i = 0; i < count; ++i)
    if (groups[i] != ::getegid()) return groups[i];
  return ::getegid();
}

void setMode(const QString& file, mode_t mode, gid_t group) {
  ASSERT_EQ(::chown(QFile::encodeName(file).constData(), uid_t(-1), group), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), mode), 0);
}

}  // namespace

// A job its owner made read-only is asked about before any save replaces
// it, as an editor asks: Cancel keeps it and the job's changes, Save As
// keeps the job in another file, Save Anyway replaces it and it stays
// read-only (and is not asked about again while the job is open). Every
// save keeps the file's permissions and group, protected or not.
TEST_F(JobFixture, AReadOnlyJobIsAskedAboutAndEverySaveKeepsItsModeAndGroup) {
  const QString readOnly = QStringLiteral("The job file \"Book.tfdd\" is read-only.");
  const gid_t group = anotherGroup();
  const struct Save {
    const char* name;
    bool (*save)();
  } saves[] = {{"Save", services::SaveJobCommand},
               {"the close question's Save", services::SaveBeforeClose},
               {"Save Without Preview", services::SaveWithoutPreviewCommand}};
  const struct Case {
    mode_t mode;
    int answer;  // 0 Cancel, 1 Save As, 2 Save Anyway
    bool asked;
    bool replaced;
  } cases[] = {
      {0444, 0, true, false}, {0444, 2, true, true},  {0400, 2, true, true},
      {0640, 0, false, true}, {0664, 0, false, true},
  };
  for (const Save& s : saves) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << s.name << " of a file of mode " << std::oct << c.mode << ", answer "
                                      << c.answer);
      const QString doc = QDir(jobs).filePath("Book.tfdd");
      QFile::remove(doc);
      makeJobDocument(doc, *bookSettings());
      setMode(doc, c.mode, group);
      ASSERT_TRUE(services::OpenJobDocument(doc));
      // Save Without Preview saves only a job without unsaved changes; its
      // document is then the one with the new bleed.
      if (s.save == services::SaveWithoutPreviewCommand) {
        setMode(doc, 0644, group);
        setBleed(7);
        ASSERT_TRUE(services::SaveJobCommand());
        setMode(doc, c.mode, group);
        const QByteArray before = bytesOf(doc);
        support.messages.clear();
        support.messages.buttonsAnswer = c.answer;
        EXPECT_EQ(s.save(), c.replaced);
        EXPECT_EQ(bytesOf(doc) != before, c.replaced);
      } else {
        setBleed(7);
        support.messages.clear();
        support.messages.buttonsAnswer = c.answer;
        EXPECT_EQ(s.save(), c.replaced);
        EXPECT_EQ(bleedIn(doc), c.replaced ? 7 : 0);
        EXPECT_EQ(state->JobModified, !c.replaced);
      }
      ASSERT_EQ(support.messages.shown.size(), c.asked ? 1 : 0)
          << support.messages.messages().join(" | ").toStdString();
      if (c.asked) {
        EXPECT_EQ(support.messages.shown[0].message, readOnly);
        EXPECT_TRUE(support.messages.shown[0].explanation.startsWith(doc));
      }
      EXPECT_EQ(modeOf(doc), (FileMode{c.mode, group})) << std::oct << modeOf(doc).mode;
      EXPECT_TRUE(QDir(jobs).entryList({"*.saving*"}, QDir::Files | QDir::Hidden).isEmpty());

      // Said once: the next save of the file goes ahead without a question.
      if (c.replaced && s.save != services::SaveWithoutPreviewCommand) {
        support.messages.clear();
        setBleed(8);
        EXPECT_TRUE(s.save());
        EXPECT_TRUE(support.messages.shown.isEmpty()) << support.messages.messages().join(" | ").toStdString();
        EXPECT_EQ(bleedIn(doc), 8);
        EXPECT_EQ(modeOf(doc), (FileMode{c.mode, group}));
      }
      services::CloseJob();
    }
  }

  // Cancelled at the question, a save writes nothing at all: a job without
  // changes is still without them, and its work copy is as it was.
  {
    const QString doc = QDir(jobs).filePath("Book.tfdd");
    QFile::remove(doc);
    makeJobDocument(doc, *bookSettings());
    setMode(doc, 0444, group);
    ASSERT_TRUE(services::OpenJobDocument(doc));
    ASSERT_FALSE(state->JobModified);
    settings::CloseAllDatabases();
    const QByteArray work = bytesOf(jobFile());
    support.messages.clear();
    support.messages.buttonsAnswer = 0;
    EXPECT_FALSE(services::SaveJobCommand());
    EXPECT_EQ(support.messages.shown.size(), 1);
    EXPECT_FALSE(state->JobModified);
    EXPECT_TRUE(bytesOf(jobFile()) == work);
    services::CloseJob();
  }

  // Save As from the question: the job goes into a file of its own, and the
  // read-only one stays as it was.
  const QString doc = QDir(jobs).filePath("Book.tfdd");
  QFile::remove(doc);
  makeJobDocument(doc, *bookSettings());
  setMode(doc, 0444, group);
  const QByteArray before = bytesOf(doc);
  ASSERT_TRUE(services::OpenJobDocument(doc));
  setBleed(9);
  support.messages.clear();
  support.messages.buttonsAnswer = 1;
  const QString mine = QDir(jobs).filePath("Book mine.tfdd");
  dialogs.answer(mine);
  ASSERT_TRUE(services::SaveJobCommand());
  EXPECT_EQ(bytesOf(doc), before);
  EXPECT_EQ(bleedIn(mine), 9);
  EXPECT_EQ(state->DocumentFile, mine);

  // A read-only file chosen in Save As is asked about once (the dialog asked
  // only whether to replace a file of that name), then keeps its mode.
  const QString other = QDir(jobs).filePath("Other.tfdd");
  makeJobDocument(other, *bookSettings());
  setMode(other, 0444, group);
  const QByteArray otherBefore = bytesOf(other);
  for (const int answer : {0, 1}) {
    SCOPED_TRACE(answer);
    support.messages.clear();
    support.messages.buttonsAnswer = answer;
    dialogs.answer(other);
    EXPECT_EQ(services::SaveJobAsCommand(), answer == 1);
    ASSERT_EQ(support.messages.shown.size(), 1) << support.messages.messages().join(" | ").toStdString();
    EXPECT_EQ(support.messages.shown[0].message, QStringLiteral("The job file \"Other.tfdd\" is read-only."));
    EXPECT_EQ(bytesOf(other) == otherBefore, answer == 0);
    EXPECT_EQ(state->DocumentFile, answer == 0 ? mine : other);
    EXPECT_EQ(modeOf(other), (FileMode{0444, group}));
  }
}
