#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

#include "controls/WidgetInput.h"
#include "services/JobDocument.h"
#include "services/JobFixture.h"
#include "services/PageCellSettings.h"
#include "ui/dialogs/ItemEditWindow.h"

using namespace jobtest;

namespace {

struct ItemEditTest : JobFixture {
  ItemEditTest() {
    EXPECT_TRUE(services::OpenJobDocument(document("Cells.tfdd")));
    state->JobModified = false;
  }
  QString column(const char* key) {
    QStringList out;
    for (int id = 1; id <= 8; ++id) {
      settings::DictionaryRef d =
          decode(scalar(jobFile(), QStringLiteral("SELECT DicData FROM FrontItemSettings WHERE ID = %1").arg(id)));
      out << (d ? d->value(key).toText() : QStringLiteral("?"));
    }
    return out.join(',');
  }
  // The editor on the front cell of ID 2: row 0, column 1.
  std::unique_ptr<ui::ItemEditWindow> open() {
    EXPECT_TRUE(services::LoadItemSettings(2, 0));
    auto w = std::make_unique<ui::ItemEditWindow>();
    w->ItemID = 2;
    w->RowNumber = 0;
    w->ColumnNumber = 1;
    w->show();
    return w;
  }
};

}  // namespace

TEST_F(ItemEditTest, OKWritesTheScopesCells) {
  struct Case {
    int scope;
    bool keep;
    const char* pages;
    const char* sides;
    bool numbersEdited;
  } cases[] = {
      {0, false, "1,7,3,4,5,6,7,8", ",1,,,,,,", true},   {1, false, "7,7,7,7,5,6,7,8", "1,1,1,1,,,,", true},
      {1, true, "1,7,3,4,5,6,7,8", "1,1,1,1,,,,", true},  // the number just picked still applies to the cell
      {2, true, "1,7,3,4,5,6,7,8", ",1,,,,1,,", true},   {3, true, "1,7,3,4,5,6,7,8", "1,1,1,1,1,1,1,1", true},
  };
  const QString key = services::PageNumberKey();
  for (const Case& c : cases) {
    exec(jobFile(), "DELETE FROM FrontItemSettings");
    for (int id = 1; id <= 8; ++id)
      exec(jobFile(), QStringLiteral("INSERT INTO FrontItemSettings VALUES (%1, %2)").arg(id).arg(quoted(cell(id))));
    store().SignatureSettings->set("PageNumberEditedByUser", settings::Value(false));
    auto w = open();
    EXPECT_EQ(w->RequiredLinks(), 16);
    EXPECT_EQ(w->SymbolicPageNumberPopup()->currentText(), "2");
    EXPECT_FALSE(w->KeepNumberCheck()->isEnabled());
    w->SymbolicPageNumberPopup()->setCurrentIndex(w->SymbolicPageNumberPopup()->findText("7"));
    w->PageBindingSidePopup()->setCurrentIndex(1);  // "Left" ticks the bleed box
    EXPECT_TRUE(w->RemoveOverLapCheck()->isChecked());
    w->ApplyPagestoPopup()->setCurrentIndex(c.scope);
    EXPECT_EQ(w->KeepNumberCheck()->isEnabled(), c.scope != 0);
    w->KeepNumberCheck()->setChecked(c.keep);
    w->OKCancelControlSmall1()->OKButton()->click();
    EXPECT_EQ(w->result(), QDialog::Accepted) << c.scope;
    EXPECT_EQ(column(key.toLatin1()).toStdString(), c.pages) << c.scope << c.keep;
    EXPECT_EQ(column("PageBindingSidePopup").toStdString(), c.sides) << c.scope;
    EXPECT_EQ(settings::GetSignatureSetting("PageNumberEditedByUser").toBool(), c.numbersEdited);
    EXPECT_TRUE(state->JobModified);
    EXPECT_FALSE(state->MasterItemSettingsCancelled);
  }
}

