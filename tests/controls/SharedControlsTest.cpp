/*
 * Drives the shared dialog controls and list boxes as a user would and checks focus, keys, colours
 * and geometry. The OK/Cancel bar is tested inside real dialogs, where key presses end in its
 * OKAction or CancelAction signals, gathered in a list so that order and repeats count. List
 * colours are checked first as plain function results, then through a list's cells, and last in
 * grabbed pixels. Changes of many rows at once are compared with a second list that is changed row
 * by row. Two small tests cover the window menu item and the plain progress window.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <vector>

#include "WidgetInput.h"
#include "controls/WindowsOpenedMenuItem.h"
#include "controls/canvas/CanvasButtonClass.h"
#include "controls/canvas/CanvasIconClass.h"
#include "controls/containers/OKCancelControl.h"
#include "controls/lists/ListBoxColours.h"
#include "controls/lists/QuolmListBox.h"

using namespace controls;
using controls::testing::key;

// OK starts at column 100 in each class, and only its width differs. The small and medium bars end
// with the button (100 + 88 = 188, 100 + 120 = 220), while the large one keeps one column more
// (100 + 145 = 245 of 246).
TEST(OKCancelBar, LayoutPerClass) {
  OKCancelControlSmall small;
  OKCancelControlSmallMediumOk medium;
  OKCancelControlSmallLargeOk large;
  struct Case {
    OKCancelControl* bar;
    QSize size;
    QRect ok;
  } cases[] = {{&small, {188, 22}, {100, 1, 88, 20}},
               {&medium, {220, 22}, {100, 1, 120, 20}},
               {&large, {246, 22}, {100, 1, 145, 20}}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.bar->size(), c.size);
    EXPECT_EQ(c.bar->OKButton()->geometry(), c.ok);
    EXPECT_EQ(c.bar->CancelButton()->geometry(), QRect(0, 1, 88, 20));
    EXPECT_EQ(c.bar->OKButton()->text(), QStringLiteral("OK"));
    EXPECT_TRUE(c.bar->OKButton()->isDefault());
    EXPECT_FALSE(c.bar->CancelButton()->isDefault());
    EXPECT_TRUE(c.bar->isCancelButton(c.bar->CancelButton()));
  }
}

TEST(OKCancelBar, KeysFollowTheRolesAndEscapeNeverRejectsBehindTheBar) {
  QDialog dialog;
  auto* field = new QLineEdit(&dialog);
  auto* bar = new OKCancelControlSmall(&dialog);
  bar->move(10, 40);
  dialog.show();
  field->setFocus();
  QStringList heard;
  QObject::connect(bar, &OKCancelControl::OKAction, [&] { heard << "OK"; });
  QObject::connect(bar, &OKCancelControl::CancelAction, [&] { heard << "Cancel"; });

  key(&dialog, Qt::Key_Escape);
  key(&dialog, Qt::Key_Return);
  EXPECT_EQ(heard, (QStringList{"Cancel", "OK"}));
  EXPECT_TRUE(dialog.isVisible());  // the window decides what Cancel does

  heard.clear();
  // The first caption goes to the OK button and the second to the Cancel button whatever the mode.
  // Mode 1 swaps what the keys do, not the places or signals of the buttons.
  bar->SetCaptions("Make Print PDF", "Stop", 1);
  EXPECT_EQ(bar->OKButton()->text(), QStringLiteral("Make Print PDF"));
  EXPECT_EQ(bar->CancelButton()->text(), QStringLiteral("Stop"));
  // The keys come in the opposite order to the first round, yet the same list is expected: with
  // the roles swapped, Return gives Cancel and Escape gives OK.
  key(&dialog, Qt::Key_Return);
  key(&dialog, Qt::Key_Escape);
  EXPECT_EQ(heard, (QStringList{"Cancel", "OK"}));
  EXPECT_TRUE(bar->CancelButton()->isDefault());
  EXPECT_FALSE(bar->OKButton()->isDefault());

  // Mode 1 is set again before each value, so a mode that was ignored would leave the roles
  // swapped and fail here.
  for (int mode : {0, 2, -1}) {
    bar->SetCaptions("OK", "Cancel", 1);
    bar->SetCaptions("OK", "Cancel", mode);
    EXPECT_TRUE(bar->OKButton()->isDefault());
    EXPECT_FALSE(bar->CancelButton()->isDefault());
    EXPECT_TRUE(bar->isCancelButton(bar->CancelButton()));
  }
  heard.clear();
  // A click gives the button's own signal, with no key or role in between.
  bar->OKButton()->click();
  EXPECT_EQ(heard, QStringList{"OK"});
}

// Return presses the push button that has the focus and the default button
// from anywhere else; the default frame always sits on the button Return
// presses. Other buttons of the window give up claiming Return on their own.
TEST(OKCancelBar, ReturnPressesTheFocusedButtonElseTheDefault) {
  QDialog dialog;
  auto* field = new QLineEdit(&dialog);
  auto* box = new QCheckBox(QStringLiteral("Details"), &dialog);
  box->move(0, 20);
  auto* setup = new QPushButton(QStringLiteral("Setup.."), &dialog);
  setup->move(0, 40);
  auto* folder = new CanvasButtonClass(&dialog);
  folder->setGeometry(100, 0, 27, 24);
  auto* turn = new CanvasIconClass(&dialog);
  turn->setGeometry(100, 30, 22, 22);
  auto* pages = new QComboBox(&dialog);
  pages->setEditable(true);
  pages->addItems({QStringLiteral("1"), QStringLiteral("2")});
  pages->move(140, 0);
  auto* bar = new OKCancelControlSmall(&dialog);
  bar->move(10, 70);
  QStringList heard;
  QObject::connect(folder, &CanvasButtonClass::Action, [&] { heard << "Folder"; });
  QObject::connect(turn, &CanvasIconClass::Action, [&] { heard << "Turn"; });
  QObject::connect(bar, &OKCancelControl::OKAction, [&] { heard << "OK"; });
  QObject::connect(bar, &OKCancelControl::CancelAction, [&] { heard << "Cancel"; });
  QObject::connect(setup, &QPushButton::clicked, [&] { heard << "Setup"; });
  dialog.show();
  // Qt turns autoDefault on for a push button inside a dialog. Left on, it would let this button
  // take over Return; by the time the dialog is shown it is off.
  EXPECT_FALSE(setup->autoDefault());

  // Each case puts the focus on a widget, sets the caption mode, sends one key, and names the one
  // action to be heard and the push button that should be the default meanwhile.
  struct Case {
    QWidget* focus;
    int mode;
    int key;
    const char* heard;
    QPushButton* framed;
  } cases[] = {
      {field, 0, Qt::Key_Return, "OK", bar->OKButton()},
      {box, 0, Qt::Key_Enter, "OK", bar->OKButton()},
      {bar->CancelButton(), 0, Qt::Key_Return, "Cancel", bar->CancelButton()},
      {bar->CancelButton(), 0, Qt::Key_Space, "Cancel", bar->CancelButton()},
      {bar->OKButton(), 0, Qt::Key_Return, "OK", bar->OKButton()},
      {setup, 0, Qt::Key_Return, "Setup", setup},
      {setup, 0, Qt::Key_Space, "Setup", setup},
      // A canvas button presses itself; no push button is framed meanwhile.
      {folder, 0, Qt::Key_Return, "Folder", nullptr},
      {turn, 0, Qt::Key_Enter, "Turn", nullptr},
      {folder, 1, Qt::Key_Return, "Folder", nullptr},
      // The field of an editable pop-up is a field: Return is OK at once.
      {pages, 0, Qt::Key_Return, "OK", bar->OKButton()},
      // Roles swapped: the default is the left button, yet a focused right
      // one is still what Return presses.
      {field, 1, Qt::Key_Return, "Cancel", bar->CancelButton()},
      {bar->OKButton(), 1, Qt::Key_Return, "OK", bar->OKButton()},
  };
  for (const Case& c : cases) {
    // The mode is set before the focus moves, so the frame is checked as the focus change leaves
    // it, not as SetCaptions does.
    bar->SetCaptions("OK", "Cancel", c.mode);
    // A focus that did not arrive would send the key elsewhere and make the result meaningless, so
    // the test stops here.
    ASSERT_TRUE(controls::testing::focusOn(c.focus)) << c.heard;
    ASSERT_EQ(QApplication::focusWidget(), c.focus) << c.heard;
    heard.clear();
    const QString space = c.key == Qt::Key_Space ? QStringLiteral(" ") : QString();
    key(QApplication::focusWidget(), c.key, space);
    // The whole list is compared, so a key that pressed both the focused button and the default
    // would fail as well.
    EXPECT_EQ(heard, QStringList{c.heard}) << c.focus->metaObject()->className() << " " << c.key;
    // With framed set to nullptr the comparison is false for the three buttons, so none of them
    // may be the default.
    for (QPushButton* b : {bar->OKButton(), bar->CancelButton(), setup})
      EXPECT_EQ(b->isDefault(), b == c.framed) << qPrintable(b->text()) << " with " << c.heard;
  }
  bar->SetCaptions("OK", "Cancel", 0);
}

// An editable pop-up the window opens on shows its text selected, so that a
// number typed replaces it; coming back to the window later keeps the cursor
// where it was left, so the next key does not wipe what was typed.
TEST(OKCancelBar, OnlyTheOpeningFocusSelectsAPopupsText) {
  QDialog dialog;
  auto* pages = new QComboBox(&dialog);
  pages->setEditable(true);
  pages->addItems({QStringLiteral("12"), QStringLiteral("2")});
  auto* bar = new OKCancelControlSmall(&dialog);
  bar->move(10, 70);
  // Focus is asked for before the dialog is shown, so the combo receives it as part of the
  // opening.
  pages->setFocus();
  ASSERT_TRUE(controls::testing::showActive(&dialog));
  ASSERT_EQ(QApplication::focusWidget(), pages);
  EXPECT_EQ(pages->lineEdit()->selectedText(), QStringLiteral("12"));

  // Placing the cursor drops the selection and leaves it between "1" and "2", a position that
  // selecting the text again would lose.
  pages->lineEdit()->setCursorPosition(1);
  ASSERT_FALSE(pages->lineEdit()->hasSelectedText());
  // A second dialog takes the activation and is hidden, so the first one gets its focus back by
  // becoming active again rather than by being opened.
  QDialog other;
  ASSERT_TRUE(controls::testing::showActive(&other));
  other.hide();
  ASSERT_TRUE(controls::testing::showActive(&dialog));
  ASSERT_EQ(QApplication::focusWidget(), pages);
  EXPECT_FALSE(pages->lineEdit()->hasSelectedText());
  EXPECT_EQ(pages->lineEdit()->cursorPosition(), 1);
}

// The colour depends on style, scheme, selection, focus and whether the row is odd. In the first
// style, scheme 0, row 1 is tinted and row 2 white; a selected row has one colour with focus and a
// greyer one without.
TEST(ListBoxColoursTest, BackgroundsByStyleSchemeAndRow) {
  using S = ListBoxStyle;
  struct Case {
    S style;
    int scheme;
    bool selected, focused;
    int row;
    QColor expected;
  } cases[] = {
      {S::OSX, 0, true, true, 0, {61, 128, 223}},
      {S::OSX, 0, true, false, 0, {160, 170, 180}},
      {S::Plain, 0, true, true, 0, {86, 157, 213}},
      {S::Signaturelist, 0, true, false, 1, {175, 186, 207}},
      {S::OSX, 2, true, false, 0, {97, 198, 138}},
      {S::OSX, 7, true, true, 0, {0, 0, 0}},
      {S::OSX, 0, false, true, 1, {240, 243, 249}},
      {S::OSX, 0, false, true, 2, {255, 255, 255}},
      {S::OSX, 7, false, true, 3, {0, 0, 0}},
      {S::OSX, 7, false, true, 4, {255, 255, 255}},
      {S::Plain, 0, false, true, 2, {210, 217, 224}},
      {S::Plain, 3, false, true, 2, {254, 249, 237}},
      {S::Signaturelist, 0, false, true, 1, {203, 210, 217}},
      {S::Signaturelist, 1, false, true, 1, {234, 246, 253}},
      {S::Signaturelist, 7, false, true, 2, {203, 210, 217}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ListBoxColours::GetDisplayColour(c.style, c.scheme, c.selected, c.focused, c.row), c.expected)
        << int(c.style) << " " << c.scheme << " " << c.row;
  }
  // Divider rows, any letter case, only in the first style and only for rows
  // that exist.
  EXPECT_EQ(ListBoxColours::background(S::OSX, 1, false, true, 0, 3, QVariant("DIVIDER")), QColor(223, 230, 237));
  // A selected divider row gets its own colour, different from both the plain divider and the
  // usual selection.
  EXPECT_EQ(ListBoxColours::background(S::OSX, 1, true, true, 0, 3, QVariant("divider")), QColor(195, 206, 227));
  // The second style ignores the divider mark: this is the same colour its even rows have in the
  // table above.
  EXPECT_EQ(ListBoxColours::background(S::Plain, 0, false, true, 0, 3, QVariant("Divider")), QColor(210, 217, 224));
  // Row 5 of a list with 3 rows lies past the end, so the mark is ignored and the odd stripe is
  // used.
  EXPECT_EQ(ListBoxColours::background(S::OSX, 0, false, true, 5, 3, QVariant("Divider")), QColor(240, 243, 249));
}

TEST(ListBox, ChangeOnSelectionAndOnRequest) {
  QuolmListBoxOSX list;
  list.setColumnCount(2);
  for (int i = 0; i < 3; ++i) list.addTopLevelItem(new QTreeWidgetItem(QStringList{QString::number(i), "x"}));
  int changes = 0;
  QObject::connect(&list, &QuolmListBox::Change, [&] { ++changes; });
  // Nothing is selected yet, and Change is still sent: a request counts without a selection.
  list.ClickOnSelection();
  EXPECT_EQ(changes, 1);
  // Selecting from code also sends Change, so a caller that sets the selection itself has to
  // expect the signal.
  list.topLevelItem(1)->setSelected(true);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(list.cellBackground(1), QColor(160, 170, 180));  // selected, not focused
  // The mark is read from the user role of column 0. Row 2 is even and would be white without it.
  list.topLevelItem(2)->setData(0, Qt::UserRole, "Divider");
  EXPECT_EQ(list.cellBackground(2), QColor(223, 230, 237));
}

TEST(WindowsMenuItem, BringsTheMatchingWindowBack) {
  // Two windows, so bringing back the wrong one would show. They have no parent, which lets the
  // test delete one halfway and leaves both for it to free.
  auto* a = new QWidget;
  auto* b = new QWidget;
  a->show();
  b->show();
  WindowsOpenedMenuItem item;
  // The item keeps a handle and not a pointer to the widget, so it can be triggered after the
  // window is gone.
  item.OpenedWindowHandle = WindowsOpenedMenuItem::handleOf(b);
  b->hide();
  EXPECT_TRUE(item.Event_Action());
  EXPECT_TRUE(b->isVisible());
  delete b;
  EXPECT_TRUE(item.Event_Action());  // gone: nothing shown, still handled
  EXPECT_TRUE(a->isVisible());
  delete a;
}

#include "ui/dialogs/StartupDialogs.h"

TEST(PlainProgressWindow, MessageAboveABusyBar) {
  // Constructing the window does not show it. The bar has equal margins, 20 + 361 + 20 = 401, and
  // the text spans the full width; a maximum of 0 is what Qt draws as a busy bar.
  ui::ProgressBarWindowPlain w;
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(w.size(), QSize(401, 81));
  EXPECT_TRUE(w.windowTitle().isEmpty());
  EXPECT_FALSE(w.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_EQ(w.StaticText1()->text(), QStringLiteral("Loading Imposition Settings..."));
  EXPECT_EQ(w.StaticText1()->geometry(), QRect(0, 8, 401, 20));
  EXPECT_EQ(w.ProgressBar1()->geometry(), QRect(20, 35, 361, 20));
  EXPECT_EQ(w.ProgressBar1()->maximum(), 0);
}

TEST(ListBox, RowsPastTheEndShowTheirStripes) {
  QuolmListBoxOSX list;
  list.setColumnCount(1);
  list.resize(120, 200);
  list.addTopLevelItem(new QTreeWidgetItem(QStringList{"only"}));
  list.show();
  // The stripes are read from painted pixels because no item exists there to ask. Samples are
  // taken at half a row's height: with rows 20 high that is y = 30 for row 1 and y = 50 for row 2.
  const QImage shot = list.viewport()->grab().toImage();
  const int rowHeight = list.visualItemRect(list.topLevelItem(0)).height();
  // With a height of 0 both samples would fall on the same line and say nothing about stripes.
  ASSERT_GT(rowHeight, 0);
  EXPECT_EQ(QColor(shot.pixel(60, rowHeight + rowHeight / 2)), QColor(240, 243, 249));      // row 1, odd
  EXPECT_EQ(QColor(shot.pixel(60, 2 * rowHeight + rowHeight / 2)), QColor(255, 255, 255));  // row 2, even
}

namespace {

// A list of 12 rows named by their number, that selects many rows as the
// links and combine lists do.
void fillList(QuolmListBox& list) {
  list.setSelectionMode(QAbstractItemView::ExtendedSelection);
  list.setColumnCount(2);
  for (int i = 0; i < 12; ++i) list.addTopLevelItem(new QTreeWidgetItem(QStringList{QString::number(i), "x"}));
}

// NoUpdate moves the current cell without touching the selection, so the two can be set apart.
// Column 1 is used so that a fall back to column 0 would be noticed; a negative row leaves the
// current cell as it is.
void makeCurrent(QuolmListBox& list, int row) {
  if (row >= 0) list.selectionModel()->setCurrentIndex(list.model()->index(row, 1), QItemSelectionModel::NoUpdate);
}

// The text stays with its item when rows move up, so the names tell which rows survived and not
// merely how many.
QStringList names(const QuolmListBox& list) {
  QStringList texts;
  for (int r = 0; r < list.topLevelItemCount(); ++r) texts << list.topLevelItem(r)->text(0);
  return texts;
}

}  // namespace

// Rows selected or deleted in one change leave the list as selecting or
// taking them one at a time does: the rows, the selection, the current row
// and its column.
TEST(ListBox, RowsSelectedOrDeletedAtOnceLeaveTheListAsOneAtATime) {
  // The deleted rows may come unsorted, twice, or past the end, as in {11, 0, 11, 40}, and may
  // include the current row or the whole list. For {3, 5, 6} the names left are 0, 1, 2, 4, 7, 8,
  // 9, 10, 11.
  struct Case {
    QList<int> selected;
    int current;
    QList<int> deleted;
  } cases[] = {
      {{3, 4, 5}, 4, {3, 4, 5}},
      {{0, 1}, 0, {0, 1}},
      {{9, 10, 11}, 11, {9, 10, 11}},
      {{2, 7}, 7, {7}},
      {{1, 3, 5, 7}, 5, {3, 5, 6}},
      {{}, 8, {0, 1, 2}},
      {{0, 11}, 11, {11, 0, 11, 40}},
      {{}, -1, {5}},
      {{4}, 4, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {{2, 3}, 3, {0, 1, 2, 3, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::vector<int>(c.deleted.begin(), c.deleted.end())));
    QuolmListBoxOSX ours, reference;
    fillList(ours);
    fillList(reference);
    // The reference list is the yardstick: its rows are selected here, and taken further down, one
    // by one through Qt's own calls.
    for (int row : c.selected) reference.topLevelItem(row)->setSelected(true);
    int changes = 0;
    QObject::connect(&ours, &QuolmListBox::Change, [&] { ++changes; });
    ours.selectRows(c.selected);
    // However many rows are selected, one Change is sent, and an empty list of rows sends none.
    EXPECT_EQ(changes, c.selected.isEmpty() ? 0 : 1);
    makeCurrent(ours, c.current);
    makeCurrent(reference, c.current);
    EXPECT_EQ(ours.selectedRows(), reference.selectedRows());
    for (int r = 0; r < 12; ++r) EXPECT_EQ(ours.topLevelItem(r)->isSelected(), reference.topLevelItem(r)->isSelected());

    QList<int> descending = c.deleted;
    // Rows are taken from the bottom up so that those still to go keep their numbers; going upward
    // through {3, 5, 6}, taking 3 would move row 5 to 4. Sorting also brings equal numbers
    // together, which std::unique needs: {11, 0, 11, 40} becomes 40, 11, 0, and 40 is then skipped
    // as past the end.
    std::sort(descending.rbegin(), descending.rend());
    descending.erase(std::unique(descending.begin(), descending.end()), descending.end());
    for (int row : descending)
      if (row < reference.topLevelItemCount()) delete reference.takeTopLevelItem(row);
    // Gets the rows as the case lists them, so ordering, repeats and numbers past the end are left
    // to deleteRows.
    ours.deleteRows(c.deleted);
    EXPECT_EQ(names(ours), names(reference));
    EXPECT_EQ(ours.selectedRows(), reference.selectedRows());
    // When the whole list was deleted there is no current cell, and both sides give -1 for row and
    // column.
    EXPECT_EQ(ours.currentIndex().row(), reference.currentIndex().row());
    EXPECT_EQ(ours.currentIndex().column(), reference.currentIndex().column());
  }
}

// A list longer than its viewport paints the stripes past its end only once
// it is scrolled to its end.
TEST(ListBox, ALongListShowsItsStripesOnlyAtItsEnd) {
  QuolmListBoxOSX list;
  list.setColumnCount(1);
  list.resize(120, 200);
  for (int i = 0; i < 500; ++i) list.addTopLevelItem(new QTreeWidgetItem(QStringList{QString::number(i)}));
  list.show();
  list.scrollToBottom();
  const QImage shot = list.viewport()->grab().toImage();
  // Taken after scrolling, since the rectangle is in viewport coordinates and moves with the
  // scroll position.
  const QRect last = list.visualItemRect(list.topLevelItem(499));
  ASSERT_GT(last.height(), 0);
  // Whether space remains below the last row depends on the row height and the viewport. Without
  // it there is no stripe to sample, so that check is left out.
  if (last.bottom() + 2 < shot.height()) {
    // Row 500, even, below the last.
    EXPECT_EQ(QColor(shot.pixel(60, last.bottom() + 2)), QColor(255, 255, 255));
  }
  EXPECT_EQ(QColor(shot.pixel(60, last.center().y())), QColor(240, 243, 249));  // row 499, odd
}
