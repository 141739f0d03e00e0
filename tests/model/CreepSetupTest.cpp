/*
 * Checks the creep formula and the model that edits the creep settings. The model tests let open()
 * load and bound what the signature settings hold, change values through the setters, then compare
 * the model's own values with what has reached the stored settings. Some values are stored by
 * close(), others already by the setter, so the point at which a test reads the settings is part
 * of what it checks.
 */
#include <gtest/gtest.h>

#include "model/CreepSetupModel.h"
#include "settings/Store.h"
#include "support/TempSupportFolders.h"

using namespace model;

// The value is 4 times the weight times a factor for the paper type: 4 * 80 * 0.0011032441 =
// 0.353038112 for type 0. Types 3 and -1 still give a result, 0.0, whereas a negative weight gives
// none.
TEST(CreepSetup, CreepValueFromPaperWeightAndType) {
  struct Case {
    int weight, type;
    std::optional<double> points;
  };
  const Case cases[] = {
      {80, 0, 0.353038112}, {100, 1, 0.481889764}, {100, 2, 0.7495937008}, {80, 3, 0.0},
      {80, -1, 0.0},        {0, 0, 0.0},           {-10, 0, std::nullopt},  // no negative creep
  };
  for (const Case& c : cases) {
    const std::optional<double> got = CalculateCreepValue(c.weight, c.type);
    // Must stop the test on a mismatch, because *c.points is read below whenever got holds a
    // value.
    ASSERT_EQ(got.has_value(), c.points.has_value()) << c.weight << " " << c.type;
    if (got) {
      EXPECT_NEAR(*got, *c.points, 1e-9) << c.weight << " " << c.type;
    }
  }
}

TEST(CreepSetup, OpeningBoundsTheLoadedValuesAndComputes) {
  testsupport::TempSupportFolders t(false);
  t.s().CreateSettingsDictionaries();
  CreepSetupModel fresh;
  fresh.open();
  EXPECT_FALSE(fresh.creepOn());
  EXPECT_EQ(fresh.startPage(), 1);
  EXPECT_EQ(fresh.paperWeight(), 80);
  EXPECT_EQ(fresh.paperType(), 0);
  EXPECT_NEAR(fresh.singleCreepValue(), 0.353038112, 1e-9);
  EXPECT_TRUE(fresh.startPageEnabled());
  // Opened and closed with nothing changed: nothing of the job is written.
  fresh.close(fresh.singleCreepValue());
  EXPECT_EQ(t.s().SignatureSettings->count(), 0);
  // Switched on, every value shown is stored.
  fresh.setCreepOn(true);
  fresh.close();
  EXPECT_TRUE(settings::GetSignatureSetting("CreepCheckBox").toBool());
  EXPECT_NEAR(settings::GetSignatureSetting("CreepSingleValueEditfield").toDouble(), 0.353038112, 1e-9);
  EXPECT_EQ(settings::GetSignatureSetting("CreepGSMEditfield").toInt(), 80);

  settings::Dictionary& d = *t.s().SignatureSettings;
  // Both numbers lie below their bounds, so open() raises -4 to page 1 and 60 to weight 80.
  d.set("RealCreepPagenumberField", settings::Value(-4));
  d.set("CreepGSMEditfield", settings::Value(60));
  d.set("BindingMethodPopup", settings::Value(1));
  CreepSetupModel bounded;
  bounded.open();
  EXPECT_EQ(bounded.startPage(), 1);
  EXPECT_EQ(bounded.paperWeight(), 80);
  EXPECT_FALSE(bounded.startPageEnabled());

  // Typed below the bound afterwards: used and stored as typed.
  bounded.setPaperWeight(60);
  EXPECT_NEAR(bounded.singleCreepValue(), 4 * 60 * 0.0011032441, 1e-12);
  bounded.close();
  EXPECT_EQ(settings::GetSignatureSetting("CreepGSMEditfield").toInt(), 60);
  EXPECT_EQ(settings::GetSignatureSetting("RealCreepPagenumberField").toInt(), 1);

  // A negative weight is refused: the value stands and is not stored.
  bounded.setPaperWeight(-20);
  EXPECT_NEAR(bounded.singleCreepValue(), 4 * 60 * 0.0011032441, 1e-12);
  bounded.close();
  EXPECT_EQ(settings::GetSignatureSetting("CreepGSMEditfield").toInt(), 60);
}

TEST(CreepSetup, CustomValueStandsUntilCustomIsTurnedOff) {
  testsupport::TempSupportFolders t(false);
  t.s().CreateSettingsDictionaries();
  t.s().SignatureSettings->set("CustomCreepCheck", settings::Value(true));
  t.s().SignatureSettings->set("CreepSingleValueEditfield", settings::Value(1.25));
  CreepSetupModel m;
  m.open();
  EXPECT_DOUBLE_EQ(m.singleCreepValue(), 1.25);
  EXPECT_TRUE(m.singleValueEnabled());
  EXPECT_FALSE(m.paperControlsEnabled());
  // The new type is remembered although the custom value hides it; the factor of type 2 shows up
  // once custom is turned off.
  m.setPaperType(2);
  EXPECT_DOUBLE_EQ(m.singleCreepValue(), 1.25);
  m.setSingleCreepValue(2.0);
  // Read without a close() before it: the setter itself stores the value.
  EXPECT_DOUBLE_EQ(settings::GetSignatureSetting("CreepSingleValueEditfield").toDouble(), 2.0);

  m.setCustom(false);
  EXPECT_NEAR(m.singleCreepValue(), 4 * 80 * 0.001873984252, 1e-12);
  EXPECT_EQ(settings::GetSignatureSetting("CreepPaperTypePopupmenuText").toText(), "Offset");
  // The method does not enter the value.
  m.setCreepMethod(1);
  EXPECT_NEAR(m.singleCreepValue(), 4 * 80 * 0.001873984252, 1e-12);
}
