/*
 * Carries page numbers between stored pagination layouts, the grids kept in ModelState and the
 * page cells of the job database. SetOpenedLayout has to run before CapturePageNumberGrids, which
 * keeps the present numbers only if the layout still has the opened size; ApplyPageNumberLayout
 * then spreads those grids, or a stored layout's, over the cells in one transaction. Cells are
 * identified by their place in the ordered table, so the walk of CellLayout and the table must
 * agree. SetItemsForMatching likewise comes before SearchForMatchedLayout, which compares the
 * values it saved.
 */
#include "model/PageNumberGridModule.h"

#include <algorithm>
#include <vector>

#include "base/ErrorReporting.h"
#include "base/Exceptions.h"
#include "base/JobState.h"
#include "base/Log.h"
#include "base/MessageService.h"
#include "base/Progress.h"
#include "model/ModelState.h"
#include "model/PageNumberGrid.h"
#include "model/PaginationLayouts.h"
#include "services/EditLock.h"
#include "services/JobTransaction.h"
#include "settings/Database.h"
#include "settings/DatabaseAccess.h"
#include "settings/DicData.h"
#include "settings/Store.h"

namespace model {

namespace {

qint32 signatureInt(const char* key) { return settings::GetSignatureSetting(QString::fromLatin1(key)).toInt(); }

void setSignature(const QString& key, const settings::Value& value) {
  settings::DictionaryRef& d = settings::Store::current().SignatureSettings;
  // A missing dictionary throws instead of dropping the value. SetItemsForMatching has no handler
  // of its own, so there the exception reaches the caller.
  if (!d) throw base::NilObjectException("no SignatureSettings");
  d->set(key, value);
}

QString cellTable(bool back) { return back ? QStringLiteral("BackItemSettings") : QStringLiteral("FrontItemSettings"); }

// Repeats beyond what the pop-ups offer come only from damage; they must not
// size the walks.
int repeatCount(const char* key) { return std::clamp(signatureInt(key), 0, 99); }

// The cell layout of a side as the numbering walks it.
struct CellLayout {
  int columns = 1;  // before repeats
  int rows = 1;
  int H = 0;  // copies after each cell
  int V = 0;  // copies of each row of cells
  int sheetColumns() const { return columns * (H + 1); }
  qint64 cellRows() const { return qint64(rows) * (V + 1) * sheetColumns(); }
  // The stored position (from 0) of copy h of cell (r, c) in vertical copy v.
  qint64 position(int r, int v, int c, int h) const {
    // Example: 2 rows and 4 columns with H = 1 and V = 1 make 8 sheet columns and 32 cells; copy 1
    // of cell (2,3) in vertical copy 0 is at (1 * 2 + 0) * 8 + 2 * 2 + 1 = 21.
    return (qint64(r - 1) * (V + 1) + v) * sheetColumns() + qint64(c - 1) * (H + 1) + h;
  }
};

CellLayout cellLayout() {
  CellLayout l;
  // A missing or zero count is taken as 1 so that the walks visit at least one cell. There is no
  // upper bound here; ApplyPageNumberLayout refuses counts that are too large for a grid.
  l.columns = std::max(1, signatureInt("HorizontalRepeatField"));
  l.rows = std::max(1, signatureInt("VerticalRepeatField"));
  l.H = repeatCount("PagerepeatHorizontalPopup");
  l.V = repeatCount("PagerepeatVerticalPopup");
  return l;
}

struct CellRow {
  qint64 rowKey = 0;
  QString dicData;
};

std::vector<CellRow> readCells(settings::Database& db, const QString& table) {
  // The index in the returned list serves as the cell's sheet position, so this order must stay.
  // The rowid settles equal IDs and gives writeCell a key that names exactly one row. A failed
  // query throws, while an empty table returns an empty list.
  settings::RecordSetRef rows = db.selectSQL(QStringLiteral("SELECT rowid AS RowKey, DicData FROM ") + table +
                                             QStringLiteral(" ORDER BY ID, rowid"));
  if (!rows) throw base::IOException(("cannot read " + table + ": " + db.errorMessage()).toStdString());
  std::vector<CellRow> cells;
  for (rows->moveFirst(); !rows->atEnd(); rows->moveNext())
    cells.push_back(
        {rows->field(QStringLiteral("RowKey")).value().toLongLong(), rows->field(QStringLiteral("DicData")).text()});
  return cells;
}

qint32 pageNumberOf(const QString& dicData) {
  settings::DictionaryRef cell = settings::DecodeDicData(dicData);
  if (!cell) throw base::RuntimeException("a page cell's settings cannot be read");
  return cell->value(PageNumberKey()).toInt();
}

// Only the page number changes; the cell's other settings go through decoding and encoding again.
// An empty encoding counts as a failure, so a cell's stored settings are not replaced by nothing.
QString withPageNumber(const QString& dicData, qint32 page) {
  settings::DictionaryRef cell = settings::DecodeDicData(dicData);
  if (!cell) throw base::RuntimeException("a page cell's settings cannot be read");
  cell->set(PageNumberKey(), settings::Value(page));
  const QString text = settings::EncodeDictionary(cell);
  if (text.isEmpty()) throw base::RuntimeException("a page cell's settings cannot be written");
  return text;
}

void writeCell(settings::Database& db, const QString& table, qint64 rowKey, const QString& text) {
  // A failed update throws, which takes the caller out of its transaction block before the commit.
  if (!db.executeSQL(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET DicData = ? WHERE rowid = ?"),
                     {text, rowKey}))
    throw base::IOException(("cannot write " + table + ": " + db.errorMessage()).toStdString());
}

void showDataError() { base::ShowMessageWithExplanation(QStringLiteral("Data Error"), QString()); }

// One side's grid read from the stored cells: the first copy of every cell.
// Cells the table does not hold read as no page.
PageNumberGrid captureSide(const std::vector<CellRow>& cells, const CellLayout& l) {
  PageNumberGrid grid(l.rows, l.columns);
  for (int r = 1; r <= grid.rows(); ++r) {
    for (int c = 1; c <= grid.columns(); ++c) {
      const qint64 at = l.position(r, 0, c, 0);
      if (at < qint64(cells.size())) grid.set(r, c, pageNumberOf(cells[size_t(at)].dicData));
    }
  }
  return grid;
}

// The refusal of a numbering that has no sound result.
void showCannotApply(const QString& explanation) {
  base::ShowMessageWithExplanation(QStringLiteral("The pagination layout can not be applied"), explanation);
}

}  // namespace

QString PageNumberKey() { return QStringLiteral("SymbolicPageNumberPopuprowtag"); }

// The result tells three cases apart: queried false means the query failed, queried without a
// layout means no such row, and otherwise the layout is filled in. Callers answer the first two
// differently. The databases are closed on both returns, but not when an exception passes through.
PaginationLayoutLookup ReadPaginationLayout(qint32 layoutID, bool enabledOnly) {
  PaginationLayoutLookup lookup;
  QString sql = QStringLiteral("SELECT * FROM AutoPageNumbers WHERE ID = ?");
  if (enabledOnly) sql += QStringLiteral(" AND Enabled = '1'");
  settings::RecordSetRef rows = settings::SelectUserDatabase(sql, {layoutID});
  if (!rows) {
    settings::CloseAllDatabases();
    return lookup;
  }
  lookup.queried = true;
  // The row is converted while its database is still open; the close follows.
  if (!rows->atEnd()) lookup.layout = PaginationLayoutFromRow(*rows);
  settings::CloseAllDatabases();
  return lookup;
}

void SetOpenedLayout(qint32 paperTurning, qint32 columns, qint32 rows, qint32 bindingAxis) {
  ModelState& state = ModelState::current();
  state.OpenedPaperTurning = paperTurning;
  state.OpenedColumnCount = columns;
  state.OpenedRowCount = rows;
  state.OpenedBindingAxis = bindingAxis;
}

bool CapturePageNumberGrids() {
  ModelState& state = ModelState::current();
  const CellLayout layout = cellLayout();
  // Cleared before the checks, so that a refusal leaves no earlier numbers to be applied. If only
  // the back side fails later, the front grid stays kept with an empty back.
  state.clearNumberGrids();
  // Old numbers cannot be placed on cells of another layout.
  if (layout.columns != state.OpenedColumnCount || layout.rows != state.OpenedRowCount) return false;

  QString front;
  for (bool back : {false, true}) {
    std::vector<CellRow> cells;
    bool readable = true;
    try {
      // Each side connects anew because the previous pass closed the databases, which also happens
      // before an error message is shown.
      if (!settings::ConnectJobDatabase()) {
        readable = false;
      } else {
        cells = readCells(*settings::Store::current().databases.ItemDatabase, cellTable(back));
      }
    } catch (const base::IOException&) {
      base::HandleExceptionAt(QStringLiteral("Imposition Engine-013"));
      readable = false;
    }
    settings::CloseAllDatabases();
    // An empty table is an error, as it would otherwise be kept as a grid without any page
    // numbers. A table that is merely short is accepted, with its absent cells read as 0.
    if (!readable || cells.empty()) {
      showDataError();
      return false;
    }
    // This runs outside the try block, so a cell whose settings cannot be decoded throws to the
    // caller.
    const QString grid = captureSide(cells, layout).text();
    if (back) {
      state.setNumberGrids(front, grid);
    } else {
      front = grid;
      state.setNumberGrids(front, QString());
    }
  }
  return true;
}

// Copies one cell's page number to the whole side (scope 0), a row (1) or a column (2). Row and
// column count from 0 on the sheet, with repeats included. In a 2 by 4 side without repeats, scope
// 1 with row 1 writes positions 4 to 7, and scope 2 with column 1 writes positions 1 and 5.
// Another scope value selects no cell.
bool CopyPageNumberToItems(qint32 itemID, qint32 row, qint32 column, qint32 scope, qint32 isBackSide) {
  try {
    if (services::CheckForfilelock(true)) return false;
    const QString table = cellTable(isBackSide != 0);
    const CellLayout l = cellLayout();
    // Unlike in cellLayout, a count of 0 stays 0 here, so nothing is selected for it.
    const qint64 sheetColumns = qint64(std::max(0, signatureInt("HorizontalRepeatField"))) * (l.H + 1);
    const qint64 sheetRows = qint64(std::max(0, signatureInt("VerticalRepeatField"))) * (l.V + 1);
    // Remembered in a flag so that the message appears only after the transaction's block has
    // ended.
    bool sourceMissing = false;
    {
      services::JobTransaction tx;
      settings::RecordSetRef source = tx.db().selectSQL(
          QStringLiteral("SELECT DicData FROM ") + table + QStringLiteral(" WHERE ID = ? ORDER BY rowid"), {itemID});
      if (!source || source->atEnd()) {
        sourceMissing = true;
      } else {
        const qint32 page = pageNumberOf(source->field(QStringLiteral("DicData")).text());
        const std::vector<CellRow> cells = readCells(tx.db(), table);
        if (cells.empty()) return false;
        // Every cell the scope selects, as far as the table holds cells.
        for (qint64 i = 0; i < sheetRows; ++i) {
          for (qint64 j = 0; j < sheetColumns; ++j) {
            const qint64 at = i * sheetColumns + j;
            if (at >= qint64(cells.size())) break;
            const bool chosen = scope == 0 || (scope == 1 && i == row) || (scope == 2 && j == column);
            if (!chosen) continue;
            writeCell(tx.db(), table, cells[size_t(at)].rowKey, withPageNumber(cells[size_t(at)].dicData, page));
          }
        }
        if (!tx.commit()) throw base::IOException("the page cells could not be committed");
      }
    }
    if (sourceMissing) {
      showDataError();
      return false;
    }
    return true;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Imposition Engine-013"));
    return false;
  }
}

bool LoadPaginationLayoutSettings(qint32 layoutID, bool userEdited) {
  try {
    if (layoutID == 0) return false;
    const PaginationLayoutLookup lookup = ReadPaginationLayout(layoutID, false);
    if (!lookup.queried) return false;
    // A layout that no longer exists is not a failure: the settings stay as they are and the
    // result is true.
    if (!lookup.layout) return true;
    const PaginationLayout& l = *lookup.layout;
    auto put = [](const char* key, qint32 value) { setSignature(QString::fromLatin1(key), settings::Value(value)); };
    // Values the user edited are kept, while the Auto keys below still record what the layout
    // itself asks for. Job type and binding axis follow the layout in both cases.
    if (!userEdited) {
      put("PaperTurningPopupMenu", l.flipMethod);
      // The pop-up index starts at 0, so a layout with 2 sides is stored as 1.
      put("SignaturePerFormPopup", l.sideCount - 1);
      put("ImposingStylePopup", l.paginationMethod);
      put("HorizontalRepeatField", l.columnCount);
      put("VerticalRepeatField", l.rowCount);
    }
    put("JobTypePopup", l.jobType);
    put("HorizontalRepeatFieldAuto", l.columnCount);
    put("VerticalRepeatFieldAuto", l.rowCount);
    put("SignaturePerFormPopupAuto", l.sideCount - 1);
    put("BindingAxisPopupMenuAuto", l.spineAxis);
    put("ImposingStylePopupAuto", l.paginationMethod);
    put("JobTypePopupAuto", l.jobType);
    put("BindingAxisPopupMenu", l.spineAxis);
    put("AutoPaginationIDField", layoutID);
    return true;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Paper Engine-007"));
    settings::CloseAllDatabases();
    return false;
  }
}

bool ApplyPageNumberLayout(qint32 layoutID, bool useKeptGrids, bool userEdited, qint32 userPaperTurning) {
  // The progress display goes whatever way the call ends.
  struct ProgressScope {
    ProgressScope() {
      base::SetProgressMessage(QStringLiteral("Please Wait......."));
      base::SetProgressMaximum(0);
      base::UpdateProgress(0);
      base::ShowProgress(0);
    }
    ~ProgressScope() { base::CloseProgress(); }
  };
  try {
    // Declared inside the try block, so unwinding closes the display before the handler reports an
    // exception.
    ProgressScope progress;
    ModelState& state = ModelState::current();
    const int rawColumns = signatureInt("HorizontalRepeatField");
    const int rawRows = signatureInt("VerticalRepeatField");
    const CellLayout l = cellLayout();
    const int lastSide = signatureInt("SignaturePerFormPopup") == 1 ? 1 : 0;
    // PageNumberGrid would cut 120 columns to 99 and read the other 21 as 0, so the cells there
    // would lose their numbers. The refusal comes before anything is written.
    if (rawColumns > PageNumberGrid::MaxColumns || rawRows > PageNumberGrid::MaxRows) {
      showCannotApply(QStringLiteral("A signature side can carry page numbers on at most 99 rows and 99 columns."));
      return false;
    }

    int gridSides = userEdited ? 1 : lastSide + 1;
    qint32 layoutPages = 0;
    bool rotateBack = false;
    QString frontText = state.FrontNumberGrid();
    QString backText = state.BackNumberGrid();

    if (useKeptGrids) {
      // Kept back numbers stay in place while turning and axis are as opened, and turn by half a
      // circle when the paper turning changed. When only the axis changed, they turn for axis 0
      // with turning 1 and for another axis with turning 0.
      const int turning = signatureInt("PaperTurningPopupMenu");
      const int axis = signatureInt("BindingAxisPopupMenu");
      if (turning == state.OpenedPaperTurning && axis == state.OpenedBindingAxis)
        rotateBack = false;
      else if (turning != state.OpenedPaperTurning)
        rotateBack = true;
      else
        rotateBack = (axis == 0 && turning == 1) || (axis != 0 && turning == 0);
    } else {
      const PaginationLayoutLookup lookup = ReadPaginationLayout(layoutID, false);
      if (!lookup.queried) return false;
      if (!lookup.layout) {
        // Numbering from whatever grids happen to be kept would give the
        // job numbers of some other layout.
        base::ShowMessageWithExplanation(QStringLiteral("The pagination layout was not found"),
                                         QStringLiteral("It may have been deleted. Please choose another layout."));
        return false;
      }
      frontText = lookup.layout->frontNumbers;
      backText = lookup.layout->backNumbers;
      layoutPages = lookup.layout->pdfPage;
      gridSides = lookup.layout->sideCount;
      const int turning =
          userEdited ? signatureInt("PaperTurningPopupMenuUser") : signatureInt("PaperTurningPopupMenu");
      const int flip = lookup.layout->flipMethod;
      // The back turns only when the job turns the paper differently from the layout: flip 0 with
      // turning 0 leaves it, flip 0 with turning 1 rotates it.
      rotateBack = (flip == 0 && turning == 1) || (flip != 0 && turning == 0);
      // Stored before the checks and writes below, so the layout's grids replace the captured ones
      // even if this call then refuses.
      state.setNumberGrids(frontText, backText);
    }

    // Both grids are read at the job's size, not the layout's. A layout of 4 columns read for a
    // job of 8 has 0 in columns 5 to 8, and the side-by-side case below relies on finding its
    // numbers in the first half.
    const PageNumberGrid frontGrid =
        gridSides >= 1 ? PageNumberGrid::parse(frontText, l.rows, l.columns) : PageNumberGrid(l.rows, l.columns);
    const PageNumberGrid backGrid =
        gridSides >= 2 ? PageNumberGrid::parse(backText, l.rows, l.columns) : PageNumberGrid(l.rows, l.columns);
    PageNumberGrid frontPages(l.rows, l.columns);
    PageNumberGrid backPages(l.rows, l.columns);

    const bool standard = !userEdited || (gridSides == 2 && lastSide != 0);
    if (standard) {
      for (int r = 1; r <= l.rows; ++r) {
        for (int c = 1; c <= l.columns; ++c) {
          frontPages.set(r, c, frontGrid.at(r, c));
          // Rotation mirrors rows and columns together: in a side of 2 rows and 4 columns, the
          // number at (1,1) moves to (2,4) and the one at (2,3) to (1,2).
          if (rotateBack)
            backPages.set(l.rows + 1 - r, l.columns + 1 - c, backGrid.at(r, c));
          else
            backPages.set(r, c, backGrid.at(r, c));
        }
      }
    } else if (gridSides == 2 && userPaperTurning == 0 && !rotateBack && l.columns % 2 == 0) {
      // The layout's front and back side by side on one printed side.
      const int half = l.columns / 2;
      // With 8 columns half is 4, so column 3 takes front column 3 and column 6 takes back column
      // 2. backPages stays 0 here and is not written, because this branch is reached only for a
      // one-sided form.
      for (int r = 1; r <= l.rows; ++r)
        for (int c = 1; c <= l.columns; ++c)
          frontPages.set(r, c, c <= half ? frontGrid.at(r, c) : backGrid.at(r, c - half));
    } else if (gridSides == 2 && userPaperTurning == 1 && rotateBack && l.rows % 2 == 0) {
      // One above the other, the back turned as the tumbled sheet shows it.
      const int half = l.rows / 2;
      // With 4 rows and 2 columns half is 2, and the lower rows read the back from its end: cell
      // (3,1) takes back (2,2) and cell (4,2) takes back (1,1).
      for (int r = 1; r <= l.rows; ++r)
        for (int c = 1; c <= l.columns; ++c)
          frontPages.set(r, c, r <= half ? frontGrid.at(r, c) : backGrid.at(l.rows + 1 - r, l.columns + 1 - c));
    } else {
      // Every other combination would number the cells 0.
      showCannotApply(
          QStringLiteral("The chosen sides and paper turning do not fit this layout. Please choose another layout "
                         "or other settings."));
      return false;
    }

    bool outOfStep = false;
    {
      // One transaction spans both sides, so a problem found on the back also keeps the front from
      // being committed.
      services::JobTransaction tx;
      for (int side = 0; side <= lastSide && !outOfStep; ++side) {
        base::SetProgressMaximum(l.rows * l.columns * side);
        base::UpdateProgress(0);
        const QString table = cellTable(side == 1);
        const std::vector<CellRow> cells = readCells(tx.db(), table);
        // Checked before the side's first write, because the walk indexes the list without further
        // tests. Two rows of 4 columns with one horizontal copy need 16 cells; surplus cells are
        // left alone.
        if (qint64(cells.size()) < l.cellRows()) {
          outOfStep = true;
          break;
        }
        const PageNumberGrid& pages = side == 0 ? frontPages : backPages;
        for (int r = 1; r <= l.rows; ++r) {
          // A vertical copy is decoded from its own record and only receives the number, so its
          // other settings survive, unlike those of a horizontal copy.
          for (int v = 0; v <= l.V; ++v) {
            for (int c = 1; c <= l.columns; ++c) {
              base::UpdateProgress(base::ProgressValue() + 1);
              const CellRow& cell = cells[size_t(l.position(r, v, c, 0))];
              const QString text = withPageNumber(cell.dicData, pages.at(r, c));
              writeCell(tx.db(), table, cell.rowKey, text);
              // A horizontal copy takes the whole settings of its cell.
              for (int h = 1; h <= l.H; ++h)
                writeCell(tx.db(), table, cells[size_t(l.position(r, v, c, h))].rowKey, text);
            }
          }
        }
      }
      if (!outOfStep && !tx.commit()) throw base::IOException("the page cells could not be committed");
    }
    if (outOfStep) {
      showDataError();
      return false;
    }

    // Kept grids leave layoutPages at 0, so this setting then keeps its value. These changes
    // follow the commit, so a failed apply does not touch them.
    if (layoutPages > 0) setSignature(QStringLiteral("LinksPerFormField"), settings::Value(layoutPages));
    setSignature(QStringLiteral("PageNumberEditedByUser"), settings::Value(false));
    // The cells have changed, so the job's signature list no longer counts as current.
    if (base::JobState* job = base::JobState::currentOrNull()) job->SignatureListCurrent = false;
    return true;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Imposition Engine-013"));
    return false;
  }
}

void SetItemsForMatching() {
  // The copies under the Match keys let the search compare against the values of this moment, even
  // if the live settings change in between.
  for (const char* key : {"SignaturePerFormPopup", "ImposingStylePopup", "HorizontalRepeatField", "VerticalRepeatField",
                          "BindingAxisPopupMenu", "PaperTurningPopupMenu"}) {
    setSignature(QString::fromLatin1(key) + QStringLiteral("Match"), settings::Value(signatureInt(key)));
  }
}

// Returns the index of the first listed layout that agrees in all six values. No value comes back
// for an empty list, a failed query or an exception, so that a caller can tell these from a
// finished search.
std::optional<int> SearchForMatchedLayout(const QList<qint32>& listedLayoutIDs) {
  try {
    if (listedLayoutIDs.isEmpty()) return std::nullopt;
    const qint32 sides = signatureInt("SignaturePerFormPopupMatch") + 1;
    const qint32 style = signatureInt("ImposingStylePopupMatch");
    const qint32 columns = signatureInt("HorizontalRepeatFieldMatch");
    const qint32 rows = signatureInt("VerticalRepeatFieldMatch");
    const qint32 axis = signatureInt("BindingAxisPopupMenuMatch");
    const qint32 turning = signatureInt("PaperTurningPopupMenuMatch");
    for (int i = 0; i < listedLayoutIDs.size(); ++i) {
      const PaginationLayoutLookup lookup = ReadPaginationLayout(listedLayoutIDs.at(i), true);
      if (!lookup.queried) return std::nullopt;
      // A layout disabled or deleted since the list was made cannot be applied.
      if (!lookup.layout) continue;
      const PaginationLayout& l = *lookup.layout;
      if (l.sideCount == sides && l.paginationMethod == style && l.columnCount == columns && l.rowCount == rows &&
          l.spineAxis == axis && l.flipMethod == turning)
        return i;
    }
    // Without a match the first entry is offered, so 0 means either that or a real match there.
    return 0;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Paper Engine-007"));
    settings::CloseAllDatabases();
    return std::nullopt;
  }
}

}  // namespace model
