/*
 * Drives a book settings model through the OK and Reset actions and checks what they leave in the
 * settings store, the job database, the view and the recorders for gap, numbering and window
 * calls. The tests start from a job that already has its settings stored and its signature built,
 * open a window model with some controls edited, press a button and compare the recorded calls as
 * joined strings. The order of the calls is therefore part of what is tested. Store, state and
 * recorders are shared through the fixture, so tests that apply more than once start the job again
 * or clear the recorders in between.
 */
#include "SignatureFixture.h"
#include "model/ModelServices.h"
#include "services/PageCellSettings.h"
#include "settings/JobDatabaseSetup.h"
#include "settings/LocalDatabaseSetup.h"
#include "settings/Startup.h"

using namespace sigtest;

namespace {

struct ApplyFixture : JobFixture {
  // Shared by every apply within one test. Nothing in startJob resets it, so a loop that checks
  // closed has to clear it first.
  FakeView view;

  // The set-up lives in a separate void function because ASSERT macros return from the function
  // they are in, which a constructor does not allow.
  ApplyFixture() { startJob(); }
  // A job with the book settings stored and its signature built.
  void startJob(const Controls& settingsControls = bookControls()) {
    // A fresh dictionary, so that keys left by an earlier round, such as the numbering ID, do not
    // carry over.
    store().SignatureSettings = settings::makeDictionary();
    storeSettings(settingsControls);
    model::BookSettingsModel m = openedWindow(settingsControls);
    m.BindingAxis = m.index("BindingAxisPopupMenu");
    ASSERT_TRUE(model::RebuildSignature(m));
    // Building the signature above may leave traces in the flag and the recorders. They are
    // cleared last, so that what a test reads comes from its own apply.
    state->JobModified = false;
    gaps.calls.clear();
    numbering.calls.clear();
    mainWindow.calls.clear();
    bookSettingsTold.told.clear();
    support.messages.clear();
  }
  // The pagination layout with this ID numbered the job; eligible when the
  // layout's values are those now shown.
  void numberedBy(int id, const model::BookSettingsModel& m, bool eligible) {
    // The six layout values are copied from the model under their key plus "Auto", so they match
    // the window in either case. Call this after the edits are in the model: with the columns
    // edited to 4, the copy is 4 as well.
    settings::Dictionary& s = *store().SignatureSettings;
    s.set("AutoPaginationIDField", Value(id));
    for (const char* k : {"HorizontalRepeatField", "VerticalRepeatField", "SignaturePerFormPopup",
                          "BindingAxisPopupMenu", "ImposingStylePopup", "JobTypePopup"})
      s.set(QString::fromLatin1(k) + "Auto", m.value(QString::fromLatin1(k)));
    // This flag alone makes the difference between eligible and not eligible here.
    s.set("PageNumberEditedByUser", Value(!eligible));
  }
  // Replaces the whole dictionary of one front cell, directly in the database. The page number is
  // then the only setting left in that row.
  void markCell(int id, int page) {
    settings::Dictionary d;
    d.set(services::PageNumberKey(), Value(page));
    probe().exec("UPDATE FrontItemSettings SET DicData = ? WHERE ID = ?", {settings::EncodeDictionary(&d), id});
  }
};

}  // namespace

