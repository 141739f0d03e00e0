// The page shift of a cell's link moved by the nudge keys and by typed
// amounts; where the moved page lands on the sheet is measured in the
// engine's placement tests.

#include "engine/EngineFixture.h"
#include "services/LinkNudge.h"
#include "services/SettingsJobStoreOps.h"

namespace {

struct NudgeFixture : enginetest::EngineFixture {
  services::SettingsJobStoreOps store;

  NudgeFixture() {
    support.s().CreateSettingsDictionaries();
    // Cells 1 to 5 turned by rotation index 0, 1, 2, 3 and 4; link n is
    // placed in cell n.
    for (int id = 1; id <= 5; ++id) {
      settings::Dictionary cell;
      cell.set("PageRotationAnglePopup", settings::Value(id - 1));
      addCell(false, id, cell);
    }
    for (int n = 1; n <= 5; ++n) addLink({n, "pages.pdf", "/nowhere/pages.pdf", 0, n});
  }
  QPointF shift(int link) {
    settings::RecordSetRef r = settings::SelectJobDatabase(
        "SELECT PageShiftX, PageShiftY FROM LinkSettings WHERE LinkNumber = ? ORDER BY rowid", {link});
    EXPECT_TRUE(r && r->recordCount() > 0);
    const QPointF p(r->field("PageShiftX").doubleValue(), r->field("PageShiftY").doubleValue());
    settings::CloseAllDatabases();
    return p;
  }
  void setLinked(int link, bool linked) {
    EXPECT_TRUE(settings::ExecuteJobDatabase("UPDATE LinkSettings SET Linked = ? WHERE LinkNumber = ?",
                                             {linked ? 1 : 0, link}));
    settings::CloseAllDatabases();
  }
};

}  // namespace

TEST_F(NudgeFixture, TheStepIsThePreferenceWithinItsBoundsAndFiveTimesForLarge) {
  struct Case {
    settings::Value preference;
    double step;
  } cases[] = {{settings::Value(), 0.5},
               {settings::Value(100.0), 36},
               {settings::Value(0.1), 0.5},
               {settings::Value(QStringLiteral("wide")), 0.5},
               {settings::Value(2.83464566929134), 2.83464566929134}};
  for (const Case& c : cases) {
    support.s().GlobalPreferences->set("PageNudgeField", c.preference);
    for (bool large : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.step << (large ? " large" : ""));
      EXPECT_TRUE(settings::ExecuteJobDatabase("UPDATE LinkSettings SET PageShiftX = 0, PageShiftY = 0"));
      settings::CloseAllDatabases();
      EXPECT_TRUE(services::NudgeLinkedPage(0, 0, 1, services::kArrowRight, large));
      EXPECT_DOUBLE_EQ(shift(1).x(), c.step * (large ? 5 : 1));
      EXPECT_DOUBLE_EQ(shift(1).y(), 0);
    }
  }
  // Three default steps leave the unrounded sum.
  EXPECT_TRUE(settings::ExecuteJobDatabase("UPDATE LinkSettings SET PageShiftX = 0"));
  settings::CloseAllDatabases();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(services::NudgeLinkedPage(0, 0, 1, services::kArrowRight, false));
  EXPECT_NEAR(shift(1).x(), 8.50393700787402, 1e-12);
}

TEST_F(NudgeFixture, ShiftsTurnWithTheCellAndKeepTheirFractions) {
  // (-5, +3) on the sheet, cells of rotation index 0 to 4.
  const QPointF want[] = {{-5, 3}, {5, -3}, {-3, 5}, {3, -5}, {0, 0}};
  for (int n = 1; n <= 5; ++n) {
    SCOPED_TRACE(n);
    EXPECT_TRUE(services::ShiftLinkedPage(n - 1, 0, n, -5, 3, false));
    EXPECT_EQ(shift(n), want[n - 1]);
  }
  // Amounts typed in millimetres are not cut to whole points.
  EXPECT_TRUE(services::ShiftLinkedPage(0, 0, 1, 4.25196850393701, -4.25196850393701, false));
  EXPECT_DOUBLE_EQ(shift(1).x(), -5 + 4.25196850393701);
  EXPECT_DOUBLE_EQ(shift(1).y(), 3 - 4.25196850393701);
  // A reset on a turned cell leaves exactly nothing.
  EXPECT_TRUE(services::ShiftLinkedPage(2, 0, 3, 7, 7, true));
  EXPECT_EQ(shift(3), QPointF(0, 0));
  // A cell without a settings row counts as upright.
  EXPECT_TRUE(services::ShiftLinkedPage(40, 0, 4, 1, 2, false));
  EXPECT_EQ(shift(4), QPointF(4, -3));
}

