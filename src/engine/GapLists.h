#pragma once

// The gaps between the rows and columns of page cells of a signature side,
// as the job stores them: one table per direction and side, one row per gap
// line from one sheet edge to the other, the edge rows first and last.

#include <QString>
#include <optional>
#include <vector>

#include "engine/ImpositionLimits.h"

namespace engine {

struct JobTables;

// Whether two lengths lie closer than `tolerance`; a NaN matches nothing.
bool IsValueMatched(double tolerance, double first, double second);

struct GapLists {
  std::vector<double> HorizontalFoldingSpace;  // rows + 1 entries: below row j
  std::vector<double> VerticalFoldingSpace;    // columns + 1 entries: left of column k
};

// The side's gap lists from the run's tables. No lists when a table could
// not be read or holds fewer rows than the grid has gap lines (an empty one
// among them); `problem` then says which table of the job `jobName` and
// what it lacks, for the user.
struct GapLoad {
  std::optional<GapLists> lists;
  std::optional<LimitProblem> problem;
};
GapLoad LoadFoldingValues(const JobTables& tables, bool isBackSide, int columns, int rows, const QString& jobName);

// The outcome of comparing the gaps of the two sides of a form.
struct GapCheck {
  bool Found = false;
  QString Message;  // empty when the gaps match
};

// Sum of the inner entries of a gap list (sheet edges left out) for a grid of
// `count` cells across; none when the list is shorter than count + 1.
std::optional<double> InnerGapSum(const std::vector<double>& gaps, int count);

// Compares this side's inner gap totals with the other side's stored rows; a
// table that could not be read or lacks rows counts as a mismatch of its
// direction. Sums closer than 0.01 point match.
GapCheck CompareFrontBackGaps(double totalFoldingSpaceX, double totalFoldingSpaceY,
                              const std::optional<std::vector<double>>& otherHorizontal,
                              const std::optional<std::vector<double>>& otherVertical, int columns, int rows);

// The check at the end of a side against the other side's tables of the
// run: nothing to compare on a one-sided form.
GapCheck CheckforFrontandBackMatching(const JobTables& tables, qint32 signaturePerFormPopup, bool isBackSide,
                                      int columns, int rows, double totalFoldingSpaceX, double totalFoldingSpaceY);

// The sheet's grid of page cells in the book settings: the pages across and
// down, each times its page repeat.
struct CellGrid {
  qint64 columns = 1;
  qint64 rows = 1;
};

}  // namespace engine
