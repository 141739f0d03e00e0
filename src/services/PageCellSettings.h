#pragma once

#include <QString>

namespace services {

// The settings of single page cells: one row per cell in FrontItemSettings
// or BackItemSettings, addressed by its ID, on the side the caller names
// (0 front, anything else back): the window that edits a cell knows the
// side it shows.

// Loads the row into MasterItemSettings; on any failure MasterItemSettings
// stays as it was.
bool LoadItemSettings(int itemID, int isBackSide);
// Writes MasterItemSettings into the row, or inserts the row when missing.
bool SaveItemSettings(int itemID, int isBackSide);
// The highest page number over all front and back cells; 0 when none has
// one, -1 when either side has no rows.
int GetHighestSymbolicPageNumber();

// Writes MasterItemSettings into the cells of one row (mode 1), one column
// (mode 2) or the whole side (mode 3) in one transaction; keepPageNumbers
// keeps each cell's own page number.
bool ApplyItemSettingsToCells(int row, int column, int mode, bool keepPageNumbers, int isBackSide);
// The same; the cell of row ID editedItemID takes the edited page number even
// when keepPageNumbers keeps the others' (0: no such cell).
bool ApplyItemSettingsToCells(int row, int column, int mode, bool keepPageNumbers, int isBackSide, int editedItemID);
// Copies the side's cell settings (what 0 or 1) and folding values (0 or 2)
// to the other side of the signature in one transaction. The target cells
// keep their own page numbers. False, nothing written, while the job is
// locked: the lock message has then been shown, so a caller that reports a
// failure of its own asks CheckForfilelock(false) before it does.
bool ApplySettingsToOppositeSide(int what, int isBackSide);

// Where the cell at a position of its side's grid (counted from 0, row by
// row) is: its row ID, row and column; itemID 0 when the position is outside
// the grid the book settings give.
struct CellPlace {
  int itemID = 0;
  int row = 0;
  int column = 0;
};
CellPlace PlaceOfCell(int index);

// The page-number key of a cell.
QString PageNumberKey();

}  // namespace services
