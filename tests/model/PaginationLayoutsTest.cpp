/*
 * Covers how pagination layouts are listed, compared with a job, adapted to the user's sides and
 * turning, and previewed. Most tests work on plain values, with layouts built by one helper. The
 * reading test goes through the fixture's database and the shared TempDictionary, and the picture
 * test paints small images whose colours and one marked corner tell where a side ended up.
 */
#include <gtest/gtest.h>

#include "ModelFixture.h"
#include "base/ErrorReporting.h"
#include "model/PaginationLayouts.h"

using namespace model;
using modeltest::ModelFixture;

namespace {

// Sides are a count here, 1 or 2, while JobLayout and the arguments of AdaptPreview use a list
// index, 0 or 1: a layout with 2 agrees with a job with 1.
PaginationLayout layout(qint32 id, qint32 sides, qint32 columns, qint32 rows, qint32 flip = 0, bool isDefault = false,
                        qint32 jobType = 0) {
  PaginationLayout l;
  l.id = id;
  l.enabled = true;
  l.sideCount = sides;
  l.columnCount = columns;
  l.rowCount = rows;
  l.flipMethod = flip;
  l.isDefault = isDefault;
  l.jobType = jobType;
  return l;
}

QStringList texts(const LayoutListing& l) {
  QStringList list;
  for (const LayoutListRow& r : l.rows) list << r.text;
  return list;
}

// The name follows the row's position, not the layout: the first row is Landscape and the second
// Portrait, even for two equal 4 x 2 layouts. The trailing space belongs to the text.
const QString Landscape = QStringLiteral("Landscape Printing Mode ");
const QString Portrait = QStringLiteral("Portrait Printing Mode ");
const QString Star = QStringLiteral("* Portrait Printing Mode ");
const QString Default = QStringLiteral(" \u272D ");
const QString Tick = QStringLiteral(" \u2714");

}  // namespace

// The list ends after two rows, so a default in third place is neither shown nor selected. With no
// rows the selection is -1.
TEST(PaginationLayouts, NewBookListsTwoAndSelectsTheLastDefault) {
  struct Case {
    const char* name;
    QList<PaginationLayout> layouts;
    QStringList rows;
    int selected;
  } cases[] = {
      {"none", {}, {}, -1},
      {"no default: the first", {layout(1, 2, 4, 2), layout(2, 2, 4, 2)}, {Landscape, Portrait}, 0},
      {"both default: the second",
       {layout(1, 2, 4, 2, 0, true), layout(2, 2, 4, 2, 0, true)},
       {Landscape + Default, Portrait + Default},
       1},
      {"a third is not listed",
       {layout(1, 2, 4, 2), layout(2, 2, 4, 2), layout(3, 2, 4, 2, 0, true)},
       {Landscape, Portrait},
       0},
  };
  for (const Case& c : cases) {
    const LayoutListing l = ListLayoutsForNewBook(c.layouts);
    EXPECT_EQ(texts(l), c.rows) << c.name;
    EXPECT_EQ(l.selected, c.selected) << c.name;
  }
}

TEST(PaginationLayouts, OpenJobListsItsSidesAndTypeStarsTurningAndTicksTheChosen) {
  // Two sides, 4 x 2, work and turn.
  JobLayout job;
  job.sides = 1;
  job.columns = 4;
  job.rows = 2;
  struct Case {
    const char* name;
    QList<PaginationLayout> layouts;
    qint32 chosen;
    QStringList rows;
    // Different layouts can give the same row text, so the ids show which ones were taken.
    QList<qint32> ids;
    int selected;
  } cases[] = {
      {"only the turning differs: starred, never the first row",
       {layout(1, 2, 4, 2, 1), layout(2, 2, 4, 2, 1)},
       0,
       {Landscape, Star},
       {1, 2},
       0},
      {"other sides and job types are passed over",
       {layout(1, 1, 4, 2), layout(2, 2, 4, 2, 0, false, 1), layout(3, 2, 2, 2), layout(4, 2, 4, 2, 0)},
       4,
       {Landscape, Portrait + Tick},
       {3, 4},
       1},
      {"default and chosen on one row, in that order",
       {layout(1, 2, 4, 2), layout(2, 2, 4, 2, 1, true)},
       2,
       {Landscape, Star + Default + Tick},
       {1, 2},
       1},
      {"the chosen one is not listed: the first is selected",
       {layout(1, 2, 4, 2), layout(2, 2, 4, 2), layout(3, 2, 4, 2)},
       3,
       {Landscape, Portrait},
       {1, 2},
       0},
      {"nothing fits", {layout(1, 1, 4, 2)}, 1, {}, {}, -1},
  };
  for (const Case& c : cases) {
    // Sides and job type, here 0, filter the list; size and turning do not. A 2 x 2 layout is
    // listed for the 4 x 2 job, and a different turning earns the second row a star.
    const LayoutListing l = ListLayoutsForJob(c.layouts, job, 0, c.chosen);
    EXPECT_EQ(texts(l), c.rows) << c.name;
    QList<qint32> ids;
    for (const LayoutListRow& r : l.rows) ids << r.id;
    EXPECT_EQ(ids, c.ids) << c.name;
    EXPECT_EQ(l.selected, c.selected) << c.name;
  }
}

