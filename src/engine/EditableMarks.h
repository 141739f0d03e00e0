#pragma once

#include <QString>
#include <optional>

#include "engine/DataObjectListMiscClass.h"

namespace engine {

// The kind names the mark drawing records and the preview acts on.
namespace markkind {
inline const QString CropMark = QStringLiteral("CropMark");
inline const QString Slugline = QStringLiteral("Slugline");
inline const QString CompanyInfo = QStringLiteral("CompanyInfo");
inline const QString Laymark = QStringLiteral("Laymark");
inline const QString ColorBar = QStringLiteral("ColorBar");
inline const QString GrayBar = QStringLiteral("GrayBar");
inline const QString FoldingMark = QStringLiteral("FoldingMark");
inline const QString Gripper = QStringLiteral("Gripper");
}  // namespace markkind

// Appends one record to the side's pick list (the rectangle in whole
// preview pixels, y down from the plate's top, and the kind name); the values are stored as given (zero or negative
// sizes included). A null list is reported and ignored.
void MakeEditableObject(DataObjectListMiscClass* list, int x, int y, int w, int h, const QString& name);

// The index of the first record whose rectangle holds the point, borders
// included; nothing when none does.
std::optional<int> PickEditableMark(const DataObjectListMiscClass& list, int px, int py);

}  // namespace engine
