#pragma once

// The gaps between the rows and columns of page cells of a signature side
// as plain values: the side's gap lists, what loading them gave, and how
// they compare with the other side's. GapLists.h computes them.

#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

#include "engine/LimitProblem.h"

namespace engine {

struct GapLists {
  std::vector<double> HorizontalFoldingSpace;  // rows + 1 entries: below row j
  std::vector<double> VerticalFoldingSpace;    // columns + 1 entries: left of column k
};

// The side's gap lists from the run's tables. No lists when a table could
// not be read or holds fewer rows than the grid has gap lines (an empty one
// among them); `problem` then says which table of the job and what it
// lacks, for the user.
struct GapLoad {
  std::optional<GapLists> lists;
  std::optional<LimitProblem> problem;
};

// The outcome of comparing the gaps of the two sides of a form.
struct GapCheck {
  bool Found = false;
  QString Message;  // empty when the gaps match
};

// The sheet's grid of page cells in the book settings: the pages across and
// down, each times its page repeat.
struct CellGrid {
  qint64 columns = 1;
  qint64 rows = 1;
};

}  // namespace engine
