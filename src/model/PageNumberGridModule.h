#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace model {

// Page numbers of the open job's page cells. A cell's number is the entry
// "SymbolicPageNumberPopuprowtag" of its settings; the rows of a side are
// stored sheet row by sheet row: for each row of cells, for each vertical
// copy, for each column, the cell followed by its horizontal copies.
// Every routine that writes cells writes them in one transaction and
// decodes cells into dictionaries of its own.

QString PageNumberKey();

// One row of the user database's AutoPageNumbers table.
struct PaginationLayout {
  qint32 id = 0;
  bool enabled = false;
  bool isDefault = false;  // DefaultItem
  qint32 jobType = 0;
  qint32 pdfPage = 0;
  qint32 sideCount = 0;
  qint32 paginationMethod = 0;
  qint32 columnCount = 0;
  qint32 rowCount = 0;
  qint32 spineAxis = 0;
  qint32 flipMethod = 0;
  QString frontNumbers;
  QString backNumbers;
};

// The layout row of that ID. queried is False when the user database could
// not be read (the user has been told); layout is empty when no row has the
// ID (or, with enabledOnly, no enabled row).
struct PaginationLayoutLookup {
  bool queried = false;
  std::optional<PaginationLayout> layout;
};
PaginationLayoutLookup ReadPaginationLayout(qint32 layoutID, bool enabledOnly);

// The book settings window's layout when it opened.
void SetOpenedLayout(qint32 paperTurning, qint32 columns, qint32 rows, qint32 bindingAxis);

// Keeps the page numbers of every front and back cell as the model state's
// grids. False, the grids empty, when the column or row count changed since
// the book settings window opened, and after "Data Error" when a side's
// rows are missing (the front grid then stays as read).
bool CapturePageNumberGrids();

// Gives the page number of the cell with that ID on the side `isBackSide`
// (0 front) to every cell of that side (scope 0), of its sheet row (1) or of
// its sheet column (2); row and column count from 0, page repeats included.
// False, nothing written, while the job is locked (the user is told).
bool CopyPageNumberToItems(qint32 itemID, qint32 row, qint32 column, qint32 scope, qint32 isBackSide);

// Copies a layout's settings into SignatureSettings; userEdited keeps the
// job's sides, paper turning, imposing style, columns and rows. False for
// layout 0 and when the query cannot run; True (nothing written) for an ID
// that no row carries.
bool LoadPaginationLayoutSettings(qint32 layoutID, bool userEdited);

// Numbers every page cell of the job from the kept grids (useKeptGrids) or
// from the layout's grids, turning the back by 180 degrees where the job's
// paper turning differs from the grid's. With userEdited a two-sided layout
// can be laid onto a one-sided job: side by side (userPaperTurning 0) or one
// above the other with the back turned (1). Refused with a message, nothing
// written, for a layout ID without a row, for a combination of sides and
// turning that has no arrangement, and when a side's rows do not match the
// layout; True when every side was written.
bool ApplyPageNumberLayout(qint32 layoutID, bool useKeptGrids, bool userEdited, qint32 userPaperTurning);

// ---- Layout matching of the pagination window

// Copies the job's six layout values into their "...Match" keys.
void SetItemsForMatching();
// The index of the first listed layout (by ID, in list order) that is
// enabled and agrees with the matching keys on sides, imposing style,
// columns, rows, spine axis and paper turning; 0 when none agrees. None
// when the list is empty or the user database could not be read: the
// selection then stays as it is.
std::optional<int> SearchForMatchedLayout(const QList<qint32>& listedLayoutIDs);

}  // namespace model
