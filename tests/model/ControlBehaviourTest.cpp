/*
 * Checks the rules that decide, from the choices in the book settings window, which controls are
 * enabled, shown or forced to an index, and then the actions around them. ControlBehaviourRules
 * returns a state; RunControlBehaviour writes the forced values into the model and hands the state
 * to the view; OkPressed stops when the rules fail. Later tests cover the backup behind Cancel,
 * the page size taken from a link and the paper and page size fields. They run on RunFixture,
 * which starts from a stored and built signature.
 */
#include <cmath>
#include <limits>

#include "SignatureFixture.h"
#include "model/BookSettingsBackup.h"
#include "model/ControlBehaviour.h"
#include "model/PageSizeFromLink.h"
#include "model/PaperFields.h"
#include "platform/pdf/PdfDocument.h"

using namespace sigtest;

namespace {

// The count lets a test prove that a run was skipped or stopped before anything was shown; last
// keeps a copy of the newest state.
class RecordingView : public model::BookSettingsView {
 public:
  int shown = 0;
  model::ControlBehaviourState last;
  void showControlBehaviour(const model::ControlBehaviourState& state) override {
    ++shown;
    last = state;
  }
};

// Checks a state against words: "+X" X enabled, "-X" disabled, "^X" shown,
// "_X" hidden, "X=3" index forced to 3, "X~192" width, "X@auto" or
// "X@value" what a length field shows, "!X" X left as it is.
void expectState(const model::ControlBehaviourState& s, const QString& words) {
  for (const QString& word : words.split(' ', Qt::SkipEmptyParts)) {
    SCOPED_TRACE(word.toStdString());
    const QChar sign = word.at(0);
    const QString rest = word.mid(1);
    if (sign == '+' || sign == '-') {
      // An unset flag must fail here rather than be read. A failed ASSERT leaves only this
      // function, so the remaining words are skipped and the caller goes on with its next case.
      ASSERT_TRUE(s.view(rest).enabled.has_value());
      EXPECT_EQ(*s.view(rest).enabled, sign == '+');
    } else if (sign == '^' || sign == '_') {
      ASSERT_TRUE(s.view(rest).visible.has_value());
      EXPECT_EQ(*s.view(rest).visible, sign == '^');
    } else if (sign == '!') {
      // Left alone is a third answer beside enabled and disabled: the rules gave no value, so the
      // optional is empty.
      EXPECT_FALSE(s.view(rest).enabled.has_value());
    } else if (word.contains('=')) {
      const auto it = s.forcedIndex.find(word.section('=', 0, 0));
      ASSERT_NE(it, s.forcedIndex.end());
      EXPECT_EQ(it->second, word.section('=', 1).toInt());
    } else if (word.contains('~')) {
      EXPECT_EQ(s.view(word.section('~', 0, 0)).width, word.section('~', 1).toInt());
    } else if (word.contains('@')) {
      EXPECT_EQ(s.view(word.section('@', 0, 0)).automode, word.section('@', 1) == "auto");
    } else {
      ADD_FAILURE() << "unknown word";
    }
  }
}

}  // namespace