TEST_F(ItemEditTest, AStoredNumberOutOfRangeIsKeptAndATypedOneRefused) {
  exec(jobFile(), "UPDATE FrontItemSettings SET DicData = " + quoted(cell(40)) + " WHERE ID = 2");
  auto w = open();
  EXPECT_EQ(w->SymbolicPageNumberPopup()->currentText(), "40");
  EXPECT_FALSE(w->PageNumberWarning()->isHidden());
  EXPECT_TRUE(w->PageNumberWarning()->text().contains("40"));

  // A number typed that is neither offered nor the cell's own: the message,
  // the window stays open, nothing is written.
  w->SymbolicPageNumberPopup()->setEditText("17");
  support.messages.clear();
  w->OKCancelControlSmall1()->OKButton()->click();
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(support.messages.messages(), QStringList({" The Page number you entered is not in the available range"}));
  EXPECT_FALSE(state->JobModified);

  // Back to the stored number: OK keeps it.
  w->SymbolicPageNumberPopup()->setEditText("40");
  w->OKCancelControlSmall1()->OKButton()->click();
  EXPECT_EQ(w->result(), QDialog::Accepted);
  EXPECT_EQ(column(services::PageNumberKey().toLatin1()), "1,40,3,4,5,6,7,8");
  EXPECT_FALSE(settings::GetSignatureSetting("PageNumberEditedByUser").toBool());
}

TEST_F(ItemEditTest, CancelPutsTheCellBackAndWritesNothing) {
  const QString before = column("PageBindingSidePopup");
  bool shown = false;
  QTimer::singleShot(0, [&] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      auto* w = qobject_cast<ui::ItemEditWindow*>(top);
      if (!w || !w->isVisible()) continue;
      shown = true;
      w->PageBindingSidePopup()->setCurrentIndex(3);
      EXPECT_EQ(settings::GetMasterItemSetting("PageBindingSidePopup").toInt(), 3);
      w->OKCancelControlSmall1()->CancelButton()->click();
    }
  });
  EXPECT_FALSE(ui::EditSelectedPageCell(0));  // nothing selected
  state->ItemSelected = true;
  state->SelectedItemIndex = 1;  // the cell of ID 2
  ASSERT_TRUE(ui::EditSelectedPageCell(0));
  EXPECT_TRUE(shown);
  EXPECT_TRUE(state->MasterItemSettingsCancelled);
  EXPECT_NE(settings::GetMasterItemSetting("PageBindingSidePopup").toInt(), 3);
  EXPECT_EQ(column("PageBindingSidePopup"), before);
  EXPECT_FALSE(state->JobModified);
}

TEST_F(ItemEditTest, ThePlaceOfASelectedCell) {
  const services::CellPlace sixth = services::PlaceOfCell(5);
  EXPECT_EQ(sixth.itemID, 6);
  EXPECT_EQ(sixth.row, 1);
  EXPECT_EQ(sixth.column, 1);
  EXPECT_EQ(services::PlaceOfCell(8).itemID, 0);
  EXPECT_EQ(services::PlaceOfCell(-1).itemID, 0);
}

TEST_F(ItemEditTest, TheOrientationPictureFollowsTheAngle) {
  auto w = open();
  for (int index : {2, 1, 3, 0}) {
    w->PageRotationAnglePopup()->setCurrentIndex(index);
    const QString angle = w->PageRotationAnglePopup()->currentText();
    EXPECT_EQ(w->OrientationCanvas()->toolTip(), "Orientation_image" + angle);
    const QImage shown = w->OrientationCanvas()->pixmap().toImage();
    ASSERT_FALSE(shown.isNull()) << angle.toStdString();
    EXPECT_EQ(shown.size(), QSize(22, 22));
    // The folded corner (the picture's light grey) turns with the page.
    const QPoint corner = angle == "0"     ? QPoint(15, 4)
                          : angle == "90"  ? QPoint(17, 15)
                          : angle == "180" ? QPoint(6, 17)
                                           : QPoint(4, 6);
    EXPECT_EQ(qGray(shown.pixel(corner)), 200) << angle.toStdString();
  }
}

