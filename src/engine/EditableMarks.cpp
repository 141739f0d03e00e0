#include "engine/EditableMarks.h"

#include "services/ErrorReporting.h"
#include "services/Exceptions.h"

namespace engine {

void EditableMarkList::clear() {
  X.clear();
  Y.clear();
  W.clear();
  H.clear();
  Name.clear();
}

void MakeEditableObject(EditableMarkList* list, int x, int y, int w, int h, const QString& name) {
  try {
    if (!list) throw services::NilObjectException("EditableMarkList");
    list->X.append(x);
    list->Y.append(y);
    list->W.append(w);
    list->H.append(h);
    list->Name.append(name);
  } catch (...) {
    services::HandleExceptionAt(QStringLiteral("PDF Engine-1-026"));
  }
}

std::optional<int> PickEditableMark(const EditableMarkList& list, int px, int py) {
  for (int i = 0; i < list.count(); ++i) {
    if (list.X[i] <= px && px <= list.X[i] + list.W[i] && list.Y[i] <= py && py <= list.Y[i] + list.H[i]) return i;
  }
  return std::nullopt;
}

}  // namespace engine
