// The example job as the program ships it: installed from its archives,
// opened through the job life cycle, its first side imposed by the real
// engine.

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <limits>

#include "output/RunSnapshotReader.h"
#include "base/ErrorReporting.h"
#include "base/JobState.h"
#include "base/Progress.h"
#include "engine/DataObjectListMiscClass.h"
#include "engine/SideDrawing.h"
#include "output/ImposeJob.h"
#include "output/PreviewSource.h"
#include "platform/PdfTestSupport.h"
#include "services/JobDocument.h"
#include "services/SettingsJobStoreOps.h"
#include "services/WorkCopyRecovery.h"
#include "settings/DatabaseAccess.h"
#include "settings/DicData.h"
#include "settings/LocalDatabaseSetup.h"
#include "settings/SettingsRows.h"
#include "settings/Startup.h"
#include "settings/Store.h"
#include "settings/Units.h"
#include "support/ShippedExample.h"
#include "support/SqliteProbe.h"
#include "support/TempSupportFolders.h"

namespace {

constexpr int kExamplePages = 16;

// The tint the example PDF gives page n (from 1).
QColor tintOf(int n) { return QColor::fromHsv((n * 360 / kExamplePages) % 360, 60, 250); }

bool near(const QColor& a, const QColor& b) {
  return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 && std::abs(a.blue() - b.blue()) <= 3;
}

// Where page n's tint lies on the image: how many pixels, and their mean column.
struct Tint {
  int pixels = 0;
  double column = -1;
};
Tint tintIn(const QImage& image, int n) {
  const QColor tint = tintOf(n);
  Tint t;
  double sum = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (near(image.pixelColor(x, y), tint)) {
        sum += x;
        ++t.pixels;
      }
  if (t.pixels) t.column = sum / t.pixels;
  return t;
}

// The example pages whose tint covers a good part of the image.
QList<int> tintedPages(const QImage& image) {
  QList<int> found;
  for (int n = 1; n <= kExamplePages; ++n)
    if (tintIn(image, n).pixels > 20000) found << n;
  return found;
}

struct ExampleJob : ::testing::Test {
  testsupport::TempSupportFolders support;
  base::ScopedJobState job;
  base::ScopedProgressService progress;
  services::SettingsJobStoreOps ops;

  void SetUp() override { ASSERT_NO_FATAL_FAILURE(testsupport::InstallShippedExample(support)); }
  QString example() { return testsupport::ShippedExampleJob(support); }
  void TearDown() override { settings::CloseAllDatabases(); }
};

}  // namespace

TEST_F(ExampleJob, OpensAndItsFirstSideImposes) {
  ASSERT_TRUE(services::OpenJobDocument(example()));
  ASSERT_TRUE(job->JobOpen);
  EXPECT_EQ(settings::GetSignatureSetting("HorizontalRepeatField").toInt(), 2);
  EXPECT_EQ(settings::GetSignatureSetting("VerticalRepeatField").toInt(), 1);
  EXPECT_EQ(settings::GetSignatureSetting("SignaturePerFormPopup").toInt(), 1);

  // The front of the first form of a saddle-stitched book of sixteen pages:
  // the last page on the left, the first on the right.
  engine::ImpositionRun run = engine::ImpositionRun::output(false);
  run.Request.folder = support.root.filePath("Out");
  ASSERT_TRUE(QDir().mkpath(run.Request.folder));
  ASSERT_TRUE(output::ImposeJob(run, 1, 0, 1));
  ASSERT_TRUE(QFileInfo::exists(run.Result.ownFile));
  EXPECT_TRUE(qpdfCheckClean(run.Result.ownFile));
  const QImage sheet = renderPage(run.Result.ownFile);
  EXPECT_EQ(tintedPages(sheet), QList<int>({1, 16}));
  EXPECT_LT(tintIn(sheet, 16).column, tintIn(sheet, 1).column);
  EXPECT_TRUE(support.messages.shown.isEmpty()) << support.messages.messages().join(" | ").toStdString();
}

// A program ended while it writes the job's sheets, with nothing changed:
// the next start offers nothing, since the work copy holds what the job does.
TEST_F(ExampleJob, EndedDuringOutputWithNoChangeNothingIsOffered) {
  ASSERT_TRUE(services::OpenJobDocument(example()));
  engine::ImpositionRun run = engine::ImpositionRun::output(false);
  run.Request.folder = support.root.filePath("Out");
  ASSERT_TRUE(QDir().mkpath(run.Request.folder));
  ASSERT_TRUE(output::ImposeJob(run, 1, 0, 1));
  ASSERT_TRUE(output::ImposeJob(run, 1, 1, 1));
  settings::SaveJobPreferences();
  settings::CloseAllDatabases();
  support.messages.clear();
  EXPECT_TRUE(
      services::RecoverCrashedWorkCopies(support.folders().TempFolder, support.root.filePath("Documents")).isEmpty());
  EXPECT_TRUE(support.messages.shown.isEmpty()) << support.messages.messages().join(" | ").toStdString();
}

