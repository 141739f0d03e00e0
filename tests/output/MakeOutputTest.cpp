#include "OutputFixture.h"
#include "output/MakeOutput.h"
#include "output/OutputSettingsDialog.h"
#include "settings/DicData.h"
#include "support/DamagedDicData.h"
#include "support/RunToEnd.h"

namespace outputtest {
namespace {

// Stands in for the window: accepts with a range, or cancels as the
// window's Cancel does.
struct FakeDialog : output::OutputSettingsDialog {
  bool cancel = false;
  int shown = 0;
  bool proofSeen = false;
  double gripperSeen = 0;
  void ShowModal(output::OutputState& state) override {
    ++shown;
    proofSeen = state.ProofOutputFlag;
    gripperSeen = settings::GetSignatureSetting("GripperField").toDouble();
    if (cancel) {
      state.FirstSignature = state.LastSignature = 0;
      state.OutputCancelled = true;
      return;
    }
    state.OutputFolder = settings::GetLocalSetting("InitialOutputFolder").toText();
  }
};

struct MakeOutputWorld : OutputWorld {
  FakeDialog dialog;
  MakeOutputWorld() {
    output::OutputSettingsDialog::install(&dialog);
    sides(2, false);
    cell("FrontItemSettings", 1);
    // A side of one page has its two sheet edges in each direction.
    for (const char* table : {"FoldingSettingsHorizontal", "FoldingSettingsVertical", "BackFoldingSettingsHorizontal",
                              "BackFoldingSettingsVertical"})
      for (int id = 1; id <= 2; ++id)
        probe().exec(QStringLiteral("INSERT INTO %1 (ID, FoldingType, FoldingValue) VALUES (?, -1, 0)").arg(table),
                     {id});
    support.s().LocalSettings->set("InitialOutputFolder", settings::Value(folder));
  }
  ~MakeOutputWorld() override { output::OutputSettingsDialog::install(nullptr); }
  // A two-sided job of one cell whose back has the given inner gap.
  void twoSided(double backGap) {
    settings::Dictionary& book = *support.s().SignatureSettings;
    book.set("SignaturePerFormPopup", settings::Value(1));
    book.set("HorizontalRepeatField", settings::Value(2));
    book.set("VerticalRepeatField", settings::Value(1));
    cell("BackItemSettings", 0);
    for (const char* side : {"", "Back"}) {
      const QString h = QString::fromLatin1(side) + "FoldingSettingsHorizontal";
      const QString v = QString::fromLatin1(side) + "FoldingSettingsVertical";
      probe().exec("DELETE FROM " + h);
      probe().exec("DELETE FROM " + v);
      for (int id = 1; id <= 2; ++id)
        probe().exec("INSERT INTO " + h + " (ID, FoldingType, FoldingValue) VALUES (?, 0, 5)", {id});
      const double inner = QString::fromLatin1(side).isEmpty() ? 10 : backGap;
      for (int id = 1; id <= 3; ++id)
        probe().exec("INSERT INTO " + v + " (ID, FoldingType, FoldingValue) VALUES (?, 0, ?)",
                     {id, id == 2 ? inner : 5.0});
    }
  }
  void cell(const char* table, int page) {
    settings::Dictionary d;
    d.set("SymbolicPageNumberPopuprowtag", settings::Value(page));
    probe().exec(QStringLiteral("INSERT INTO %1 (ID, DicData) VALUES (1, ?)").arg(table),
                 {settings::EncodeDictionary(&d)});
  }
};

struct MakeOutputTest : ::testing::Test, MakeOutputWorld {};

TEST_F(MakeOutputTest, RunsTheExportAndGoesBackToPreview) {
  EXPECT_TRUE(testsupport::runToEnd([&] { return output::MakeOutput(out.state()); }));
  EXPECT_EQ(script.calls.size(), 2);
  EXPECT_EQ(window.calls, QStringList{"DisplayJob(true)"});
  EXPECT_FALSE(out->oneFile());
  EXPECT_FALSE(out->OutputCancelled);
}

TEST_F(MakeOutputTest, NoJobDoesNothing) {
  job->JobOpen = false;
  EXPECT_FALSE(testsupport::runToEnd([&] { return output::MakeOutput(out.state()); }));
  EXPECT_EQ(dialog.shown, 0);
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(MakeOutputTest, StopsBeforeTheDialogWithItsReason) {
  struct Case {
    const char* name;
    std::function<void(MakeOutputWorld&)> arrange;
    QString message;
  } cases[] = {
      {"no page numbers",
       [](MakeOutputWorld& t) {
         t.probe().exec("DELETE FROM FrontItemSettings");
         t.cell("FrontItemSettings", 0);
       },
       "Page Numbers are not assigned"},
      // Two sides with an empty back table: refused although the front has numbers.
      {"empty back", [](MakeOutputWorld& t) { t.support.s().SignatureSettings->set("SignaturePerFormPopup", 1); },
       "Page Numbers are not assigned"},
      {"gaps", [](MakeOutputWorld& t) { t.twoSided(12); }, ""},
      // One page across repeated twice is the grid of two columns whose gaps differ.
      {"gaps of a repeated page",
       [](MakeOutputWorld& t) {
         t.twoSided(12);
         t.support.s().SignatureSettings->set("HorizontalRepeatField", 1);
         t.support.s().SignatureSettings->set("PagerepeatHorizontalPopup", 1);
       },
       ""},
      {"no links", [](MakeOutputWorld& t) { t.probe().exec("DELETE FROM LinkSettings"); },
       "There is no PDF links assigned"},
      {"missing links",
       [](MakeOutputWorld& t) {
         t.probe().exec("UPDATE LinkSettings SET Name = 'gone.pdf', FilePath = '/gone/gone.pdf' WHERE LinkNumber = 2");
       },
       "One or more Errors found"},
      {"modified links",
       [](MakeOutputWorld& t) { t.probe().exec("UPDATE LinkSettings SET DateModified = DateModified + 1"); },
       "One or more Errors found"},
      // The database says what failed, then the check that it cannot go on.
      {"link table", [](MakeOutputWorld& t) { t.probe().exec("DROP TABLE LinkSettings"); }, "Error on link setup"},
  };
  for (const Case& c : cases) {
    MakeOutputWorld t;
    c.arrange(t);
    EXPECT_FALSE(testsupport::runToEnd([&] { return output::MakeOutput(t.out.state()); })) << c.name;
    if (c.message.isEmpty()) {
      // The gap check's own words name the direction that differs.
      ASSERT_EQ(t.support.messages.shown.size(), 1) << c.name;
      EXPECT_EQ(t.support.messages.shown[0].explanation,
                "Please edit the Vertical/Horizontal gaps to match the signatures");
    } else {
      ASSERT_FALSE(t.messages().isEmpty()) << c.name;
      EXPECT_EQ(t.messages().last(), c.message) << c.name;
      EXPECT_EQ(t.messages().size(), c.message == "Error on link setup" ? 2 : 1) << c.name;
    }
    EXPECT_EQ(t.dialog.shown, 0) << c.name;
    EXPECT_TRUE(t.window.calls.isEmpty()) << c.name;
  }
  // The back table with a number lets a two-sided job pass.
  MakeOutputWorld t;
  t.twoSided(10);
  EXPECT_TRUE(testsupport::runToEnd([&] { return output::MakeOutput(t.out.state()); }));
}

// A page cell that cannot be read stops the output with what is wrong: read
// as an empty cell it would print a blank page and blame the layout.
TEST_F(MakeOutputTest, DamagedPageCellsStopTheOutput) {
  settings::Dictionary numbered;
  numbered.set("SymbolicPageNumberPopuprowtag", settings::Value(2));
  for (const testsupport::DicDataDamage& damage : testsupport::damagedForms(settings::EncodeDictionary(&numbered))) {
    SCOPED_TRACE(damage.name);
    MakeOutputWorld t;
    t.probe().exec("INSERT INTO FrontItemSettings (ID, DicData) VALUES (2, ?)", {damage.text});
    EXPECT_FALSE(testsupport::runToEnd([&] { return output::MakeOutput(t.out.state()); }));
    ASSERT_EQ(t.messages(), QStringList{"The page cells of this job are damaged."});
    EXPECT_EQ(t.support.messages.shown[0].explanation,
              "1 of its page cells cannot be read. Apply the book settings again to make new page cells, then "
              "assign their page numbers.");
    EXPECT_EQ(t.dialog.shown, 0);
  }
  // A cell stored as an empty dictionary is no damage.
  MakeOutputWorld t;
  settings::Dictionary empty;
  t.probe().exec("INSERT INTO FrontItemSettings (ID, DicData) VALUES (2, ?)", {settings::EncodeDictionary(&empty)});
  EXPECT_TRUE(testsupport::runToEnd([&] { return output::MakeOutput(t.out.state()); }));
}

TEST_F(MakeOutputTest, CancelWritesNothingAndLeavesTheStateClean) {
  dialog.cancel = true;
  EXPECT_FALSE(testsupport::runToEnd([&] { return output::MakeOutput(out.state()); }));
  EXPECT_TRUE(script.calls.isEmpty());
  EXPECT_TRUE(window.calls.isEmpty());
  EXPECT_FALSE(out->OutputCancelled);
  EXPECT_EQ(out->FirstSignature, 0);
}

// Make Output asks about a sheet larger than its paper before its settings
// window; Cancel ends it there. (Going on writes the sheets: the end-to-end
// output test.)
TEST_F(MakeOutputTest, ASheetLargerThanItsPaperIsAskedAbout) {
  settings::Dictionary& book = *support.s().SignatureSettings;
  book.set("PageCropWidthField", settings::Value(792.0));
  book.set("PageCropHeightField", settings::Value(1224.0));
  book.set("PageBleedField", settings::Value(8.5039370078832));
  book.set("MediaWidthField", settings::Value(1275.6));
  book.set("MediaHeightField", settings::Value(907.1));
  const QStringList question{"The Signature is larger than to fit on the Paper"};

  support.messages.confirmAnswer = false;
  EXPECT_FALSE(testsupport::runToEnd([&] { return output::MakeOutput(out.state()); }));
  EXPECT_EQ(messages(), question);
  EXPECT_EQ(support.messages.shown[0].explanation,
            "Please select a paper size to fit the Signature or check the minimum Folding Gap values");
  EXPECT_EQ(dialog.shown, 0);
  EXPECT_TRUE(script.calls.isEmpty());
  EXPECT_TRUE(files().isEmpty());
  EXPECT_TRUE(window.calls.isEmpty());

  // A page that fits, with its bleed, is not asked about.
  book.set("PageCropHeightField", settings::Value(880.0));
  support.messages.clear();
  EXPECT_TRUE(testsupport::runToEnd([&] { return output::MakeOutput(out.state()); }));
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_EQ(dialog.shown, 1);
}

TEST_F(MakeOutputTest, OldBatchErrorListIsRemoved) {
  QFile f(QDir(folder).filePath("Batch Errors.text"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  EXPECT_TRUE(testsupport::runToEnd([&] { return output::MakeOutput(out.state()); }));
  EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath("Batch Errors.text")));
  EXPECT_FALSE(launches.launched.contains(QDir(folder).filePath("Batch Errors.text")));
}

TEST_F(MakeOutputTest, ProofPutsTheLayoutBack) {
  settings::Dictionary& book = *support.s().SignatureSettings;
  book.set("OutputMethodPopup", settings::Value(1));
  job->JobOpen = true;
  job->JobModified = false;
  EXPECT_TRUE(testsupport::runToEnd([&] { return output::ExportForProof(out.state()); }));
  // The proof's own settings, put back, are no change of the job.
  EXPECT_FALSE(job->JobModified);
  EXPECT_TRUE(dialog.proofSeen);
  EXPECT_DOUBLE_EQ(dialog.gripperSeen, 42.519685039416);
  EXPECT_EQ(book.value("OutputMethodPopup").toInt(), 1);
  EXPECT_FALSE(book.hasKey("GripperField"));
  EXPECT_FALSE(out->ProofOutputFlag);
  EXPECT_EQ(window.calls, (QStringList{"DisplayJob(true)", "DisplayJob(false)"}));
}

}  // namespace
}  // namespace outputtest
