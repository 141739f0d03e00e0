/*
 * Runs the page numbering functions against a ModelFixture: a test lays out a job, fills or blanks
 * its cells, calls the module and reads back cells, signature settings and messages. Capturing
 * turns cells into grid text kept on the state; applying turns a saved layout or the kept text
 * into cells again. SetOpenedLayout records the layout that the kept numbers belong to, so it
 * comes before a capture or before kept grids are applied to a changed layout.
 */
#include <gtest/gtest.h>

#include "ModelFixture.h"
#include "model/ModelState.h"
#include "model/PageNumberGrid.h"
#include "model/PageNumberGridModule.h"

using namespace model;
using modeltest::ModelFixture;

namespace {
const QString Front = QStringLiteral("FrontItemSettings");
const QString Back = QStringLiteral("BackItemSettings");

QList<int> range(int from, int to) {
  QList<int> list;
  for (int i = from; i <= to; ++i) list << i;
  return list;
}
}  // namespace

// Commas part cells, colons part rows, and 0 is written as nothing, so the number of separators
// depends on the size alone. "1,2" read as 2 x 3 becomes 1,2,0 and 0,0,0, written "1,2,:,,".
TEST(PageNumberGrid, ReadsAndWritesTheGridText) {
  struct Case {
    const char* text;
    int rows, columns;
    const char* written;
  };
  const Case cases[] = {
      {"5,4,13,12:8,1,16,9", 2, 4, "5,4,13,12:8,1,16,9"},
      {"7,,2", 1, 3, "7,,2"},
      {"1,2", 2, 3, "1,2,:,,"},         // missing cells and rows read 0
      {"x,3,4.5,9:7,7", 1, 3, ",3,4"},  // non-numeric: none; fractions dropped; extras ignored
      {"", 2, 2, ",:,"},
      {"-3,4:-1.5,0", 2, 2, "-3,4:-1,"},  // a negative number is kept, 0 is none
  };
  for (const Case& c : cases) EXPECT_EQ(PageNumberGrid::parse(c.text, c.rows, c.columns).text(), c.written) << c.text;
  EXPECT_EQ(PageNumberGrid(500, 2).rows(), PageNumberGrid::MaxRows);
}

TEST(PageNumbering, CaptureKeepsTheFirstCopyOfEveryCell) {
  ModelFixture f;
  f.layout(3, 1, 2);
  SetOpenedLayout(0, 3, 1, 0);
  f.cells(Front, {7, 0, 2});
  f.cells(Back, {1, 5, 0});
  ASSERT_TRUE(CapturePageNumberGrids());
  EXPECT_EQ(f.state->FrontNumberGrid(), "7,,2");
  EXPECT_EQ(f.state->BackNumberGrid(), "1,5,");

  // Closing the job (or opening another) lets go of them.
  ++f.job->JobSerial;
  EXPECT_EQ(f.state->FrontNumberGrid(), "");

  ModelFixture repeats;
  repeats.layout(2, 1, 2, 0, 1);
  SetOpenedLayout(0, 2, 1, 0);
  // One horizontal copy makes four sheet cells out of two columns. Positions 0 and 2 hold the
  // first copies, so 3,3,6,6 is kept as 3,6.
  repeats.cells(Front, {3, 3, 6, 6});
  repeats.cells(Back, {4, 4, 5, 5});
  ASSERT_TRUE(CapturePageNumberGrids());
  EXPECT_EQ(repeats.state->FrontNumberGrid(), "3,6");
  EXPECT_EQ(repeats.state->BackNumberGrid(), "4,5");
}

TEST(PageNumbering, CaptureRefusesChangedLayoutsAndMissingSides) {
  ModelFixture f;
  f.layout(2, 1, 2);
  f.cells(Front, {1, 2});
  SetOpenedLayout(0, 3, 1, 0);
  // The job was opened with three columns and now has two, so the capture is refused without a
  // message. The planted "9" proves that it drops the earlier grids as well.
  f.state->setNumberGrids("9", "9");
  EXPECT_FALSE(CapturePageNumberGrids());
  EXPECT_EQ(f.state->FrontNumberGrid(), "");
  EXPECT_TRUE(f.t.messages.shown.isEmpty());

  SetOpenedLayout(0, 2, 1, 0);
  // The front is captured although the back fails, so a false result can still leave a front grid
  // behind.
  EXPECT_FALSE(CapturePageNumberGrids());  // no back rows
  EXPECT_EQ(f.t.messages.messages(), QStringList({"Data Error"}));
  EXPECT_EQ(f.state->FrontNumberGrid(), "1,2");
  EXPECT_EQ(f.state->BackNumberGrid(), "");
}

