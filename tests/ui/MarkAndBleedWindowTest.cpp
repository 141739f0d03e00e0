/*
 * Puts the marks and bleed window through clicks, typed text and keys and compares the settings
 * cell before and after. The window edits the dictionary in store->MasterItemSettings directly
 * while it is open; OK completes and keeps it, Cancel puts the earlier content back and sets
 * MasterItemSettingsCancelled in the job state. The tests therefore look at three places: the
 * widgets' states, the cell and the job state, which the fixture renews for each test. A test that
 * seeds the cell does so before it makes the window, since the window takes its starting states
 * from there.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include "base/JobState.h"
#include "base/MessageService.h"
#include "controls/WidgetInput.h"
#include "controls/canvas/ResourcePictures.h"
#include "settings/LocalDatabaseSchema.h"
#include "settings/Store.h"
#include "settings/Units.h"
#include "ui/dialogs/MarkAndBleedWindow.h"

using settings::Value;

namespace {

struct MarksTest : ::testing::Test {
  // The C locale and points as the unit let the tests type plain numbers and read the same ones
  // back: "7" in a bleed field is 7.0 in the cell.
  MarksTest() {
    settings::SetFactoryGlobalPreferences(*store->GlobalPreferences);
    store->units.locale = QLocale::c();
    settings::ApplyUnitRow(settings::UnitRow{"Points", "pt", "-##0.##", 1});
    store->MasterItemSettings = settings::makeDictionary();
    state->JobModified = false;
  }
  // Follows the pointer afresh at each call, so it must not be called once a test has set
  // MasterItemSettings to null.
  settings::Dictionary& cell() { return *store->MasterItemSettings; }
  settings::ScopedStore store;
  base::ScopedJobState state;
};

}  // namespace

TEST_F(MarksTest, TheAllBoxesFollowTheirGroupsAndSwitchThem) {
  // A group box's state is 0 with no box of the group on, 1 with all on and 2 with some: 3 of 8
  // crop marks and 1 of 4 folds both give 2.
  struct Case {
    int cropsOn, foldsOn, cropState, foldState;
  } cases[] = {{8, 4, 1, 1}, {0, 0, 0, 0}, {3, 1, 2, 2}};
  for (const Case& c : cases) {
    cell().clear();
    // Counts through the vertical keys 0 to 3 and then the horizontal ones, so i = 5 sets
    // HorizontalCropMarkCheck1.
    for (int i = 0; i < c.cropsOn; ++i)
      cell().set(QStringLiteral("%1CropMarkCheck%2").arg(i < 4 ? "Vertical" : "Horizontal").arg(i % 4), Value(true));
    for (int i = 0; i < c.foldsOn; ++i) cell().set(QStringLiteral("FoldingMarkCheck%1").arg(i), Value(true));
    ui::MarkAndBleedWindow w;
    w.CheckFineTuning();
    w.show();
    EXPECT_EQ(w.CropAllCheckBox()->state(), c.cropState) << c.cropsOn;
    EXPECT_EQ(w.FoldAllCheckBox()->state(), c.foldState) << c.foldsOn;
    EXPECT_FALSE(w.PagePanel1()->isEnabled());  // "Custom Marks" is off at every opening
  }

  cell().clear();
  ui::MarkAndBleedWindow w;
  w.show();
  w.FineTuneCheckBox1()->click();
  // A disabled Qt button ignores click(), so with the panel off the clicks below would prove
  // nothing.
  ASSERT_TRUE(w.PagePanel1()->isEnabled());
  w.FoldAllCheckBox()->click();
  for (int e = 0; e < 4; ++e) EXPECT_EQ(cell().value(QStringLiteral("FoldingMarkCheck%1").arg(e)), Value(true));
  EXPECT_FALSE(cell().hasKey("VerticalCropMarkCheck0"));
  w.CropAllCheckBox()->click();
  EXPECT_EQ(w.CropAllCheckBox()->state(), 1);
  w.HorizontalCropMarkCheck(0)->click();
  EXPECT_EQ(w.CropAllCheckBox()->state(), 2);
  EXPECT_EQ(cell().value("HorizontalCropMarkCheck0"), Value(false));
  w.HorizontalCropMarkCheck(0)->click();
  EXPECT_EQ(w.CropAllCheckBox()->state(), 1);
}

TEST_F(MarksTest, CustomBleedFollowsTheStoredBleed) {
  // Any bleed other than 0 counts as custom, a negative one included, which a test for greater
  // than 0 would miss.
  for (double top : {0.0, 5.0, -2.0}) {
    cell().clear();
    cell().set("PageBleedAdjustmentField1", Value(top));
    ui::MarkAndBleedWindow w;
    w.CheckFineTuning();
    EXPECT_EQ(w.FineTuneCheckBox()->isChecked(), top != 0) << top;
    EXPECT_EQ(w.GroupBox1()->isEnabled(), top != 0) << top;
  }
  // The top row's field is edge 1, the right row's edge 2.
  cell().clear();
  ui::MarkAndBleedWindow w;
  w.show();
  w.FineTuneCheckBox()->click();
  w.PageBleedAdjustmentField(1)->setText("7");
  w.PageBleedAdjustmentField(2)->setText("3");
  EXPECT_EQ(cell().value("PageBleedAdjustmentField1").toDouble(), 7.0);
  EXPECT_EQ(cell().value("PageBleedAdjustmentField2").toDouble(), 3.0);
}

TEST_F(MarksTest, OKStoresAllSixteenKeysAndCancelPutsTheCellBack) {
  cell().set("FoldingMarkCheck2", Value(true));
  {
    ui::MarkAndBleedWindow w;
    w.show();
    w.OKCancelControlSmall1()->OKButton()->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
  }
  // Eight crop boxes, four folds and four bleed fields make 16; only one key was there before OK.
  EXPECT_EQ(cell().count(), 16);
  EXPECT_EQ(cell().value("VerticalCropMarkCheck3"), Value(false));
  EXPECT_EQ(cell().value("FoldingMarkCheck2"), Value(true));
  EXPECT_EQ(cell().value("PageBleedAdjustmentField3").toDouble(), 0.0);
  EXPECT_FALSE(state->MasterItemSettingsCancelled);
  EXPECT_FALSE(state->JobModified);  // nothing was saved yet

  const settings::Dictionary before = cell();
  ui::MarkAndBleedWindow w;
  w.show();
  w.FineTuneCheckBox1()->click();
  w.FineTuneCheckBox()->click();
  w.FoldAllCheckBox()->click();
  w.PageBleedAdjustmentField(0)->setText("9");
  // Shows that the clicks did write into the cell; otherwise the equality after Cancel would hold
  // even if nothing were put back.
  EXPECT_FALSE(cell() == before);
  w.OKCancelControlSmall1()->CancelButton()->click();
  EXPECT_TRUE(cell() == before);
  EXPECT_TRUE(state->MasterItemSettingsCancelled);
  EXPECT_FALSE(state->JobModified);
}

TEST_F(MarksTest, ACommitThatFailsKeepsTheWindowOpenAndSaysSo) {
  base::FakeMessageService messages;
  // Starts as true so that the check after the failed OK can tell that OK left the flag alone.
  state->MasterItemSettingsCancelled = true;
  ui::MarkAndBleedWindow w;
  w.show();
  store->MasterItemSettings = nullptr;  // nothing the boxes could write into
  w.OKCancelControlSmall1()->OKButton()->click();
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(messages.messages(), QStringList({"The marks and bleed settings could not be taken over"}));
  EXPECT_TRUE(state->MasterItemSettingsCancelled);
  w.OKCancelControlSmall1()->CancelButton()->click();
  EXPECT_FALSE(w.isVisible());
}

// The page picture lets the panel through round the page, and each crop box
// stands beside the dark, opaque mark that it switches.
TEST_F(MarksTest, EachCropBoxStandsBesideItsMarkOnThePagePicture) {
  controls::ResourcePictures::clear();
  ui::MarkAndBleedWindow w;
  const auto* canvas = w.findChild<QLabel*>("Canvas1");
  ASSERT_NE(canvas, nullptr);
  const QImage shown = canvas->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(shown.size(), QSize(160, 180));
  EXPECT_EQ(qAlpha(shown.pixel(2, 2)), 0);
  EXPECT_EQ(qAlpha(shown.pixel(157, 177)), 0);
  EXPECT_EQ(qAlpha(shown.pixel(80, 90)), 255);  // the page
  // Moves the box into picture coordinates by the canvas's position, widens it by 4 pixels a side
  // and clips it to the picture. The 20 x 20 square at (60, 70) is searched from (56, 66) to (83,
  // 93). Alpha is tested too because a fully transparent pixel may still hold a dark colour.
  auto markNear = [&](const QRect& box) {
    const QRect around = box.translated(-canvas->pos()).adjusted(-4, -4, 4, 4) & shown.rect();
    for (int y = around.top(); y <= around.bottom(); ++y)
      for (int x = around.left(); x <= around.right(); ++x)
        if (qAlpha(shown.pixel(x, y)) > 200 && qGray(shown.pixel(x, y)) < 80) return true;
    return false;
  };
  for (int corner = 0; corner < 4; ++corner) {
    EXPECT_TRUE(markNear(w.VerticalCropMarkCheck(corner)->geometry())) << corner;
    EXPECT_TRUE(markNear(w.HorizontalCropMarkCheck(corner)->geometry())) << corner;
  }
  EXPECT_FALSE(markNear(QRect(canvas->pos() + QPoint(60, 70), QSize(20, 20))));  // inside the page

  // Without its mask the picture is shown plain, and the mask is found once
  // it is there.
  QTemporaryDir folder;
  // Read before the variable changes, since it is also the value put back at the end.
  const QString shipped = controls::ResourcePictures::folder();
  ASSERT_TRUE(QFile::copy(QDir(shipped).filePath("CropsDark.bmp"), folder.filePath("CropsDark.bmp")));
  qputenv("QB_RESOURCE_DIR", folder.path().toUtf8());
  controls::ResourcePictures::clear();
  const QImage plain = controls::ResourcePictures::maskedPictureFile("CropsDark.bmp", "CropsMask.bmp");
  ASSERT_FALSE(plain.isNull());
  EXPECT_EQ(qAlpha(plain.pixel(2, 2)), 255);
  ASSERT_TRUE(QFile::copy(QDir(shipped).filePath("CropsMask.bmp"), folder.filePath("CropsMask.bmp")));
  // No clear() comes between, so the earlier miss of the mask must not have been remembered.
  EXPECT_EQ(qAlpha(controls::ResourcePictures::maskedPictureFile("CropsDark.bmp", "CropsMask.bmp").pixel(2, 2)), 0);
  qputenv("QB_RESOURCE_DIR", shipped.toUtf8());
  controls::ResourcePictures::clear();
}

// Tab reads the window as laid out: the two switches, the mark boxes row by
// row around the page, the bleed fields top to bottom, Cancel, OK.
TEST_F(MarksTest, TabFollowsTheLayoutAndReachesEveryControlOnce) {
  ui::MarkAndBleedWindow w;
  w.show();
  // Tab passes over disabled widgets, so both switches must be on for the boxes and fields to be
  // in the walk.
  w.FineTuneCheckBox1()->click();
  w.FineTuneCheckBox()->click();
  ASSERT_TRUE(controls::testing::focusOn(w.FineTuneCheckBox1()));
  const QList<QWidget*> walk = controls::testing::tabWalk(&w);
  EXPECT_EQ(controls::testing::namesOf(walk).join(' ').toStdString(),
            "FineTuneCheckBox1 FineTuneCheckBox FoldingMarkCheck1 FoldingMarkCheck0 VerticalCropMarkCheck1 "
            "VerticalCropMarkCheck2 FoldingMarkCheck2 HorizontalCropMarkCheck1 HorizontalCropMarkCheck2 "
            "HorizontalCropMarkCheck0 HorizontalCropMarkCheck3 VerticalCropMarkCheck0 VerticalCropMarkCheck3 "
            "FoldingMarkCheck3 CropAllCheckBox FoldAllCheckBox PageBleedAdjustmentField0 PageBleedAdjustmentField2 "
            "PageBleedAdjustmentField1 PageBleedAdjustmentField3 CancelButton OKButton");
  EXPECT_EQ(walk.size(), controls::testing::tabReachable(&w).size());
}

// Return over Cancel cancels: the cell is put back and the window closes as
// by Cancel. Over OK or a field it is OK.
TEST_F(MarksTest, ReturnPressesTheFocusedButton) {
  struct Case {
    const char* focus;
    int result;
  } cases[] = {{"CancelButton", QDialog::Rejected},
               {"OKButton", QDialog::Accepted},
               {"PageBleedAdjustmentField1", QDialog::Accepted}};
  for (const Case& c : cases) {
    cell().set("FoldingMarkCheck2", Value(false));
    // One cell serves the three rounds, and an OK round leaves its changes in it, so the copy to
    // compare with is taken anew in each.
    const settings::Dictionary before = cell();
    ui::MarkAndBleedWindow w;
    w.show();
    w.FineTuneCheckBox1()->click();
    w.FineTuneCheckBox()->click();
    w.FoldAllCheckBox()->click();
    auto* target = w.findChild<QWidget*>(QString::fromLatin1(c.focus));
    ASSERT_TRUE(controls::testing::focusOn(target)) << c.focus;
    controls::testing::key(target, Qt::Key_Return);
    EXPECT_EQ(w.result(), c.result) << c.focus;
    EXPECT_FALSE(w.isVisible()) << c.focus;
    EXPECT_EQ(cell() == before, c.result == QDialog::Rejected) << c.focus;
    // The flag is not reset between rounds: the Cancel round leaves it true, so the OK that
    // follows has to set it to false itself.
    EXPECT_EQ(state->MasterItemSettingsCancelled, c.result == QDialog::Rejected) << c.focus;
  }
}
