#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QTabWidget>
#include <QTimer>
#include <functional>

#include "controls/WidgetInput.h"
#include "controls/bound/LengthFieldBindings.h"
#include "controls/canvas/CanvasIconClass.h"
#include "model/ModelServices.h"
#include "model/SignatureFixture.h"
#include "services/PaperSizeList.h"
#include "settings/DatabaseAccess.h"
#include "settings/SupportFolders.h"
#include "settings/UserDatabaseSchema.h"
#include "ui/dialogs/CreepSetupWindow.h"
#include "ui/dialogs/PaperWindow.h"
#include "ui/dialogs/ResetWindow.h"
#include "ui/dialogs/SignatureSttingsWindow.h"

using namespace sigtest;

namespace {

// Answers the next modal window as soon as it shows.
template <typename W>
void answerNext(std::function<void(W&)> answer) {
  QTimer::singleShot(0, [answer] {
    auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
    ASSERT_NE(w, nullptr);
    answer(*w);
  });
}

void leave(QWidget* field) {
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(field, &out);
}

// A 2 x 2 two-sided book whose cells exist, a paper table and a press.
struct BookWindowTest : JobFixture {
  BookWindowTest() {
    usePoints(store());
    EXPECT_TRUE(settings::SetUpSupportFolders());
    testsupport::SqliteProbe user(support.folders().UserDatabaseFile);
    EXPECT_TRUE(user.exec(settings::UserTableStatement(QStringLiteral("MediaSettings"))));
    EXPECT_TRUE(user.exec(settings::UserTableStatement(QStringLiteral("MachineSettings"))));
    const QString paper = QStringLiteral(
        "INSERT INTO MediaSettings (ID, Name, Shortname, MediaWidth, MediaHeight, FavouriteItem, DefaultItem) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)");
    user.exec(paper, {1, "ISO A4", "A4", 595.28, 841.89, 0, 1});
    user.exec(paper, {2, "Portrait stock", "Stock", 700.0, 1000.0, 0, 1});
    user.exec(paper, {3, "Sheet", "SRA2", 2000.0, 1500.0, 0, 1});
    storeSettings(bookControls());
    model::BookSettingsModel m = openedWindow(bookControls());
    EXPECT_TRUE(model::RebuildSignature(m));
    support.messages.clear();
  }
  ~BookWindowTest() override {
    if (ui::SignatureSttingsWindow* w = ui::SignatureSttingsWindow::current()) delete w;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  ui::SignatureSttingsWindow* open() {
    ui::SignatureSttingsWindow* w = ui::SignatureSttingsWindow::instance();
    w->show();
    return w;
  }
  settings::Value book(const char* key) { return store().SignatureSettings->value(QString::fromLatin1(key)); }
  double base(ui::SignatureSttingsWindow* w, const char* name) {
    return static_cast<controls::LengthFieldBinding*>(controls::Binding::of(w->field(name)))->GetBaseValue();
  }
  // Every cell of a side numbered 10, 20, ... in storage order.
  void numberCells(const char* table) {
    testsupport::SqliteProbe p(jobFile);
    settings::RecordSetRef rows = p.select(QStringLiteral("SELECT ID, DicData FROM %1").arg(table));
    QList<std::pair<int, QString>> cells;
    for (; rows && !rows->atEnd(); rows->moveNext()) {
      settings::DictionaryRef d = settings::DecodeDicData(rows->field(QStringLiteral("DicData")).text());
      const int id = rows->field(QStringLiteral("ID")).integerValue();
      d->set(QStringLiteral("SymbolicPageNumberPopuprowtag"), Value(id * 10));
      cells << std::pair{id, settings::EncodeDictionary(d.get())};
    }
    for (const auto& [id, text] : cells)
      p.exec(QStringLiteral("UPDATE %1 SET DicData = ? WHERE ID = ?").arg(table), {text, id});
  }
  QList<int> numbers(bool back) {
    QList<int> out;
    for (int id = 1; id <= 4; ++id) {
      settings::DictionaryRef d = cell(back, id);
      out << (d ? d->value(QStringLiteral("SymbolicPageNumberPopuprowtag")).toInt() : -1);
    }
    return out;
  }
};

}  // namespace

// The window opens on the book settings, one instance at a time; OK applies
// what the user entered through the signature model, and a changed binding
// margin rebuilds the cells and the folding gaps after the reset question.
TEST_F(BookWindowTest, OKAppliesTheSettingsAndRebuildsCellsAndGaps) {
  ui::SignatureSttingsWindow* w = open();
  EXPECT_EQ(ui::SignatureSttingsWindow::instance(), w);
  EXPECT_EQ(w->windowTitle(), "Imposition Setup");
  EXPECT_GE(w->width(), 661);
  EXPECT_EQ(w->TotalPageInaSignature(), 4);
  EXPECT_EQ(base(w, "PageCropWidthField"), 595);
  EXPECT_EQ(base(w, "BindingDefaultGapField"), 12);
  EXPECT_EQ(w->popup("PaperTurningPopupMenu")->currentText(), "Work & Turn-Sheetwise (Left-Right)")
      << "two sides a form";
  EXPECT_EQ(w->PaperSizePopupMenu1()->currentText(), "A4") << "the page size is recognised";
  EXPECT_EQ(w->PaperSizePopupMenu2()->currentText(), "SRA2");
  EXPECT_FALSE(w->field("GripperField")->isEnabled()) << "digital output without a slug margin";
  EXPECT_FALSE(w->field("PlateOffsetXField")->isEnabled());

  // Edits reach the book settings at once; the duplex shift is enabled by it.
  w->field("PageBleedField")->setText("5");
  EXPECT_EQ(book("PageBleedField").toDouble(), 5);
  w->popup("PlateOffsetFieldPopup")->setCurrentIndex(2);
  EXPECT_TRUE(w->field("PlateOffsetXField")->isEnabled());
  w->check("TrimOutputPDFCheck")->setChecked(true);
  EXPECT_TRUE(w->field("GripperField")->isEnabled());
  w->field("BindingDefaultGapField")->setText("24");
  w->TabPanel1()->setCurrentIndex(2);

  EXPECT_EQ(foldings("FoldingSettingsVertical"), "-1:0 1:12 -1:0");
  w->OKCancelControlSmall1()->OKButton()->click();
  EXPECT_EQ(ui::SignatureSttingsWindow::current(), nullptr) << "an applied window closes";
  EXPECT_FALSE(base::JobWindows::installed().SignatureSettingsCancelled);
  EXPECT_EQ(gaps.calls.filter("Reset?").size(), 1) << "a new binding margin changes the layout";
  EXPECT_EQ(book("PageBleedField").toDouble(), 5);
  EXPECT_EQ(book("PlateOffsetFieldPopup").toInt(), 2);
  EXPECT_TRUE(book("TrimOutputPDFCheck").toBool());
  EXPECT_EQ(book("BindingDefaultGapField").toDouble(), 24);
  EXPECT_EQ(book("FoldingSettingsPopupMenu").toInt(), 0);
  EXPECT_FALSE(store().SignatureSettings->hasKey("PaperSizePopupMenu1Row"))
      << "the page pop-up left on the paper it recognised adds nothing";
  EXPECT_EQ(settings::GetLocalSetting("SignatureSttingsTabPanel").toInt(), 2);
  EXPECT_EQ(probe().count("FrontItemSettings"), 4);
  EXPECT_EQ(probe().count("BackItemSettings"), 4);
  EXPECT_EQ(foldings("FoldingSettingsVertical"), "-1:0 1:24 -1:0");
  EXPECT_TRUE(state->JobModified);

  // The next window opens on the tab it was closed on.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(open()->TabPanel1()->currentIndex(), 2);
}

// The window gives the controls it shares with the new book window their
// common tips, and its own controls its own wording.
TEST_F(BookWindowTest, ControlsCarryTheirTooltips) {
  ui::SignatureSttingsWindow* w = open();
  const std::pair<const char*, const char*> cases[] = {
      {"PageCropHeightField", "The Crop Height, how crop sizes appears"},
      {"SingleCutCheck", "Only one cut required to part"},
      {"HorizontalRepeatField", "Columns are Number of Horizontally placed"},
      {"SignaturePerFormPopup", "Select the number of signatures required"},
      {"CreepBevelButton", "Saddle stitched books with more pages"},
  };
  for (const auto& [name, tip] : cases) {
    auto* control = w->findChild<QWidget*>(QLatin1String(name));
    ASSERT_NE(control, nullptr) << name;
    EXPECT_TRUE(control->toolTip().startsWith(QLatin1String(tip))) << name << ": " << control->toolTip().toStdString();
  }
}

// The Book Settings command puts back everything the window wrote when the
// user cancels, the job's changed mark included, so does the window shown
// without waiting; a refused OK keeps the window open and a later Cancel
// still restores.
TEST_F(BookWindowTest, CancelRestoresTheBookSettingsAndPreferences) {
  const settings::Dictionary bookBefore = *store().SignatureSettings;
  store().GlobalPreferences->set("CropMarkLengthField", Value(9.0));
  const settings::Dictionary prefsBefore = *store().GlobalPreferences;
  state->JobModified = false;

  answerNext<ui::SignatureSttingsWindow>([this](ui::SignatureSttingsWindow& w) {
    w.field("PageCropWidthField")->setText("300");
    store().GlobalPreferences->set("CropMarkLengthField", Value(1.0));
    // A refused OK keeps the window open: book mode folds pairs of pages.
    w.field("HorizontalRepeatField")->setText("3");
    w.OKCancelControlSmall1()->OKButton()->click();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(support.messages.messages(), QStringList{"Illegal Column/Row Numbers found!"});
    EXPECT_EQ(book("PageCropWidthField").toDouble(), 300);
    // What the window wrote marked the job; the Cancel takes that back too.
    EXPECT_TRUE(state->JobModified);
    w.OKCancelControlSmall1()->CancelButton()->click();
  });
  EXPECT_FALSE(ui::OpenSignaturesettings(nullptr));
  EXPECT_TRUE(base::JobWindows::installed().SignatureSettingsCancelled);
  EXPECT_TRUE(*store().SignatureSettings == bookBefore);
  EXPECT_TRUE(*store().GlobalPreferences == prefsBefore);
  EXPECT_FALSE(state->JobModified);

  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ui::SignatureSttingsWindow* w = ui::SignatureSttingsWindow::instance();
  w->TabPanel1()->setCurrentIndex(1);
  w->showFromPreview(true);
  EXPECT_EQ(w->TabPanel1()->currentIndex(), 0);
  w->popup("PageOrderPopupMenu")->setCurrentIndex(1);
  EXPECT_EQ(book("PageOrderPopupMenu").toInt(), 1);
  EXPECT_TRUE(state->JobModified);
  w->OKCancelControlSmall1()->CancelButton()->click();
  EXPECT_TRUE(*store().SignatureSettings == bookBefore);
  EXPECT_FALSE(state->JobModified);
}

// The page and paper pop-ups and their fields: a chosen paper is stored long
// side as width, a page as it stands; a typed size is matched again or
// becomes "Custom Size"; the rotate buttons swap.
TEST_F(BookWindowTest, PaperPopupsAndRotateButtons) {
  ui::SignatureSttingsWindow* w = open();
  controls::PaperSizePopupMenu* paper = w->PaperSizePopupMenu2();
  controls::PaperSizePopupMenu* page = w->PaperSizePopupMenu1();
  EXPECT_EQ(page->itemText(0), "Select Page Size");
  EXPECT_EQ(paper->itemText(0), "Select Paper Size");

  paper->setCurrentIndex(paper->findText("Stock"));
  EXPECT_EQ(base(w, "MediaWidthField"), 1000);
  EXPECT_EQ(base(w, "MediaHeightField"), 700);
  EXPECT_EQ(book("MediaWidthField").toDouble(), 1000);
  page->setCurrentIndex(page->findText("Stock"));
  EXPECT_EQ(base(w, "PageCropWidthField"), 700);
  EXPECT_EQ(base(w, "PageCropHeightField"), 1000);

  // Turned twice, a size is what it was; the pop-up is matched again only
  // when a field is left.
  w->Rotationbutton()->Action();
  EXPECT_EQ(book("PageCropWidthField").toDouble(), 1000);
  EXPECT_EQ(book("PageCropHeightField").toDouble(), 700);
  w->Rotationbutton()->Action();
  EXPECT_EQ(base(w, "PageCropWidthField"), 700);
  w->Rotationbutton1()->Action();
  EXPECT_EQ(book("MediaWidthField").toDouble(), 700);
  EXPECT_EQ(book("MediaHeightField").toDouble(), 1000);

  w->field("PageCropWidthField")->setText("420");
  leave(w->field("PageCropWidthField"));
  EXPECT_EQ(page->currentText(), "Custom Size");
  EXPECT_EQ(base(w, "PageCropWidthField"), 420) << "custom keeps what was typed";
  w->field("PageCropWidthField")->setText("841.89");
  w->field("PageCropHeightField")->setText("595.28");
  leave(w->field("PageCropHeightField"));
  EXPECT_EQ(page->currentText(), "A4") << "a turned paper is found too";
  EXPECT_TRUE(page->ReverseMatched);

  // The paper chosen is kept with its ID; the page is back on the paper the
  // pop-up opened on, which it adds nothing for.
  w->OKCancelControlSmall1()->OKButton()->click();
  EXPECT_EQ(book("PaperSizePopupMenu2Row").toInt(), 2);
  EXPECT_FALSE(store().SignatureSettings->hasKey("PaperSizePopupMenu1Row"));
}

// "Setup Page Sizes.." and "Setup Paper Sizes.." open the paper list; once
// it closes, each pop-up names again the size its fields still hold, rather
// than its title row, and a size the list no longer has is "Custom Size".
TEST_F(BookWindowTest, ThePopupsNameTheirSizeAgainAfterThePaperList) {
  ui::SignatureSttingsWindow* w = open();
  struct Case {
    controls::PaperSizePopupMenu* popup;
    const char* shown;
    const char* width;
    const char* height;
  };
  const Case cases[] = {{w->PaperSizePopupMenu1(), "A4", "PageCropWidthField", "PageCropHeightField"},
                        {w->PaperSizePopupMenu2(), "SRA2", "MediaWidthField", "MediaHeightField"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    ASSERT_EQ(c.popup->currentText(), c.shown);
    const double width = base(w, c.width), height = base(w, c.height);
    bool listShown = false;
    answerNext<ui::PaperWindow>([&](ui::PaperWindow& list) {
      listShown = true;
      list.reject();
    });
    c.popup->setCurrentIndex(c.popup->findData(services::PaperSetupRow));
    EXPECT_TRUE(listShown);
    EXPECT_EQ(c.popup->currentText(), c.shown);
    EXPECT_EQ(base(w, c.width), width);
    EXPECT_EQ(base(w, c.height), height);
  }

  // The paper list changed the size of the page's paper: the page keeps its
  // size, which is now a size of its own.
  controls::PaperSizePopupMenu* page = w->PaperSizePopupMenu1();
  answerNext<ui::PaperWindow>([](ui::PaperWindow& list) {
    settings::ExecuteUserDatabase(QStringLiteral("UPDATE MediaSettings SET MediaWidth = 600 WHERE ID = 1"));
    settings::CloseAllDatabases();
    list.reject();
  });
  page->setCurrentIndex(page->findData(services::PaperSetupRow));
  EXPECT_EQ(page->currentText(), "Custom Size");
  EXPECT_EQ(base(w, "PageCropWidthField"), 595);
}

// CTP output with a press's paper maximum: the paper chosen is held to it
// once a paper field is left, and the plate centre follows the paper.
TEST_F(BookWindowTest, PressMaximumAndPlateCentre) {
  storeSettings({{"OutputMethodPopup", Value(1)},
                 {"GripperTypePopup", Value(1)},
                 {"MediaWidthFieldMax", Value(1000.0)},
                 {"MediaHeightFieldMax", Value(700.0)}});
  ui::SignatureSttingsWindow* w = open();
  EXPECT_EQ(base(w, "PlatePerfectingCenterField"), 30 - 20 + 1500 / 2);
  EXPECT_TRUE(w->field("GripperField")->isEnabled()) << "a custom press";
  w->field("MediaWidthField")->setText("1100");
  w->field("MediaHeightField")->setText("800");
  EXPECT_EQ(book("MediaWidthField").toDouble(), 1100);
  leave(w->field("MediaHeightField"));
  EXPECT_EQ(base(w, "MediaWidthField"), 1000);
  EXPECT_EQ(base(w, "MediaHeightField"), 700);
  EXPECT_EQ(book("MediaHeightField").toDouble(), 700);
  EXPECT_EQ(base(w, "PlatePerfectingCenterField"), 30 - 20 + 700 / 2);
}

// The reset question of a changed layout, shown as its window: "Try to
// Preserve Current Page Numbers" keeps every cell's number through the
// rebuild; without it the rebuilt cells start afresh.
TEST_F(BookWindowTest, PreservePageNumbersKeepsTheNumbers) {
  ui::ResetQuestionService question;
  model::ModelPageNumberingService realNumbering;
  model::ScopedSignatureNeighbours installed{model::SignatureNeighbours{&question, &realNumbering}};
  numberCells("FrontItemSettings");
  numberCells("BackItemSettings");
  const QList<int> front = numbers(false), back = numbers(true);
  ASSERT_EQ(front, QList<int>({10, 20, 30, 40}));

  ui::SignatureSttingsWindow* w = open();
  w->field("BindingDefaultGapField")->setText("30");
  answerNext<ui::ResetWindow>([](ui::ResetWindow& r) {
    EXPECT_TRUE(r.CheckBox1()->isChecked());
    r.OKCancelControlSmall1()->OKButton()->click();
  });
  w->OKCancelControlSmall1()->OKButton()->click();
  ASSERT_EQ(ui::SignatureSttingsWindow::current(), nullptr);
  EXPECT_EQ(numbers(false), front);
  EXPECT_EQ(numbers(true), back);
  EXPECT_EQ(foldings("FoldingSettingsVertical"), "-1:0 1:30 -1:0");

  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  w = open();
  w->field("BindingDefaultGapField")->setText("36");
  answerNext<ui::ResetWindow>([](ui::ResetWindow& r) {
    r.CheckBox1()->setChecked(false);
    r.OKCancelControlSmall1()->OKButton()->click();
  });
  w->OKCancelControlSmall1()->OKButton()->click();
  EXPECT_NE(numbers(false), front);
}

// "Set From PDF Link ": nothing happens without links; a first link whose
// file is gone says so and disables the button.
TEST_F(BookWindowTest, PageSizeFromALinkThatIsGone) {
  ui::SignatureSttingsWindow* w = open();
  w->BevelButton1()->click();
  EXPECT_TRUE(support.messages.messages().isEmpty());
  EXPECT_TRUE(w->BevelButton1()->isEnabled());

  probe().exec(
      "INSERT INTO LinkSettings (LinkNumber, Linked, Name, FilePath, PageNumber, Blankpage) VALUES (1, 1, 'Gone.pdf', "
      "'/nowhere/Gone.pdf', 1, 0)");
  w->BevelButton1()->click();
  EXPECT_EQ(support.messages.messages(), QStringList({"Page Size not Available!"}));
  EXPECT_FALSE(w->BevelButton1()->isEnabled());
  EXPECT_EQ(book("PageCropWidthField").toDouble(), 595);
}

// Creep Setup.. opens the creep window on the creep switch just ticked.
TEST_F(BookWindowTest, CreepSetupFromTheOptionsTab) {
  ui::SignatureSttingsWindow* w = open();
  EXPECT_FALSE(w->CreepBevelButton()->isEnabled());
  w->check("CreepCheckBox")->setChecked(true);
  EXPECT_TRUE(w->CreepBevelButton()->isEnabled());
  bool creepOn = false;
  answerNext<ui::CreepSetupWindow>([&creepOn](ui::CreepSetupWindow& c) {
    creepOn = c.CreepCheckBox()->isChecked();
    c.PushButton1()->click();
  });
  w->CreepBevelButton()->click();
  EXPECT_TRUE(creepOn);
  EXPECT_TRUE(w->isVisible());
}

// In a millimetre job a length and a scale are kept as typed, not as shown,
// and a window opened and OK'd without an edit leaves them to the last digit.
TEST_F(BookWindowTest, TypedLengthsAndScalesAreKeptAsTyped) {
  settings::Dictionary& prefs = *store().GlobalPreferences;
  for (const auto& [key, rate] :
       {std::pair{"UnitRatePoints", 1.0}, std::pair{"UnitRateInches", 72.0},
        std::pair{"UnitRateMillimeters", 2.834645669291339}, std::pair{"UnitRateCentimeters", 28.34645669291339}})
    prefs.set(key, Value(rate));
  settings::ApplyUnitRow(settings::UnitRow{"Millimeters", "mm", "-##0.#", 2.834645});
  storeSettings({{"PageBleedField", Value(8.5)}, {"PageScaleHorizontalField", Value(99.95)}});
  auto showTabOf = [](ui::SignatureSttingsWindow* w, QWidget* control) {
    for (QWidget* p = control; p; p = p->parentWidget())
      if (const int i = w->TabPanel1()->indexOf(p); i >= 0) return w->TabPanel1()->setCurrentIndex(i);
  };

  ui::SignatureSttingsWindow* w = open();
  EXPECT_EQ(w->field("PageBleedField")->text(), "3 mm");
  EXPECT_EQ(w->field("PageScaleHorizontalField")->text(), "100");
  for (const char* name : {"PageBleedField", "PageScaleHorizontalField"}) {
    showTabOf(w, w->field(name));
    ASSERT_TRUE(controls::testing::tabThrough(w->field(name))) << name;
  }
  w->OKCancelControlSmall1()->OKButton()->click();
  ASSERT_EQ(ui::SignatureSttingsWindow::current(), nullptr);
  EXPECT_EQ(book("PageBleedField").toDouble(), 8.5);
  EXPECT_EQ(book("PageScaleHorizontalField").toDouble(), 99.95);

  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  w = open();
  const struct {
    const char* field;
    const char* typed;
    double held;
    const char* shown;
  } cases[] = {{"PageBleedField", "0.125 in", 9, "3.2 mm"},
               {"PageBleedField", "3.33", 3.33 * 2.834645, "3.3 mm"},
               {"PageScaleHorizontalField", "33.333", 33.333, "33.3"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    QLineEdit* field = w->field(c.field);
    showTabOf(w, field);
    ASSERT_TRUE(controls::testing::typeInto(field, QString::fromLatin1(c.typed)));
    EXPECT_EQ(field->text(), QLatin1String(c.shown));
    EXPECT_NEAR(base(w, c.field), c.held, 1e-9);
  }
  w->OKCancelControlSmall1()->OKButton()->click();
  ASSERT_EQ(ui::SignatureSttingsWindow::current(), nullptr);
  EXPECT_NEAR(book("PageBleedField").toDouble(), 3.33 * 2.834645, 1e-9);
  EXPECT_NEAR(book("PageScaleHorizontalField").toDouble(), 33.333, 1e-9);
}

// A text typed into a length field that is not wholly a number and a unit
// is refused when the field is left: "1/3 mm" is not kept as 1 mm, and the
// bleed the book had stays, in the field and in the book settings.
TEST_F(BookWindowTest, ATypedTextThatIsNoLengthIsRefusedAndTheBleedKept) {
  settings::Dictionary& prefs = *store().GlobalPreferences;
  for (const auto& [key, rate] : {std::pair{"UnitRatePoints", 1.0}, std::pair{"UnitRateInches", 72.0},
                                  std::pair{"UnitRateMillimeters", 2.834645669291339}})
    prefs.set(key, Value(rate));
  settings::ApplyUnitRow(settings::UnitRow{"Millimeters", "mm", "-##0.#", 2.834645});
  const double bleed = 3 * 2.834645;
  storeSettings({{"PageBleedField", Value(bleed)}, {"PageScaleHorizontalField", Value(100.0)}});
  ui::SignatureSttingsWindow* w = open();
  const struct {
    const char* field;
    const char* typed;
    const char* shown;
    double kept;
    const char* message;
  } cases[] = {
      {"PageBleedField", "1/3 mm", "3 mm", bleed, "\"1/3 mm\" is not a length."},
      {"PageBleedField", "1/8 in", "3 mm", bleed, "\"1/8 in\" is not a length."},
      {"PageBleedField", "2 mm x", "3 mm", bleed, "\"2 mm x\" is not a length."},
      {"PageScaleHorizontalField", "1/2", "100", 100, "\"1/2\" is not a number."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    QLineEdit* field = w->field(c.field);
    for (QWidget* p = field; p; p = p->parentWidget())
      if (const int i = w->TabPanel1()->indexOf(p); i >= 0) w->TabPanel1()->setCurrentIndex(i);
    support.messages.clear();
    ASSERT_TRUE(controls::testing::typeInto(field, QString::fromLatin1(c.typed)));
    EXPECT_EQ(field->text(), QLatin1String(c.shown));
    EXPECT_NEAR(base(w, c.field), c.kept, 1e-9);
    EXPECT_NEAR(book(c.field).toDouble(), c.kept, 1e-9);
    ASSERT_EQ(support.messages.shown.size(), 1) << support.messages.messages().join(" | ").toStdString();
    EXPECT_EQ(support.messages.shown[0].message, QLatin1String(c.message));
  }
  support.messages.clear();
  w->OKCancelControlSmall1()->OKButton()->click();
  ASSERT_EQ(ui::SignatureSttingsWindow::current(), nullptr);
  EXPECT_NEAR(book("PageBleedField").toDouble(), bleed, 1e-9);
  EXPECT_EQ(book("PageScaleHorizontalField").toDouble(), 100);
}

// The orientation buttons stand right of their width and height: Tab
// reaches each once on its way round the tab page, and Space or Return turns
// the size as a click does.
TEST_F(BookWindowTest, TabReachesTheOrientationButtonsAndTheKeysTurnTheSize) {
  ui::SignatureSttingsWindow* w = open();
  const struct {
    controls::CanvasIconClass* icon;
    const char *height, *widthKey, *heightKey;
    int keyCode;
  } cases[] = {
      {w->Rotationbutton(), "PageCropHeightField", "PageCropWidthField", "PageCropHeightField", Qt::Key_Space},
      {w->Rotationbutton1(), "MediaHeightField", "MediaWidthField", "MediaHeightField", Qt::Key_Return},
  };
  for (const auto& c : cases) {
    auto* tabs = w->findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->widget(i)->isAncestorOf(c.icon)) tabs->setCurrentIndex(i);
    QApplication::processEvents();
    const QList<QWidget*> walk = controls::testing::tabWalkFrom(w->field(c.height));
    ASSERT_GE(walk.size(), 3) << c.height;
    EXPECT_EQ(walk.count(c.icon), 1) << c.height << " Tab reaches the button once";

    const double width = book(c.widthKey).toDouble(), height = book(c.heightKey).toDouble();
    ASSERT_NE(width, height);
    ASSERT_TRUE(controls::testing::focusOn(c.icon));
    controls::testing::key(c.icon, c.keyCode);
    EXPECT_EQ(book(c.widthKey).toDouble(), height) << c.widthKey;
    EXPECT_EQ(book(c.heightKey).toDouble(), width) << c.heightKey;
  }
}