TEST(PageNumbering, CopyReachesTheCellsOfItsScope) {
  struct Case {
    // 0 is the whole shown side, 1 the sheet row, 2 the sheet column and 3 no other cell, which
    // still returns true. Scope 2 reaches cells 2 and 6 but not 1 and 5, the other copy of the
    // same column.
    int scope;
    bool backShown;
    QList<int> front, back;
  };
  // Two columns with one horizontal copy each (four sheet columns), two rows;
  // the source is cell 2 (sheet row 0, sheet column 1).
  const Case cases[] = {
      {0, false, QList<int>(8, 2), range(11, 18)},
      {1, false, {2, 2, 2, 2, 5, 6, 7, 8}, range(11, 18)},
      {2, false, {1, 2, 3, 4, 5, 2, 7, 8}, range(11, 18)},
      {3, false, range(1, 8), range(11, 18)},
      {1, true, range(1, 8), {12, 12, 12, 12, 15, 16, 17, 18}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scope);
    ModelFixture f;
    f.layout(2, 2, 2, 0, 1);
    f.cells(Front, range(1, 8));
    f.cells(Back, range(11, 18));
    // The last argument picks the side that is both read and written: with the back shown, the
    // source holds 12, and 12 is what spreads.
    ASSERT_TRUE(CopyPageNumberToItems(2, 0, 1, c.scope, c.backShown ? 1 : 0));
    EXPECT_EQ(f.pages(Front), c.front);
    EXPECT_EQ(f.pages(Back), c.back);
    EXPECT_EQ(f.cellValues(Front, "CellMarker"), range(1, 8)) << "only the page number is copied";
  }

  ModelFixture f;
  f.layout(2, 1, 1);
  f.cells(Front, {1, 2});
  EXPECT_FALSE(CopyPageNumberToItems(9, 0, 0, 0, 0));
  EXPECT_EQ(f.t.messages.messages(), QStringList({"Data Error"}));
  EXPECT_EQ(f.pages(Front), QList<int>({1, 2}));

  // A locked job keeps its page numbers.
  f.t.messages.clear();
  f.setPreference("EditLockCheck", true);
  EXPECT_FALSE(CopyPageNumberToItems(2, 0, 0, 0, 0));
  EXPECT_EQ(f.t.messages.messages(), QStringList({"This Job is locked"}));
  EXPECT_EQ(f.pages(Front), QList<int>({1, 2}));
}

TEST(PageNumbering, LayoutSettingsKeepTheUsersOwnChoices) {
  ModelFixture f;
  f.layout(6, 3, 1, 0);
  f.paginationLayout(5, 2, 4, 2, "1,2,3,4:5,6,7,8", "", 1, 1, 1);
  f.set("AutoPaginationIDField", 2);
  EXPECT_FALSE(LoadPaginationLayoutSettings(0, false));
  // An id without a layout returns true and leaves AutoPaginationIDField at 2, so the result does
  // not prove that a layout was loaded.
  EXPECT_TRUE(LoadPaginationLayoutSettings(77, false));
  EXPECT_EQ(settings::GetSignatureSetting("AutoPaginationIDField").toInt(), 2);

  // With true the user's six columns and one side stay, and the layout's values go to the keys
  // ending in Auto; the spine and the id are still written to the live keys. With false the layout
  // replaces the live columns and sides too. Sides are stored as a list index, so a two-sided
  // layout gives 1.
  ASSERT_TRUE(LoadPaginationLayoutSettings(5, true));
  EXPECT_EQ(settings::GetSignatureSetting("HorizontalRepeatField").toInt(), 6);
  EXPECT_EQ(settings::GetSignatureSetting("SignaturePerFormPopup").toInt(), 0);
  EXPECT_EQ(settings::GetSignatureSetting("SignaturePerFormPopupAuto").toInt(), 1);
  EXPECT_EQ(settings::GetSignatureSetting("BindingAxisPopupMenu").toInt(), 1);
  EXPECT_EQ(settings::GetSignatureSetting("HorizontalRepeatFieldAuto").toInt(), 4);
  EXPECT_EQ(settings::GetSignatureSetting("AutoPaginationIDField").toInt(), 5);

  ASSERT_TRUE(LoadPaginationLayoutSettings(5, false));
  EXPECT_EQ(settings::GetSignatureSetting("HorizontalRepeatField").toInt(), 4);
  EXPECT_EQ(settings::GetSignatureSetting("PaperTurningPopupMenu").toInt(), 1);
  EXPECT_EQ(settings::GetSignatureSetting("SignaturePerFormPopup").toInt(), 1);
  EXPECT_EQ(settings::GetSignatureSetting("ImposingStylePopup").toInt(), 1);
}

