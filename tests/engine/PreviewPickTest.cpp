#include <gtest/gtest.h>

#include "engine/EditableMarks.h"
#include "engine/PreviewPick.h"
#include "engine/SideDrawing.h"

using namespace engine;

namespace {

constexpr double kPlateHeight = 200;

// Records a region of the side in the preview's units (y down from the
// plate's top edge), as the engine would in sheet points.
void region(SideDrawing& d, SheetPart part, int index, int x, int y, int w, int h) {
  d.calls.setTag(SheetTag(part, index));
  d.calls.region(QRectF(x, kPlateHeight - y - h, w, h));
  d.calls.setTag(-1);
}

// Two page cells side by side, a gap between them and one between the rows
// (index 0 of each gap list is the sheet's edge), and marks.
std::shared_ptr<SideDrawing> side() {
  auto d = std::make_shared<SideDrawing>();
  d->PlateWidth = 300;
  d->PlateHeight = kPlateHeight;
  region(*d, SheetPart::Page, 0, 20, 20, 100, 100);
  region(*d, SheetPart::PagePick, 0, 40, 40, 60, 60);
  region(*d, SheetPart::Page, 1, 140, 20, 100, 100);
  region(*d, SheetPart::PagePick, 1, 160, 40, 60, 60);
  // A second pick box over cell 1's: the lower index must win.
  region(*d, SheetPart::PagePick, 2, 150, 30, 80, 80);
  region(*d, SheetPart::GapVertical, 0, 0, 0, 20, 200);
  region(*d, SheetPart::GapVertical, 1, 120, 0, 20, 200);
  region(*d, SheetPart::GapHorizontal, 0, 0, 180, 300, 20);
  region(*d, SheetPart::GapHorizontal, 1, 0, 120, 300, 20);
  region(*d, SheetPart::GapHorizontal, 2, 0, 150, 300, 10);
  region(*d, SheetPart::FoldingMark, 0, 125, 60, 10, 10);
  region(*d, SheetPart::Slugline, 0, 200, 150, 50, 10);
  region(*d, SheetPart::Gripper, 0, 10, 185, 50, 10);
  // The info line is no mark a double click edits; the registration mark is
  // picked as a crop mark.
  region(*d, SheetPart::InfoLine, 0, 250, 185, 20, 10);
  region(*d, SheetPart::RegistrationMark, 0, 250, 185, 20, 10);
  return d;
}

}  // namespace

TEST(PreviewBoxContains, BothEdgesAreInsideAtAnyScale) {
  const PreviewRect box{5, 5, 10, 10};
  const struct {
    PreviewMapping m;
    int x, y;
    bool inside;
  } cases[] = {
      {{10, 20, 2, 1}, 20, 30, true},   // top-left corner: 10 + 5 * 2, 20 + 5 * 2
      {{10, 20, 2, 1}, 40, 50, true},   // bottom-right corner: (5 + 10) * 2 on
      {{10, 20, 2, 1}, 19, 30, false},  // a pixel left of it
      {{10, 20, 2, 1}, 41, 40, false},  // right of it
      {{10, 20, 2, 1}, 30, 29, false},  // above
      {{10, 20, 2, 1}, 30, 51, false},  // below
      {{0, 0, 2, 2}, 15, 15, true},     // the zoom factor divides the scaled box
      {{0, 0, 2, 2}, 16, 10, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " ratio " << c.m.PreviewRatio);
    EXPECT_EQ(PreviewBoxContains(box, c.m, c.x, c.y), c.inside);
  }
}