// The cell's turn is read on the side it is asked of: the first cell of the
// back, turned half round, takes the shift the other way than the upright
// first cell of the front.
TEST_F(NudgeFixture, TheShiftFollowsTheTurnOfTheCellOnItsOwnSide) {
  settings::Dictionary turned;
  turned.set("PageRotationAnglePopup", settings::Value(1));
  addCell(true, 1, turned);
  EXPECT_TRUE(services::ShiftLinkedPage(0, 1, 1, -5, 3, false));
  EXPECT_EQ(shift(1), QPointF(5, -3));
  EXPECT_TRUE(services::ShiftLinkedPage(0, 0, 1, -5, 3, false));
  EXPECT_EQ(shift(1), QPointF(0, 0));
}

TEST_F(NudgeFixture, OnlyALinkedRowMovesAndTheJobIsMarkedAsEachCommandSays) {
  // No selection: nothing is read or written.
  state->JobModified = false;
  state->SignatureListCurrent = true;
  EXPECT_FALSE(services::NudgeLinkedPage(-1, 0, 1, services::kArrowLeft, false));
  EXPECT_FALSE(services::NudgeLinkedPage(0, 0, 0, services::kArrowLeft, false));
  EXPECT_FALSE(services::ShiftLinkedPage(-1, 0, 1, 1, 1, false));
  EXPECT_FALSE(services::ShiftLinkedPage(0, 0, 0, 1, 1, true));
  EXPECT_FALSE(state->JobModified);
  EXPECT_TRUE(state->SignatureListCurrent);

  // A row that is not linked stays, and nothing of the job changed: neither
  // the nudge nor the shift marks it.
  setLinked(1, false);
  state->JobModified = false;
  EXPECT_TRUE(services::NudgeLinkedPage(0, 0, 1, services::kArrowLeft, true));
  EXPECT_EQ(shift(1), QPointF(0, 0));
  EXPECT_FALSE(state->JobModified);
  EXPECT_FALSE(state->SignatureListCurrent);
  EXPECT_TRUE(services::ShiftLinkedPage(0, 0, 1, 3, 3, false));
  EXPECT_EQ(shift(1), QPointF(0, 0));
  EXPECT_FALSE(state->JobModified);
  // Linked, it moves and the job is marked.
  setLinked(1, true);
  state->JobModified = false;
  EXPECT_TRUE(services::ShiftLinkedPage(0, 0, 1, 3, 3, false));
  EXPECT_NE(shift(1), QPointF(0, 0));
  EXPECT_TRUE(state->JobModified);

  // A link number nobody has: True, nothing written.
  state->JobModified = false;
  EXPECT_TRUE(services::ShiftLinkedPage(0, 0, 9, 3, 3, false));
  EXPECT_FALSE(state->JobModified);

  // Two rows of one number: only the first in the table moves.
  addLink({2, "second.pdf", "/nowhere/second.pdf", 0, 2});
  EXPECT_TRUE(services::ShiftLinkedPage(0, 0, 2, 6, 0, false));
  settings::RecordSetRef r =
      settings::SelectJobDatabase("SELECT PageShiftX FROM LinkSettings WHERE LinkNumber = 2 ORDER BY rowid");
  ASSERT_TRUE(r && r->recordCount() == 2);
  r->moveFirst();
  EXPECT_EQ(r->field("PageShiftX").doubleValue(), 6);
  r->moveNext();
  EXPECT_EQ(r->field("PageShiftX").doubleValue(), 0);
  settings::CloseAllDatabases();
}