// A row gives the reset and new book flags, the edits, the layout ID with its eligibility, and
// whether the gap service says to preserve the numbers. The last three columns are the expected
// numbering calls, the ID stored afterwards and the message shown. An empty string means that no
// call was made or no message appeared.
TEST_F(ApplyFixture, PageNumberingDecisions) {
  struct Case {
    const char* what;
    bool forceReset, newTemplateAuto;
    Controls edits;
    int id;
    bool eligible, preserve;
    const char* numbering;
    int idAfter;
    const char* message;
  } cases[] = {
      {"reset keeping the numbers", true, false, {}, 7, true, true, "Capture Apply(7,kept,0,0)", 7, ""},
      {"reset of an auto-numbered job: its own layout, no stale grids",
       true,
       false,
       {},
       7,
       true,
       false,
       "Apply(7,layout,0,0)",
       7,
       ""},
      {"reset of a job numbered by hand", true, false, {}, 0, false, false, "", 0, ""},
      {"new book from the pagination window", false, true, {}, 5, false, false, "Apply(5,layout,1,1)", 5, ""},
      {"columns changed, numbers to keep",
       false,
       false,
       {{"HorizontalRepeatField", Value(4)}},
       0,
       false,
       true,
       "Capture",
       0,
       "Sorry, Can't preserve page numbers"},
      {"turning changed, numbers to keep",
       false,
       false,
       {{"PaperTurningPopupMenu", Value(1)}},
       0,
       false,
       true,
       "Capture Apply(0,kept,0,0)",
       0,
       ""},
      {"turning changed, still the layout's",
       false,
       false,
       {{"PaperTurningPopupMenu", Value(1)}},
       7,
       true,
       false,
       "Capture Apply(7,layout,0,0)",
       7,
       ""},
      {"columns changed away from the layout",
       false,
       false,
       {{"HorizontalRepeatField", Value(4)}},
       7,
       false,
       false,
       "Capture",
       0,
       ""},
      {"turning changed after numbers were edited",
       false,
       false,
       {{"PaperTurningPopupMenu", Value(1)}},
       7,
       false,
       false,
       "Capture Apply(0,kept,0,0)",
       0,
       ""},
      {"no layout id but eligible",
       false,
       false,
       {{"PaperTurningPopupMenu", Value(1)}},
       0,
       true,
       false,
       "Capture Apply(0,kept,0,0)",
       0,
       ""},
      {"no layout id, not eligible",
       false,
       false,
       {{"PaperTurningPopupMenu", Value(1)}},
       0,
       false,
       false,
       "Capture",
       0,
       ""},
      {"nothing changed", false, false, {}, 7, true, false, "", 7, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The previous row has applied its edits, so the job is built anew before the next window
    // opens.
    startJob();
    model::BookSettingsModel m = openedWindow(bookControls(), c.edits);
    m.ForceReset = c.forceReset;
    m.NewTemplateAuto = c.newTemplateAuto;
    m.UserEdited = true;
    m.UserPaperRurningMethod = 1;
    numberedBy(c.id, m, c.eligible);
    gaps.preserve = c.preserve;
    view.closed = false;
    // OK succeeds and closes the window in every row, even where the numbers can't be preserved:
    // that row shows its message and still applies.
    ASSERT_TRUE(model::OkPressed(m, view));
    EXPECT_TRUE(view.closed);
    EXPECT_EQ(numbering.calls.join(' ').toStdString(), c.numbering);
    // The ID survives only while the layout still numbers the job. With 4 columns and no
    // eligibility, 7 becomes 0; with only the turning changed and still eligible, it stays 7.
    EXPECT_EQ(settings::GetSignatureSetting("AutoPaginationIDField").toInt(), c.idAfter);
    EXPECT_EQ(support.messages.messages().join(' ').toStdString(), c.message);
  }
}

TEST_F(ApplyFixture, RefusalsLeaveTheJobAsItWas) {
  // Two snapshots: the reference shows whether the dictionary was replaced by another one, the
  // copy whether its values were changed in place.
  const settings::DictionaryRef before = store().SignatureSettings;
  const settings::Dictionary copy = *before;
  const QVariantList cells = probe().values("FrontItemSettings", "DicData");
  // Valid only until markCell runs below, because that changes the cell rows away from the
  // snapshot. The later refusal therefore compares just the dictionary reference.
  auto unchanged = [&](const char* what) {
    EXPECT_EQ(store().SignatureSettings, before) << what;
    EXPECT_EQ(*store().SignatureSettings, copy) << what;
    EXPECT_EQ(probe().values("FrontItemSettings", "DicData"), cells) << what;
    EXPECT_FALSE(view.closed) << what;
    EXPECT_FALSE(state->JobModified) << what;
    EXPECT_TRUE(numbering.calls.isEmpty()) << what;
  };

  // Book mode folds pages in pairs across the spine.
  model::BookSettingsModel m = openedWindow(bookControls(), {{"HorizontalRepeatField", Value(3)}});
  EXPECT_FALSE(model::OkPressed(m, view));
  EXPECT_EQ(view.focused, QStringLiteral("HorizontalRepeatField"));
  EXPECT_EQ(support.messages.messages(), QStringList{"Illegal Column/Row Numbers found!"});
  unchanged("odd columns");
  // With this binding axis the pair check moves from columns to rows, so 3 rows are refused and
  // the focus goes to the row field.
  m = openedWindow(bookControls(), {{"BindingAxisPopupMenu", Value(1)}, {"VerticalRepeatField", Value(3)}});
  EXPECT_FALSE(model::OkPressed(m, view));
  EXPECT_EQ(view.focused, QStringLiteral("VerticalRepeatField"));
  unchanged("odd rows");
  m = openedWindow(bookControls(), {{"ImposingStylePopup", Value(1)}, {"VerticalRepeatField", Value(3)}});
  gaps.confirm = false;  // manual imposition passes the pair check; the reset question is declined
  EXPECT_FALSE(model::OkPressed(m, view));
  EXPECT_EQ(gaps.calls.last(), QStringLiteral("Reset?"));
  unchanged("declined reset");
  gaps.confirm = true;

  // Manual imposition: links must cover the page numbers already used.
  markCell(2, 12);
  support.messages.clear();
  const Controls manual{
      {"ImposingStylePopup", Value(1)}, {"HorizontalRepeatField", Value(4)}, {"LinksPerFormField", Value(10)}};
  Controls opened = bookControls();
  opened.insert(opened.end(), manual.begin(), manual.end());
  m = openedWindow(opened);
  EXPECT_FALSE(model::OkPressed(m, view));
  // Exactly one message, which is why the earlier ones are cleared before this part.
  ASSERT_EQ(support.messages.shown.size(), 1);
  EXPECT_TRUE(support.messages.shown[0].explanation.contains(" up to 12 in master pages"))
      << support.messages.shown[0].explanation.toStdString();
  EXPECT_EQ(view.focused, QStringLiteral("LinksPerFormField"));
  EXPECT_EQ(store().SignatureSettings, before);
  // The limit is inclusive: with page 12 in use, 10 links are refused and 12 are enough.
  m = openedWindow(opened, {{"LinksPerFormField", Value(12)}});
  EXPECT_TRUE(model::OkPressed(m, view));
  // After a change of the number of sides the check is skipped.
  markCell(2, 12);
  // 8 links are fewer than the page 12 just written back, so only the changed number of sides can
  // let this through.
  m = openedWindow(opened, {{"SignaturePerFormPopup", Value(0)}, {"LinksPerFormField", Value(8)}});
  EXPECT_TRUE(model::OkPressed(m, view));
}

// The paper check measures the sheet once it is rebuilt; one that fails (it
// says so itself) only warns, and the settings stay applied.
TEST_F(ApplyFixture, AFailedPaperCheckKeepsTheAppliedSettings) {
  gaps.sizeOK = false;
  model::BookSettingsModel m = openedWindow(bookControls(), {{"HorizontalRepeatField", Value(4)}});
  EXPECT_TRUE(model::OkPressed(m, view));
  // The question comes before the rebuild and the size check after it, so a failed check comes too
  // late to stop the apply.
  EXPECT_EQ(gaps.calls.join(' '), QStringLiteral("Reset? CheckSignatureSize"));
  EXPECT_EQ(settings::GetSignatureSetting("HorizontalRepeatField").toInt(), 4);
  // Four columns give 8 front cells; the job starts with 4.
  EXPECT_EQ(probe().count("FrontItemSettings"), 8);
  EXPECT_TRUE(view.closed);
}

TEST_F(ApplyFixture, AppliedSettingsAndFoldingValues) {
  struct Case {
    const char* what;
    Controls edits;
    const char* gapCalls;
  } cases[] = {
      {"same layout, new default gaps",
       {{"FoldingSettingsPopupMenu", Value(2)}, {"HorizontalFoldingGapField", Value(22.0)}},
       "SetAll 22 18 CheckSignatureSize"},
      {"same layout, binding lap on but unchanged",
       {{"FoldingSettingsPopupMenu", Value(2)}, {"FoldingGripperCheckBox", Value(true)}},
       "CheckSignatureSize"},
      {"same layout, binding lap changed",
       {{"FoldingGripperCheckBox", Value(true)}, {"FoldingGripperGapField", Value(3.0)}},
       "Distribute CheckSignatureSize"},
      {"same layout, distribute", {{"FoldingSettingsPopupMenu", Value(1)}}, "Distribute CheckSignatureSize"},
      {"new layout, new default gaps are in the rebuilt tables",
       {{"HorizontalRepeatField", Value(4)}, {"FoldingSettingsPopupMenu", Value(2)}},
       "Reset? CheckSignatureSize"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    startJob();
    // Page 5 marks the stored cell: it is still there if the rows were kept and reads 0 if they
    // were rebuilt.
    markCell(1, 5);
    model::BookSettingsModel m = openedWindow(bookControls(), c.edits);
    // A real selection, so that the return to -1 can be seen.
    state->SelectedItemIndex = 3;
    ASSERT_TRUE(model::OkPressed(m, view));
    EXPECT_EQ(gaps.calls.join(' ').toStdString(), c.gapCalls);
    EXPECT_TRUE(state->JobModified);
    EXPECT_FALSE(state->SignatureListCurrent);
    EXPECT_EQ(state->SelectedItemIndex, -1);
    EXPECT_TRUE(settings::GetSignatureSetting("SignatureCreated").toBool());
    // The folding choice acts on one apply and is not kept as a number, even in the rows that edit
    // it.
    EXPECT_FALSE(settings::GetSignatureSetting("FoldingSettingsPopupMenu").isNumber());
    // Only the last row edits the columns. Asking after the apply works because the model still
    // compares with the values it was opened with.
    const bool rebuilt = m.differs("HorizontalRepeatField");
    // The window is told what the apply did; the apply calls none itself.
    EXPECT_EQ(bookSettingsTold.told.join(" | "),
              rebuilt ? QStringLiteral("applied layout changed job shown") : QStringLiteral("applied job shown"));
    EXPECT_TRUE(mainWindow.calls.isEmpty()) << mainWindow.calls.join(' ').toStdString();
    // Without a rebuild every cell keeps its own settings.
    EXPECT_EQ(probe().count("FrontItemSettings"), rebuilt ? 8 : 4);
    EXPECT_EQ(cell(false, 1)->value(services::PageNumberKey()).toInt(), rebuilt ? 0 : 5);
    for (const auto& [name, value] : c.edits) {
      // Controls that are not stored, such as the folding choice, have no saved value to compare.
      if (model::isStoredControl(name)) {
        EXPECT_TRUE(model::sameControlValue(settings::GetSignatureSetting(name), value)) << name;
      }
    }
  }
}

// The apply knows no window, also where it spreads the gaps over the paper:
// the window that shows the job is told once, when everything is applied.
TEST_F(ApplyFixture, AnApplyThatSpreadsTheGapsTellsTheWindowOnce) {
  model::ModelFoldingGapService spreading;
  model::SignatureNeighbours neighbours;
  neighbours.gaps = &spreading;
  neighbours.numbering = &numbering;
  // Declared after the service and the neighbours it refers to, so it is destroyed before them
  // when the test ends.
  const model::ScopedSignatureNeighbours realGaps(neighbours);
  const QString before = foldings("FoldingSettingsHorizontal");
  model::BookSettingsModel m = openedWindow(bookControls(), {{"FoldingSettingsPopupMenu", Value(1)}});
  ASSERT_TRUE(model::OkPressed(m, view));
  EXPECT_NE(foldings("FoldingSettingsHorizontal"), before) << "the gaps were spread";
  EXPECT_EQ(bookSettingsTold.told, QStringList{"applied job shown"});
  EXPECT_TRUE(mainWindow.calls.isEmpty()) << mainWindow.calls.join(' ').toStdString();
}

TEST_F(ApplyFixture, NewJobAndReset) {
  // A new job: the document row the new job file starts with takes the
  // settings and the signature is built, but not numbered or shown.
  probe().exec("DELETE FROM DocumentSettings");
  // Held across the writing of the default row and put back, so that the apply starts from the
  // book settings.
  const settings::DictionaryRef book = store().SignatureSettings;
  ASSERT_TRUE(settings::WriteDefaultDocumentSettings());
  store().SignatureSettings = book;
  settings::CloseAllDatabases();
  ASSERT_EQ(probe().count("DocumentSettings"), 1);
  state->CurrentJobName = "Untitled Imposition*";
  model::BookSettingsModel m = openedWindow(bookControls(), {{"HorizontalRepeatField", Value(4)}});
  m.NewTemplate = true;
  // The job open before leaves its preferences in memory: the new job must
  // start from the defaults stored in the local settings.
  ASSERT_TRUE(settings::SetUpSupportFolders());
  ASSERT_TRUE(settings::CreateLocalTables(settings::LocalTableList()) && settings::WriteFactoryDefaults());
  // Set in memory after the defaults were written, so it can only disappear if the preferences are
  // loaded again.
  store().GlobalPreferences->set(QStringLiteral("LeftByTheJobBefore"), Value(true));
  ASSERT_TRUE(model::OkPressed(m, view));
  EXPECT_TRUE(state->NewDocumentCreated);
  EXPECT_FALSE(store().GlobalPreferences->hasKey(QStringLiteral("LeftByTheJobBefore")));
  EXPECT_EQ(probe().values("DocumentSettings", "JobName"), QVariantList{QStringLiteral("Untitled Imposition*")});
  // Read from the database row and not from memory, to prove that the edited columns reached the
  // job file.
  const settings::DictionaryRef stored =
      settings::DecodeDicData(probe().values("DocumentSettings", "DicData").value(0).toString());
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->value("HorizontalRepeatField").toInt(), 4);
  EXPECT_EQ(probe().count("FrontItemSettings"), 8);
  EXPECT_EQ(foldings("FoldingSettingsVertical"), QStringLiteral("-1:0 1:12 0:18 1:12 -1:0"));
  EXPECT_TRUE(numbering.calls.isEmpty());
  // Compare "applied job shown" for an open job: a new job is reported as applied only.
  EXPECT_EQ(bookSettingsTold.told.join(" | "), QStringLiteral("applied"));
  EXPECT_TRUE(mainWindow.calls.isEmpty()) << mainWindow.calls.join(' ').toStdString();
  // The columns differ here too, but a new job has nothing to lose and the reset question is not
  // asked.
  EXPECT_EQ(gaps.calls.join(' '), QStringLiteral("CheckSignatureSize"));

  // Reset with a changed setting explains itself and does nothing.
  startJob();
  markCell(1, 5);
  m = openedWindow(bookControls(), {{"PaperTurningPopupMenu", Value(1)}});
  EXPECT_FALSE(model::ResetPressed(m, view));
  EXPECT_EQ(support.messages.messages(), QStringList{"Book Settings Changed"});
  EXPECT_EQ(cell(false, 1)->value(services::PageNumberKey()).toInt(), 5);
  // Reset of the layout as it is: asked in the reset wording, rebuilt.
  m = openedWindow(bookControls());
  EXPECT_TRUE(model::ResetPressed(m, view));
  // The flag is cleared again after the reset, so a later OK with the same model is not taken for
  // one.
  EXPECT_FALSE(m.ForceReset);
  EXPECT_EQ(gaps.lastTitle, QStringLiteral("Do you want to reset current settings?"));
  // Page 5 is gone although no control was changed: the reset alone forces the rebuild.
  EXPECT_EQ(cell(false, 1)->value(services::PageNumberKey()).toInt(), 0);
}