// An output run reads the job once, before its first side: what changes in
// the store or the job's tables after that does not reach its sides, which a
// run on a worker relies on. The side's result says what it wrote.
TEST_F(ExampleJob, AnOutputSideImposesFromTheRunsSnapshot) {
  ASSERT_TRUE(services::OpenJobDocument(example()));
  engine::ImpositionRun run = engine::ImpositionRun::output(false);
  run.Request.folder = support.root.filePath("Out");
  ASSERT_TRUE(QDir().mkpath(run.Request.folder));
  run.Request.FirstSide = run.Request.LastSide = true;
  run.Request.job = output::ReadRunSnapshot();
  ASSERT_TRUE(run.Request.job->tables.LinksRead);

  settings::Store::current().SignatureSettings->set("HorizontalRepeatField", settings::Value(5));
  settings::Store::current().SignatureSettings->set("PageOrderPopupMenu", settings::Value(1));
  ASSERT_TRUE(settings::ExecuteJobDatabase("DELETE FROM LinkSettings"));
  settings::CloseAllDatabases();

  ASSERT_TRUE(output::ImposeJob(run, 1, 0, 1));
  const QImage sheet = renderPage(run.Result.ownFile);
  EXPECT_EQ(tintedPages(sheet), QList<int>({1, 16}));
  EXPECT_LT(tintIn(sheet, 16).column, tintIn(sheet, 1).column);
  const engine::SideResult& result = run.Result;
  EXPECT_TRUE(result.imposed);
  EXPECT_TRUE(result.messagesOf(engine::SideResult::Kind::Incomplete).isEmpty());
  EXPECT_TRUE(result.messages.isEmpty());

  // A run that reads the job now finds no links: its side is imposed with
  // blank pages and says it is incomplete.
  engine::ImpositionRun later = engine::ImpositionRun::output(false);
  later.Request.folder = run.Request.folder;
  later.Request.FirstSide = later.Request.LastSide = true;
  settings::Store::current().SignatureSettings->set("HorizontalRepeatField", settings::Value(2));
  ASSERT_TRUE(output::ImposeJob(later, 1, 0, 1));
  EXPECT_TRUE(later.Result.imposed);
  ASSERT_EQ(later.Result.messagesOf(engine::SideResult::Kind::Incomplete).size(), 1);
  EXPECT_EQ(later.Result.messagesOf(engine::SideResult::Kind::Incomplete)[0].message, "1");
  EXPECT_TRUE(tintedPages(renderPage(later.Result.ownFile)).isEmpty());
  // The blank pages the run wrote for its sides go with the run.
  EXPECT_TRUE(QDir(settings::Store::current().folders.TempFolder)
                  .entryList({QStringLiteral("Blank*.pdf")}, QDir::Files)
                  .isEmpty());
}

