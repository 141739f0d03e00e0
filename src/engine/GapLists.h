#pragma once

// The gaps between the rows and columns of page cells of a signature side,
// as the job stores them: one table per direction and side, one row per gap
// line from one sheet edge to the other, the edge rows first and last.

#include <QString>
#include <optional>
#include <vector>

#include "engine/GapValues.h"

namespace engine {

struct JobTables;

// Whether two lengths lie closer than `tolerance`; a NaN matches nothing.
bool IsValueMatched(double tolerance, double first, double second);

// The side's gap lists from the run's tables. No lists when a table could
// not be read or holds fewer rows than the grid has gap lines (an empty one
// among them); `problem` then says which table of the job `jobName` and
// what it lacks, for the user.
GapLoad LoadFoldingValues(const JobTables& tables, bool isBackSide, int columns, int rows, const QString& jobName);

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

}  // namespace engine
