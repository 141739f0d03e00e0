/*
 * Stores mark rectangles in recording order and searches them from the front, so where marks
 * overlap the earliest recorded one wins.
 */
#include "engine/EditableMarks.h"

#include "base/ErrorReporting.h"
#include "base/Exceptions.h"

namespace engine {

void MakeEditableObject(DataObjectListMiscClass* list, int x, int y, int w, int h, const QString& name) {
  try {
    if (!list) throw base::NilObjectException("EditableMarkList");
    list->Marks.push_back(EditableMark{PreviewRect{x, y, w, h}, name});
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-026"));
  }
}

std::optional<int> PickEditableMark(const DataObjectListMiscClass& list, int px, int py) {
  for (size_t i = 0; i < list.Marks.size(); ++i) {
    const PreviewRect& r = list.Marks[i].Rect;
    // X 5 with W 10 holds 5 through 15; a zero W still matches px equal to X, a negative one
    // nothing.
    if (r.X <= px && px <= r.X + r.W && r.Y <= py && py <= r.Y + r.H) return int(i);
  }
  return std::nullopt;
}

}  // namespace engine
