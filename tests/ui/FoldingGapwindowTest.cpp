#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <functional>

#include "model/SignatureFixture.h"
#include "ui/dialogs/FoldingGapwindow.h"

using namespace sigtest;

namespace {

struct GapWindowTest : JobFixture {
  GapWindowTest() {
    usePoints(store());
    storeSettings(bookControls());  // 2 x 2, two sides, work and turn
    model::BookSettingsModel m = openedWindow(bookControls());
    EXPECT_TRUE(model::RebuildSignature(m));
    state->JobModified = false;
    support.messages.clear();
  }
  // Runs the double-click's editor, answering it as soon as it shows.
  bool edit(int direction, int gap, std::function<void(ui::FoldingGapwindow&)> answer, int isBack = 0) {
    QTimer::singleShot(0, [answer] {
      auto* w = qobject_cast<ui::FoldingGapwindow*>(QApplication::activeModalWidget());
      ASSERT_NE(w, nullptr);
      answer(*w);
      if (w->isVisible()) w->OKCancelControlSmall1()->CancelButton()->click();
    });
    return ui::EditFoldingGap(direction, gap, isBack, nullptr);
  }
};

}  // namespace

// A vertical gap typed on the front is written to its row and, the sheet
// being turned left to right, to the mirrored row of the back; the side is
// shown again.
TEST_F(GapWindowTest, OKWritesTheGapAndTheOneBehindIt) {
  EXPECT_EQ(foldings("FoldingSettingsVertical"), "-1:0 1:12 -1:0");
  QString title, shown;
  EXPECT_TRUE(edit(1, 1, [&](ui::FoldingGapwindow& w) {
    title = w.windowTitle();
    shown = w.FoldingGapwindowTextfield()->text();
    w.FoldingGapwindowTextfield()->setText("30");
    w.OKCancelControlSmall1()->OKButton()->click();
  }));
  EXPECT_EQ(title, "Edit Vertical Gap (1)");
  EXPECT_EQ(shown, "12 pt");
  EXPECT_EQ(foldings("FoldingSettingsVertical"), "-1:0 1:30 -1:0");
  EXPECT_EQ(foldings("BackFoldingSettingsVertical"), "-1:0 1:30 -1:0");
  EXPECT_EQ(foldings("FoldingSettingsHorizontal"), "-1:0 0:20 -1:0");
  EXPECT_TRUE(state->JobModified);
  EXPECT_EQ(mainWindow.callsTo("DisplayJob"), QStringList({"DisplayJob(true)"}));

  // Cancel after typing writes nothing and shows nothing again.
  state->JobModified = false;
  EXPECT_FALSE(edit(0, 1, [](ui::FoldingGapwindow& w) {
    w.FoldingGapwindowTextfield()->setText("99");
    w.OKCancelControlSmall1()->CancelButton()->click();
  }));
  EXPECT_EQ(foldings("FoldingSettingsHorizontal"), "-1:0 0:20 -1:0");
  EXPECT_FALSE(state->JobModified);
}

// The window shows the gap of the side it is opened on: the back's row may
// hold another width than the front's.
TEST_F(GapWindowTest, TheGapShownIsTheSidesOwn) {
  probe().exec("UPDATE BackFoldingSettingsVertical SET FoldingValue = 18 WHERE ID = 2");
  QString front, back;
  EXPECT_FALSE(edit(1, 1, [&](ui::FoldingGapwindow& w) { front = w.FoldingGapwindowTextfield()->text(); }));
  EXPECT_FALSE(edit(
      1, 1, [&](ui::FoldingGapwindow& w) { back = w.FoldingGapwindowTextfield()->text(); }, 1));
  EXPECT_EQ(front, "12 pt");
  EXPECT_EQ(back, "18 pt");
}

// A gap whose row is not there cannot be saved: the field and OK are off.
// A table that cannot be read while saving says so and keeps the window.
TEST_F(GapWindowTest, FailedLoadAndFailedSave) {
  bool okEnabled = true;
  EXPECT_FALSE(
      edit(0, 7, [&](ui::FoldingGapwindow& w) { okEnabled = w.OKCancelControlSmall1()->OKButton()->isEnabled(); }));
  EXPECT_FALSE(okEnabled);
  EXPECT_EQ(support.messages.messages(), QStringList({"Error on Loading Database"}));

  support.messages.clear();
  bool stayed = false;
  EXPECT_FALSE(edit(1, 1, [&](ui::FoldingGapwindow& w) {
    probe().exec("DROP TABLE BackFoldingSettingsVertical");
    w.FoldingGapwindowTextfield()->setText("40");
    w.OKCancelControlSmall1()->OKButton()->click();
    stayed = w.isVisible();
  }));
  EXPECT_TRUE(stayed);
  EXPECT_EQ(support.messages.messages(), QStringList({"Error on Loading Database"}));
  EXPECT_EQ(foldings("FoldingSettingsVertical"), "-1:0 1:12 -1:0") << "nothing of the pass before is kept";
}