TEST(PaginationLayouts, MismatchNamesEachDifferenceInOrder) {
  JobLayout job;
  job.sides = 1;
  job.columns = 4;
  job.rows = 2;
  EXPECT_EQ(LayoutMismatchMessage(layout(1, 2, 4, 2), job), QString());
  const QString br = base::LineBreak();
  EXPECT_EQ(LayoutMismatchMessage(layout(1, 2, 4, 3, 1), job),
            "\u2022 Number of Rows are not Matching!" + br + "\u2022 Front & Back Paper Turning method not Matching!" +
                br + br + "Some of the basic settings are not matching for this layout!");
  PaginationLayout all = layout(1, 1, 2, 1, 1);
  all.paginationMethod = 1;
  all.spineAxis = 1;
  // The count is case-sensitive, so the closing sentence with its small "matching" adds nothing.
  // Six stands for sides, columns, rows, turning, pagination method and spine.
  EXPECT_EQ(LayoutMismatchMessage(all, job).count(QStringLiteral("not Matching!")), 6);
}

TEST(PaginationLayouts, UsersSidesAndTurningAdaptTheLayout) {
  using P = PreviewAdaptation::Pictures;
  struct Case {
    const char* name;
    qint32 layoutSides, layoutTurning, userSides, userTurning;
    bool front, back;
    // More than a comparison: a two-sided tumble layout counts as edited even when the user keeps
    // both values.
    bool edited;
    qint32 method;
    P pictures;
    // Set when a two-sided layout goes onto one side: 2 x 2 doubles its columns for turn, giving 4
    // x 2, and its rows for tumble, giving 2 x 4. This does not depend on the front picture being
    // there.
    std::optional<qint32> columns, rows;
  } cases[] = {
      {"two-sided, one side, turn", 1, 0, 0, 0, true, true, true, 0, P::SideBySide, 4, 2},
      {"two-sided, one side, tumble", 1, 0, 0, 1, true, true, true, 1, P::BackAboveFront, 2, 4},
      {"one side without pictures still doubles", 1, 0, 0, 0, false, true, true, 0, P::AsLoaded, 4, 2},
      {"own tumble, unchanged", 1, 1, 1, 1, true, true, true, 1, P::TurnBack, {}, {}},
      {"turn, unchanged", 1, 0, 1, 0, true, true, false, 0, P::AsLoaded, {}, {}},
      {"one-sided made two-sided", 0, 0, 1, 0, true, true, true, 0, P::AsLoaded, {}, {}},
      {"only the turning changed, back only", 1, 0, 1, 1, false, true, true, 1, P::TurnBack, {}, {}},
      {"only the turning changed to turn", 1, 1, 1, 0, true, true, true, 0, P::AsLoaded, {}, {}},
  };
  for (const Case& c : cases) {
    const PreviewAdaptation a =
        AdaptPreview(c.layoutSides, c.layoutTurning, c.userSides, c.userTurning, c.front, c.back, 2, 2);
    EXPECT_EQ(a.UserEdited, c.edited) << c.name;
    EXPECT_EQ(a.UserPaperTurningMethod, c.method) << c.name;
    EXPECT_EQ(a.pictures, c.pictures) << c.name;
    EXPECT_EQ(a.userColumns, c.columns) << c.name;
    EXPECT_EQ(a.userRows, c.rows) << c.name;
  }
}

