#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace pagination {

// How the back of the sheet is printed: turned over its vertical axis (work
// and turn) or tumbled over its horizontal axis (work and tumble).
enum class Turning { WorkAndTurn = 0, WorkAndTumble = 1 };

// One fold of the sheet in half, always away from the one folding, so that the
// face that lies up stays the outside of the section. A vertical fold folds the
// left half under the right half (its edge ends at the left); a horizontal fold
// folds the top half down behind the bottom half (its edge ends at the head).
enum class Fold { Vertical, Horizontal };

// A page on one side of the sheet as the plate sees that side.
struct PageCell {
  int page = 0;             // from 1
  bool upsideDown = false;  // head towards the foot of the sheet
};

// One side of a folded sheet as its plate sees it, row by row from the top (as
// a picture shows it), each row from the left.
struct SideGrid {
  int columns = 0;
  int rows = 0;
  std::vector<PageCell> cells;
  const PageCell& at(int row, int column) const { return cells[static_cast<size_t>(row * columns + column)]; }
  // The page-number grid text: cells of a row joined by ",", rows by ":". The
  // program counts the rows of a sheet from its foot, so the text starts with
  // the bottom row.
  QString text() const;
};

struct SheetScheme {
  SideGrid front;  // the side that carries page 1
  SideGrid back;   // as the plate of the back sees it, for the given turning
};

// Folds a sheet of columns x rows cells with the folds in order and reads the
// page order off the folded section: the last fold is the spine, at the left,
// and the section is read from its top layer down, so page 1 lies on the
// front. The folds must halve the sheet down to a single cell; throws
// std::invalid_argument otherwise.
SheetScheme foldSheet(int columns, int rows, const std::vector<Fold>& folds, Turning turning);

}  // namespace pagination
