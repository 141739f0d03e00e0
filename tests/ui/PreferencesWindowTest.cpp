#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTimer>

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

TEST_F(PreferencesWindowTest, TheFocusStartsOnTheFirstFieldAndReturnMeansOK) {
  openJob();
  const double defaultsBefore = defaults("CropMarkLengthField");
  ui::PreferencesWindow w;
  w.show();
  QWidget* focus = w.focusWidget();
  ASSERT_NE(focus, nullptr);
  EXPECT_EQ(focus, w.MeasurementUnitPopup());
  EXPECT_FALSE(w.BevelButton2()->autoDefault());
  w.field("CropMarkLengthField")->setText("12");
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(focus, &press);
  EXPECT_EQ(w.result(), QDialog::Accepted);
  EXPECT_EQ(w.displays(), 1);
  EXPECT_NEAR(job("CropMarkLengthField"), 12 * 2.834645669291339, 1e-4);
  EXPECT_EQ(defaults("CropMarkLengthField"), defaultsBefore);
  EXPECT_FALSE(support.messages.messages().contains("Preferences Saved as Default"));
}

TEST_F(PreferencesWindowTest, TheParkedControlsKeepWhatThisComputerLacksAndFillTheirDefaults) {
  openJob();
  settings::Dictionary& p = *store().GlobalPreferences;
  p.set("OutputProfilePopupmenuNew", settings::Value(QStringLiteral("Press.icc")));
  p.set("OutputProfilePopupmenuNewListindex", settings::Value(3));
  p.set("ColorBarMenu", settings::Value(QStringLiteral("Gone.pdf")));
  p.set("ColorBarMenuListindex", settings::Value(2));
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
  EXPECT_EQ(p.value("CollatingOffsetPopupMenuListindex").toInt(), 4);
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
  w.check("DoSlugCheckBox")->click();  // off
  for (const char* name : {"DoCompanyInfoBarCheckBox", "DonotAddSeparationCheck", "InfoBevelButton",
                           "SlugPositionPopupMenu", "JobSluglineField", "SlugFontNameMenu"})
    EXPECT_FALSE(on(name)) << name;
  EXPECT_TRUE(on("SlugTextSizeField"));
  EXPECT_TRUE(on("DoNotShowAppInfoCheckBox"));
  w.check("DoFoldingMarkCheckBox")->setChecked(true);
  EXPECT_TRUE(on("FoldingMarkLengthField"));
  // A colour bar of the user's own brings its swatches.
  QComboBox* bars = w.popupMenu("ColorBarMenu");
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
  EXPECT_TRUE(ran);
  EXPECT_TRUE(*store().GlobalPreferences == before);
  EXPECT_EQ(settings::GetLocalSetting("PreferencesTabPanelTabvalue").toInt(), 2);
  EXPECT_EQ(services::PreferencesTabForArea("Slugline"), 3);
  EXPECT_EQ(services::PreferencesTabForArea("Laymark"), 1);
  EXPECT_EQ(services::PreferencesTabForArea("Page"), -1);
}

TEST_F(PreferencesWindowTest, TheCompanyInfoPdfIsChosenHereAndAPathFromElsewhereIsNoStartingPlace) {
  const QDir dir(support.root.filePath("Logos"));
  ASSERT_TRUE(QDir().mkpath(dir.path()));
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
  dialogs.answer(text);
  dialogs.answer(fake);
  dialogs.cancel();
  for (int i = 0; i < 3; ++i) w.InfoBevelButtonAction();
  ASSERT_EQ(dialogs.requests.size(), 3);
  EXPECT_FALSE(dialogs.requests[0].startFolder.startsWith("/Volumes"));
  EXPECT_EQ(dialogs.requests[0].title, "Select a PDF file to use as your Company info");
  EXPECT_EQ(store().GlobalPreferences->value("CompanyInfoImagePathfield").toText(), elsewhere);
  dialogs.answer(pdf);
  EXPECT_FALSE(store().GlobalPreferences->hasKey(services::CompanyInfoPdfComputerKey()));
  w.InfoBevelButtonAction();
  EXPECT_EQ(store().GlobalPreferences->value("CompanyInfoImagePathfield").toText(), pdf);
  // Chosen here, so the marks place it without asking.
  EXPECT_EQ(store().GlobalPreferences->value(services::CompanyInfoPdfComputerKey()).toText(),
            services::ThisComputerDigest());
  dialogs.cancel();
  w.InfoBevelButtonAction();
  EXPECT_EQ(QDir(dialogs.requests.last().startFolder).canonicalPath(), dir.canonicalPath());
  EXPECT_TRUE(support.messages.messages().isEmpty());
}