TEST(ControlBehaviourRules, ControlStatesByChoice) {
  const Controls ctp{{"OutputMethodPopup", Value(1)}};
  struct Case {
    const char* what;
    Controls edits;
    // Handed to the rules apart from the style in the pop-up, because the two can differ while the
    // window is open. With 0 stored and 1 in the pop-up the job type is free as for manual
    // imposition, yet the vertical repeat is still forced to 0.
    int storedStyle;
    const char* expected;
    // Names that must have no entry at all, which is not the same as being forced to 0.
    const char* notForced;
  } cases[] = {
      {"digital output",
       {{"TrimOutputPDFCheck", Value(false)}},
       0,
       "-SignatureWidthField -SignatureHeightField SignatureWidthField@auto SignatureHeightField@auto -MachinePopup "
       "-GripperTypePopup -LeadingEdgeField -GripperAllowPopup +TrimOutputPDFCheck -GripperField",
       "FoldingSettingsPopupMenu"},
      {"digital output with a trimmed PDF: the gripper field holds the slug margin",
       {{"TrimOutputPDFCheck", Value(true)}},
       0,
       "+GripperField",
       ""},
      {"CTP on a stored press",
       {{"OutputMethodPopup", Value(1)}, {"MachinePopupListindex", Value(2)}},
       0,
       "-SignatureWidthField SignatureWidthField@value -SignatureHeightField -GripperField -LeadingEdgeField "
       "+GripperTypePopup +MachinePopup +GripperAllowPopup !TrimOutputPDFCheck _PlatePerfectingCenterField "
       "GripperTypePopup~290",
       ""},
      {"CTP on a custom press",
       {{"OutputMethodPopup", Value(1)}, {"MachinePopupListindex", Value(0)}},
       0,
       "+SignatureWidthField +SignatureHeightField SignatureHeightField@value +GripperField +LeadingEdgeField",
       ""},
      {"CTP on paper centre",
       {{"OutputMethodPopup", Value(1)}, {"GripperTypePopup", Value(1)}},
       0,
       "^PlatePerfectingCenterField GripperTypePopup~192 -GripperAllowPopup +GripperField",
       ""},
      {"digital with paper centre still chosen",
       {{"GripperTypePopup", Value(1)}},
       0,
       "^PlatePerfectingCenterField GripperTypePopup~192 -GripperTypePopup",
       ""},
      {"automatic imposition forces books",
       {{"JobTypePopup", Value(2)}, {"SingleCutCheck", Value(true)}},
       0,
       "JobTypePopup=0 -JobTypePopup +BindingMethodPopup -SingleCutCheck -LinksPerFormField +CreepCheckBox "
       "-CreepBevelButton",
       ""},
      {"manual cut and stack",
       {{"ImposingStylePopup", Value(1)}, {"JobTypePopup", Value(2)}, {"PagerepeatVerticalPopup", Value(3)}},
       1,
       "+JobTypePopup +SingleCutCheck -BindingMethodPopup +LinksPerFormField PagerepeatVerticalPopup=0 "
       "PagerepeatHorizontalPopup=0 -PagerepeatVerticalPopup -PagerepeatHorizontalPopup ^PagerepeatVerticalPopup "
       "_PagerepeatHorizontalPopup",
       "JobTypePopup"},
      {"manual books: binding method back on",
       {{"ImposingStylePopup", Value(1)}},
       1,
       "+BindingMethodPopup -SingleCutCheck",
       ""},
      {"manual with creep ticked: the box is off, its button on",
       {{"ImposingStylePopup", Value(1)}, {"CreepCheckBox", Value(true)}},
       1,
       "-CreepCheckBox +CreepBevelButton",
       ""},
      {"stored automatic while the pop-up shows manual",
       {{"ImposingStylePopup", Value(1)}, {"BindingAxisPopupMenu", Value(1)}, {"PagerepeatHorizontalPopup", Value(2)}},
       0,
       "-BindingDefaultGapField +JobTypePopup +PagerepeatHorizontalPopup -PagerepeatVerticalPopup "
       "PagerepeatVerticalPopup=0 ^PagerepeatHorizontalPopup _PagerepeatVerticalPopup",
       "PagerepeatHorizontalPopup JobTypePopup"},
      {"clones with auto distribution",
       {{"FoldingSettingsPopupMenu", Value(1)}, {"PagerepeatVerticalPopup", Value(2)}},
       0,
       "FoldingSettingsPopupMenu=0 +HorizontalFoldingGapField +VerticalFoldingGapField +BindingDefaultGapField",
       ""},
      {"clones with new values for all gaps",
       {{"FoldingSettingsPopupMenu", Value(2)}, {"PagerepeatVerticalPopup", Value(2)}},
       0,
       "+HorizontalFoldingGapField",
       "FoldingSettingsPopupMenu"},
      {"current gap values",
       {{"FoldingSettingsPopupMenu", Value(0)}, {"PlateOffsetFieldPopup", Value(2)}},
       0,
       "-HorizontalFoldingGapField -VerticalFoldingGapField -FoldingGripperCheckBox -BindingDefaultGapField "
       "+PlateOffsetXField +PlateOffsetYField",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The model is const, so the rules only report. With a job type of 2 under automatic
    // imposition the model still holds 2 while the state asks for 0.
    const model::BookSettingsModel m = openedWindow(bookControls(), c.edits);
    const model::ControlBehaviourResult r = model::ControlBehaviourRules(m, c.storedStyle);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    expectState(r.state, QString::fromLatin1(c.expected));
    for (const QString& name : QString::fromLatin1(c.notForced).split(' ', Qt::SkipEmptyParts))
      EXPECT_EQ(r.state.forcedIndex.count(name), 0u) << name.toStdString();
    // One row is picked out by its label, so renaming that row means changing the text here too.
    // Auto distribution, 1, beside a vertical repeat of 2 puts the folding choice back to 0 and
    // raises cloneResetAutoGaps; choice 2 with the same repeat does neither.
    const bool clones = QString::fromLatin1(c.what) == QLatin1String("clones with auto distribution");
    EXPECT_EQ(r.state.cloneResetAutoGaps, clones);
  }
}

TEST(ControlBehaviourRules, PaperTurningRowsAndPlateCentre) {
  model::BookSettingsModel m = openedWindow(bookControls());
  m.setValue("SignaturePerFormPopup", Value(0));
  EXPECT_EQ(model::ControlBehaviourRules(m, 0).state.paperTurningRows,
            (QStringList{"Work && Turn (Left-Right)", "Work && Tumble (Up-Down)"}));
  m.setValue("SignaturePerFormPopup", Value(1));
  m.setValue("PaperTurningPopupMenu", Value(1));
  EXPECT_EQ(model::ControlBehaviourRules(m, 0).state.paperTurningRows,
            (QStringList{"Work && Turn-Sheetwise (Left-Right)", "Work && Tumble-Sheetwise (Up-Down)"}));
  // With two sides still set, a turning index of -1 alone empties the list.
  m.setValue("PaperTurningPopupMenu", Value(-1));
  EXPECT_TRUE(model::ControlBehaviourRules(m, 0).state.paperTurningRows.isEmpty());

  // Leading edge 30 minus gripper 20 plus half of 1500; only for CTP.
  m.setValue("GripperTypePopup", Value(1));
  // Paper centre is chosen but the output is still digital, so the optional stays empty instead of
  // holding 0.
  EXPECT_FALSE(model::ControlBehaviourRules(m, 0).state.plateCenter.has_value());
  m.setValue("OutputMethodPopup", Value(1));
  EXPECT_EQ(model::ControlBehaviourRules(m, 0).state.plateCenter, 760.0);

  // A paper height that is no number gives no plate centre and no state.
  m.setValue("MediaHeightField", Value(std::numeric_limits<double>::quiet_NaN()));
  // CTP and paper centre are still set, so the bad height does reach the calculation. The controls
  // come back empty, so a caller cannot apply half a result.
  const model::ControlBehaviourResult failed = model::ControlBehaviourRules(m, 0);
  EXPECT_FALSE(failed.ok());
  EXPECT_TRUE(failed.state.controls.empty());
}

namespace {

// Starts each test from a job whose stored settings and signature are both made from
// bookControls(), so that a change seen later comes from the test itself.
struct RunFixture : JobFixture {
  RecordingView view;
  RunFixture() {
    storeSettings(bookControls());
    model::BookSettingsModel m = openedWindow(bookControls());
    m.BindingAxis = 0;
    // An EXPECT, because the fatal ASSERT form returns from the function and cannot be used in a
    // constructor.
    EXPECT_TRUE(model::RebuildSignature(m));
    support.messages.clear();
  }
};

}  // namespace

TEST_F(RunFixture, RunsOnlyOnceOpenedAndNotNested) {
  // Two values here must be forced: the job type, 1 under automatic imposition, and the auto
  // distribution, 1 beside a repeat of 2. If a skipped run did its work, the job type would no
  // longer be 1.
  model::BookSettingsModel m = openedWindow(bookControls(), {{"ImposingStylePopup", Value(0)},
                                                             {"JobTypePopup", Value(1)},
                                                             {"FoldingSettingsPopupMenu", Value(1)},
                                                             {"PagerepeatVerticalPopup", Value(2)}});
  m.WindowOpened = false;
  // A skipped run reports success, so a caller does not take it for failed rules.
  EXPECT_TRUE(model::RunControlBehaviour(m, view));
  EXPECT_EQ(view.shown, 0);
  EXPECT_EQ(m.index("JobTypePopup"), 1);
  m.WindowOpened = true;
  m.SetControlBehaviourRunning = true;
  EXPECT_TRUE(model::RunControlBehaviour(m, view));
  EXPECT_EQ(view.shown, 0);
  m.SetControlBehaviourRunning = false;

  // The forced values land in the model, the message is shown once.
  m.ControlbehaviourErrorFound = true;
  EXPECT_TRUE(model::RunControlBehaviour(m, view));
  EXPECT_EQ(view.shown, 1);
  EXPECT_EQ(m.index("JobTypePopup"), 0);
  EXPECT_EQ(m.index("FoldingSettingsPopupMenu"), 0);
  EXPECT_EQ(support.messages.messages(), QStringList{"Auto Folding Gap can not to be set with Page Clone option"});
  EXPECT_FALSE(m.ControlbehaviourErrorFound);
  // A flag left up would make the next run return at once without doing anything.
  EXPECT_FALSE(m.SetControlBehaviourRunning);
}

// Four columns are a layout change that would bring up the reset question, so the untouched
// settings, cells and call list show that OK stopped before it got that far.
TEST_F(RunFixture, FailedRulesStopOk) {
  model::BookSettingsModel m = openedWindow(bookControls(), {{"OutputMethodPopup", Value(1)},
                                                             {"GripperTypePopup", Value(1)},
                                                             {"HorizontalRepeatField", Value(4)},
                                                             {"MediaHeightField", Value(std::nan(""))}});
  const settings::DictionaryRef before = store().SignatureSettings;
  // A copy by value: the settings can be altered in place, and a second reference to the same
  // dictionary would then still compare equal.
  const settings::Dictionary copy = *before;
  const int cells = probe().count("FrontItemSettings");
  EXPECT_FALSE(model::OkPressed(m, view));
  EXPECT_TRUE(m.ControlbehaviourErrorFound);
  EXPECT_FALSE(m.SetControlBehaviourRunning);
  EXPECT_EQ(view.shown, 0);
  EXPECT_EQ(*store().SignatureSettings, copy);
  EXPECT_EQ(probe().count("FrontItemSettings"), cells);
  EXPECT_TRUE(gaps.calls.isEmpty());

  // A sound run afterwards clears the error and OK goes through.
  m.setValue("MediaHeightField", Value(1500.0));
  // ControlbehaviourErrorFound is still set from the failed attempt and must not block this one.
  // The height of 1500 gives 30 - 20 + 750 = 760 as the stored centre.
  EXPECT_TRUE(model::OkPressed(m, view));
  EXPECT_FALSE(m.ControlbehaviourErrorFound);
  EXPECT_EQ(settings::GetSignatureSetting("PlatePerfectingCenterField").toDouble(), 760.0);
}

TEST_F(RunFixture, OkHoldsThePaperToThePressMaximum) {
  model::BookSettingsModel m = openedWindow(
      bookControls(),
      {{"OutputMethodPopup", Value(1)}, {"MediaWidthFieldMax", Value(1800.0)}, {"MediaHeightFieldMax", Value(1600.0)}});
  // The paper opens at 2000 by 1500. Only the width is over its limit of 1800, and the reduced
  // width is what gets stored, so the limit is applied before the settings are written.
  ASSERT_TRUE(model::OkPressed(m, view));
  EXPECT_EQ(settings::GetSignatureSetting("MediaWidthField").toDouble(), 1800.0);
  EXPECT_EQ(settings::GetSignatureSetting("MediaHeightField").toDouble(), 1500.0);
}

TEST_F(RunFixture, CancelPutsBackTheBookSettingsAndPreferences) {
  store().GlobalPreferences->set("PreviewZoom", Value(3));
  const settings::Dictionary book = *store().SignatureSettings;
  const settings::Dictionary preferences = *store().GlobalPreferences;
  // Has to be made before the writes below, as it brings back the settings of this moment.
  const model::BookSettingsBackup backup;
  // What the controls write while the window is open, in place and by
  // replacing the dictionary, as an apply that was refused does.
  store().SignatureSettings->set("HorizontalRepeatField", Value(6));
  store().SignatureSettings->set("FoldingSettingsPopupMenu", Value(0));
  store().GlobalPreferences->set("PreviewZoom", Value(5));
  store().SignatureSettings = settings::makeDictionary();
  backup.restore();
  EXPECT_EQ(*store().SignatureSettings, book);
  EXPECT_EQ(*store().GlobalPreferences, preferences);
  // Writes into what restore just put back. If that were the backup's own dictionary, the second
  // restore would bring back 8 instead of the opening value.
  store().SignatureSettings->set("HorizontalRepeatField", Value(8));
  backup.restore();
  EXPECT_EQ(*store().SignatureSettings, book);
}

TEST_F(RunFixture, PageSizeFromTheFirstLinkFoundByName) {
  EXPECT_FALSE(model::PageSizeFromFirstLink());
  // The job was moved: the stored path leads nowhere, the file lies beside it.
  const QString pdfFile = support.root.filePath(QStringLiteral("Pages.pdf"));
  {
    pdf::PdfDocument doc;
    ASSERT_TRUE(doc.CreateNewPDF(pdfFile));
    for (int i = 0; i < 2; ++i) {
      ASSERT_TRUE(doc.Append());
      doc.SetPageWidth(i == 0 ? 500 : 420);
      doc.SetPageHeight(700);
      doc.EndPage();
    }
    ASSERT_TRUE(doc.CloseFile());
  }
  state->DocumentFile = jobFile;
  const QString insert = QStringLiteral(
      "INSERT INTO LinkSettings (LinkNumber, Linked, Name, FilePath, Blankpage, PageNumber) VALUES (?, ?, ?, ?, ?, ?)");
  // Row 1 is not linked and row 2 is marked blank, so neither may supply a size, although row 2
  // names a file that exists beside the job.
  probe().exec(insert, {1, false, "Other.pdf", "/nowhere/Other.pdf", 0, 1});
  probe().exec(insert, {2, true, "Pages.pdf", "/nowhere/Pages.pdf", 1, 1});
  EXPECT_FALSE(model::PageSizeFromFirstLink()) << "unlinked and blank rows give no size";
  // Link 3 has a dead path and asks for page 2, 420 wide; link 4 has the right path and page 1,
  // 500 wide. A result of 420 shows that the earlier link won and its file was found by name.
  probe().exec(insert, {3, true, "Pages.pdf", "/nowhere/Pages.pdf", 0, 2});
  probe().exec(insert, {4, true, "Pages.pdf", pdfFile, 0, 1});
  EXPECT_EQ(model::PageSizeFromFirstLink(), QSizeF(420, 700));
  EXPECT_TRUE(support.messages.messages().isEmpty());
}

TEST_F(RunFixture, ChosenPaperAndRotation) {
  model::BookSettingsModel m = openedWindow(bookControls());
  // A paper chosen for printing goes in long side first; a page as it stands.
  model::TakeChosenPaper(m, model::SizeFields::PrintingPaper, 1190.0, 1684.0);
  EXPECT_EQ(m.baseValue("MediaWidthField"), 1684.0);
  EXPECT_EQ(m.baseValue("MediaHeightField"), 1190.0);
  // The choice is stored at once, without OK.
  EXPECT_EQ(settings::GetSignatureSetting("MediaWidthField").toDouble(), 1684.0);
  model::TakeChosenPaper(m, model::SizeFields::Page, 612.0, 396.0);
  EXPECT_EQ(m.baseValue("PageCropWidthField"), 612.0);
  EXPECT_EQ(m.baseValue("PageCropHeightField"), 396.0);

  model::RotateSize(m, model::SizeFields::Page);
  EXPECT_EQ(m.baseValue("PageCropWidthField"), 396.0);
  EXPECT_EQ(m.baseValue("PageCropHeightField"), 612.0);
  EXPECT_EQ(settings::GetSignatureSetting("PageCropHeightField").toDouble(), 612.0);
  EXPECT_EQ(m.baseValue("MediaWidthField"), 1684.0) << "the paper is not turned with the page";
  // The paper ends up 1190 by 1684, short side first: the long side leads when a paper is chosen,
  // and a rotation may undo that.
  model::RotateSize(m, model::SizeFields::PrintingPaper);
  EXPECT_EQ(m.baseValue("MediaWidthField"), 1190.0);
  EXPECT_EQ(m.baseValue("MediaHeightField"), 1684.0);
}

TEST_F(RunFixture, NoResetMessageTakesTheLayoutForUnchanged) {
  model::BookSettingsModel m = openedWindow(bookControls(), {{"HorizontalRepeatField", Value(4)}});
  const int cells = probe().count("FrontItemSettings");
  // Not only the question is dropped. Going from two to four columns would count as a changed
  // layout, but with this flag the cell count stays and nothing is numbered again.
  m.DoNotShowResetMessage = true;
  ASSERT_TRUE(model::OkPressed(m, view));
  EXPECT_FALSE(gaps.calls.contains("Reset?"));
  EXPECT_EQ(probe().count("FrontItemSettings"), cells);
  EXPECT_TRUE(numbering.calls.isEmpty());
}