// A preview hands out where it drew the page cells and the marks, for the
// main window to pick in, and a side that fails hands out none.
TEST_F(ExampleJob, APreviewKeepsWhatItDrewForPicking) {
  ASSERT_TRUE(services::OpenJobDocument(example()));
  output::EnginePreviewSource source;
  engine::ImpositionRun side = engine::ImpositionRun::preview();
  ASSERT_TRUE(source.imposeSide(side, 1, 0, 1));
  ASSERT_TRUE(side.Result.cells);
  ASSERT_TRUE(side.Result.marks);
  ASSERT_TRUE(side.Result.drawing);
  const engine::DataObjectListClass& cells = *side.Result.cells;
  ASSERT_EQ(cells.Cells.size(), 2u);
  EXPECT_EQ(cells.Cells[0].PageLinkID, 16);
  EXPECT_EQ(cells.Cells[1].PageLinkID, 1);
  ASSERT_EQ(cells.PagePick.size(), 2u);
  ASSERT_EQ(cells.PagePreview.size(), 2u);
  const QRect sheet = side.Result.picture.rect();
  for (size_t i = 0; i < 2; ++i) {
    const engine::PreviewRect& page = cells.PagePreview[i];
    const engine::PreviewRect& pick = cells.PagePick[i];
    EXPECT_TRUE(sheet.contains(QRect(page.X, page.Y, page.W, page.H))) << i;
    EXPECT_EQ(QRect(pick.X, pick.Y, pick.W, pick.H), QRect(page.X, page.Y, page.W, page.H).adjusted(20, 20, -20, -20));
    // The drawing names the same page under the cell's tag.
    const std::vector<QRectF> boxes = side.Result.drawing->boxes(engine::SheetTag(engine::SheetPart::Page, int(i)));
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(side.Result.drawing->previewRect(boxes.front()).X, page.X);
    EXPECT_EQ(side.Result.drawing->previewRect(boxes.front()).Y, page.Y);
  }
  EXPECT_LT(cells.PagePick[0].X, cells.PagePick[1].X);
  int cropMarks = 0;
  for (const engine::EditableMark& mark : side.Result.marks->Marks)
    if (mark.Name == QLatin1String("CropMark")) ++cropMarks;
  EXPECT_GT(cropMarks, 0);
  EXPECT_FALSE(side.Result.drawing->boxes(engine::SheetTag(engine::SheetPart::CropMark)).empty());
  EXPECT_EQ(side.Result.drawing->picture(1).size(), side.Result.picture.size());

  // Without its page cells the side cannot be imposed: nothing is left to pick.
  ASSERT_TRUE(settings::ExecuteJobDatabase(QStringLiteral("DELETE FROM FrontItemSettings")));
  settings::CloseAllDatabases();
  EXPECT_FALSE(source.imposeSide(side, 1, 0, 1));
  EXPECT_FALSE(side.Result.cells);
  EXPECT_FALSE(side.Result.marks);
  EXPECT_FALSE(side.Result.drawing);
}

namespace {
QByteArray bytesOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}  // namespace

