/*
 * Copies a side's stored gap rows into lists sized to its page grid, and checks the inner gaps of
 * front and back against each other. Loading either yields both lists or none, and a table that is
 * unreadable or too short comes back as a problem worded for the user. The comparison reads the
 * other side's tables directly and takes this side's totals as arguments, so it does not depend on
 * a load. Nothing is kept between calls.
 */
#include "engine/GapLists.h"

#include <algorithm>
#include <cmath>

#include "base/ErrorReporting.h"
#include "base/Exceptions.h"
#include "engine/SideRequest.h"
#include "model/FoldingGapModule.h"

namespace engine {

// The comparison is strict, so a difference equal to the tolerance is no match.
bool IsValueMatched(double tolerance, double first, double second) { return std::fabs(first - second) < tolerance; }

namespace {

// A side whose gap table is missing rows cannot be laid out: the sheet's
// edges and the gaps between its pages would be guessed. Said with the job
// and the table, so that the printer knows where to look.
GapLoad missingGaps(const QString& jobName, const QString& message, const QString& explanation) {
  GapLoad failed;
  const QString job = jobName.isEmpty() ? QStringLiteral("this job") : QStringLiteral("the job \"%1\"").arg(jobName);
  failed.problem = LimitProblem{message.arg(job), explanation};
  return failed;
}

}  // namespace

GapLoad LoadFoldingValues(const JobTables& tables, bool isBackSide, int columns, int rows, const QString& jobName) {
  try {
    const QString sideName = isBackSide ? QStringLiteral("back") : QStringLiteral("front");
    GapLists lists;
    for (const bool horizontal : {true, false}) {
      const QString table = model::FoldingTableName(horizontal, isBackSide);
      const std::optional<std::vector<double>>& stored = tables.gaps(horizontal, isBackSide);
      if (!stored)
        return missingGaps(jobName, QStringLiteral("The folding gaps of %1 cannot be read."),
                           QStringLiteral("Its table \"%1\" cannot be read.").arg(table));
      // Horizontal gaps run between the rows of pages, vertical ones between
      // the columns; each list has the sheet's two edges as well.
      const int cells = horizontal ? rows : columns;
      // This has to come before the cast: for -1, size_t(cells) + 1 wraps to 0 and even an empty
      // table would pass as long enough.
      if (cells < 0) throw base::OutOfBoundsException("a side of fewer than no rows or columns");
      // Four rows of pages need five entries. A longer table is accepted and its surplus rows are
      // dropped.
      const size_t needed = size_t(cells) + 1;
      if (stored->size() < needed)
        return missingGaps(
            jobName, QStringLiteral("The folding gaps of %1 are missing."),
            QStringLiteral("Its table \"%1\" holds %2 gaps; the %3 %4 of pages of the %5 side %6 %7, the sheet's "
                           "edges included.")
                .arg(table)
                .arg(stored->size())
                .arg(cells)
                .arg(QLatin1String(horizontal ? (cells == 1 ? "row" : "rows") : (cells == 1 ? "column" : "columns")),
                     sideName, QLatin1String(cells == 1 ? "needs" : "need"))
                .arg(needed));
      (horizontal ? lists.HorizontalFoldingSpace : lists.VerticalFoldingSpace)
          .assign(stored->begin(), stored->begin() + std::ptrdiff_t(needed));
    }
    // Reached only when both directions passed, so a caller never gets one list without the other.
    GapLoad load;
    load.lists = std::move(lists);
    return load;
  } catch (...) {
    // This result carries neither lists nor a problem, so success must be judged by `lists`, not
    // by a missing problem.
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-022"));
    return GapLoad();
  }
}

std::optional<double> InnerGapSum(const std::vector<double>& gaps, int count) {
  if (count < 0 || gaps.size() < size_t(count) + 1) return std::nullopt;
  double sum = 0;
  // Entries 0 and `count` are the sheet edges. With count 3 and gaps 10, 5, 7, 10 the sum is 5 + 7
  // = 12; a count of 0 or 1 gives 0.
  for (int i = 1; i <= count - 1; ++i) sum += gaps[size_t(i)];
  return sum;
}

GapCheck CompareFrontBackGaps(double totalFoldingSpaceX, double totalFoldingSpaceY,
                              const std::optional<std::vector<double>>& otherHorizontal,
                              const std::optional<std::vector<double>>& otherVertical, int columns, int rows) {
  // Horizontal gaps lie between rows and add up along Y, hence the pairing with `rows` here and
  // with the Y total below.
  const std::optional<double> sumH = otherHorizontal ? InnerGapSum(*otherHorizontal, rows) : std::nullopt;
  const std::optional<double> sumV = otherVertical ? InnerGapSum(*otherVertical, columns) : std::nullopt;
  const bool horizontalDiffers = !sumH || !IsValueMatched(0.01, totalFoldingSpaceY, *sumH);
  const bool verticalDiffers = !sumV || !IsValueMatched(0.01, totalFoldingSpaceX, *sumV);
  GapCheck check;
  if (horizontalDiffers)
    check.Message = QStringLiteral("Front & Back Signature's 'Horizontal Gaps' are not matched") + base::LineBreak();
  // A message already set means the horizontal gaps differ too, so the combined text replaces it,
  // line break included.
  if (verticalDiffers) {
    check.Message = check.Message.isEmpty()
                        ? QStringLiteral("Front & Back Signature's 'Vertical Gaps' are not matched")
                        : QStringLiteral("Front & Back Signature's 'Vertical & Horizontal Gaps' are not matched");
  }
  check.Found = !check.Message.isEmpty();
  return check;
}

GapCheck CheckforFrontandBackMatching(const JobTables& tables, qint32 signaturePerFormPopup, bool isBackSide,
                                      int columns, int rows, double totalFoldingSpaceX, double totalFoldingSpaceY) {
  // A value of 0 returns an empty check before either table is looked up.
  if (signaturePerFormPopup == 0) return GapCheck();
  // A back side is compared with the front, a front side with the back.
  return CompareFrontBackGaps(totalFoldingSpaceX, totalFoldingSpaceY, tables.gaps(true, !isBackSide),
                              tables.gaps(false, !isBackSide), columns, rows);
}

}  // namespace engine
