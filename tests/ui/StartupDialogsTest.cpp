#include <gtest/gtest.h>

#include "ui/dialogs/StartupDialogs.h"

namespace {

TEST(StartupDialogs, ResetWindowReportsTheTicksAfterResetAndQuit) {
  ui::QuirebindResetMASWindow window;
  EXPECT_EQ(window.OKButton()->text(), QStringLiteral("Reset && Quit"));  // shown with one ampersand
  window.ApplicationSettingsCheck()->setChecked(false);
  window.UserSettingsCheck()->setChecked(true);
  window.OKButton()->click();
  EXPECT_EQ(window.result(), QDialog::Accepted);
  EXPECT_FALSE(window.choice().localDatabase);
  EXPECT_TRUE(window.choice().userDatabase);

  ui::QuirebindResetMASWindow cancelled;
  cancelled.CancelButton()->click();
  EXPECT_EQ(cancelled.result(), QDialog::Rejected);
}

TEST(StartupDialogs, UnitWindowOffersTheFourUnits) {
  ui::UnitSelectionWindow window({QStringLiteral("Millimeters"), false});
  QStringList items;
  for (int i = 0; i < window.MeasurementUnitPopup()->count(); ++i) items << window.MeasurementUnitPopup()->itemText(i);
  EXPECT_EQ(items, (QStringList{"Points", "Inches Decimal", "Millimeters", "Centimeters"}));
  EXPECT_EQ(window.choice().unit, QStringLiteral("Millimeters"));
  EXPECT_FALSE(window.choice().checkUpdateWeekly);
  window.MeasurementUnitPopup()->setCurrentIndex(3);
  window.CheckUpdateweeklyCheck()->setChecked(true);
  window.OKButton()->click();
  EXPECT_EQ(window.choice().unit, QStringLiteral("Centimeters"));
  EXPECT_TRUE(window.choice().checkUpdateWeekly);
}

}  // namespace
