#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>

#include "controls/WidgetInput.h"
#include "model/SignatureFixture.h"
#include "ui/dialogs/CreepSetupWindow.h"

using namespace sigtest;

namespace {

struct CreepWindowTest : JobFixture {
  CreepWindowTest() { usePoints(store()); }
  settings::Value book(const char* key) { return store().SignatureSettings->value(QString::fromLatin1(key)); }
};

}  // namespace

// A job without creep keys: creep off, page 1, 80 g/m² Art Gloss computed;
// a changed paper recomputes at once; Close keeps the paper weight and the
// computed value, and Return or Escape are Close.
TEST_F(CreepWindowTest, OpensOnDefaultsComputesAndCloseStores) {
  for (const char* key : {"CreepCheckBox", "RealCreepPagenumberField", "CreepGSMEditfield", "CreepSingleValueEditfield",
                          "CustomCreepCheck", "CreepPaperTypePopupmenu"})
    store().SignatureSettings->remove(QString::fromLatin1(key));
  const Value weightBefore = book("CreepGSMEditfield");
  ui::CreepSetupWindow w;
  w.show();
  EXPECT_FALSE(w.CreepCheckBox()->isChecked());
  EXPECT_FALSE(w.GroupBox1()->isEnabled()) << "creep off greys the settings";
  EXPECT_EQ(w.RealCreepPagenumberField()->text(), "1");
  EXPECT_EQ(w.CreepGSMEditfield()->text(), "80");
  EXPECT_EQ(w.CreepPaperTypePopupmenu()->currentText(), "Art Gloss");
  EXPECT_NEAR(book("CreepSingleValueEditfield").toDouble(), 0.353038112, 1e-9);
  EXPECT_FALSE(w.CreepSingleValueEditfield()->isEnabled());

  w.CreepCheckBox()->setChecked(true);
  EXPECT_TRUE(book("CreepCheckBox").toBool());
  EXPECT_TRUE(w.GroupBox1()->isEnabled());
  w.CreepPaperTypePopupmenu()->setCurrentIndex(2);
  w.CreepGSMEditfield()->setText("100");
  EXPECT_NEAR(book("CreepSingleValueEditfield").toDouble(), 0.7495937008, 1e-9);
  EXPECT_EQ(book("CreepPaperTypePopupmenuText").toText(), "Offset");
  EXPECT_EQ(book("CreepGSMEditfield"), weightBefore) << "the weight waits for Close";

  controls::testing::key(&w, Qt::Key_Escape);
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(book("CreepGSMEditfield").toInt(), 100);
  EXPECT_EQ(book("RealCreepPagenumberField").toInt(), 1);
  // The computed value itself, not the seven decimals the field shows.
  EXPECT_EQ(w.CreepSingleValueEditfield()->text(), "0.7495937 pt");
  EXPECT_NEAR(book("CreepSingleValueEditfield").toDouble(), 0.7495937008, 1e-12);
}

// A custom value is kept as typed and, closed again without an edit, as it
// was stored: never as the digits the field shows.
TEST_F(CreepWindowTest, CloseKeepsTheValueAsTypedNotAsShown) {
  store().GlobalPreferences->set("UnitRateInches", Value(72.0));
  storeSettings({{"CreepCheckBox", Value(true)},
                 {"CustomCreepCheck", Value(true)},
                 {"CreepSingleValueEditfield", Value(1.0 / 3)}});
  {
    ui::CreepSetupWindow w;
    w.show();
    EXPECT_EQ(w.CreepSingleValueEditfield()->text(), "0.3333333 pt");
    controls::testing::key(&w, Qt::Key_Escape);
    EXPECT_EQ(book("CreepSingleValueEditfield").toDouble(), 1.0 / 3);
  }
  ui::CreepSetupWindow w;
  w.show();
  ASSERT_TRUE(controls::testing::typeInto(w.CreepSingleValueEditfield(), "0.0123456789 in"));
  EXPECT_EQ(w.CreepSingleValueEditfield()->text(), "0.8888889 pt");
  controls::testing::key(&w, Qt::Key_Escape);
  EXPECT_NEAR(book("CreepSingleValueEditfield").toDouble(), 0.0123456789 * 72, 1e-12);
}

