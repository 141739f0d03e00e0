/*
 * Opens a model of the book settings window on a common set of control values, lays a few edits
 * over it and checks what the rule functions make of them: the repair of illegal values, the tests
 * for a changed layout, the clamping to a press and the loading of a press record. Layout changes
 * are judged against the values at opening, so it matters whether a value is an opening one or an
 * edit. Rules that read stored settings need the temporary support folders and their dictionaries
 * set up first.
 */
#include "SignatureFixture.h"
#include "settings/UserDatabaseSchema.h"

using namespace sigtest;

namespace {

// "name=value" of the named controls, values as text.
QString shown(const model::BookSettingsModel& m, const QStringList& names) {
  QStringList out;
  // A control without a value gives its name and a bare equals sign, so an expected text can also
  // state that nothing was set, as PlateCentreAndPresses does with MediaWidthFieldMax.
  for (const QString& n : names) out << n + "=" + m.value(n).toText();
  return out.join(' ');
}

}  // namespace

// The opening values are two columns, two rows and two sides, and a case edits only what it needs.
// With one side that makes 2 x 2 = 4 pages, so 10 links are cut to 4; with two sides the links
// must be even and at least 2, so 7 becomes 8 and 1 becomes 2. The repeat cleared in book mode
// follows the binding axis: the horizontal one for axis 0, the vertical one for axis 1.
TEST(IllegalSettings, RepairTable) {
  testsupport::TempSupportFolders support(false);
  support.s().CreateSettingsDictionaries();
  struct Case {
    const char* what;
    int storedStyle;
    Controls edits;
    QStringList names;
    const char* expected;
  } cases[] = {
      {"book mode clears the repeat across a vertical spine",
       0,
       {{"PagerepeatHorizontalPopup", Value(3)}, {"PagerepeatVerticalPopup", Value(2)}},
       {"PagerepeatHorizontalPopup", "PagerepeatVerticalPopup"},
       "PagerepeatHorizontalPopup=0 PagerepeatVerticalPopup=2"},
      {"... and down a horizontal one",
       0,
       {{"BindingAxisPopupMenu", Value(1)},
        {"PagerepeatHorizontalPopup", Value(3)},
        {"PagerepeatVerticalPopup", Value(2)}},
       {"PagerepeatHorizontalPopup", "PagerepeatVerticalPopup"},
       "PagerepeatHorizontalPopup=3 PagerepeatVerticalPopup=0"},
      {"manual imposition keeps both repeats",
       1,
       {{"PagerepeatHorizontalPopup", Value(3)}, {"PagerepeatVerticalPopup", Value(2)}},
       {"PagerepeatHorizontalPopup", "PagerepeatVerticalPopup"},
       "PagerepeatHorizontalPopup=3 PagerepeatVerticalPopup=2"},
      {"no more links than pages",
       0,
       {{"SignaturePerFormPopup", Value(0)}, {"LinksPerFormField", Value(10)}},
       {"LinksPerFormField"},
       "LinksPerFormField=4"},
      {"two sides: an odd count is raised",
       0,
       {{"HorizontalRepeatField", Value(4)}, {"LinksPerFormField", Value(7)}},
       {"LinksPerFormField"},
       "LinksPerFormField=8"},
      {"two sides need two links", 0, {{"LinksPerFormField", Value(1)}}, {"LinksPerFormField"}, "LinksPerFormField=2"},
      {"negative links, one side",
       0,
       {{"SignaturePerFormPopup", Value(0)}, {"LinksPerFormField", Value(-3)}},
       {"LinksPerFormField"},
       "LinksPerFormField=1"},
      {"negative links, two sides",
       0,
       {{"LinksPerFormField", Value(-3)}},
       {"LinksPerFormField"},
       "LinksPerFormField=2"},
      {"no columns: links fall to 0 before the columns are raised",
       0,
       {{"SignaturePerFormPopup", Value(0)}, {"HorizontalRepeatField", Value(0)}, {"VerticalRepeatField", Value(-2)}},
       {"LinksPerFormField", "HorizontalRepeatField", "VerticalRepeatField"},
       "LinksPerFormField=1 HorizontalRepeatField=1 VerticalRepeatField=1"},
      {"paper and plate floors",
       0,
       {{"MediaWidthField", Value(40.0)},
        {"MediaHeightField", Value(90.0)},
        {"SignatureWidthField", Value(90.0)},
        {"SignatureHeightField", Value(20.0)}},
       {"MediaWidthField", "MediaHeightField", "SignatureWidthField", "SignatureHeightField"},
       "MediaWidthField=50 MediaHeightField=100 SignatureWidthField=100 SignatureHeightField=20"},
      {"CTP gripper below 5",
       0,
       {{"OutputMethodPopup", Value(1)}, {"GripperField", Value(3.0)}},
       {"GripperField"},
       "GripperField=0.01"},
      {"CTP gripper of 5",
       0,
       {{"OutputMethodPopup", Value(1)}, {"GripperField", Value(5.0)}},
       {"GripperField"},
       "GripperField=5"},
      {"digital output keeps a small gripper", 0, {{"GripperField", Value(3.0)}}, {"GripperField"}, "GripperField=3"},
      {"leading edge of exactly 0",
       0,
       {{"LeadingEdgeField", Value(0.0)}},
       {"LeadingEdgeField"},
       "LeadingEdgeField=0.01"},
      {"a tiny leading edge stays",
       0,
       {{"LeadingEdgeField", Value(0.001)}},
       {"LeadingEdgeField"},
       "LeadingEdgeField=0.001"},
      {"trim size and scale floors",
       0,
       {{"PageCropWidthField", Value(5.0)},
        {"PageCropHeightField", Value(5.0)},
        {"PageScaleHorizontalField", Value(1.0)},
        {"PageScaleVerticalField", Value(1.0)}},
       {"PageCropWidthField", "PageCropHeightField", "PageScaleHorizontalField", "PageScaleVerticalField"},
       "PageCropWidthField=10 PageCropHeightField=10 PageScaleHorizontalField=2 PageScaleVerticalField=2"},
  };
  for (const Case& c : cases) {
    // The style goes into the stored settings as well as the model, so a case holds whichever of
    // the two the repair reads. The model is set after the edits are laid on, so storedStyle wins
    // over a style given among them.
    support.s().SignatureSettings->set("ImposingStylePopup", Value(c.storedStyle));
    model::BookSettingsModel m = openedWindow(bookControls(), c.edits);
    m.setValue("ImposingStylePopup", Value(c.storedStyle));
    model::FindIllegalSettings(m);
    EXPECT_EQ(shown(m, c.names).toStdString(), c.expected) << c.what;
  }
}

