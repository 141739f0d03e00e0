/*
 * Exercises the preferences window against three places that hold the same settings: the
 * dictionary in memory, the defaults in the local database and the copy in the open job's file.
 * The tests set values in the dictionary or the fields, finish with OK, Cancel or Save as Default,
 * and then check which of the three places changed. With a job open, OK writes to the job; without
 * one, it writes the defaults; Cancel restores the dictionary and the unit. Further tests cover
 * focus, key handling, the remembered tab, the enabling rules and the choice of a company info
 * PDF. Most tests call openJob first, since an open job changes what OK does.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include "controls/WidgetInput.h"
#include "services/CompanyInfoPdf.h"
#include "services/JobDocument.h"
#include "services/JobFixture.h"
#include "services/PreferencesSave.h"
#include "settings/DicData.h"
#include "settings/Store.h"
#include "support/FirstStartStores.h"
#include "ui/dialogs/PreferencesWindow.h"

using namespace jobtest;

namespace {

// The fixture reads the defaults and the job straight from their database files, so a change held
// only in memory does not show up in either reader.
struct PreferencesWindowTest : JobFixture {
  PreferencesWindowTest() {
    EXPECT_TRUE(testsupport::WriteFirstStartStores());
    store().units.locale = QLocale::c();
  }
  // Reads the stored defaults in the local database. A record that cannot be decoded gives -1,
  // which matches none of the lengths expected here.
  double defaults(const char* key) {
    settings::DictionaryRef d =
        settings::DecodeDicData(scalar(support.folders().LocalDatabaseFile, "SELECT DicData FROM GlobalPreferences"));
    return d ? d->value(key).toDouble() : -1;
  }
  // The same reading for the open job's own file; it changes only when the job's preferences are
  // saved.
  double job(const char* key) {
    settings::DictionaryRef d = decode(scalar(jobFile(), "SELECT DicData FROM Preferences"));
    return d ? d->value(key).toDouble() : -1;
  }
  // Opening a job may replace the preferences in memory, so a copy is taken first and written back
  // into the same dictionary. JobModified is then reset, so that later checks see only what the
  // window does. A failed ASSERT here leaves this helper, not the test that called it.
  void openJob() {
    const settings::Dictionary factory = *store().GlobalPreferences;
    ASSERT_TRUE(services::OpenJobDocument(document("Prefs.tfdd")));
    *store().GlobalPreferences = factory;
    state->JobModified = false;
  }
};

// Brings the tab that holds a control to the front, as the user would.
void showTabOf(ui::PreferencesWindow& w, QWidget* control) {
  // Climbs from the control through its parents until one is a page of the tab panel; indexOf
  // gives -1 for any other widget. A control outside the panel leaves the current tab as it is.
  for (QWidget* p = control; p; p = p->parentWidget())
    if (const int i = w.TabPanel1()->indexOf(p); i >= 0) return w.TabPanel1()->setCurrentIndex(i);
}

void pickUnit(ui::PreferencesWindow& w, const char* unit) {
  // findText needs the exact label and gives -1 for an unknown one, which would leave the pop-up
  // without a selection.
  w.MeasurementUnitPopup()->setCurrentIndex(w.MeasurementUnitPopup()->findText(QLatin1String(unit)));
}

}  // namespace

// What is typed is kept in points to the last digit, in every unit and with
// a unit of its own; the field shows it rounded and never reads that back.
TEST_F(PreferencesWindowTest, TypedLengthsAreStoredAsTypedInEveryUnit) {
  openJob();
  // Both options are set before any window is built, so each window opens with the crop marks and
  // the colour bar in use.
  store().GlobalPreferences->set("DoCropMarkCheckBox", settings::Value(true));
  store().GlobalPreferences->set("DoColorBarCheckBox", settings::Value(true));
  // The exact rate, 2.834645669..., applies where the text names its own unit. A bare number uses
  // the shorter 2.834645 instead: for 10.123 mm the two differ by about 0.000007 points, which the
  // tolerance of 1e-9 tells apart.
  const double mm = 72 / 25.4;
  // A bare number is in the chosen unit, at that unit's own rate.
  struct Case {
    const char* unit;
    const char* field;
    const char* typed;
    double points;
    // The field's text after typing, rounded to one decimal in millimetres and points and to two
    // in centimetres and inches. For example, 0.01 in is stored as 0.72 points and shown as 0.3
    // mm, and 0.2 points is shown as 0 in.
    const char* shown;
  } cases[] = {
      {"Millimeters", "CropMarkLengthField", "10.123", 10.123 * 2.834645, "10.1 mm"},
      {"Millimeters", "CropMarkOffsetField", "1.25pt", 1.25, "0.4 mm"},
      {"Millimeters", "CropMarklineWidthField", "0.01 in", 0.72, "0.3 mm"},
      {"Points", "CropMarklineWidthField", "0.25", 0.25, "0.3 pt"},
      {"Points", "CropMarkLengthField", "3.333 mm", 3.333 * mm, "9.4 pt"},
      {"Centimeters", "CropMarkOffsetField", "1.234", 1.234 * 28.346, "1.23 cm"},
      {"Centimeters", "PageNudgeField", "0.5 cm", 0.5 * 10 * mm, "0.5 cm"},
      {"Inches Decimal", "CropMarkLengthField", "0.3333", 0.3333 * 72, "0.33 in"},
      {"Inches Decimal", "ColorbarOffsetField", "2.5\"", 180, "2.5 in"},
      {"Inches Decimal", "CropMarklineWidthField", "0.2 Points", 0.2, "0 in"},
  };
  // Each case opens a new window on the same job, so the unit left by the case before is still set
  // until pickUnit changes it.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.unit) + " " + c.typed);
    ui::PreferencesWindow w;
    w.show();
    pickUnit(w, c.unit);
    QLineEdit* field = w.field(c.field);
    showTabOf(w, field);
    ASSERT_TRUE(controls::testing::typeInto(field, QString::fromUtf8(c.typed)));
    EXPECT_EQ(field->text(), QLatin1String(c.shown));
    w.OKCancelControlSmall1()->OKButton()->click();
    ASSERT_EQ(w.result(), QDialog::Accepted);
    EXPECT_NEAR(job(c.field), c.points, 1e-9);
  }
}

// The length check sees the typed length, not the one shown: 1 pt is refused
// although the field shows 0.4 mm. A window opened and OK'd without an edit
// leaves every stored length as it was, to the last digit.
TEST_F(PreferencesWindowTest, TheChecksSeeTheTypedLengthAndAnUneditedOKChangesNothing) {
  openJob();
  // A reference into the store, not a copy: what is set here is what the next window reads.
  settings::Dictionary& p = *store().GlobalPreferences;
  p.set("DoCropMarkCheckBox", settings::Value(true));
  p.set("DoColorBarCheckBox", settings::Value(true));
  {
    ui::PreferencesWindow w;
    w.show();
    pickUnit(w, "Millimeters");
    QLineEdit* length = w.field("CropMarkLengthField");
    showTabOf(w, length);
    // 0.4 mm would be 1.13 points and pass, so a check that read the shown text back would let
    // this 1 point through.
    ASSERT_TRUE(controls::testing::typeInto(length, "1pt"));
    EXPECT_EQ(length->text(), "0.4 mm");
    support.messages.clear();
    w.OKCancelControlSmall1()->OKButton()->click();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(support.messages.messages(), QStringList({"Illegal Value Error"}));
    // 1.01 points is also shown as 0.4 mm, yet it is accepted. The two entries differ only in the
    // typed value, which lies on either side of the limit.
    ASSERT_TRUE(controls::testing::typeInto(length, "1.01pt"));
    EXPECT_EQ(length->text(), "0.4 mm");
    w.OKCancelControlSmall1()->OKButton()->click();
    ASSERT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(job("CropMarkLengthField"), 1.01);
  }
  // These values do not survive rounding to a tenth of a millimetre: 0.25 points would be shown as
  // 0.1 mm and 0.1 points as 0 mm, and 1000/3 has no finite decimal form.
  const std::pair<const char*, double> stored[] = {{"CropMarkLengthField", 1.1338582677165354},
                                                   {"CropMarklineWidthField", 0.25},
                                                   {"CropMarkOffsetField", 1000.0 / 3},
                                                   {"ColorbarOffsetField", 0.1},
                                                   {"PageNudgeField", 2.83464566929134}};
  for (const auto& [key, value] : stored) p.set(key, settings::Value(value));
  ui::PreferencesWindow w;
  w.show();
  for (const auto& [key, value] : stored) {
    showTabOf(w, w.field(key));
    // Focus entering and leaving a field must not count as an edit, or the rounded text would
    // replace the stored value.
    ASSERT_TRUE(controls::testing::tabThrough(w.field(key))) << key;
  }
  w.OKCancelControlSmall1()->OKButton()->click();
  ASSERT_EQ(w.result(), QDialog::Accepted);
  // The comparison is exact on purpose; a conversion to millimetres and back could already change
  // the last digit.
  for (const auto& [key, value] : stored) EXPECT_EQ(job(key), value) << key;
}

TEST_F(PreferencesWindowTest, OKWithoutAJobSavesTheDefaults) {
  ui::PreferencesWindow w;
  w.show();
  // setText stands in for typing here, so the window must also take text that arrived without key
  // events.
  w.field("CropMarkLengthField")->setText("9");
  w.OKCancelControlSmall1()->OKButton()->click();
  EXPECT_EQ(w.result(), QDialog::Accepted);
  // The tolerance leaves room for the shorter rate used for bare numbers, which over 9 mm is off
  // by about 0.000006 points.
  EXPECT_NEAR(defaults("CropMarkLengthField"), 9 * 2.834645669291339, 1e-4);  // the factory unit is millimetres
  EXPECT_TRUE(support.messages.messages().contains("Preferences Saved as Default"));
  // With no job open there is nothing to draw again.
  EXPECT_EQ(w.displays(), 0);
}

TEST_F(PreferencesWindowTest, OKWithAJobChecksSavesTheJobOnceAndDisplaysItOnce) {
  openJob();
  // Read before the window opens, to show later that OK with a job leaves the stored defaults
  // alone.
  const double storedDefault = defaults("CropMarkLengthField");
  ui::PreferencesWindow w;
  w.show();
  // A text size of 0 is refused: the window stays open and the job is not marked as modified.
  w.field("SlugTextSizeField")->setText("0");
  support.messages.clear();
  w.OKCancelControlSmall1()->OKButton()->click();
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(support.messages.messages(), QStringList({"Illegal Value Error"}));
  EXPECT_FALSE(state->JobModified);

  w.field("SlugTextSizeField")->setText("7");
  // The unit is changed before the length is entered, so 11 means 11 points; the other way round
  // it would have been entered as millimetres.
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
  // A copy by value, since the window works on the dictionary in the store and a reference would
  // change along with it.
  const settings::Dictionary before = *store().GlobalPreferences;
  const double jobBefore = job("CropMarkLengthField");
  ui::PreferencesWindow w;
  w.show();
  w.MeasurementUnitPopup()->setCurrentIndex(3);  // Centimeters, in memory only
  EXPECT_EQ(store().units.CurrentUnitShortname, "cm");
  // Choosing a unit takes effect in memory at once, but the job's file stays untouched until OK.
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

TEST_F(PreferencesWindowTest, TheFocusStartsOnTheFirstFieldAndReturnMeansOK) {
  openJob();
  const double defaultsBefore = defaults("CropMarkLengthField");
  ui::PreferencesWindow w;
  w.show();
  QWidget* focus = w.focusWidget();
  ASSERT_NE(focus, nullptr);
  EXPECT_EQ(focus, w.MeasurementUnitPopup());
  // In a QDialog a button with autoDefault can take the Return key, so this one must not have it
  // if Return is to mean OK.
  EXPECT_FALSE(w.BevelButton2()->autoDefault());
  w.field("CropMarkLengthField")->setText("12");
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(focus, &press);
  EXPECT_EQ(w.result(), QDialog::Accepted);
  EXPECT_EQ(w.displays(), 1);
  EXPECT_NEAR(job("CropMarkLengthField"), 12 * 2.834645669291339, 1e-4);
  // Together with the message check this shows that Return pressed OK and not Save as Default.
  EXPECT_EQ(defaults("CropMarkLengthField"), defaultsBefore);
  EXPECT_FALSE(support.messages.messages().contains("Preferences Saved as Default"));
}

// On every tab Tab reaches each control once, the row of buttons last and as
// it stands: Save as Default, Cancel, OK. Return over Cancel cancels.
TEST_F(PreferencesWindowTest, TabFollowsTheLayoutOnEveryTabAndReturnOverCancelCancels) {
  openJob();
  const settings::Dictionary before = *store().GlobalPreferences;
  ui::PreferencesWindow w;
  w.show();
  for (int tab = 0; tab < w.TabPanel1()->count(); ++tab) {
    w.TabPanel1()->setCurrentIndex(tab);
    // Every walk starts from the tab bar, so the order found does not depend on where the focus
    // was on the tab before.
    ASSERT_TRUE(controls::testing::focusOn(w.TabPanel1()->tabBar()));
    const QList<QWidget*> walk = controls::testing::tabWalk(&w);
    const QStringList names = controls::testing::namesOf(walk);
    EXPECT_EQ(walk.size(), controls::testing::tabReachable(&w).size()) << tab << " " << names.join(' ').toStdString();
    EXPECT_EQ(names.mid(names.size() - 3), (QStringList{"BevelButton2", "CancelButton", "OKButton"})) << tab;
  }
  // Makes a change in memory, so that the comparison at the end proves Cancel restored something.
  w.check("DoSlugCheckBox")->click();
  ASSERT_TRUE(controls::testing::focusOn(w.OKCancelControlSmall1()->CancelButton()));
  controls::testing::key(w.OKCancelControlSmall1()->CancelButton(), Qt::Key_Return);
  EXPECT_EQ(w.result(), QDialog::Rejected);
  EXPECT_TRUE(state->PreferencesCancelled);
  EXPECT_TRUE(*store().GlobalPreferences == before);
}

// Opened on any tab, the window has the focus on that tab's first control
// as one reads it, the one Tab reaches first after the tab bar, so typing
// starts there.
TEST_F(PreferencesWindowTest, OpensWithTheFocusOnTheFirstControlOfTheShownTab) {
  openJob();
  for (int tab = 0; tab < 5; ++tab) {
    // The tab to open on is read from the local settings, so it has to be set before the window is
    // built.
    store().LocalSettings->set("PreferencesTabPanelTabvalue", settings::Value(tab));
    ui::PreferencesWindow w;
    w.show();
    w.activateWindow();
    for (int i = 0; i < 50 && QApplication::activeWindow() != &w; ++i) QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &w) << tab;
    ASSERT_EQ(w.TabPanel1()->currentIndex(), tab);
    // Remembered now, because the next steps move the focus to the tab bar and on from there.
    QWidget* opened = QApplication::focusWidget();
    ASSERT_NE(opened, nullptr) << tab;
    ASSERT_TRUE(controls::testing::focusOn(w.TabPanel1()->tabBar()));
    controls::testing::key(w.TabPanel1()->tabBar(), Qt::Key_Tab);
    QWidget* first = QApplication::focusWidget();
    // Guards against Tab leaving the page, for instance straight to the row of buttons.
    EXPECT_TRUE(w.TabPanel1()->currentWidget()->isAncestorOf(first)) << tab;
    EXPECT_EQ(opened, first) << tab << " opened on " << controls::testing::namesOf({opened}).join("").toStdString()
                             << ", first is " << controls::testing::namesOf({first}).join("").toStdString();
  }
}

TEST_F(PreferencesWindowTest, TheParkedControlsKeepWhatThisComputerLacksAndFillTheirDefaults) {
  openJob();
  settings::Dictionary& p = *store().GlobalPreferences;
  // A profile and a colour bar that are not available here, each with a row number from another
  // list. The names must survive OK; the row numbers need only stay other than 0.
  p.set("OutputProfilePopupmenuNew", settings::Value(QStringLiteral("Press.icc")));
  p.set("OutputProfilePopupmenuNewListindex", settings::Value(3));
  p.set("ColorBarMenu", settings::Value(QStringLiteral("Gone.pdf")));
  p.set("ColorBarMenuListindex", settings::Value(2));
  // Zero width and a negative nudge are values the window replaces on OK: the width becomes 8.504
  // points, which is 3 mm, and the nudge 0.5 points.
  p.set("CollattingMarkWidthField", settings::Value(0.0));
  p.set("PageNudgeField", settings::Value(-4.0));
  p.set("CollatingOffsetPopupMenu", settings::Value(QStringLiteral("4")));
  p.set("DoColorBarCheckBox", settings::Value(true));
  ui::PreferencesWindow w;
  w.show();
  EXPECT_FALSE(w.parkedControl("ColorBarMenu")->isVisible());
  EXPECT_EQ(w.popupMenu("OutputProfilePopupmenuNew")->currentText(), "Press.icc");
  support.messages.clear();
  w.OKCancelControlSmall1()->OKButton()->click();
  EXPECT_EQ(w.result(), QDialog::Accepted);
  EXPECT_EQ(p.value("OutputProfilePopupmenuNew").toText(), "Press.icc");
  EXPECT_NE(p.value("OutputProfilePopupmenuNewListindex").toInt(), 0);
  EXPECT_EQ(p.value("ColorBarMenu").toText(), "Gone.pdf");
  EXPECT_NE(p.value("ColorBarMenuListindex").toInt(), 0);
  EXPECT_EQ(p.value("CollatingOffsetPopupMenu").toText(), "4");
  // Left as it opened, the pop-up adds no row index of its own.
  EXPECT_FALSE(p.hasKey("CollatingOffsetPopupMenuListindex"));
  // The bar whose file is gone is drawn as the default bar, with a warning.
  EXPECT_TRUE(state->CustomColorBarFile.isEmpty());
  EXPECT_EQ(support.messages.messages(), QStringList({"The colour bar \"Gone.pdf\" was not found"}));
  EXPECT_NEAR(job("CollattingMarkWidthField"), 8.5039370078832, 1e-9);
  EXPECT_NEAR(job("PageNudgeField"), 0.5, 0.02);
}

TEST_F(PreferencesWindowTest, TheRulesSwitchTheParkedControlsWithTheirBoxes) {
  settings::Dictionary& p = *store().GlobalPreferences;
  p.set("DoSlugCheckBox", settings::Value(true));
  p.set("DoCompanyInfoBarCheckBox", settings::Value(true));
  p.set("DoColorBarCheckBox", settings::Value(true));
  p.set("DoFoldingMarkCheckBox", settings::Value(false));
  ui::PreferencesWindow w;
  w.show();
  // A control that is not found is reported as a failure and counts as disabled. isEnabled is also
  // false when a parent is disabled.
  auto on = [&](const char* name) {
    QWidget* c = w.findChild<QWidget*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c && c->isEnabled();
  };
  EXPECT_TRUE(on("InfoBevelButton"));
  EXPECT_TRUE(on("LayMarkCheckBox"));
  EXPECT_FALSE(on("FoldingMarkLengthField"));
  EXPECT_TRUE(on("SwatchTypePopupMenu"));
  w.check("DoCompanyInfoBarCheckBox")->setChecked(false);
  EXPECT_FALSE(on("InfoBevelButton"));
  w.check("DoCompanyInfoBarCheckBox")->setChecked(true);
  // The company info option is still ticked at this point, so its controls go off because of the
  // slug box alone.
  w.check("DoSlugCheckBox")->click();  // off
  for (const char* name : {"DoCompanyInfoBarCheckBox", "DonotAddSeparationCheck", "InfoBevelButton",
                           "SlugPositionPopupMenu", "JobSluglineField", "SlugFontNameMenu"})
    EXPECT_FALSE(on(name)) << name;
  // These two stay usable with the slug switched off, unlike the controls in the list above.
  EXPECT_TRUE(on("SlugTextSizeField"));
  EXPECT_TRUE(on("DoNotShowAppInfoCheckBox"));
  w.check("DoFoldingMarkCheckBox")->setChecked(true);
  EXPECT_TRUE(on("FoldingMarkLengthField"));
  // A colour bar of the user's own brings its swatches.
  QComboBox* bars = w.popupMenu("ColorBarMenu");
  // Inserting an item does not select it; the rules are put to the test by the change of the
  // current row that follows.
  bars->insertItem(2, "Mine.pdf");
  bars->setCurrentIndex(2);
  EXPECT_FALSE(on("SwatchTypePopupMenu"));
  EXPECT_FALSE(on("DoSmallColorBarCheckBox"));
  EXPECT_TRUE(on("ColorbarOffsetField"));
  w.check("DoColorBarCheckBox")->click();  // off
  EXPECT_FALSE(on("ColorBarMenu"));
  for (QWidget* c : w.parkedControl("ColorBarMenu")->parentWidget()->findChildren<QWidget*>())
    EXPECT_FALSE(c->isVisible()) << c->objectName().toStdString();
}

TEST_F(PreferencesWindowTest, OpenedFromThePreviewItShowsThePartsTabAndCancelPutsItBack) {
  openJob();
  const settings::Dictionary before = *store().GlobalPreferences;
  bool ran = false;
  // Queued before the call below, which blocks in the window's own event loop; the lambda runs
  // inside that loop. Its click on Cancel ends the loop and lets the call return.
  QTimer::singleShot(0, [&] {
    auto* w = qobject_cast<ui::PreferencesWindow*>(QApplication::activeModalWidget());
    ASSERT_NE(w, nullptr);
    ran = true;
    EXPECT_EQ(w->TabPanel1()->currentIndex(), 2);
    EXPECT_TRUE(w->isModal());
    w->check("DoGrayBarCheckBox")->click();
    w->OKCancelControlSmall1()->CancelButton()->click();
  });
  ui::OpenPreferencesAtArea(nullptr, "ColorBar");
  // Without this check the test could pass although the lambda had never reached the window.
  EXPECT_TRUE(ran);
  EXPECT_TRUE(*store().GlobalPreferences == before);
  // The tab shown is remembered even after Cancel, although the preferences themselves are put
  // back.
  EXPECT_EQ(settings::GetLocalSetting("PreferencesTabPanelTabvalue").toInt(), 2);
  EXPECT_EQ(services::PreferencesTabForArea("Slugline"), 3);
  EXPECT_EQ(services::PreferencesTabForArea("Laymark"), 1);
  // An area without a tab of its own gives -1.
  EXPECT_EQ(services::PreferencesTabForArea("Page"), -1);
}

// The window opens on the tab it was left on, by Cancel or by OK.
TEST_F(PreferencesWindowTest, ItOpensOnTheTabItWasLeftOn) {
  ASSERT_TRUE(store().LocalSettings);
  store().LocalSettings->set("PreferencesTabPanelTabvalue", settings::Value(3));
  // This window is destroyed without OK or Cancel, so looking at the tab presses neither button.
  auto shownTab = [] {
    ui::PreferencesWindow w;
    w.show();
    return w.TabPanel1()->tabText(w.TabPanel1()->currentIndex());
  };
  EXPECT_EQ(shownTab(), "Slugline");
  {
    // The block ends the window's life before shownTab builds the next one.
    ui::PreferencesWindow w;
    w.show();
    w.TabPanel1()->setCurrentIndex(1);
    w.OKCancelControlSmall1()->CancelButton()->click();
  }
  EXPECT_EQ(shownTab(), "Marks");
  {
    ui::PreferencesWindow w;
    w.show();
    w.TabPanel1()->setCurrentIndex(4);
    w.OKCancelControlSmall1()->OKButton()->click();
    ASSERT_EQ(w.result(), QDialog::Accepted);
  }
  EXPECT_EQ(shownTab(), "General");
}

TEST_F(PreferencesWindowTest, TheCompanyInfoPdfIsChosenHereAndAPathFromElsewhereIsNoStartingPlace) {
  const QDir dir(support.root.filePath("Logos"));
  ASSERT_TRUE(QDir().mkpath(dir.path()));
  // One acceptable file and two that fail in different ways: notes.pdf.txt has the wrong ending,
  // and fake.pdf has the right ending but not the %PDF header. The capital ending of Logo.PDF must
  // not matter.
  const QString pdf = dir.filePath("Logo.PDF"), text = dir.filePath("notes.pdf.txt"), fake = dir.filePath("fake.pdf");
  for (const auto& [file, bytes] : {std::pair{pdf, QByteArray("%PDF-1.4\n%%EOF\n")}, std::pair{text, QByteArray("x")},
                                    std::pair{fake, QByteArray("not a pdf")}}) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  const QString elsewhere = QStringLiteral("/Volumes/Other Mac/Logos/logo.pdf");
  store().GlobalPreferences->set("CompanyInfoImagePathfield", settings::Value(elsewhere));
  ui::PreferencesWindow w;
  w.show();
  auto* field = qobject_cast<QLineEdit*>(w.parkedControl("CompanyInfoImagePathfield"));
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->text(), elsewhere);  // kept until the user picks another
  // The answers are used up in order, one for each of the three calls below: wrong ending, wrong
  // content, then a cancelled dialog. After all three the stored path is unchanged.
  dialogs.answer(text);
  dialogs.answer(fake);
  dialogs.cancel();
  for (int i = 0; i < 3; ++i) w.InfoBevelButtonAction();
  ASSERT_EQ(dialogs.requests.size(), 3);
  // The stored path comes from another computer, so the dialog must not start in its folder.
  EXPECT_FALSE(dialogs.requests[0].startFolder.startsWith("/Volumes"));
  EXPECT_EQ(dialogs.requests[0].title, "Select a PDF file to use as your Company info");
  EXPECT_EQ(store().GlobalPreferences->value("CompanyInfoImagePathfield").toText(), elsewhere);
  dialogs.answer(pdf);
  // The key that ties the path to this computer appears only once a valid file has been picked
  // here.
  EXPECT_FALSE(store().GlobalPreferences->hasKey(services::CompanyInfoPdfComputerKey()));
  w.InfoBevelButtonAction();
  EXPECT_EQ(store().GlobalPreferences->value("CompanyInfoImagePathfield").toText(), pdf);
  // Chosen here, so the marks place it without asking.
  EXPECT_EQ(store().GlobalPreferences->value(services::CompanyInfoPdfComputerKey()).toText(),
            services::ThisComputerDigest());
  dialogs.cancel();
  w.InfoBevelButtonAction();
  // Now that the path was chosen here, the dialog starts in its folder. Canonical paths are
  // compared because the temporary folder may be reached through a symbolic link.
  EXPECT_EQ(QDir(dialogs.requests.last().startFolder).canonicalPath(), dir.canonicalPath());
  EXPECT_TRUE(support.messages.messages().isEmpty());
}

TEST_F(PreferencesWindowTest, CtrlTabTurnsTheTabsWhereverTheFocusIsAndTheTabBarsArrowsKeepIt) {
  openJob();
  ui::PreferencesWindow w;
  QTabWidget* tabs = w.TabPanel1();
  tabs->setCurrentIndex(0);
  w.show();
  w.activateWindow();
  for (int i = 0; i < 200 && QApplication::activeWindow() != &w; ++i) QApplication::processEvents();
  ASSERT_EQ(QApplication::activeWindow(), &w);
  // The focused widget is looked up anew for each event, so the release goes to wherever the press
  // moved the focus.
  const auto type = [](int key, Qt::KeyboardModifiers mods) {
    for (QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease}) {
      QKeyEvent e(t, key, mods);
      QApplication::sendEvent(QApplication::focusWidget(), &e);
    }
  };
  // From the OK button, from a pop-up, backwards from the first tab.
  ASSERT_TRUE(controls::testing::focusOn(w.OKCancelControlSmall1()->OKButton()));
  type(Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(tabs->currentIndex(), 1);
  tabs->setCurrentIndex(0);
  ASSERT_TRUE(controls::testing::focusOn(w.MeasurementUnitPopup()));
  type(Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(tabs->currentIndex(), 1);
  // Qt delivers Shift+Tab as Key_Backtab. From tab 1 the first press goes back to tab 0 and the
  // second wraps round to the last tab.
  type(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  type(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(tabs->currentIndex(), tabs->count() - 1);

  // The arrows on the tab bar turn tab after tab with the focus kept there.
  tabs->setCurrentIndex(0);
  ASSERT_TRUE(controls::testing::focusOn(tabs->tabBar()));
  // The second press reaches the tab bar only if the first left the focus there; had it moved into
  // the page, the index would stop short of 2.
  type(Qt::Key_Right, Qt::NoModifier);
  type(Qt::Key_Right, Qt::NoModifier);
  EXPECT_EQ(tabs->currentIndex(), 2);
  EXPECT_TRUE(tabs->tabBar()->hasFocus());
  w.close();
}
