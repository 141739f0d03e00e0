#include "engine/PreviewPick.h"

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
