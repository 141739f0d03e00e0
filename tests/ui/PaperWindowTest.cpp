/*
 * Drives the paper list window and its edit window through their own widgets and checks what
 * reaches the MediaSettings table, the recorded messages and the list. A fixture sets the unit to
 * millimetres and creates the user tables before a test body runs, so the expected IDs and counts
 * start from 98 stored papers. Tests that open the edit window from the list replace the
 * showEditWindow hook, which fills in the edit window and hands its result back. Stored values are
 * read by separate queries on the database file, not from the window's own state.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>

#include "controls/WidgetInput.h"
#include "settings/DatabaseAccess.h"
#include "settings/LocalDatabaseSchema.h"
#include "settings/Startup.h"
#include "settings/Units.h"
#include "settings/UserDatabaseSetup.h"
#include "support/SqliteProbe.h"
#include "support/TempSupportFolders.h"
#include "ui/dialogs/PaperEditWindow.h"
#include "ui/dialogs/PaperWindow.h"

namespace {

// The first start's user database, lengths shown in millimetres.
struct PaperWindows : ::testing::Test {
  // The C locale fixes the decimal point, so texts such as "210 mm" do not depend on the computer.
  // Messages are cleared last, so a test sees only those it causes itself.
  PaperWindows() {
    t.s().units.locale = QLocale::c();
    settings::ApplyUnitRow(settings::UnitRow{"Millimeters", "mm", "-##0.#", 2.834645669291339});
    EXPECT_TRUE(settings::CreateUserTables(settings::UserTableList()));
    t.messages.clear();
  }
  // Each call builds a new probe on the database file, so a check reads what has been stored by
  // then.
  testsupport::SqliteProbe probe() { return testsupport::SqliteProbe(t.folders().UserDatabaseFile); }
  settings::RecordSetRef row(qint32 id) { return probe().select("SELECT * FROM MediaSettings WHERE ID = ?", {id}); }
  QStringList messages() const {
    QStringList list;
    for (const auto& m : t.messages.shown) list << m.message;
    return list;
  }
  // The ID is kept in column 0 under the role after Qt::UserRole. An item without a value there
  // reads as 0, and the tests ask for ID 0 to find a divider. With no match the result is -1, for
  // which topLevelItem gives null.
  int rowOfId(ui::PaperWindow& w, qint32 id) {
    for (int r = 0; r < w.PaperListbox()->topLevelItemCount(); ++r)
      if (w.PaperListbox()->topLevelItem(r)->data(0, Qt::UserRole + 1).toInt() == id) return r;
    return -1;
  }
  // A press and release of the left button, as a click on the list gives.
  static void click(QWidget* w, QPoint at) {
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      // The release still names the left button as its cause, but its set of held buttons is
      // empty, as Qt reports a real release.
      QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton,
                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QCoreApplication::sendEvent(w, &e);
    }
  }
  void select(ui::PaperWindow& w, int row) { w.PaperListbox()->setCurrentItem(w.PaperListbox()->topLevelItem(row)); }

  // Members are built before the constructor body runs, so the folders exist when the tables are
  // created. The windows are locals of the test bodies and are gone before this is destroyed.
  testsupport::TempSupportFolders t;
};

}  // namespace

// The steps build on each other: the table goes from 98 papers to 99 and back to 98, and later
// steps rely on the user paper still having ID 99.
TEST_F(PaperWindows, AddsACopyEditsItAndRemovesIt) {
  ui::PaperWindow w;
  QTreeWidget* list = w.PaperListbox();
  ASSERT_EQ(list->topLevelItemCount(), 98);
  EXPECT_EQ(list->currentItem(), list->topLevelItem(0));
  EXPECT_TRUE(w.EditButton()->isEnabled());
  const int a4 = rowOfId(w, 5);
  EXPECT_EQ(list->topLevelItem(a4)->text(2), "210 mm");

  // Add with A4 selected: a copy under a new name, stored with the next ID.
  select(w, a4);
  QString caption;
  // The hook runs inside the button's click(), so what it captures by reference can be checked as
  // soon as click() returns.
  w.showEditWindow = [&](ui::PaperEditWindow& e) {
    caption = e.OKCancelControlSmallLargeOk1()->OKButton()->text();
    EXPECT_EQ(e.NameField()->text(), "ISO / DIN A4 Copy");
    e.OKAction();  // the short name is A4's own: refused, the window stays
    // A QDialog's result is 0 until it is accepted, so 0 here means the refused OK did not finish
    // the window.
    EXPECT_EQ(e.result(), 0);
    e.ShortNameField()->setText("A4c");
    // A bare number is taken in the current unit: 100 mm times 2.8346 gives the 283.46 points
    // checked below.
    e.MediaWidthField()->setText("100");
    e.OKAction();
    return e.result();
  };
  w.NewButton()->click();
  EXPECT_EQ(caption, "Add Paper");
  EXPECT_EQ(messages(), QStringList{"There is an old item in the database with the Short Name 'A4'"});
  ASSERT_TRUE(w.PaperSaved);
  settings::RecordSetRef added = row(99);
  ASSERT_EQ(added->recordCount(), 1);
  EXPECT_EQ(added->field("Name").text(), "ISO / DIN A4 Copy");
  EXPECT_NEAR(added->field("MediaWidth").doubleValue(), 283.46, 0.01);
  EXPECT_FALSE(added->field("DefaultItem").booleanValue());
  // The user paper leads the list, then a divider.
  ASSERT_EQ(list->topLevelItemCount(), 100);
  // The new paper and its divider bring 98 rows to 100 and push the others down by two, so a4 no
  // longer points at A4 and its row is looked up again from here on.
  EXPECT_EQ(rowOfId(w, 99), 0);
  EXPECT_EQ(list->topLevelItem(1)->data(0, Qt::UserRole).toString(), "Divider");

  // Favourite box of a default paper is stored at once.
  list->topLevelItem(rowOfId(w, 5))->setCheckState(4, Qt::Checked);
  EXPECT_TRUE(row(5)->field("FavouriteItem").booleanValue());

  // Edit the user paper.
  select(w, 0);
  w.showEditWindow = [&](ui::PaperEditWindow& e) {
    caption = e.OKCancelControlSmallLargeOk1()->OKButton()->text();
    e.NameField()->setText("Poster");
    e.OKAction();
    return e.result();
  };
  w.EditButton()->click();
  EXPECT_EQ(caption, "Edit Paper");
  EXPECT_EQ(row(99)->field("Name").text(), "Poster");
  // The short name was not edited, so saving also shows that a paper does not collide with its own
  // short name.
  EXPECT_EQ(row(99)->field("Shortname").text(), "A4c");

  // A default paper is shown only; removing it is refused.
  select(w, rowOfId(w, 5));
  // Starts as true so that the check below fails if the hook never runs.
  bool okEnabled = true;
  w.showEditWindow = [&](ui::PaperEditWindow& e) {
    caption = e.OKCancelControlSmallLargeOk1()->OKButton()->text();
    okEnabled = e.OKCancelControlSmallLargeOk1()->OKButton()->isEnabled();
    e.CancelAction();
    return e.result();
  };
  w.EditButton()->click();
  EXPECT_EQ(caption, "OK");
  EXPECT_FALSE(okEnabled);
  EXPECT_FALSE(w.PaperSaved);
  // The selection is still on A4, and the list is emptied so that only the refusal of Remove is
  // compared.
  t.messages.clear();
  w.RemoveButton()->click();
  EXPECT_EQ(messages(), QStringList{"Default Paper Items could not be Deleted"});
  EXPECT_EQ(probe().count("MediaSettings"), 99);

  // Removing the only user paper takes its divider too.
  select(w, 0);
  w.RemoveButton()->click();
  EXPECT_EQ(probe().count("MediaSettings"), 98);
  EXPECT_EQ(list->topLevelItemCount(), 98);
  EXPECT_EQ(list->currentItem(), list->topLevelItem(0));

  // A divider disables Edit and Remove.
  const int divider = rowOfId(w, 0);
  // This rules out both -1, no divider found, and 0, a divider as the first row.
  ASSERT_GT(divider, 0);
  select(w, divider);
  EXPECT_FALSE(w.EditButton()->isEnabled());
  EXPECT_FALSE(w.RemoveButton()->isEnabled());
}

TEST_F(PaperWindows, TheFavouriteBoxSitsInTheMiddleOfItsColumn) {
  ui::PaperWindow w;
  w.show();
  QTreeWidget* list = w.PaperListbox();
  const int a4 = rowOfId(w, 5);
  QTreeWidgetItem* item = list->topLevelItem(a4);
  // visualRect gives viewport coordinates, so the row is scrolled into view before the click
  // positions are taken from it.
  list->scrollToItem(item);
  const QRect cell = list->visualRect(list->model()->index(a4, 4));
  // With more than 40 pixels of width, a point 6 pixels from the left edge lies at least 14 pixels
  // from the centre, so the two clicks cannot hit the same spot by accident.
  ASSERT_GT(cell.width(), 40);
  EXPECT_EQ(cell.height(), 20);
  // The left end of the cell, where the style would put the box, is empty.
  click(list->viewport(), QPoint(cell.left() + 6, cell.center().y()));
  EXPECT_EQ(item->checkState(4), Qt::Unchecked);
  EXPECT_FALSE(row(5)->field("FavouriteItem").booleanValue());
  click(list->viewport(), cell.center());
  EXPECT_EQ(item->checkState(4), Qt::Checked);
  EXPECT_TRUE(row(5)->field("FavouriteItem").booleanValue());
}

TEST_F(PaperWindows, SpaceOverARowTicksItsFavouriteAndLeavesItSelected) {
  ui::PaperWindow w;
  w.show();
  QTreeWidget* list = w.PaperListbox();
  const auto space = [&] {
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
      QKeyEvent e(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
      QCoreApplication::sendEvent(list, &e);
    }
  };
  const int a4 = rowOfId(w, 5);
  QTreeWidgetItem* item = list->topLevelItem(a4);
  select(w, a4);
  // The current cell is in column 0 while the box is in column 4, so Space has to act on the row
  // and not on the current cell.
  ASSERT_EQ(list->currentIndex().column(), 0);
  space();
  EXPECT_EQ(item->checkState(4), Qt::Checked);
  EXPECT_TRUE(row(5)->field("FavouriteItem").booleanValue());
  EXPECT_TRUE(item->isSelected());
  space();
  EXPECT_EQ(item->checkState(4), Qt::Unchecked);
  EXPECT_FALSE(row(5)->field("FavouriteItem").booleanValue());
  EXPECT_TRUE(item->isSelected());

  // A divider has no box to tick; it stays selected all the same.
  const int divider = rowOfId(w, 0);
  ASSERT_GT(divider, 0);
  select(w, divider);
  space();
  EXPECT_TRUE(list->topLevelItem(divider)->isSelected());
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(PaperWindows, AnUnreadableTableRefusesAddAndIsReportedOnOpen) {
  // The table must go before the window is built, because the error is expected right after
  // construction.
  ASSERT_TRUE(probe().exec("DROP TABLE MediaSettings"));
  ui::PaperWindow w;
  EXPECT_TRUE(messages().contains("There is error in the Paper database(Error LNK -01)"));
  bool shown = false;
  w.showEditWindow = [&](ui::PaperEditWindow&) {
    shown = true;
    return 0;
  };
  w.NewButton()->click();
  EXPECT_FALSE(shown);
}

TEST_F(PaperWindows, EditWindowRefusesShortEntriesAndFocusesThem) {
  ui::PaperEditWindow e;
  e.show();
  e.activateWindow();
  // One letter is too short for a name; the two letters set further down pass.
  e.NameField()->setText("P");
  e.ShortNameField()->setText("PP");
  e.MediaWidthField()->setText("100");
  e.MediaHeightField()->setText("100");
  e.OKAction();
  EXPECT_EQ(e.result(), 0);
  EXPECT_EQ(messages(), QStringList{"Please Set the Paper Size Name"});
  EXPECT_EQ(e.focusWidget(), e.NameField());
  e.NameField()->setText("PP");
  // 7 mm is 19.84 points and is refused, while 8 mm is 22.68 points and is stored.
  e.MediaHeightField()->setText("7");  // 7 mm is below 20 points
  e.OKAction();
  EXPECT_EQ(e.result(), 0);
  EXPECT_EQ(e.focusWidget(), e.MediaHeightField());
  EXPECT_EQ(probe().count("MediaSettings"), 98);
  e.MediaHeightField()->setText("8");
  e.OKAction();
  EXPECT_EQ(e.result(), QDialog::Accepted);
  EXPECT_EQ(e.savedID(), 99);
}

// Return over Cancel stores no paper and closes; from a field it is OK. Tab
// reaches every control of the window once.
TEST_F(PaperWindows, EditWindowReturnPressesTheFocusedButtonAndTabReachesAll) {
  // Both passes share one database, so the order matters: Cancel first leaves 98 papers, then OK
  // adds the 99th.
  for (const bool onCancel : {true, false}) {
    ui::PaperEditWindow e;
    e.show();
    e.NameField()->setText("Poster");
    e.ShortNameField()->setText("PP");
    e.MediaWidthField()->setText("100");
    e.MediaHeightField()->setText("100");
    ASSERT_TRUE(controls::testing::focusOn(e.NameField()));
    const QList<QWidget*> walk = controls::testing::tabWalk(&e);
    // Equal counts mean the walk missed no reachable control; on a mismatch the names visited are
    // printed.
    EXPECT_EQ(walk.size(), controls::testing::tabReachable(&e).size())
        << controls::testing::namesOf(walk).join(' ').toStdString();
    QWidget* target =
        onCancel ? static_cast<QWidget*>(e.OKCancelControlSmallLargeOk1()->CancelButton()) : e.MediaHeightField();
    ASSERT_TRUE(controls::testing::focusOn(target));
    controls::testing::key(target, Qt::Key_Return);
    EXPECT_FALSE(e.isVisible()) << onCancel;
    EXPECT_EQ(e.result(), onCancel ? QDialog::Rejected : QDialog::Accepted);
    EXPECT_EQ(probe().count("MediaSettings"), onCancel ? 98 : 99);
  }
}

TEST_F(PaperWindows, TheCopysSuggestedNameIsReplacedByWhatIsTyped) {
  ui::PaperWindow w;
  select(w, rowOfId(w, 5));
  QString typed;
  bool focused = false;
  w.showEditWindow = [&](ui::PaperEditWindow& e) {
    e.show();
    e.activateWindow();
    // Activation arrives through the event loop, and QApplication::focusWidget() needs an active
    // window. The loop is bounded so that a platform which never activates the window fails the
    // test instead of hanging it.
    for (int i = 0; i < 200 && QApplication::activeWindow() != &e; ++i) QApplication::processEvents();
    focused = QApplication::focusWidget() == e.NameField();
    for (const QChar c : QStringLiteral("Letter")) {
      for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        // Qt's key codes for letters are those of the capitals, so the code is upper-cased while
        // the text keeps the letter as typed.
        QKeyEvent key(type, c.toUpper().unicode(), Qt::NoModifier, QString(c));
        QApplication::sendEvent(QApplication::focusWidget(), &key);
      }
    }
    typed = e.NameField()->text();
    return int(QDialog::Rejected);
  };
  w.NewButton()->click();
  EXPECT_TRUE(focused);
  // Had the first letter been added to the suggestion instead of replacing it, the text would
  // still contain "ISO / DIN A4 Copy".
  EXPECT_EQ(typed, "Letter");
}
