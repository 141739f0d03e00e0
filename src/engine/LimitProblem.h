#pragma once

// A value out of bounds, as the user is told: the plain value the bounds
// checks (ImpositionLimits.h) and the loading of a side hand back.

#include <QString>

namespace engine {

struct LimitProblem {
  QString message;
  QString explanation;
};

}  // namespace engine
