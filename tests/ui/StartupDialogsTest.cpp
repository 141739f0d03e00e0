/*
 * Checks that the first-run unit windows write each choice to the settings as it is made, can be
 * left only by confirming, and end up in the database. The first two tests work on a ScopedStore
 * and drive the windows directly. The last one lets WriteFactoryDefaults open the window itself,
 * answers it from a queued timer, and reads the stored rows straight from the SQLite file.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include "settings/DicData.h"
#include "settings/LocalDatabaseSetup.h"
#include "settings/Store.h"
#include "settings/TableList.h"
#include "support/SqliteProbe.h"
#include "support/TempSupportFolders.h"
#include "ui/dialogs/StartupDialogs.h"
#include "ui/dialogs/UnitSelectionWindowMAS.h"

namespace {

TEST(StartupDialogs, UnitWindowIsBoundToThePreferencesAndTheLocalSettings) {
  settings::ScopedStore store;
  // The popup stores an index into the unit list, so 2 selects "Millimeters". Both values are set
  // before the window is made, because it reads them when constructed.
  store->GlobalPreferences->set("MeasurementUnitPopup", 2);
  store->LocalSettings->set("CheckUpdateweeklyCheck", false);
  ui::UnitSelectionWindow window;
  QStringList items;
  for (int i = 0; i < window.MeasurementUnitPopup()->count(); ++i) items << window.MeasurementUnitPopup()->itemText(i);
  EXPECT_EQ(items, (QStringList{"Points", "Inches Decimal", "Millimeters", "Centimeters"}));
  EXPECT_EQ(window.choice().unit, "Millimeters");
  // Offered ticked whatever was stored, and stored so.
  EXPECT_TRUE(window.CheckUpdateweeklyCheck()->isChecked());
  EXPECT_TRUE(store->LocalSettings->value("CheckUpdateweeklyCheck").toBool());

  window.show();
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&window, &escape);
  window.close();
  EXPECT_TRUE(window.isVisible());  // OK is the only way out

  window.MeasurementUnitPopup()->setCurrentIndex(0);
  window.CheckUpdateweeklyCheck()->click();
  // Both changes are in the store before Return is sent, so confirming only closes the window and
  // doesn't save them.
  EXPECT_EQ(store->GlobalPreferences->value("MeasurementUnitPopup").toInt(), 0);
  EXPECT_FALSE(store->LocalSettings->value("CheckUpdateweeklyCheck").toBool());
  QKeyEvent ret(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(&window, &ret);
  EXPECT_EQ(window.result(), QDialog::Accepted);
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(window.choice().unit, "Points");
}

TEST(StartupDialogs, TheUnitWindowWithoutTheUpdateCheckIsBoundAndLeftOnlyByOK) {
  settings::ScopedStore store;
  store->GlobalPreferences->set("MeasurementUnitPopup", 3);
  store->LocalSettings->set("CheckUpdateweeklyCheck", false);
  ui::UnitSelectionWindowMAS window;
  EXPECT_EQ(window.choice().unit, "Centimeters");
  window.show();
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&window, &escape);
  window.close();
  EXPECT_TRUE(window.isVisible());
  window.MeasurementUnitPopup()->setCurrentIndex(0);
  EXPECT_EQ(store->GlobalPreferences->value("MeasurementUnitPopup").toInt(), 0);
  window.PushButton1()->click();
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(window.choice().unit, "Points");
  // The window above turns a stored false into true; this one has no such box and reports false.
  EXPECT_FALSE(window.choice().checkUpdateWeekly);
}

TEST(StartupDialogs, TheFirstRunChoiceIsStoredWithItsIndex) {
  testsupport::TempSupportFolders t;
  ui::QtStartupWindows windows;
  // The tables have to exist before WriteFactoryDefaults can put its rows into them.
  ASSERT_TRUE(settings::CreateLocalTables(settings::LocalTableList()));
  bool seen = false;
  // Queued first because WriteFactoryDefaults blocks in the unit window until the lambda presses
  // its button.
  QTimer::singleShot(0, [&] {
    auto* window = qobject_cast<ui::UnitSelectionWindow*>(QApplication::activeModalWidget());
    ASSERT_TRUE(window);
    seen = true;
    window->MeasurementUnitPopup()->setCurrentIndex(1);
    window->PushButton1()->click();
  });
  ASSERT_TRUE(settings::WriteFactoryDefaults());
  EXPECT_TRUE(seen);
  const QVariantList rows =
      testsupport::SqliteProbe(t.folders().LocalDatabaseFile).values("GlobalPreferences", "DicData");
  ASSERT_EQ(rows.size(), 1);
  // The row holds a whole dictionary as encoded text. Index 1 must come with its matching name,
  // "Inches Decimal".
  const settings::DictionaryRef preferences = settings::DecodeDicData(rows.first().toString());
  EXPECT_EQ(preferences->value("Unit").toText(), "Inches Decimal");
  EXPECT_EQ(preferences->value("MeasurementUnitPopup").toInt(), 1);
  const QVariantList local = testsupport::SqliteProbe(t.folders().LocalDatabaseFile).values("LocalSettings", "DicData");
  ASSERT_EQ(local.size(), 1);
  // The lambda never touched the update box, so its ticked default is what gets stored.
  EXPECT_TRUE(settings::DecodeDicData(local.first().toString())->value("CheckUpdateweeklyCheck").toBool());
}

}  // namespace
