/*
 * Turns page-number text into a bounded table and back. The cells lie row by row in one vector
 * whose size the constructor fixes, and both accessors check their 1-based position, so surplus
 * text cannot reach outside it.
 */
#include "model/PageNumberGrid.h"

#include <QStringList>
#include <algorithm>

namespace model {

// The bounded members are declared before cells_ and so are ready to size it: 120 by 4 becomes 99
// by 4.
PageNumberGrid::PageNumberGrid(int rows, int columns)
    : rows_(std::clamp(rows, 0, MaxRows)),
      columns_(std::clamp(columns, 0, MaxColumns)),
      cells_(size_t(rows_) * size_t(columns_), 0) {}

PageNumberGrid PageNumberGrid::parse(const QString& text, int rows, int columns) {
  PageNumberGrid grid(rows, columns);
  const QStringList rowTexts = text.split(QLatin1Char(':'));
  for (int r = 1; r <= grid.rows_ && r <= rowTexts.size(); ++r) {
    const QStringList cells = rowTexts.at(r - 1).split(QLatin1Char(','));
    for (int c = 1; c <= grid.columns_ && c <= cells.size(); ++c) {
      bool ok = false;
      const double value = cells.at(c - 1).trimmed().toDouble(&ok);
      // The whole part of a number is the page, a negative one as well;
      // anything else (and 0) is none.
      if (ok && (value >= 1.0 || value <= -1.0) && value <= 2147483647.0 && value >= -2147483648.0)
        grid.set(r, c, qint32(value));
    }
  }
  return grid;
}

QString PageNumberGrid::text() const {
  QStringList rowTexts;
  for (int r = 1; r <= rows_; ++r) {
    QStringList cells;
    for (int c = 1; c <= columns_; ++c) {
      const qint32 page = at(r, c);
      cells << (page != 0 ? QString::number(page) : QString());
    }
    rowTexts << cells.join(QLatin1Char(','));
  }
  // Two rows holding 8, 1 and 0, 3 give "8,1:,3", which parse reads back to the same cells.
  return rowTexts.join(QLatin1Char(':'));
}

qint32 PageNumberGrid::at(int row, int column) const {
  if (row < 1 || row > rows_ || column < 1 || column > columns_) return 0;
  return cells_[size_t(row - 1) * size_t(columns_) + size_t(column - 1)];
}

void PageNumberGrid::set(int row, int column, qint32 page) {
  if (row < 1 || row > rows_ || column < 1 || column > columns_) return;
  // In a grid of four columns, row 2 column 3 is index 1 * 4 + 2 = 6.
  cells_[size_t(row - 1) * size_t(columns_) + size_t(column - 1)] = page;
}

}  // namespace model