// A custom value is typed and kept; turning Custom off computes again; the
// close box leaves without Close's writes; the start page is for saddle
// stitching only.
TEST_F(CreepWindowTest, CustomValueAndTheCloseBox) {
  storeSettings({{"CreepCheckBox", Value(true)},
                 {"CustomCreepCheck", Value(true)},
                 {"CreepSingleValueEditfield", Value(2.0)},
                 {"CreepGSMEditfield", Value(60)},
                 {"BindingMethodPopup", Value(1)}});
  ui::CreepSetupWindow w;
  w.show();
  EXPECT_EQ(w.CreepGSMEditfield()->text(), "80") << "at least 80 when it opens";
  EXPECT_EQ(book("CreepSingleValueEditfield").toDouble(), 2) << "a custom value is not recomputed";
  EXPECT_TRUE(w.CreepSingleValueEditfield()->isEnabled());
  EXPECT_FALSE(w.CreepGSMEditfield()->isEnabled());
  EXPECT_FALSE(w.RealCreepPagenumberField()->isEnabled()) << "perfect binding";
  w.CreepSingleValueEditfield()->setText("3");
  EXPECT_EQ(book("CreepSingleValueEditfield").toDouble(), 3);
  w.CustomCreepCheck()->setChecked(false);
  EXPECT_NEAR(book("CreepSingleValueEditfield").toDouble(), 0.353038112, 1e-9);

  const Value pageBefore = book("RealCreepPagenumberField");
  w.RealCreepPagenumberField()->setText("17");
  QCloseEvent close;
  QApplication::sendEvent(&w, &close);
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(book("CreepGSMEditfield").toInt(), 60) << "the close box stores no weight";
  EXPECT_EQ(book("RealCreepPagenumberField"), pageBefore);
  EXPECT_FALSE(book("CustomCreepCheck").toBool()) << "switches are kept as they change";
}

// The creep method follows its group: out of reach with creep off, and with
// creep on "Move" is picked by the user and lands in the job, value unchanged.
TEST_F(CreepWindowTest, CreepMethodCanBeChosen) {
  storeSettings({{"CreepCheckBox", Value(false)}, {"CreepMethodPopupmenu", Value(0)}});
  ui::CreepSetupWindow w;
  w.show();
  EXPECT_FALSE(w.CreepMethodPopupmenu()->isEnabled());
  w.CreepCheckBox()->setChecked(true);
  ASSERT_TRUE(w.CreepMethodPopupmenu()->isEnabled());
  const double value = book("CreepSingleValueEditfield").toDouble();
  controls::testing::key(w.CreepMethodPopupmenu(), Qt::Key_Down);
  EXPECT_EQ(w.CreepMethodPopupmenu()->currentText(), "Move");
  EXPECT_EQ(book("CreepMethodPopupmenu").toInt(), 1);
  EXPECT_EQ(book("CreepMethodPopupmenuText").toText(), "Move");
  EXPECT_DOUBLE_EQ(book("CreepSingleValueEditfield").toDouble(), value) << "the method is not part of the value";
  controls::testing::key(&w, Qt::Key_Escape);
  EXPECT_EQ(book("CreepMethodPopupmenu").toInt(), 1) << "Close keeps the method";
}

// The help button explains the sections.
TEST_F(CreepWindowTest, HelpExplainsTheSections) {
  ui::CreepSetupWindow w;
  w.show();
  w.CreepCheckBox()->setChecked(true);
  w.BevelButton2()->click();
  EXPECT_EQ(support.messages.messages(),
            QStringList({"Select the number of separate folding sections in a Signature set"}));
}