TEST(PaginationLayouts, ReadsTheEnabledLayoutsOfAPageCount) {
  ModelFixture f;
  f.paginationLayout(1, 2, 4, 2, "", "");
  f.paginationLayout(2, 2, 4, 2, "", "", 0, 0, 0, false);  // disabled
  f.paginationLayout(3, 2, 2, 2, "", "");                  // 8 pages
  f.paginationLayout(4, 2, 4, 2, "", "");
  testsupport::SqliteProbe(f.t.folders().UserDatabaseFile)
      .exec("UPDATE AutoPageNumbers SET DefaultItem = 1, JobType = 1 WHERE ID = 4");
  // Pages are sides x columns x rows: 2 x 4 x 2 = 16 for layouts 1, 2 and 4. Without a job type,
  // layout 4 with type 1 is returned too; asking for type 0 leaves layout 1.
  const auto all = ReadLayoutsForPages(16, std::nullopt);
  ASSERT_TRUE(all);
  ASSERT_EQ(all->size(), 2);
  EXPECT_EQ((*all)[0].id, 1);
  EXPECT_EQ((*all)[1].id, 4);
  EXPECT_TRUE((*all)[1].isDefault);
  const auto books = ReadLayoutsForPages(16, 0);
  ASSERT_TRUE(books);
  ASSERT_EQ(books->size(), 1);
  EXPECT_EQ((*books)[0].id, 1);

  f.t.s().TempDictionary = settings::makeDictionary();
  f.t.s().TempDictionary->set("HorizontalRepeatField", settings::Value(4));
  f.t.s().TempDictionary->set("SignaturePerFormPopup", settings::Value(1));
  // TempDictionary has no rows entry, so the job gets 0 rows and that is its one mismatch.
  const JobLayout job = JobLayoutFromTempSettings();
  EXPECT_EQ(job.columns, 4);
  EXPECT_EQ(job.sides, 1);
  EXPECT_EQ(LayoutMismatchMessage((*books)[0], job).count("not Matching!"), 1) << "rows 0 against 2";
}

TEST(PaginationLayouts, PicturesAreCombinedForTurnAndTumble) {
  using P = PreviewAdaptation::Pictures;
  QImage front(40, 30, QImage::Format_ARGB32);
  front.fill(Qt::red);
  QImage back(20, 30, QImage::Format_ARGB32);
  back.fill(Qt::blue);
  back.setPixelColor(0, 0, Qt::green);  // marks the top left corner

  LayoutPictures turn{front, back};
  AdaptPictures(turn, P::SideBySide);
  EXPECT_TRUE(turn.back.isNull());
  // 40 + 20 wide, so the back's corner (0,0) lands at x = 40.
  EXPECT_EQ(turn.front.size(), QSize(60, 30));
  EXPECT_EQ(turn.front.pixelColor(5, 5), QColor(Qt::red));
  EXPECT_EQ(turn.front.pixelColor(40, 0), QColor(Qt::green)) << "back at the front's right, upright";

  LayoutPictures tumble{front, back};
  AdaptPictures(tumble, P::BackAboveFront);
  EXPECT_TRUE(tumble.back.isNull());
  // The result is 20 wide, the width of the narrower picture, and 30 + 30 high. The back lies on
  // top, rotated by half a turn, so its corner (0,0) moves to (19,29); the front starts at y = 30.
  EXPECT_EQ(tumble.front.size(), QSize(20, 60));
  EXPECT_EQ(tumble.front.pixelColor(19, 29), QColor(Qt::green)) << "back above, upside down";
  EXPECT_EQ(tumble.front.pixelColor(5, 35), QColor(Qt::red));

  LayoutPictures turned{QImage(), back};
  AdaptPictures(turned, P::TurnBack);
  // TurnBack rotates the back by itself and needs no front picture.
  EXPECT_EQ(turned.back.pixelColor(19, 29), QColor(Qt::green));
  LayoutPictures onlyBack{QImage(), back};
  AdaptPictures(onlyBack, P::SideBySide);
  EXPECT_TRUE(onlyBack.front.isNull()) << "no combination without both pictures";
  EXPECT_EQ(onlyBack.back.pixelColor(0, 0), QColor(Qt::green));
}
