#pragma once

#include <QString>

namespace services {

// What the page item editor writes on OK: the edited cell alone (scope 0) or
// every cell of its row (1), column (2) or side (3).
struct ItemEditCommit {
  int itemID = 0;  // the edited cell's row ID, counted from 1
  int row = 0;     // the edited cell's place in its side's grid, from 0
  int column = 0;
  int scope = 0;
  bool keepPageNumbers = false;  // the cells in scope keep their own numbers
  int openedPageNumber = 0;      // the cell's number when the editor opened
  int isBackSide = 0;
};

// Writes MasterItemSettings into the cells of the scope, in the side given.
// With keepPageNumbers the other cells keep their numbers, but the edited
// cell takes the number the user chose when it differs from the one it
// opened with. Only after the write succeeded are MasterItemSettingsCancelled
// cleared, JobModified set and PageNumberEditedByUser set (scope 0: only when
// the edited cell's number changed). A failed write shows a message, leaves
// the flags as they were and returns false, so the editor stays open.
bool CommitItemEdit(const ItemEditCommit& commit);

// The page numbers the editor's combo box offers for the job's layout: the
// columns x rows x sides of automatic imposition, the links per form (at
// least 1) of manual imposition.
int RequiredPageLinks();

// Whether a number may be committed for a cell: a number the box offers (0
// is "None"), or the cell's own stored number, which is kept even when the
// layout no longer offers it.
bool PageNumberAccepted(int number, int requiredLinks, int openedPageNumber);

// The warning shown when a cell opens with a number the layout no longer
// offers; empty when the number is offered.
QString OutOfRangePageNumberWarning(int openedPageNumber, int requiredLinks);

}  // namespace services
