/*
 * Rebuilds the signature of a job from its book settings and checks the cell and folding tables it
 * leaves behind. Each rebuild test first calls prepare, which brings the dictionary and the model
 * to the same state, and then compares the tables as text. Besides the normal layouts the tests
 * cover a rebuild that fails halfway, an empty grid and grids that are too large. The last test
 * needs no job file, as it checks just the correction for the binding gap.
 */
#include "SignatureFixture.h"

using namespace sigtest;

namespace {

// Adds the preparation of the model and text forms of the front cells and folding lines to the
// common job.
struct RebuildFixture : JobFixture {
  // The book settings stored and shown alike, with the model's properties
  // set as the apply sets them.
  model::BookSettingsModel prepare(const Controls& edits) {
    model::BookSettingsModel m = openedWindow(bookControls(), edits);
    // Stores the edited values, not the opened ones, so the dictionary and the controls agree
    // before the rebuild.
    storeSettings(m);
    m.BindingAxis = m.index("BindingAxisPopupMenu");
    // The popup index is one less than the number of repeats: index 1 gives 2. The lower bound
    // keeps the count at 1 if the index is negative.
    m.MultiRepeatCountH = std::max(m.index("PagerepeatHorizontalPopup") + 1, 1);
    m.MultiRepeatCountV = std::max(m.index("PagerepeatVerticalPopup") + 1, 1);
    return m;
  }
  // Each front cell as "row.column/rotation", in storage order.
  QString frontCells() {
    QStringList out;
    const QVariantList idList = probe().values("FrontItemSettings", "ID");
    for (const QVariant& id : idList) {
      // Dereferenced below without a test for null, which holds because the ID was just read from
      // the same table.
      settings::DictionaryRef c = cell(false, id.toInt());
      out << QStringLiteral("%1.%2/%3")
                 .arg(c->value("Row").toInt())
                 .arg(c->value("Column").toInt())
                 .arg(c->value("PageRotationAnglePopup").toInt());
    }
    return out.join(' ');
  }
  // Joins the horizontal lines, which lie between rows, and the vertical lines, which lie between
  // columns, in that order.
  QString allFoldings() { return foldings("FoldingSettingsHorizontal") + " | " + foldings("FoldingSettingsVertical"); }
};

}  // namespace