// The two questions are answered independently. Changing only the imposing style is a basic change
// but not a changed layout, while paper turning, a gap or a page repeat is the reverse; columns
// and sides are both. The window opens with two columns, so an edit to 2 changes nothing.
TEST(LayoutChecks, WhatCountsAsAChangedLayout) {
  struct Case {
    const char* what;
    Controls edits;
    bool changed, basic;
  } cases[] = {
      {"nothing", {}, false, false},
      {"changed and changed back", {{"HorizontalRepeatField", Value(2)}}, false, false},
      {"columns", {{"HorizontalRepeatField", Value(4)}}, true, true},
      {"sides", {{"SignaturePerFormPopup", Value(0)}}, true, true},
      {"imposing style only", {{"ImposingStylePopup", Value(1)}}, false, true},
      {"paper turning", {{"PaperTurningPopupMenu", Value(1)}}, true, false},
      {"binding gap", {{"BindingDefaultGapField", Value(12.5)}}, true, false},
      {"page repeat", {{"PagerepeatVerticalPopup", Value(1)}}, true, false},
      {"paper size is no layout", {{"MediaWidthField", Value(1000.0)}}, false, false},
      {"links per form is no layout", {{"LinksPerFormField", Value(4)}}, false, false},
      {"job type", {{"JobTypePopup", Value(2)}}, true, false},
      {"single cut in a book", {{"SingleCutCheck", Value(true)}}, false, false},
  };
  for (const Case& c : cases) {
    const model::BookSettingsModel m = openedWindow(bookControls(), c.edits);
    EXPECT_EQ(model::CheckSignatureChanged(m), c.changed) << c.what;
    EXPECT_EQ(model::IsBasicLayoutChanged(m), c.basic) << c.what;
  }

  // Single cut counts where pages are cut and stacked.
  Controls stack = bookControls();
  // Part of the opening values, not an edit: a job type edited to 2 would count as a change by
  // itself, and the result would say nothing about the single cut.
  stack.push_back({"JobTypePopup", Value(2)});
  model::BookSettingsModel m = openedWindow(stack, {{"SingleCutCheck", Value(true)}});
  EXPECT_TRUE(model::CheckSignatureChanged(m));
  // A new job never counts as changed, a forced reset always does.
  m.NewTemplate = true;
  EXPECT_FALSE(model::CheckSignatureChanged(m));
  // NewTemplate is still set here, so the two flags are in conflict and the forced reset wins.
  m.ForceReset = true;
  EXPECT_TRUE(model::CheckSignatureChanged(m));
}

