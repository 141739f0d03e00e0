#pragma once

#include <QString>
#include <QtGlobal>
#include <vector>

namespace model {

// The page numbers of one signature side as a table of rows and columns
// (from 1), before page repeats. Its text form: rows joined by ":", the
// cells of a row by ",", a cell without page number (0) empty.
class PageNumberGrid {
 public:
  // The largest grid the text form carries.
  static constexpr int MaxRows = 99;
  static constexpr int MaxColumns = 99;

  PageNumberGrid() = default;
  // rows and columns are bounded to 0 .. the maxima.
  PageNumberGrid(int rows, int columns);

  // The text read into a grid of that size: row r is the r-th ":" field,
  // cell c the c-th "," field of it; a missing, empty or non-numeric field
  // reads 0 and fields beyond the size are ignored.
  static PageNumberGrid parse(const QString& text, int rows, int columns);
  QString text() const;

  int rows() const { return rows_; }
  int columns() const { return columns_; }
  // 0 outside the grid.
  qint32 at(int row, int column) const;
  void set(int row, int column, qint32 page);

  bool operator==(const PageNumberGrid& other) const {
    return rows_ == other.rows_ && columns_ == other.columns_ && cells_ == other.cells_;
  }

 private:
  int rows_ = 0;
  int columns_ = 0;
  std::vector<qint32> cells_;
};

}  // namespace model