// A damaged job ends with itself: it is refused (or its save is) with one
// message that says what is wrong, and a sound job opened next in the same
// run opens, saves, and the program's own settings are still written.
TEST_F(ExampleJob, ADamagedJobDoesNotStopTheNextOne) {
  const QString jobs = support.root.filePath("Jobs");
  ASSERT_TRUE(QDir().mkpath(jobs));
  const QString sound = QDir(jobs).filePath("Sound.tfdd");
  ASSERT_TRUE(QFile::copy(example(), sound));
  const struct {
    const char* name;
    const char* damage;
    const char* explanation;  // of the one message; empty: the job opens
  } cases[] = {
      {"missing column", "ALTER TABLE LinkSettings DROP COLUMN Linked",
       "Its table \"LinkSettings\" has no column \"Linked\"."},
      {"missing table", "DROP TABLE FrontItemSettings", "Its table \"FrontItemSettings\" is missing."},
      {"damaged preferences", "UPDATE Preferences SET DicData = 'not a dictionary'", "Its preferences are damaged."},
      // Opens; its save fails on the job's own database.
      {"failing statement",
       "CREATE TRIGGER refuse BEFORE UPDATE ON DocumentSettings BEGIN SELECT RAISE(ABORT, 'damaged'); END", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString damaged = QDir(jobs).filePath("Damaged.tfdd");
    QFile::remove(damaged);
    ASSERT_TRUE(QFile::copy(example(), damaged));
    ASSERT_TRUE(testsupport::SqliteProbe(damaged).exec(c.damage));
    const QByteArray before = bytesOf(damaged);
    support.messages.clear();

    const bool opened = services::OpenJobDocument(damaged);
    if (*c.explanation) {
      EXPECT_FALSE(opened);
      ASSERT_EQ(support.messages.shown.size(), 1) << support.messages.messages().join(" | ").toStdString();
      EXPECT_EQ(support.messages.shown[0].message, "The Job couldn't be Opened.");
      // The printer's own file, then what is wrong with it.
      EXPECT_EQ(support.messages.shown[0].explanation,
                QDir::toNativeSeparators(damaged) + base::LineBreak() + QString::fromUtf8(c.explanation));
    } else {
      ASSERT_TRUE(opened);
      settings::Store::current().SignatureSettings->set("PageCropWidthField", settings::Value(300.0));
      job->JobModified = true;
      EXPECT_FALSE(services::SaveJobCommand());
      EXPECT_TRUE(job->JobModified);
      EXPECT_FALSE(support.messages.shown.isEmpty());
      services::CloseJob();
    }
    EXPECT_FALSE(job->JobOpen);
    EXPECT_EQ(bytesOf(damaged), before);

    support.messages.clear();
    ASSERT_TRUE(services::OpenJobDocument(sound));
    EXPECT_TRUE(job->JobOpen);
    settings::Store::current().SignatureSettings->set("PageCropWidthField", settings::Value(400.0 + c.name[0]));
    job->JobModified = true;
    EXPECT_TRUE(services::SaveJobCommand());
    services::CloseJob();
    settings::Store::current().GlobalPreferences->set("JobNumberField", settings::Value(QString::fromLatin1(c.name)));
    EXPECT_TRUE(settings::SaveGlobalPreferences());
    EXPECT_TRUE(settings::SaveLocalSettings());
    EXPECT_TRUE(support.messages.shown.isEmpty()) << support.messages.messages().join(" | ").toStdString();
    ASSERT_TRUE(settings::LoadSettingsTable("GlobalPreferences"));
    EXPECT_EQ(settings::GetGlobalPreference("JobNumberField").toText(), QString::fromLatin1(c.name));
    ASSERT_TRUE(services::OpenJobDocument(sound));
    EXPECT_EQ(settings::GetSignatureSetting("PageCropWidthField").toDouble(), 400.0 + c.name[0]);
    services::CloseJob();
  }
}

// A stored number that is none at all (NaN, infinity) in the book settings,
// the mark preferences or a page cell is damage, as a number out of bounds
// is: the job opens, so that it can be mended, and its side is refused with
// one message that names the setting. The page scales have bounds too.
TEST_F(ExampleJob, StoredNumbersThatAreNoneAtAllAreRefusedByName) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* table;
    const char* key;
    double value;
    const char* message;
  } cases[] = {
      {"Preferences", "ColorbarOffsetField", nan,
       "The colour bar offset (\"ColorbarOffsetField\") is not a number; it must lie between -14400 and 14400 pt."},
      {"Preferences", "CropMarklengthField", inf,
       "The crop mark length (\"CropMarklengthField\") is infinite; it must lie between 0 and 14400 pt."},
      {"Preferences", "SlugPositionPopupMenu", nan, "The setting \"SlugPositionPopupMenu\" is not a number."},
      {"DocumentSettings", "PageOrderPopupMenu", -inf, "The setting \"PageOrderPopupMenu\" is infinite."},
      {"DocumentSettings", "PageScaleHorizontalField", 1e19,
       "The horizontal page scale (\"PageScaleHorizontalField\") is 1e+19%; it must lie between 0 and 10000%."},
      {"DocumentSettings", "PageScaleVerticalField", -1e308,
       "The vertical page scale (\"PageScaleVerticalField\") is -1e+308%; it must lie between 0 and 10000%."},
      {"DocumentSettings", "PageScaleVerticalField", 1e57,
       "The vertical page scale (\"PageScaleVerticalField\") is 1e+57%; it must lie between 0 and 10000%."},
      {"FrontItemSettings", "SymbolicPageNumberPopuprowtag", nan,
       "Page cell 1 of the front: the setting \"SymbolicPageNumberPopuprowtag\" is not a number."},
      {"FrontItemSettings", "PageBleedAdjustmentField2", -inf,
       "Page cell 1 of the front: the setting \"PageBleedAdjustmentField2\" is infinite."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    const QString file = support.root.filePath("Numbers.tfdd");
    QFile::remove(file);
    ASSERT_TRUE(QFile::copy(example(), file));
    {
      testsupport::SqliteProbe probe(file);
      const QString table = QString::fromLatin1(c.table);
      const QString where =
          table == "FrontItemSettings" ? " WHERE rowid = (SELECT min(rowid) FROM FrontItemSettings)" : "";
      settings::DictionaryRef d =
          settings::DecodeDicData(probe.values(table, "DicData").value(0).toString());  // the first row
      ASSERT_TRUE(d);
      d->set(QString::fromLatin1(c.key), settings::Value(c.value));
      ASSERT_TRUE(probe.exec("UPDATE " + table + " SET DicData = ?" + where, {settings::EncodeDictionary(d.get())}));
    }
    support.messages.clear();
    ASSERT_TRUE(services::OpenJobDocument(file));
    EXPECT_TRUE(support.messages.shown.isEmpty()) << support.messages.messages().join(" | ").toStdString();
    output::EnginePreviewSource source;
    engine::ImpositionRun side = engine::ImpositionRun::preview();
    EXPECT_FALSE(source.imposeSide(side, 1, 0, 1));
    ASSERT_EQ(support.messages.shown.size(), 1) << support.messages.messages().join(" | ").toStdString();
    EXPECT_EQ(support.messages.shown[0].message, QString::fromLatin1(c.message));
    services::CloseJob();
  }
}