TEST_F(RebuildFixture, RealLayouts) {
  // A table has one folding line more than the grid has rows or columns, and the outer two are
  // "-1:0". In the 4x2 case the 4 rows give 5 horizontal lines, with the spine gap 12 and the fold
  // gap 20 taking turns. Its 2 columns repeated twice give 4 columns and 5 vertical lines, and 4 x
  // 4 = 16 cells. A repeated cell keeps the row and column of its page, hence "1.1/3 1.1/3".
  struct Case {
    const char* what;
    Controls edits;
    const char* ids;
    const char* cells;
    const char* foldings;
  } cases[] = {
      {"2x2 book", {}, "1,2,3,4", "1.1/0 1.2/0 2.1/1 2.2/1", "-1:0 0:20 -1:0 | -1:0 1:12 -1:0"},
      {"4x2 perfect bound, horizontal spine, pages repeated across",
       {{"VerticalRepeatField", Value(4)}, {"BindingAxisPopupMenu", Value(1)}, {"PagerepeatHorizontalPopup", Value(1)}},
       "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16",
       "1.1/3 1.1/3 1.2/2 1.2/2 2.1/3 2.1/3 2.2/2 2.2/2 3.1/3 3.1/3 3.2/2 3.2/2 4.1/3 4.1/3 4.2/2 4.2/2",
       "-1:0 1:12 0:20 1:12 -1:0 | -1:0 0:18 0:18 0:18 -1:0"},
      {"1x1 single cut",
       {{"HorizontalRepeatField", Value(1)},
        {"VerticalRepeatField", Value(1)},
        {"ImposingStylePopup", Value(1)},
        {"JobTypePopup", Value(2)},
        {"SingleCutCheck", Value(true)}},
       "1",
       "0.0/0",
       "-1:0 -1:0 | -1:0 -1:0"},
      {"stacked brochure: rows repeated down",
       {{"ImposingStylePopup", Value(1)}, {"JobTypePopup", Value(1)}, {"PagerepeatVerticalPopup", Value(1)}},
       "1,2,3,4,5,6,7,8",
       "0.0/0 0.0/0 0.0/0 0.0/0 0.0/1 0.0/1 0.0/1 0.0/1",
       "-1:0 0:20 0:20 0:20 -1:0 | -1:0 0:0 -1:0"},
      {"cut and stack without single cut",
       {{"ImposingStylePopup", Value(1)}, {"JobTypePopup", Value(2)}},
       "1,2,3,4",
       "0.0/0 0.0/0 0.0/0 0.0/0",
       "-1:0 0:20 -1:0 | -1:0 0:18 -1:0"},
      {"brochure job type counts only in manual imposition",
       {{"JobTypePopup", Value(1)}},
       "1,2,3,4",
       "1.1/0 1.2/0 2.1/1 2.2/1",
       "-1:0 0:20 -1:0 | -1:0 1:12 -1:0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Rows of an earlier layout must all go.
    probe().exec("INSERT INTO FrontItemSettings (ID, DicData) VALUES (40, 'old')");
    // ID 40 lies above what these layouts produce, the largest having 16 cells and 5 lines a
    // table, so a leftover row cannot pass for a new one.
    probe().exec("INSERT INTO FoldingSettingsVertical (ID, FoldingType, FoldingValue) VALUES (40, 0, 99)");
    model::BookSettingsModel m = prepare(c.edits);
    ASSERT_TRUE(model::RebuildSignature(m));
    EXPECT_EQ(ids("FrontItemSettings").toStdString(), c.ids);
    EXPECT_EQ(ids("BackItemSettings").toStdString(), c.ids);
    EXPECT_EQ(frontCells().toStdString(), c.cells);
    EXPECT_EQ(allFoldings().toStdString(), c.foldings);
    // The back has folding tables of its own, and they must match the front line for line.
    EXPECT_EQ(foldings("BackFoldingSettingsHorizontal"), foldings("FoldingSettingsHorizontal"));
    EXPECT_EQ(foldings("BackFoldingSettingsVertical"), foldings("FoldingSettingsVertical"));
    EXPECT_TRUE(state->JobModified);
  }
}

// The same cell ID is compared on both sides: with a single row, cell 1 has rotation index 0 on
// the front and 1 on the back.
TEST_F(RebuildFixture, BackCellsFollowTheTurningOfTheSheet) {
  // Tumbled with an odd number of rows, the back turns upside down.
  model::BookSettingsModel m = prepare({{"VerticalRepeatField", Value(1)}, {"PaperTurningPopupMenu", Value(1)}});
  ASSERT_TRUE(model::RebuildSignature(m));
  EXPECT_EQ(cell(false, 1)->value("PageRotationAnglePopup").toInt(), 0);
  EXPECT_EQ(cell(true, 1)->value("PageRotationAnglePopup").toInt(), 1);
}

TEST_F(RebuildFixture, AFailedRebuildLeavesTheOldSignature) {
  // The text is no encoded dictionary, so the test compares the raw column and does not decode it
  // through cell().
  probe().exec("INSERT INTO FrontItemSettings (ID, DicData) VALUES (1, 'kept')");
  probe().exec("INSERT INTO FoldingSettingsHorizontal (ID, FoldingType, FoldingValue) VALUES (1, -1, 0)");
  // The last table written is missing: everything before it must roll back.
  probe().exec("DROP TABLE BackFoldingSettingsVertical");
  model::BookSettingsModel m = prepare({});
  EXPECT_FALSE(model::RebuildSignature(m));
  EXPECT_EQ(probe().values("FrontItemSettings", "DicData"), QVariantList{QStringLiteral("kept")});
  // The back table was empty before the attempt, so a single row here would mean that part of the
  // new signature had stayed.
  EXPECT_EQ(probe().count("BackItemSettings"), 0);
  EXPECT_EQ(foldings("FoldingSettingsHorizontal"), QStringLiteral("-1:0"));
  EXPECT_FALSE(support.messages.shown.isEmpty());
  // The database is usable afterwards.
  EXPECT_TRUE(settings::ExecuteJobDatabase("INSERT INTO BackItemSettings (ID, DicData) VALUES (1, 'x')"));
  settings::CloseAllDatabases();
}

// Zero rows count as a valid, empty layout: both functions succeed. The rule of one line more than
// rows still holds and leaves a single horizontal line.
TEST_F(RebuildFixture, NoGridGivesEmptyCellTables) {
  model::BookSettingsModel m = prepare({{"VerticalRepeatField", Value(0)}});
  EXPECT_TRUE(model::CreateMasterItems(m, 99));
  EXPECT_EQ(probe().count("FrontItemSettings"), 0);
  EXPECT_EQ(probe().count("BackItemSettings"), 0);
  EXPECT_TRUE(model::CreateFoldings(m));
  EXPECT_EQ(foldings("FoldingSettingsHorizontal"), QStringLiteral("-1:0"));
}

TEST_F(RebuildFixture, AGridBeyondTheLimitIsRefusedAndWritesNothing) {
  probe().exec("INSERT INTO FrontItemSettings (ID, DicData) VALUES (1, 'kept')");
  probe().exec("INSERT INTO FoldingSettingsHorizontal (ID, FoldingType, FoldingValue) VALUES (1, -1, 0)");
  // The second case asks for 200 x 200 = 40,000 cells a side. In the third, popup index 1 doubles
  // 6000 rows to 12,000, so the check has to include the repeats and not just the field.
  struct Case {
    const char* what;
    Controls edits;
  } cases[] = {
      {"a huge row count", {{"VerticalRepeatField", Value(2000000000)}}},
      {"counts within the limit each, too many cells together",
       {{"HorizontalRepeatField", Value(200)}, {"VerticalRepeatField", Value(200)}}},
      {"repeats push the rows past the limit",
       {{"VerticalRepeatField", Value(6000)}, {"HorizontalRepeatField", Value(1)},
        {"PagerepeatVerticalPopup", Value(1)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each case, so that the message expected below must come from this refusal and
    // not from the one before.
    support.messages.shown.clear();
    model::BookSettingsModel m = prepare(c.edits);
    EXPECT_FALSE(model::RebuildSignature(m));
    // The rows inserted at the start serve all the cases, as a refusal must come before the old
    // rows are deleted.
    EXPECT_EQ(probe().values("FrontItemSettings", "DicData"), QVariantList{QStringLiteral("kept")});
    EXPECT_EQ(foldings("FoldingSettingsHorizontal"), QStringLiteral("-1:0"));
    EXPECT_FALSE(support.messages.shown.isEmpty());
  }
  // The folding tables alone check their line counts too.
  model::BookSettingsModel m = prepare({{"VerticalRepeatField", Value(2000000000)}});
  // Calls CreateFoldings directly, so the cell count checked in the full rebuild cannot be what
  // stops it.
  EXPECT_FALSE(model::CreateFoldings(m));
  EXPECT_EQ(foldings("FoldingSettingsHorizontal"), QStringLiteral("-1:0"));
}

// If the gap is smaller than twice the bleed, the correction is minus half the shortfall: bleed 9
// and gap 12 give -(18 - 12) / 2 = -3. Rounding affects the comparison alone. For 16.9 against
// 17.04 the result is -0.07, taken from the unrounded values, and rounding both to whole numbers
// would wrongly make them equal.
TEST(BindingBleed, GapAgainstTwiceTheBleed) {
  testsupport::TempSupportFolders support(false);
  support.s().CreateSettingsDictionaries();
  struct Case {
    double bleed, gap;
    double negHalf;
    bool removeOverLap;
  } cases[] = {
      {9, 12, -3, false},
      {9, 18, 0, false},
      {9, 0, -5, true},  // no gap: the bleed is removed, the correction kept as it was
      {0, 0, 0, false},
      {8.52, 17, 0, false},  // 17 is not below 17.04 once both are rounded
      {8.52, 16.9, -(17.04 - 16.9) / 2, false},
  };
  for (const Case& c : cases) {
    // Bleed and gap go into the stored settings because PrepareMasterItems is given a model
    // without any controls.
    support.s().SignatureSettings->set("PageBleedField", Value(c.bleed));
    support.s().SignatureSettings->set("BindingDefaultGapField", Value(c.gap));
    model::BookSettingsModel m;
    // Starts from a value that no calculation in the table yields. This separates a correction
    // left alone (-5, as with gap 0) from one set back to 0.
    m.BindingGapNegHalfValue = -5;
    model::PrepareMasterItems(m);
    EXPECT_DOUBLE_EQ(m.BindingGapNegHalfValue, c.negHalf) << c.bleed << " " << c.gap;
    EXPECT_EQ(m.RemoveOverLap, c.removeOverLap) << c.bleed << " " << c.gap;
  }
}
