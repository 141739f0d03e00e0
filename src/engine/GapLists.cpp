#include "engine/GapLists.h"

#include <algorithm>
#include <cmath>

#include "base/ErrorReporting.h"
#include "base/Exceptions.h"
#include "base/Log.h"
#include "engine/SideRequest.h"

namespace engine {

bool IsValueMatched(double tolerance, double first, double second) { return std::fabs(first - second) < tolerance; }

GapLoad LoadFoldingValues(const JobTables& tables, bool isBackSide, int columns, int rows) {
  // The numbered operation errors of the gap tables, told through the run.
  const auto fail = [](int number) {
    base::Log::write(QStringLiteral("Operation error: Error on Loading Database 1200.%1").arg(number));
    GapLoad failed;
    failed.problem = LimitProblem{QStringLiteral("Error on Loading Database"), QStringLiteral("1200.%1").arg(number)};
    return failed;
  };
  try {
    GapLoad load;
    const std::optional<std::vector<double>>& h = tables.gaps(true, isBackSide);
    if (!h) return fail(1);
    if (h->empty()) return fail(2);
    const std::optional<std::vector<double>>& v = tables.gaps(false, isBackSide);
    if (!v) return fail(3);
    if (v->empty()) return load;
    if (rows < 0 || columns < 0 || h->size() < size_t(rows) + 1 || v->size() < size_t(columns) + 1)
      throw base::OutOfBoundsException("a folding table has fewer rows than the sheet has gap lines");
    GapLists lists;
    lists.HorizontalFoldingSpace.assign(h->begin(), h->begin() + rows + 1);
    lists.VerticalFoldingSpace.assign(v->begin(), v->begin() + columns + 1);
    load.lists = std::move(lists);
    return load;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-022"));
    return GapLoad();
  }
}

std::optional<double> InnerGapSum(const std::vector<double>& gaps, int count) {
  if (count < 0 || gaps.size() < size_t(count) + 1) return std::nullopt;
  double sum = 0;
  for (int i = 1; i <= count - 1; ++i) sum += gaps[size_t(i)];
  return sum;
}

GapCheck CompareFrontBackGaps(double totalFoldingSpaceX, double totalFoldingSpaceY,
                              const std::optional<std::vector<double>>& otherHorizontal,
                              const std::optional<std::vector<double>>& otherVertical, int columns, int rows) {
  const std::optional<double> sumH = otherHorizontal ? InnerGapSum(*otherHorizontal, rows) : std::nullopt;
  const std::optional<double> sumV = otherVertical ? InnerGapSum(*otherVertical, columns) : std::nullopt;
  const bool horizontalDiffers = !sumH || !IsValueMatched(0.01, totalFoldingSpaceY, *sumH);
  const bool verticalDiffers = !sumV || !IsValueMatched(0.01, totalFoldingSpaceX, *sumV);
  GapCheck check;
  if (horizontalDiffers)
    check.Message = QStringLiteral("Front & Back Signature's 'Horizontal Gaps' are not matched") + base::LineBreak();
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
  if (signaturePerFormPopup == 0) return GapCheck();
  // A back side is compared with the front, a front side with the back.
  return CompareFrontBackGaps(totalFoldingSpaceX, totalFoldingSpaceY, tables.gaps(true, !isBackSide),
                              tables.gaps(false, !isBackSide), columns, rows);
}

}  // namespace engine