TEST(LayoutChecks, EligibleForAutomaticPagination) {
  testsupport::TempSupportFolders support(false);
  support.s().CreateSettingsDictionaries();
  settings::Dictionary& signature = *support.s().SignatureSettings;
  const model::BookSettingsModel m = openedWindow(bookControls(), {{"HorizontalRepeatField", Value(4)}});
  // Never numbered automatically: no Auto keys, so not eligible.
  EXPECT_FALSE(model::IsEligibilForAutoPagenumbering(m));
  for (const char* k : {"SignaturePerFormPopup", "BindingAxisPopupMenu", "ImposingStylePopup", "JobTypePopup"})
    signature.set(QString::fromLatin1(k) + "Auto", m.value(QString::fromLatin1(k)));
  // The edit has raised the columns from 2 to 4, so an Auto value of 4 matches only the edited
  // number, while the rows were left at their opening 2.
  signature.set("HorizontalRepeatFieldAuto", Value(4));
  signature.set("VerticalRepeatFieldAuto", Value(2));
  // Compared with the values now shown, not with those at opening.
  EXPECT_TRUE(model::IsEligibilForAutoPagenumbering(m));
  // The Auto keys still match, so this flag alone takes the eligibility away.
  signature.set("PageNumberEditedByUser", Value(true));
  EXPECT_FALSE(model::IsEligibilForAutoPagenumbering(m));

  // A change of columns from 2 to 4 does not ask for the list to be updated, though it is a
  // changed layout. Manual imposition with six links does.
  EXPECT_FALSE(model::CheckSignaturelistNeedUpdate(m));
  EXPECT_TRUE(model::CheckSignaturelistNeedUpdate(
      openedWindow(bookControls(), {{"ImposingStylePopup", Value(1)}, {"LinksPerFormField", Value(6)}})));
}

TEST(LayoutChecks, ResetQuestionWordingAndValueChecks) {
  // Declared before n and scope, so it is destroyed after them and the pointer held in n stays
  // valid as long as the scope lives.
  FakeGaps gaps;
  model::SignatureNeighbours n;
  n.gaps = &gaps;
  model::ScopedSignatureNeighbours scope(n);
  model::BookSettingsModel m = openedWindow(bookControls());
  m.ForceReset = true;
  EXPECT_TRUE(model::ShowNewSettingsMessage(m));
  EXPECT_EQ(gaps.lastTitle, QStringLiteral("Do you want to reset current settings?"));
  m.ForceReset = false;
  gaps.confirm = false;
  EXPECT_FALSE(model::ShowNewSettingsMessage(m));
  EXPECT_EQ(gaps.lastTitle, QStringLiteral("Basic Book Settings are changed."));

  // CTP output clamps each side of the paper to the press by itself.
  m = openedWindow(bookControls(), {{"OutputMethodPopup", Value(1)},
                                    {"MediaWidthField", Value(720.0)},
                                    {"MediaHeightField", Value(900.0)},
                                    {"MediaWidthFieldMax", Value(700.0)},
                                    {"MediaHeightFieldMax", Value(1000.0)},
                                    {"GripperTypePopup", Value(1)},
                                    {"PlatePerfectingCenterField", Value(1.0)}});
  model::CheckValuesareOK(m);
  // 720 is over the press width of 700 and is cut; 900 is under 1000 and stays.
  EXPECT_EQ(m.baseValue("MediaWidthField"), 700);
  EXPECT_EQ(m.baseValue("MediaHeightField"), 900);
  // Leading edge less gripper plus half the paper height, 460 here; it replaces the 1.0 that was
  // entered.
  EXPECT_EQ(m.baseValue("PlatePerfectingCenterField"), 30 - 20 + 450);
  EXPECT_FALSE(m.ValueChecking);

  // Digital output, or a press without a size, clamps nothing; nothing runs
  // before the window has opened.
  for (const Controls& edits : {Controls{{"MediaWidthField", Value(720.0)},
                                         {"MediaWidthFieldMax", Value(700.0)},
                                         {"MediaHeightFieldMax", Value(1000.0)}},
                                Controls{{"OutputMethodPopup", Value(1)},
                                         {"MediaWidthField", Value(720.0)},
                                         {"MediaWidthFieldMax", Value(700.0)},
                                         {"MediaHeightFieldMax", Value(0.0)}}}) {
    // Both sets enter 720 against a width limit of 700, so a clamp that ran would show as 700. In
    // the second set only the height limit is 0, and that is enough to leave the width alone as
    // well.
    m = openedWindow(bookControls(), edits);
    model::CheckValuesareOK(m);
    EXPECT_EQ(m.baseValue("MediaWidthField"), 720);
  }
  m = openedWindow(
      bookControls(),
      {{"OutputMethodPopup", Value(1)}, {"MediaWidthFieldMax", Value(700.0)}, {"MediaHeightFieldMax", Value(1000.0)}});
  // The model comes back already opened, so it is closed by hand. Its width of 2000 is far above
  // the limit of 700 and would be cut if the check ran.
  m.WindowOpened = false;
  model::CheckValuesareOK(m);
  EXPECT_EQ(m.baseValue("MediaWidthField"), 2000);
}