TEST(PreviewPickLists, ReadsTheSidesRegionsAndScansInOrder) {
  const PreviewMapping m;
  auto cells = std::make_shared<DataObjectListClass>();
  cells->Cells = {{7, 0, 0}, {8, 0, 1}};
  const PreviewPickLists lists = PreviewPickLists::of(side(), cells);
  ASSERT_EQ(lists.objects.PagePick.size(), 3u);
  EXPECT_EQ(lists.objects.PagePick[1].Y, 40) << "y down from the plate's top";
  EXPECT_EQ(lists.page(m, 100, 100), 0) << "the right and bottom edges count";
  EXPECT_EQ(lists.page(m, 170, 50), 1) << "lowest index among overlapping boxes";
  EXPECT_EQ(lists.page(m, 30, 30), -1) << "the trimmed page outside the pick box";
  EXPECT_EQ(lists.verticalGap(m, 130, 10), 1);
  EXPECT_EQ(lists.verticalGap(m, 10, 10), -1) << "the sheet's edge is no gap";
  EXPECT_EQ(lists.horizontalGap(m, 10, 190), -1);
  EXPECT_EQ(lists.horizontalGap(m, 10, 155), 2);
  EXPECT_EQ(lists.pagePreview(1)->X, 140);
  EXPECT_FALSE(lists.pagePreview(3));
  EXPECT_EQ(lists.cell(1)->PageLinkID, 8);
  EXPECT_FALSE(lists.cell(2)) << "a pick box beyond the cells names no cell";
  EXPECT_FALSE(lists.cell(-1));

  QStringList kinds;
  for (const EditableMark& mark : lists.marks) kinds << mark.Name;
  EXPECT_EQ(kinds.join(" "), "FoldingMark Slugline Gripper CropMark");

  // Nothing drawn yet, or a side that failed: nothing to pick.
  const PreviewPickLists none = PreviewPickLists::of(nullptr, nullptr);
  EXPECT_EQ(none.page(m, 50, 50), -1);
  EXPECT_EQ(none.mark(m, 50, 50), -1);
  EXPECT_FALSE(none.cell(0));
}

