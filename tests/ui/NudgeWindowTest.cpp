/*
 * Runs the nudge dialog through the commands that open it and reads the resulting page shift back
 * from the job database. A test selects a cell and a link, hands onDialog the steps to take, and
 * then calls ui::MoveCurrentPage, which comes back only once those steps have closed the dialog.
 * The fixture stores one link with a shift of 1.5, so the changes are measured from there.
 */
#include <QApplication>
#include <QTimer>

#include "engine/EngineFixture.h"
#include "services/SettingsJobStoreOps.h"
#include "ui/dialogs/NudgeWindow.h"

namespace {

// Cell 2 of the front is turned 180 degrees and shows link 2.
struct NudgeWindowTest : enginetest::EngineFixture {
  services::SettingsJobStoreOps store;

  NudgeWindowTest() {
    support.s().CreateSettingsDictionaries();
    settings::Dictionary cell;
    cell.set("PageRotationAnglePopup", settings::Value(1));
    addCell(false, 2, cell);
    addLink({2, "pages.pdf", "/nowhere/pages.pdf", 0, 2, 100, 200, 0, 3, 1.5, 0});
    support.messages.clear();
  }
  // -999 stands for a failed or empty query, a shift no test expects. The number is copied out
  // before the databases are closed.
  double shiftX() {
    settings::RecordSetRef r = settings::SelectJobDatabase("SELECT PageShiftX FROM LinkSettings");
    const double x = r && r->recordCount() ? r->field("PageShiftX").doubleValue() : -999;
    settings::CloseAllDatabases();
    return x;
  }
  // item counts from 0, so 1 is cell 2; link 0 means that the cell shows no page.
  void select(int item, int link) {
    state->ItemSelected = true;
    state->SelectedItemIndex = item;
    state->SelectedPageLinkID = link;
  }
  // Runs `act` on the dialog once it is shown.
  static void onDialog(std::function<void(ui::NudgeWindow&)> act) {
    // The timer fires inside the dialog's own event loop, so it has to be set before the blocking
    // call; act is captured by value because onDialog has returned by then.
    QTimer::singleShot(0, [act] {
      auto* d = qobject_cast<ui::NudgeWindow*>(QApplication::activeModalWidget());
      ASSERT_NE(d, nullptr);
      act(*d);
    });
  }
};

TEST_F(NudgeWindowTest, WithoutASelectionTheCommandsSaySo) {
  ui::MoveCurrentPage(0, nullptr);
  ui::ResetCurrentPagePosition(0);
  EXPECT_EQ(support.messages.messages(),
            (QStringList{"Please Select a Page first to Move", "Please Select a Page first to Reset"}));
  EXPECT_EQ(shiftX(), 1.5);
}

// The typed amount is added, turned with the cell and kept to the fraction;
// the fields start at 0 each time; Cancel writes nothing.
TEST_F(NudgeWindowTest, OkAddsTheAmountsAndCancelWritesNothing) {
  select(1, 2);
  onDialog([](ui::NudgeWindow& d) {
    EXPECT_EQ(d.Label1()->text(), "Use Control key + Arrow keys combinations to Nudge Individual Pages.");
    EXPECT_EQ(d.xLength().GetBaseValue(), 0);
    d.xLength().SetBaseValue(4.25196850393701);
    d.OKCancelControlSmall1()->OKButton()->click();
  });
  ui::MoveCurrentPage(0, nullptr);
  // In a cell turned by 180 degrees the amount counts backwards: 1.5 - 4.25196850393701 =
  // -2.75196850393701.
  EXPECT_DOUBLE_EQ(shiftX(), 1.5 - 4.25196850393701);
  EXPECT_TRUE(state->JobModified);

  state->JobModified = false;
  onDialog([](ui::NudgeWindow& d) {
    EXPECT_EQ(d.xLength().GetBaseValue(), 0);
    d.xLength().SetBaseValue(50);
    d.OKCancelControlSmall1()->CancelButton()->click();
  });
  ui::MoveCurrentPage(0, nullptr);
  EXPECT_DOUBLE_EQ(shiftX(), 1.5 - 4.25196850393701);
  EXPECT_FALSE(state->JobModified);

  ui::ResetCurrentPagePosition(0);
  // Reset gives 0, not the 1.5 the link began with.
  EXPECT_EQ(shiftX(), 0);
}

TEST_F(NudgeWindowTest, ACellWithoutALinkSaysErrorAndStaysOpen) {
  select(1, 0);
  bool stayed = false;
  onDialog([&stayed](ui::NudgeWindow& d) {
    d.xLength().SetBaseValue(5);
    d.OKCancelControlSmall1()->OKButton()->click();
    stayed = d.isVisible();
    // Without this Cancel the dialog stays open and MoveCurrentPage never returns.
    d.OKCancelControlSmall1()->CancelButton()->click();
  });
  ui::MoveCurrentPage(0, nullptr);
  EXPECT_TRUE(stayed);
  EXPECT_EQ(support.messages.messages(), QStringList{"Error"});
  EXPECT_EQ(shiftX(), 1.5);
}

}  // namespace