// The marks button comes where it stands, below the page's own settings and
// above what they apply to, and is not drawn as the default: Return is OK.
TEST_F(ItemEditTest, TabFollowsTheLayoutAndTheMarksButtonIsNoDefault) {
  auto w = open();
  ASSERT_TRUE(controls::testing::focusOn(w->PageRotationAnglePopup()));
  const QList<QWidget*> walk = controls::testing::tabWalk(w.get());
  EXPECT_EQ(walk.size(), controls::testing::tabReachable(w.get()).size())
      << controls::testing::namesOf(walk).join(' ').toStdString();
  const auto at = [&](QWidget* c) { return walk.indexOf(c); };
  EXPECT_LT(at(w->PageRotationAnglePopup()), at(w->PageBindingSidePopup()));
  EXPECT_LT(at(w->PageBindingSidePopup()), at(w->BevelButton1()));
  EXPECT_LT(at(w->BevelButton1()), at(w->ApplyPagestoPopup()));
  EXPECT_LT(at(w->ApplyPagestoPopup()), at(w->OKCancelControlSmall1()->CancelButton()));
  EXPECT_EQ(at(w->OKCancelControlSmall1()->CancelButton()) + 1, at(w->OKCancelControlSmall1()->OKButton()));
  EXPECT_FALSE(w->BevelButton1()->isDefault());
  EXPECT_TRUE(w->OKCancelControlSmall1()->OKButton()->isDefault());
}

// Return over Cancel is Cancel: nothing is written and the window closes;
// over OK or a pop-up it is OK.
TEST_F(ItemEditTest, ReturnPressesTheFocusedButton) {
  struct Case {
    const char* focus;
    bool written;
  } cases[] = {{"CancelButton", false}, {"OKButton", true}, {"PageBindingSidePopup", true}};
  for (const Case& c : cases) {
    const QString before = column("PageBindingSidePopup");
    auto w = open();
    w->PageBindingSidePopup()->setCurrentIndex(w->PageBindingSidePopup()->currentIndex() == 3 ? 2 : 3);
    auto* target = w->findChild<QWidget*>(QString::fromLatin1(c.focus));
    ASSERT_TRUE(controls::testing::focusOn(target)) << c.focus;
    controls::testing::key(target, Qt::Key_Return);
    EXPECT_FALSE(w->isVisible()) << c.focus;
    EXPECT_EQ(w->result(), c.written ? QDialog::Accepted : QDialog::Rejected) << c.focus;
    EXPECT_EQ(column("PageBindingSidePopup") != before, c.written) << c.focus;
    EXPECT_EQ(state->MasterItemSettingsCancelled, !c.written) << c.focus;
  }
}

// The window opens with the focus on the page number, shown selected: what
// is typed replaces it, and one Return takes it and is OK, as is Return on
// the number as it was; a number out of range is refused and stays typed
// for mending, with the focus back on it.
TEST_F(ItemEditTest, OneReturnTakesTheTypedPageNumberAndIsOK) {
  struct Case {
    const char* typed;
    bool closed;
    const char* pages;
  } cases[] = {{"7", true, "1,7,3,4,5,6,7,8"},
               {"", true, "1,2,3,4,5,6,7,8"},  // tabbed in, the number selected
               {"17", false, "1,2,3,4,5,6,7,8"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    exec(jobFile(), "DELETE FROM FrontItemSettings");
    for (int id = 1; id <= 8; ++id)
      exec(jobFile(), QStringLiteral("INSERT INTO FrontItemSettings VALUES (%1, %2)").arg(id).arg(quoted(cell(id))));
    state->MasterItemSettingsCancelled = true;
    support.messages.clear();
    auto w = open();
    // The window opens with the focus on the number.
    ASSERT_TRUE(controls::testing::showActive(w.get()));
    QComboBox* number = w->SymbolicPageNumberPopup();
    ASSERT_EQ(QApplication::focusWidget(), number);
    ASSERT_TRUE(controls::testing::typeKeys(QString::fromLatin1(c.typed)));
    EXPECT_EQ(number->currentText(), *c.typed ? c.typed : "2");
    controls::testing::key(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(w->isVisible(), !c.closed);
    EXPECT_EQ(w->result(), c.closed ? QDialog::Accepted : 0);
    EXPECT_EQ(column(services::PageNumberKey().toLatin1()).toStdString(), c.pages);
    EXPECT_EQ(state->MasterItemSettingsCancelled, !c.closed);
    if (!c.closed) {
      EXPECT_EQ(support.messages.messages(),
                QStringList({" The Page number you entered is not in the available range"}));
      EXPECT_EQ(number->currentText(), c.typed);
      // The focus is back on the refused number, selected, so typing mends it.
      EXPECT_EQ(QApplication::focusWidget(), number);
      EXPECT_EQ(number->lineEdit()->selectedText(), c.typed);
    }
  }
}