TEST(PreviewDoubleClick, OpensWhatLiesUnderThePointerInItsOrder) {
  PreviewPickLists lists = PreviewPickLists::of(side(), nullptr);
  // A mark of a kind no window edits, over the crop mark at the corner.
  lists.marks.insert(lists.marks.begin(), EditableMark{PreviewRect{250, 185, 20, 10}, "Other"});
  lists.marks.push_back(EditableMark{PreviewRect{270, 10, 20, 10}, markkind::CropMark});
  const struct {
    const char* what;
    int x, y;
    bool editMode;
    const char* opened;
  } cases[] = {
      {"a page hides the gap and mark under it", 50, 50, true, "page 0"},
      {"an inner horizontal gap", 60, 155, true, "gap 0 2"},
      {"a gap and the folding mark on it", 130, 65, true, "gap 1 1|prefs FoldingMark"},
      {"where two gaps cross, nothing", 130, 130, true, ""},
      {"the sheet's edge is no gap; the gripper opens the book settings", 20, 190, true, "book"},
      {"the slug line", 210, 155, true, "gap 0 2|prefs Slugline"},
      {"a mark of no kind hides the crop mark", 260, 190, true, "book focused"},
      {"a crop mark", 280, 15, true, "prefs CropMark"},
      {"nothing there", 260, 50, true, "book focused"},
      {"viewing mode: no page, then the book settings", 50, 50, false, "viewing|book focused"},
      {"viewing mode still opens a mark", 130, 65, false, "viewing|prefs FoldingMark"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QStringList opened;
    PreviewEditors editors;
    editors.editPage = [&](int i) { opened << QStringLiteral("page %1").arg(i); };
    editors.editGap = [&](int d, int g) { opened << QStringLiteral("gap %1 %2").arg(d).arg(g); };
    editors.showPreferences = [&](const QString& kind) { opened << "prefs " + kind; };
    editors.showBookSettings = [&](bool focus) { opened << (focus ? "book focused" : "book"); };
    editors.viewingMode = [&] { opened << "viewing"; };
    PreviewDoubleClick([&] { return lists; }, PreviewMapping(), c.x, c.y, c.editMode, editors);
    EXPECT_EQ(opened.join("|"), c.opened);
  }

  // Empty lists: every double click opens the book settings.
  QStringList opened;
  PreviewEditors editors;
  editors.showBookSettings = [&](bool focus) { opened << (focus ? "book focused" : "book"); };
  PreviewDoubleClick([] { return PreviewPickLists(); }, PreviewMapping(), 50, 50, true, editors);
  EXPECT_EQ(opened.join("|"), "book focused");
}

// The gap editor that saved imposed the side again: the marks are read from
// the new lists.
TEST(PreviewDoubleClick, MarksAreReadAfterTheGapEditor) {
  PreviewPickLists before = PreviewPickLists::of(side(), nullptr);
  before.marks.clear();
  const PreviewPickLists after = PreviewPickLists::of(side(), nullptr);
  bool edited = false;
  QStringList opened;
  PreviewEditors editors;
  editors.editGap = [&](int, int) { edited = true; };
  editors.showPreferences = [&](const QString& kind) { opened << kind; };
  PreviewDoubleClick([&] { return edited ? after : before; }, PreviewMapping(), 130, 65, true, editors);
  EXPECT_EQ(opened.join("|"), "FoldingMark");
}

// The keyboard's page steps over a sheet of two rows, the top one of three
// pages and the lower of two set off to the right (as a shorter last row is),
// given out of reading order; a cell with no pick box is never landed on.
TEST(StepPreviewPage, ArrowsGoToTheNearestPageThatWayAndTabReadsRowByRow) {
  PreviewPickLists lists;
  //   row 0:  [3] [0] [4]      x 0, 100, 200   y 0
  //   row 1:      [1]  [2]     x 110, 220      y 150
  lists.objects.PagePick = {{100, 0, 80, 120}, {110, 150, 80, 120}, {220, 152, 80, 120},
                            {0, 4, 80, 120},   {200, 0, 80, 120},   {0, 0, 0, 0}};
  using S = PreviewStep;
  const struct {
    int from;
    S step;
    int to;
  } cases[] = {
      {-1, S::Next, 3},    {-1, S::Previous, 2}, {-1, S::Down, 3}, {5, S::Right, 3},  {3, S::Next, 0},
      {0, S::Next, 4},     {4, S::Next, 1},      {1, S::Next, 2},  {2, S::Next, -1},  {3, S::Previous, -1},
      {1, S::Previous, 4}, {3, S::Right, 0},     {0, S::Right, 4}, {4, S::Right, -1}, {0, S::Left, 3},
      {3, S::Left, -1},    {0, S::Down, 1},      {4, S::Down, 2},  {3, S::Down, 1},   {1, S::Up, 0},
      {2, S::Up, 4},       {1, S::Right, 2},     {2, S::Left, 1},  {1, S::Down, -1},  {0, S::Up, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(StepPreviewPage(lists, c.from, c.step), c.to) << c.from << " step " << int(c.step);

  EXPECT_EQ(StepPreviewPage(PreviewPickLists{}, -1, S::Next), -1);
  EXPECT_EQ(StepPreviewPage(PreviewPickLists{}, 0, S::Left), -1);
}

TEST(GapBesidePage, TheNearestInnerGapOnThatSideOfThePage) {
  const PreviewPickLists lists = PreviewPickLists::of(side(), nullptr);
  const struct {
    int page;
    PreviewStep side;
    int direction;  // -1: none
    int gap;
  } cases[] = {
      {0, PreviewStep::Right, 1, 1},                                  // the strip between the two columns
      {1, PreviewStep::Left, 1, 1},                                   // the same strip from the other page
      {0, PreviewStep::Left, -1, 0},                                  // the sheet's edge is no gap to edit
      {1, PreviewStep::Right, -1, 0},  {0, PreviewStep::Down, 0, 1},  // the nearer of the two strips below
      {0, PreviewStep::Up, -1, 0},     {0, PreviewStep::Next, -1, 0}, {3, PreviewStep::Right, -1, 0},  // no such page
      {-1, PreviewStep::Right, -1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "page " << c.page << " step " << int(c.side));
    const std::optional<GapBeside> gap = GapBesidePage(lists, c.page, c.side);
    if (c.direction < 0) {
      EXPECT_FALSE(gap);
      continue;
    }
    ASSERT_TRUE(gap);
    EXPECT_EQ(gap->direction, c.direction);
    EXPECT_EQ(gap->gap, c.gap);
  }
}