TEST(PressData, PlateCentreAndPresses) {
  model::BookSettingsModel m = openedWindow(bookControls(), {{"MediaHeightField", Value(1000.0)}});
  // 30 for the leading edge less 20 for the gripper, plus half of 1000. Without a paper height the
  // offset of 10 is all that remains.
  EXPECT_EQ(model::CalculatePlateCenter(m), 510);
  m.setValue("MediaHeightField", Value(0.0));
  EXPECT_EQ(model::CalculatePlateCenter(m), 10);

  testsupport::TempSupportFolders support;
  {
    // The block ends the probe's life before the database object is created below. The table is
    // made from the application's own statement, so the column names in the insert have to follow
    // that schema.
    testsupport::SqliteProbe db(support.folders().UserDatabaseFile);
    ASSERT_TRUE(db.exec(settings::UserTableStatement("MachineSettings")));
    // The name is bound to the placeholder, so its apostrophe needs no escaping.
    ASSERT_TRUE(
        db.exec("INSERT INTO MachineSettings (Name, PlateWidth, PlateHeight, LeadingEdge, Gripper, "
                "MachinePaperWidth, MachinePaperHeight) VALUES (?, 1000, 800, 40, 25, 980, 700)",
                {QStringLiteral("O'Neill 74")}));
  }
  settings::CreateDatabaseObject("UserDatabase");

  m = openedWindow(bookControls());
  m.WindowOpened = false;
  // Only the beginning of the stored name, so no press is found, and the plate width keeps its
  // opening value of 2000.
  EXPECT_FALSE(model::LoadMachine(m, "O'Neill"));
  EXPECT_EQ(m.baseValue("SignatureWidthField"), 2000);
  // Found by its exact name, apostrophe and all; the press's paper only once
  // the window has opened.
  ASSERT_TRUE(model::LoadMachine(m, "O'Neill 74"));
  EXPECT_EQ(shown(m, {"SignatureWidthField", "SignatureHeightField", "LeadingEdgeField", "GripperField",
                      "LeadingEdgeFieldOriginal", "GripperFieldOriginal", "MediaWidthFieldMax"}),
            "SignatureWidthField=1000 SignatureHeightField=800 LeadingEdgeField=40 GripperField=25 "
            "LeadingEdgeFieldOriginal=40 GripperFieldOriginal=25 MediaWidthFieldMax=");
  m.WindowOpened = true;
  ASSERT_TRUE(model::LoadMachine(m, "O'Neill 74"));
  EXPECT_EQ(shown(m, {"MediaWidthFieldMax", "MediaHeightFieldMax"}), "MediaWidthFieldMax=980 MediaHeightFieldMax=700");

  // Page sizes are taken as given; the floor comes with the repair.
  model::SetPageSizes(m, 5, 600);
  // A width of 5 is accepted here, although RepairTable shows FindIllegalSettings raising the same
  // 5 to 10.
  EXPECT_EQ(shown(m, {"PageCropWidthField", "PageCropHeightField"}), "PageCropWidthField=5 PageCropHeightField=600");
}