TEST(PageNumbering, ApplyTurnsTheBackWhereThePaperTurningDiffers) {
  for (int turning : {0, 1}) {
    SCOPED_TRACE(turning);
    ModelFixture f;
    f.layout(4, 2, 2, turning);
    f.blankCells(Front, 8);
    f.blankCells(Back, 8);
    f.paginationLayout(3, 2, 4, 2, "11,12,13,14:15,16,17,18", "1,2,3,4:5,6,7,8", 0, 0, 0, true, 16);
    // The arguments are the layout's id, whether the kept grids are used instead, whether the user
    // changed the layout's sides or turning, and the arrangement for that case: 0 side by side, 1
    // stacked.
    ASSERT_TRUE(ApplyPageNumberLayout(3, false, false, 0));
    EXPECT_EQ(f.pages(Front), range(11, 18));
    // The layout was made for turn. When the job tumbles, the back is rotated by half a turn,
    // which reverses rows and columns at once: 1,2,3,4:5,6,7,8 becomes 8,7,6,5:4,3,2,1.
    EXPECT_EQ(f.pages(Back), turning == 0 ? range(1, 8) : QList<int>({8, 7, 6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(settings::GetSignatureSetting("LinksPerFormField").toInt(), 16);
    EXPECT_FALSE(settings::GetSignatureSetting("PageNumberEditedByUser").toBool());
    EXPECT_EQ(f.state->BackNumberGrid(), "1,2,3,4:5,6,7,8") << "the layout's grids are kept";
  }
}

TEST(PageNumbering, ApplyRepeatsNumbersOverPageCopies) {
  ModelFixture f;
  f.layout(2, 2, 1, 0, 1, 1);  // 2 x 2 cells, each copied once across and down
  f.blankCells(Front, 16);
  f.paginationLayout(4, 1, 2, 2, "1,2:3,4", "");
  ASSERT_TRUE(ApplyPageNumberLayout(4, false, false, 0));
  // Sheet rows 0 and 1 both come from grid row 1,2, and sheet rows 2 and 3 from 3,4.
  EXPECT_EQ(f.pages(Front), QList<int>({1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4}));
  // A horizontal copy takes its cell's whole settings, a vertical copy keeps
  // its own.
  EXPECT_EQ(f.cellValues(Front, "CellMarker"), QList<int>({1, 1, 3, 3, 5, 5, 7, 7, 9, 9, 11, 11, 13, 13, 15, 15}));
}

TEST(PageNumbering, ApplyLaysATwoSidedLayoutOntoOneSide) {
  struct Case {
    const char* name;
    // Arrangement 0 goes with turning 0, and 1 with turning 1; ApplyRefusesWhatItCannotNumber has
    // the refused pairs. Stacked, the back's rows follow the front's, rotated by half a turn, so
    // 5,6:7,8 ends the list as 8,7,6,5.
    int columns, rows, userTurning, arrangement;
    QList<int> front;
  };
  const Case cases[] = {
      {"side by side", 4, 2, 0, 0, {1, 2, 5, 6, 3, 4, 7, 8}},
      {"stacked, back turned", 2, 4, 1, 1, {1, 2, 3, 4, 8, 7, 6, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModelFixture f;
    f.layout(c.columns, c.rows, 1);
    f.set("PaperTurningPopupMenuUser", c.userTurning);
    f.blankCells(Front, 8);
    f.paginationLayout(6, 2, 2, 2, "1,2:3,4", "5,6:7,8", 0);
    ASSERT_TRUE(ApplyPageNumberLayout(6, false, true, c.arrangement));
    EXPECT_EQ(f.pages(Front), c.front);
  }
}

TEST(PageNumbering, ApplyRefusesWhatItCannotNumber) {
  struct Case {
    const char* name;
    qint32 layoutID;
    bool userEdited;
    int userTurning, arrangement, backRows;
  };
  const Case cases[] = {
      {"no such layout", 42, false, 0, 0, 8},        {"side by side with a turned back", 6, true, 1, 0, 8},
      {"stacked without turning", 6, true, 0, 1, 8}, {"one-sided layout, edited", 7, true, 0, 0, 8},
      {"back rows missing", 6, false, 0, 0, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModelFixture f;
    f.layout(4, 2, c.userEdited ? 1 : 2);
    f.set("PaperTurningPopupMenuUser", c.userTurning);
    f.cells(Front, QList<int>(8, 99));
    f.cells(Back, QList<int>(c.backRows, 98));
    f.paginationLayout(6, 2, 2, 2, "1,2:3,4", "5,6:7,8");
    f.paginationLayout(7, 1, 2, 2, "1,2:3,4", "");
    // These grids would fit the 4 x 2 job, so a refusal also shows that they do not stand in for a
    // layout that cannot be used.
    f.state->setNumberGrids("1,2,3,4:5,6,7,8", "1,2,3,4:5,6,7,8");
    EXPECT_FALSE(ApplyPageNumberLayout(c.layoutID, false, c.userEdited, c.arrangement));
    // No grid contains 99 or 98, so a single written cell would show. With back rows missing, the
    // front has all eight cells and still stays untouched.
    EXPECT_EQ(f.pages(Front), QList<int>(8, 99)) << "nothing written";
    EXPECT_EQ(f.pages(Back), QList<int>(c.backRows, 98));
    EXPECT_EQ(f.t.messages.shown.size(), 1);
  }
}

TEST(PageNumbering, KeptGridsTurnTheBackAfterTheLayoutChanged) {
  struct Case {
    // With the spine unchanged, the back is rotated when the turning differs from the opened one.
    // With only the spine changed, it is rotated when the new turning and axis are unequal:
    // turning/axis 0/0 to 0/1 rotates, 0/1 to 0/0 does not. No case changes both.
    int openedTurning, openedAxis, turning, axis;
    bool turned;
  };
  const Case cases[] = {
      {0, 0, 0, 0, false}, {1, 1, 1, 1, false}, {0, 0, 1, 0, true},  {1, 1, 0, 1, true},
      {0, 0, 0, 1, true},  {0, 1, 0, 0, false}, {1, 0, 1, 1, false}, {1, 1, 1, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.openedTurning << c.openedAxis << c.turning << c.axis);
    ModelFixture f;
    f.layout(2, 1, 2, c.turning);
    f.set("BindingAxisPopupMenu", c.axis);
    SetOpenedLayout(c.openedTurning, 2, 1, c.openedAxis);
    f.blankCells(Front, 2);
    f.blankCells(Back, 2);
    f.state->setNumberGrids("4,1", "2,3");
    ASSERT_TRUE(ApplyPageNumberLayout(0, true, false, 0));
    EXPECT_EQ(f.pages(Front), QList<int>({4, 1}));
    EXPECT_EQ(f.pages(Back), c.turned ? QList<int>({3, 2}) : QList<int>({2, 3}));
  }

  // One-sided: the back rows are left alone.
  ModelFixture f;
  f.layout(2, 1, 1);
  f.blankCells(Front, 2);
  f.cells(Back, {5, 5});
  f.state->setNumberGrids("4,1", "2,3");
  ASSERT_TRUE(ApplyPageNumberLayout(0, true, false, 0));
  EXPECT_EQ(f.pages(Back), QList<int>({5, 5}));
}

TEST(PaginationMatching, FirstEnabledLayoutThatAgreesOnAllSix) {
  ModelFixture f;
  f.layout(4, 2, 2, 1);
  f.set("ImposingStylePopup", 0);
  f.set("BindingAxisPopupMenu", 0);
  // Copies the live values to the keys ending in Match. It has to run before the layout changes
  // below, or the search would compare with a one-sided 2 x 2 job, which none of these layouts
  // fits.
  SetItemsForMatching();
  EXPECT_EQ(settings::GetSignatureSetting("SignaturePerFormPopupMatch").toInt(), 1);
  // The window puts the listed layout's values into the live keys; the
  // search compares with the values kept before.
  f.layout(2, 2, 1, 0);

  f.paginationLayout(1, 2, 4, 2, "", "", 0);               // turning differs
  f.paginationLayout(2, 2, 4, 2, "", "", 1);               // agrees
  f.paginationLayout(3, 2, 4, 2, "", "", 1);               // agrees, lower in the list
  f.paginationLayout(4, 2, 4, 2, "", "", 1, 0, 0, false);  // agrees but disabled
  f.paginationLayout(5, 2, 4, 2, "", "", 1, 1);            // spine differs

  EXPECT_EQ(SearchForMatchedLayout({1, 2, 3}), std::optional<int>(1));
  EXPECT_EQ(SearchForMatchedLayout({4, 99, 3}), std::optional<int>(2)) << "disabled and deleted rows do not match";
  // The result is a position in the list passed in, not an id. None of 5, 1 and 4 agrees and the
  // answer is still 0, so a search without a match gives the first entry; nullopt is the answer to
  // an empty list.
  EXPECT_EQ(SearchForMatchedLayout({5, 1, 4}), std::optional<int>(0));
  EXPECT_EQ(SearchForMatchedLayout({}), std::nullopt);
}
