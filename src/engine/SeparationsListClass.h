#pragma once

#include <QString>
#include <vector>

namespace engine {

// One colorant of the output document.
struct SeparationEntry {
  QString Colorants;
  // The colour space that holds it, to paint its name at full tint.
  qint32 ColourHandles = 0;
  qint32 Type = 0;
};

struct SeparationsListClass {
  std::vector<SeparationEntry> entries;
};

}  // namespace engine
