#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/DataObjectListClass.h"
#include "engine/DataObjectListMiscClass.h"

namespace engine {

struct SideDrawing;

// How the preview canvas shows the side: the canvas position of the
// picture's top-left corner, canvas pixels per sheet point, and a divisor of
// the scaled boxes.
struct PreviewMapping {
  double PreviewX = 0;
  double PreviewY = 0;
  double PreviewRatio = 1;
  double ZoomFactor = 1;
};

// Whether the canvas point (X, Y) lies in the box; both edges count as
// inside, and the box's own margin is the only tolerance.
bool PreviewBoxContains(const PreviewRect& box, const PreviewMapping& m, int X, int Y);

// The first box from index `first` on that holds the point, so the lowest
// index wins among overlapping boxes; -1 for none.
int ScanPreviewBoxes(const std::vector<PreviewRect>& boxes, int first, const PreviewMapping& m, int X, int Y);

// What the preview of one side can pick, read from the side's drawing: the
// cells with their pick boxes, trimmed pages and gap strips (index 0 of each
// gap list is the sheet's edge), and the marks shown. A side not drawn (yet)
// picks nothing.
struct PreviewPickLists {
  DataObjectListClass objects;
  std::vector<EditableMark> marks;

  static PreviewPickLists of(const std::shared_ptr<const SideDrawing>& drawing,
                             const std::shared_ptr<const DataObjectListClass>& cells);
  // The page cell under the point, -1 for none.
  int page(const PreviewMapping& m, int X, int Y) const;
  // The inner gap under the point in each direction, -1 for none.
  int horizontalGap(const PreviewMapping& m, int X, int Y) const;
  int verticalGap(const PreviewMapping& m, int X, int Y) const;
  // The first mark under the point, whatever its kind; -1 for none.
  int mark(const PreviewMapping& m, int X, int Y) const;
  // The cell's trimmed page and its place, when the index names a cell.
  std::optional<PreviewRect> pagePreview(int index) const;
  std::optional<CellIdentity> cell(int index) const;
};

// A move of the page selection from the keyboard: the arrows go to the
// nearest page that way (Left and Right within the row), Next and Previous (Tab, Shift+Tab) through the pages
// in reading order, row by row from the top, left to right in a row.
enum class PreviewStep { Left, Right, Up, Down, Next, Previous };

// The page cell the step selects from `current`; from no selection (or one
// that is not a page of this side) Previous starts at the last page and every
// other step at the first. -1 when there is no page that way: the selection
// stays, or for Next and Previous the keyboard leaves the preview.
int StepPreviewPage(const PreviewPickLists& lists, int current, PreviewStep step);

// The inner gap beside a page cell on the side a step names (Left, Right,
// Up, Down), as the gap editor takes it: direction 0 for a gap of the
// horizontal list, 1 of the vertical, and its index in that list. None for a
// page at the sheet's edge that way, for Next and Previous, and for an index
// that names no page.
struct GapBeside {
  int direction = 0;
  int gap = 0;
};
std::optional<GapBeside> GapBesidePage(const PreviewPickLists& lists, int page, PreviewStep side);

// The editors a double click on the preview opens; the main window's are
// the real windows, a test's are fakes.
struct PreviewEditors {
  // Selects the page cell and opens the page item editor on it; modal.
  std::function<void(int index)> editPage;
  // The one-gap editor on an inner gap (direction 0 horizontal, 1
  // vertical), modal.
  std::function<void(int direction, int gap)> editGap;
  // The preferences on the tab of a kind of mark.
  std::function<void(const QString& kind)> showPreferences;
  // The book settings on "Page"; the paper width focused when asked.
  std::function<void(bool focusMediaWidth)> showBookSettings;
  // The refusal of viewing mode.
  std::function<void()> viewingMode;
};

// A double click at canvas point (X, Y): the page under it opens its
// editor; else an inner gap of one direction its gap editor; then a mark its
// window (the gripper's is the book settings); and a place where nothing
// was opened, the book settings with the paper width focused. `lists` is
// asked again after the gap editor, which imposes the side anew when it
// saved.
void PreviewDoubleClick(const std::function<PreviewPickLists()>& lists, const PreviewMapping& m, int X, int Y,
                        bool editMode, const PreviewEditors& editors);

}  // namespace engine
