#include <gtest/gtest.h>

#include "services/JobDocument.h"
#include "services/JobFixture.h"
#include "settings/DicData.h"
#include "support/FirstStartStores.h"
#include "ui/dialogs/PreferencesWindow.h"

using namespace jobtest;

namespace {

struct PreferencesWindowTest : JobFixture {
  PreferencesWindowTest() {
    EXPECT_TRUE(testsupport::WriteFirstStartStores());
    store().units.locale = QLocale::c();
  }
  double defaults(const char* key) {
    settings::DictionaryRef d =
        settings::DecodeDicData(scalar(support.folders().LocalDatabaseFile, "SELECT DicData FROM GlobalPreferences"));
    return d ? d->value(key).toDouble() : -1;
  }
  double job(const char* key) {
    settings::DictionaryRef d = decode(scalar(jobFile(), "SELECT DicData FROM Preferences"));
    return d ? d->value(key).toDouble() : -1;
  }
  void openJob() {
    const settings::Dictionary factory = *store().GlobalPreferences;
    ASSERT_TRUE(services::OpenJobDocument(document("Prefs.tfdd")));
    *store().GlobalPreferences = factory;
    state->JobModified = false;
  }
};

}  // namespace

TEST_F(PreferencesWindowTest, OKWithoutAJobSavesTheDefaults) {
  ui::PreferencesWindow w;
  w.show();
  w.field("CropMarkLengthField")->setText("9");
  w.OKCancelControlSmall1()->OKButton()->click();
  EXPECT_EQ(w.result(), QDialog::Accepted);
  EXPECT_NEAR(defaults("CropMarkLengthField"), 9 * 2.834645669291339, 1e-4);  // the factory unit is millimetres
  EXPECT_TRUE(support.messages.messages().contains("Preferences Saved as Default"));
  EXPECT_EQ(w.displays(), 0);
}

TEST_F(PreferencesWindowTest, OKWithAJobChecksSavesTheJobOnceAndDisplaysItOnce) {
  openJob();
  const double storedDefault = defaults("CropMarkLengthField");
  ui::PreferencesWindow w;
  w.show();
  w.field("SlugTextSizeField")->setText("0");
  support.messages.clear();
  w.OKCancelControlSmall1()->OKButton()->click();
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(support.messages.messages(), QStringList({"Illegal Value Error"}));
  EXPECT_FALSE(state->JobModified);

  w.field("SlugTextSizeField")->setText("7");
  w.MeasurementUnitPopup()->setCurrentIndex(0);  // Points
  w.field("CropMarkLengthField")->setText("11");
  w.OKCancelControlSmall1()->OKButton()->click();
  EXPECT_EQ(w.result(), QDialog::Accepted);
  EXPECT_EQ(job("CropMarkLengthField"), 11.0);
  EXPECT_EQ(defaults("CropMarkLengthField"), storedDefault);
  EXPECT_TRUE(state->JobModified);
  EXPECT_EQ(w.displays(), 1);
  EXPECT_EQ(store().units.CurrentUnitShortname, "pt");
}

TEST_F(PreferencesWindowTest, CancelPutsThePreferencesAndTheUnitBack) {
  openJob();
  const settings::Dictionary before = *store().GlobalPreferences;
  const double jobBefore = job("CropMarkLengthField");
  ui::PreferencesWindow w;
  w.show();
  w.MeasurementUnitPopup()->setCurrentIndex(3);  // Centimeters, in memory only
  EXPECT_EQ(store().units.CurrentUnitShortname, "cm");
  EXPECT_EQ(job("CropMarkLengthField"), jobBefore);
  w.check("DoSlugCheckBox")->click();
  w.OKCancelControlSmall1()->CancelButton()->click();
  EXPECT_TRUE(state->PreferencesCancelled);
  EXPECT_TRUE(*store().GlobalPreferences == before);
  EXPECT_EQ(store().units.CurrentUnitShortname, "mm");
  EXPECT_FALSE(state->JobModified);
}

TEST_F(PreferencesWindowTest, SaveAsDefaultWritesTheDefaultsAndStaysOpen) {
  openJob();
  ui::PreferencesWindow w;
  w.show();
  w.field("CropMarkLengthField")->setText("4");
  support.messages.clear();
  w.BevelButton2()->click();
  EXPECT_TRUE(w.isVisible());
  EXPECT_NEAR(defaults("CropMarkLengthField"), 4 * 2.834645669291339, 1e-4);
  EXPECT_EQ(support.messages.messages(), QStringList({"Preferences Saved as Default"}));
  // A bad value stops this save too.
  w.field("SlugTextSizeField")->setText("x");
  support.messages.clear();
  w.BevelButton2()->click();
  EXPECT_EQ(support.messages.messages(), QStringList({"Illegal Value Error"}));
}
