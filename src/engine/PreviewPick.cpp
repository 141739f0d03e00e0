#include "engine/PreviewPick.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/EditableMarks.h"
#include "engine/SideDrawing.h"
#include "services/PreferencesSave.h"

namespace engine {

bool PreviewBoxContains(const PreviewRect& box, const PreviewMapping& m, int X, int Y) {
  const double x = double(X) - m.PreviewX, y = double(Y) - m.PreviewY;
  const double pr = m.PreviewRatio, zf = m.ZoomFactor;
  if (!(double(box.X) * pr / zf <= x)) return false;
  if (!(x <= (double(box.X) * pr + double(box.W) * pr) / zf)) return false;
  if (!(double(box.Y) * pr / zf <= y)) return false;
  return y <= (double(box.Y) * pr + double(box.H) * pr) / zf;
}

int ScanPreviewBoxes(const std::vector<PreviewRect>& boxes, int first, const PreviewMapping& m, int X, int Y) {
  for (size_t i = size_t(std::max(first, 0)); i < boxes.size(); ++i)
    if (PreviewBoxContains(boxes[i], m, X, Y)) return int(i);
  return -1;
}

PreviewPickLists PreviewPickLists::of(const std::shared_ptr<const SideDrawing>& drawing,
                                      const std::shared_ptr<const DataObjectListClass>& cells) {
  PreviewPickLists lists;
  if (cells) lists.objects.Cells = cells->Cells;
  if (!drawing) return lists;
  drawing->fillPickLists(lists.objects);
  for (const DeviceCall& call : drawing->calls.calls()) {
    if (call.kind != DeviceCall::Kind::Region) continue;
    const QString kind = MarkKindOf(PartOfTag(call.state.tag));
    if (!kind.isEmpty()) lists.marks.push_back(EditableMark{drawing->previewRect(call.rect), kind});
  }
  return lists;
}

int PreviewPickLists::page(const PreviewMapping& m, int X, int Y) const {
  return ScanPreviewBoxes(objects.PagePick, 0, m, X, Y);
}

// Index 0 of either gap list is the sheet's outer edge, which has no gap to
// edit.
int PreviewPickLists::horizontalGap(const PreviewMapping& m, int X, int Y) const {
  return ScanPreviewBoxes(objects.FoldingHorizontal, 1, m, X, Y);
}

int PreviewPickLists::verticalGap(const PreviewMapping& m, int X, int Y) const {
  return ScanPreviewBoxes(objects.FoldingVertical, 1, m, X, Y);
}

int PreviewPickLists::mark(const PreviewMapping& m, int X, int Y) const {
  for (size_t i = 0; i < marks.size(); ++i)
    if (PreviewBoxContains(marks[i].Rect, m, X, Y)) return int(i);
  return -1;
}

std::optional<PreviewRect> PreviewPickLists::pagePreview(int index) const {
  if (index < 0 || size_t(index) >= objects.PagePreview.size()) return std::nullopt;
  return objects.PagePreview[size_t(index)];
}

std::optional<CellIdentity> PreviewPickLists::cell(int index) const {
  if (index < 0 || size_t(index) >= objects.Cells.size()) return std::nullopt;
  return objects.Cells[size_t(index)];
}

namespace {

struct PageBox {
  int index;
  double left, top, right, bottom;
  double cx() const { return (left + right) / 2; }
  double cy() const { return (top + bottom) / 2; }
};

// Rows from the top, each left to right: a page starts a new row when its
// centre lies below the half height of the row's first page.
std::vector<int> readingOrder(std::vector<PageBox> boxes) {
  std::sort(boxes.begin(), boxes.end(), [](const PageBox& a, const PageBox& b) {
    return std::tie(a.top, a.left, a.index) < std::tie(b.top, b.left, b.index);
  });
  std::vector<std::vector<PageBox>> rows;
  for (const PageBox& b : boxes) {
    if (rows.empty() || b.cy() > rows.back().front().bottom) {
      rows.push_back({b});
    } else {
      rows.back().push_back(b);
    }
  }
  std::vector<int> order;
  for (std::vector<PageBox>& row : rows) {
    std::sort(row.begin(), row.end(),
              [](const PageBox& a, const PageBox& b) { return std::tie(a.left, a.index) < std::tie(b.left, b.index); });
    for (const PageBox& b : row) order.push_back(b.index);
  }
  return order;
}

}  // namespace

int StepPreviewPage(const PreviewPickLists& lists, int current, PreviewStep step) {
  std::vector<PageBox> boxes;
  const std::vector<PreviewRect>& pick = lists.objects.PagePick;
  for (size_t i = 0; i < pick.size(); ++i) {
    const PreviewRect& r = pick[i];
    if (r.W <= 0 || r.H <= 0) continue;  // a cell with nothing to pick
    boxes.push_back(PageBox{int(i), double(r.X), double(r.Y), double(r.X) + r.W, double(r.Y) + r.H});
  }
  if (boxes.empty()) return -1;
  const std::vector<int> order = readingOrder(boxes);
  const auto at = std::find(order.begin(), order.end(), current);
  if (at == order.end()) return step == PreviewStep::Previous ? order.back() : order.front();
  if (step == PreviewStep::Next) return at + 1 == order.end() ? -1 : *(at + 1);
  if (step == PreviewStep::Previous) return at == order.begin() ? -1 : *(at - 1);

  const PageBox from = *std::find_if(boxes.begin(), boxes.end(), [&](const PageBox& b) { return b.index == current; });
  const bool across = step == PreviewStep::Left || step == PreviewStep::Right;
  const double sign = step == PreviewStep::Right || step == PreviewStep::Down ? 1 : -1;
  // Left and Right stay in the row (a page sharing some of its height); Up
  // and Down take a page in the column (sharing some of its width) before
  // one off it, as a shorter last row is set off. Then the nearer along the
  // way wins, then the nearer across it.
  std::tuple<int, double, double, int> best{2, 0, 0, -1};
  for (const PageBox& b : boxes) {
    if (b.index == current) continue;
    const double along = sign * (across ? b.cx() - from.cx() : b.cy() - from.cy());
    // Its centre lies beyond the page's own edge: a neighbour set a little
    // lower in the same row is not the next row.
    if (along <= (across ? from.right - from.left : from.bottom - from.top) / 2) continue;
    const bool inLine =
        across ? (b.top < from.bottom && from.top < b.bottom) : (b.left < from.right && from.left < b.right);
    if (across && !inLine) continue;
    const double off = std::abs(across ? b.cy() - from.cy() : b.cx() - from.cx());
    const std::tuple<int, double, double, int> key{inLine ? 0 : 1, along, off, b.index};
    if (std::get<3>(best) < 0 || key < best) best = key;
  }
  return std::get<3>(best);
}

std::optional<GapBeside> GapBesidePage(const PreviewPickLists& lists, int page, PreviewStep side) {
  const std::vector<PreviewRect>& pick = lists.objects.PagePick;
  if (page < 0 || size_t(page) >= pick.size() || side == PreviewStep::Next || side == PreviewStep::Previous)
    return std::nullopt;
  const PreviewRect& p = pick[size_t(page)];
  if (p.W <= 0 || p.H <= 0) return std::nullopt;
  const bool across = side == PreviewStep::Left || side == PreviewStep::Right;
  const double sign = side == PreviewStep::Right || side == PreviewStep::Down ? 1 : -1;
  // A strip between the columns for Left and Right, between the rows for Up
  // and Down; the nearest that way of those beside the page wins. The strips
  // reach a little over the pages on both sides of them, so their middles
  // are compared.
  const std::vector<PreviewRect>& strips = across ? lists.objects.FoldingVertical : lists.objects.FoldingHorizontal;
  const double from = across ? p.X + p.W / 2.0 : p.Y + p.H / 2.0;
  std::optional<GapBeside> best;
  double nearest = 0;
  for (size_t i = 1; i < strips.size(); ++i) {
    const PreviewRect& g = strips[i];
    const bool beside = across ? (g.Y < p.Y + p.H && p.Y < g.Y + g.H) : (g.X < p.X + p.W && p.X < g.X + g.W);
    if (!beside) continue;
    const double along = sign * ((across ? g.X + g.W / 2.0 : g.Y + g.H / 2.0) - from);
    if (along <= 0) continue;
    if (!best || along < nearest) {
      best = GapBeside{across ? 1 : 0, int(i)};
      nearest = along;
    }
  }
  return best;
}

void PreviewDoubleClick(const std::function<PreviewPickLists()>& lists, const PreviewMapping& m, int X, int Y,
                        bool editMode, const PreviewEditors& editors) {
  bool gapHit = false;
  if (editMode) {
    const PreviewPickLists now = lists();
    const int page = now.page(m, X, Y);
    if (page >= 0) {
      // A page hides whatever else lies under it.
      if (editors.editPage) editors.editPage(page);
      return;
    }
    const int horizontal = now.horizontalGap(m, X, Y), vertical = now.verticalGap(m, X, Y);
    gapHit = horizontal >= 0 || vertical >= 0;
    // Where the two directions cross, neither gap is meant.
    if (gapHit && !(horizontal >= 0 && vertical >= 0) && editors.editGap) {
      if (horizontal >= 0) {
        editors.editGap(0, horizontal);
      } else {
        editors.editGap(1, vertical);
      }
    }
  } else if (editors.viewingMode) {
    editors.viewingMode();
  }
  // Read after the gap editor, which may have imposed the side again.
  const PreviewPickLists after = lists();
  const int mark = after.mark(m, X, Y);
  if (mark >= 0) {
    // The first box decides, even one of a kind no window edits.
    const QString& kind = after.marks[size_t(mark)].Name;
    if (kind == markkind::Gripper) {
      if (editors.showBookSettings) editors.showBookSettings(false);
      return;
    }
    if (services::PreferencesTabForArea(kind) >= 0) {
      if (editors.showPreferences) editors.showPreferences(kind);
      return;
    }
  }
  if (!gapHit && editors.showBookSettings) editors.showBookSettings(true);
}

}  // namespace engine
