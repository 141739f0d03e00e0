#pragma once

#include <QString>
#include <vector>

#include "engine/DataObjectListClass.h"

namespace engine {

// One printer's mark in the preview, for picking: its rectangle and its
// kind ("CropMark", "Slugline", "CompanyInfo", "Laymark", "Gripper",
// "ColorBar", "GrayBar", "FoldingMark").
struct EditableMark {
  PreviewRect Rect;
  QString Name;
};

struct DataObjectListMiscClass {
  std::vector<EditableMark> Marks;
};

}  // namespace engine
