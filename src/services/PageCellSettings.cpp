/*
 * Stores the settings of single page cells as encoded dictionary text, one row per cell in a table
 * for each side, and copies them between cells and sides. Loading and saving one cell pass through
 * the store's MasterItemSettings and close the job databases on the way out once a query has run.
 * The bulk operations work inside one JobTransaction and return false before the commit as soon as
 * a step fails. Row IDs start at 1 and follow the grid row by row, so every loop over cells
 * depends on the grid worked out from the book settings. Cell writes are skipped where the stored
 * text already means the same.
 */
#include "services/PageCellSettings.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/ErrorReporting.h"
#include "base/Exceptions.h"
#include "base/Log.h"
#include "base/MessageService.h"
#include "services/EditLock.h"
#include "services/JobStoreOps.h"
#include "services/JobTransaction.h"
#include "settings/Database.h"
#include "settings/DatabaseAccess.h"
#include "settings/Store.h"

namespace services {

namespace {

// The result is concatenated into SQL, since a table name cannot be a bound parameter; only these
// two fixed names can come out, while IDs and texts are bound with question marks.
QString cellTable(int isBackSide) {
  return isBackSide ? QStringLiteral("BackItemSettings") : QStringLiteral("FrontItemSettings");
}

// Columns and rows of a side, page repeats included; 0 when the book
// settings give no usable grid (a damaged job must not drive a huge loop).
struct Grid {
  int columns = 0;
  int rows = 0;
  int cells() const { return columns * rows; }
};

Grid sideGrid() {
  // The setting is an index counted from 0, so one is added: index 0 gives a factor of 1, index 2
  // gives 3, and a negative index is raised to 1.
  auto factor = [](const char* key) {
    // In 64 bits: a damaged index of the largest whole number must not overflow.
    return int(
        std::clamp<qint64>(qint64(settings::GetSignatureSetting(QString::fromLatin1(key)).toInt()) + 1, 1, INT32_MAX));
  };
  // Multiplied as doubles so that two large settings cannot overflow before the limit below is
  // tested. A field of 4 with a popup index of 1 gives 8 columns.
  const double columns = double(settings::GetSignatureSetting(QStringLiteral("HorizontalRepeatField")).toInt()) *
                         factor("PagerepeatHorizontalPopup");
  const double rows = double(settings::GetSignatureSetting(QStringLiteral("VerticalRepeatField")).toInt()) *
                      factor("PagerepeatVerticalPopup");
  // Past this test both counts are at least 1 and their product is at most 100000, so the casts to
  // int and cells() are exact enough to loop over and divide by.
  if (columns < 1 || rows < 1 || columns * rows > 100000) return Grid();
  return Grid{int(columns), int(rows)};
}

// No value means there is no such row, which callers tell apart from a row whose text is empty.
// Should an ID occur twice, the row with the lowest rowid is taken.
std::optional<QString> dicDataOf(settings::Database& db, const QString& table, int id) {
  settings::RecordSetRef rows = db.selectSQL(
      QStringLiteral("SELECT DicData FROM ") + table + QStringLiteral(" WHERE ID = ? ORDER BY rowid"), {id});
  if (!rows || rows->recordCount() == 0) return std::nullopt;
  return rows->field(QStringLiteral("DicData")).text();
}

// Whether a cell that holds `stored` holds the settings of `text` already.
// A dictionary read and written again need not come out byte for byte as
// it was stored (a whole number kept as a real, a false box left out): such
// a cell is left as it is, and a job that nothing changed stays unmarked.
bool holdsAlready(const QString& stored, const QString& text) {
  if (stored == text) return true;
  JobStoreOps& ops = JobStoreOps::current();
  const settings::DictionaryRef was = ops.DecodeDicData(stored);
  // The new text is decoded only when the stored one could be. If either fails to decode the two
  // count as different, so the cell gets written.
  const settings::DictionaryRef now = was ? ops.DecodeDicData(text) : settings::DictionaryRef();
  return was && now && was->sameValues(*now);
}

// Text that does not decode counts as page number 0.
qint32 pageNumberOf(const QString& dicData) {
  settings::DictionaryRef d = JobStoreOps::current().DecodeDicData(dicData);
  return d ? d->value(PageNumberKey()).toInt() : 0;
}

}  // namespace

CellPlace PlaceOfCell(int index) {
  const Grid grid = sideGrid();
  // An empty grid has 0 cells, so every index is refused here before the division by columns. With
  // 4 columns and 3 rows, index 7 becomes ID 8, row 1, column 3.
  if (index < 0 || index >= grid.cells()) return CellPlace();
  return CellPlace{index + 1, index / grid.columns, index % grid.columns};
}

QString PageNumberKey() { return QStringLiteral("SymbolicPageNumberPopuprowtag"); }

bool LoadItemSettings(int itemID, int isBackSide) {
  try {
    settings::RecordSetRef rows = settings::SelectJobDatabase(
        QStringLiteral("SELECT * FROM ") + cellTable(isBackSide) + QStringLiteral(" WHERE ID = ?"), {itemID});
    if (!rows || rows->recordCount() == 0) {
      settings::CloseAllDatabases();
      return false;
    }
    settings::DictionaryRef cell = JobStoreOps::current().DecodeDicData(rows->field(QStringLiteral("DicData")).text());
    settings::CloseAllDatabases();
    // The store is assigned only after the row was found and decoded, which is what leaves
    // MasterItemSettings untouched on every failing path.
    if (!cell) return false;
    settings::Store::current().MasterItemSettings = cell;
    return true;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Imposition Engine-008"));
    settings::CloseAllDatabases();
    return false;
  }
}

bool SaveItemSettings(int itemID, int isBackSide) {
  try {
    settings::Store& store = settings::Store::current();
    if (!store.MasterItemSettings) return false;
    const QString dicData = JobStoreOps::current().EncodeDicData(*store.MasterItemSettings);
    // An empty encoding is treated as a failure, before the database is touched, so a row is not
    // overwritten with nothing.
    if (dicData.isEmpty()) return false;
    const QString table = cellTable(isBackSide);
    settings::RecordSetRef rows = settings::SelectJobDatabase(
        QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ID = ?"), {itemID});
    // A null result is a failed query and ends the call; a result without records is a missing row
    // and leads to the insert below.
    if (!rows) {
      settings::CloseAllDatabases();
      return false;
    }
    bool written;
    // A cell that needs no change still reports success.
    if (rows->recordCount() > 0 && holdsAlready(rows->field(QStringLiteral("DicData")).text(), dicData)) {
      written = true;
    } else if (rows->recordCount() > 0) {
      rows->edit();
      rows->setText(QStringLiteral("DicData"), dicData);
      rows->update();
      written = true;
    } else {
      settings::DatabaseRecord record;
      record.setInteger(QStringLiteral("ID"), itemID);
      record.setText(QStringLiteral("DicData"), dicData);
      written = settings::InsertJobRecord(table, record);
    }
    settings::CloseAllDatabases();
    return written;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Imposition Engine-013"));
    settings::CloseAllDatabases();
    return false;
  }
}

int GetHighestSymbolicPageNumber() {
  try {
    settings::Store& store = settings::Store::current();
    qint32 highest = 0;
    for (int side = 0; side < 2; ++side) {
      settings::RecordSetRef rows =
          settings::SelectJobDatabase(QStringLiteral("SELECT DicData FROM ") + cellTable(side));
      // One side without rows settles the answer at -1, even when the other side has page numbers.
      if (!rows || rows->recordCount() == 0) {
        settings::CloseAllDatabases();
        return -1;
      }
      for (rows->moveFirst(); !rows->atEnd(); rows->moveNext()) {
        settings::DictionaryRef cell =
            JobStoreOps::current().DecodeDicData(rows->field(QStringLiteral("DicData")).text());
        // A cell that cannot be decoded is passed over and the rest still count.
        if (!cell) continue;
        // Shared state: after the call TempDictionary refers to the last cell that was decoded.
        store.TempDictionary = cell;
        highest = std::max(highest, cell->value(PageNumberKey()).toInt());
      }
      settings::CloseAllDatabases();
    }
    return highest;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("MW Engine-122"));
    settings::CloseAllDatabases();
    return 0;
  }
}

bool ApplyItemSettingsToCells(int row, int column, int mode, bool keepPageNumbers, int isBackSide) {
  return ApplyItemSettingsToCells(row, column, mode, keepPageNumbers, isBackSide, 0);
}

bool ApplyItemSettingsToCells(int row, int column, int mode, bool keepPageNumbers, int isBackSide, int editedItemID) {
  try {
    settings::Store& store = settings::Store::current();
    if (!store.MasterItemSettings) return false;
    const Grid grid = sideGrid();
    const QString table = cellTable(isBackSide);
    JobStoreOps& ops = JobStoreOps::current();
    {
      JobTransaction tx;
      settings::RecordSetRef rows =
          tx.db().selectSQL(QStringLiteral("SELECT ID, DicData FROM ") + table + QStringLiteral(" ORDER BY ID"));
      if (!rows || rows->recordCount() == 0 || grid.cells() == 0) return false;
      // The texts as they were before any update, by row ID. A grid cell missing here is skipped
      // in the loop, not inserted as SaveItemSettings would do.
      QHash<int, QString> byId;
      for (rows->moveFirst(); !rows->atEnd(); rows->moveNext())
        byId.insert(rows->field(QStringLiteral("ID")).integerValue(), rows->field(QStringLiteral("DicData")).text());

      // Work on a copy: MasterItemSettings is the editor's and stays as it is.
      settings::Dictionary edited = *store.MasterItemSettings;
      // Encoded before the loop, because the loop changes the page number in the copy. This text,
      // with the edited page number, goes to the cell editedItemID and, when page numbers are not
      // kept, to every selected cell.
      const QString shared = ops.EncodeDicData(edited);
      if (shared.isEmpty()) return false;
      for (int k = 0; k < grid.cells(); ++k) {
        const int r = k / grid.columns, c = k % grid.columns;
        // Row and column count from 0. In a grid of 4 columns and 3 rows, mode 2 with column 1
        // picks k = 1, 5 and 9, which are the IDs 2, 6 and 10.
        const bool selected = (mode == 1 && r == row) || (mode == 2 && c == column) || mode == 3;
        const int id = k + 1;
        if (!selected || !byId.contains(id)) continue;
        QString text = shared;
        if (keepPageNumbers && id != editedItemID) {
          // The copy is reused from cell to cell; that is sound because the page number is the
          // only key changed and is set anew each time it is used.
          edited.set(PageNumberKey(), settings::Value(pageNumberOf(byId.value(id))));
          text = ops.EncodeDicData(edited);
          if (text.isEmpty()) return false;
        }
        if (holdsAlready(byId.value(id), text)) continue;
        if (!tx.db().executeSQL(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET DicData = ? WHERE ID = ?"),
                                {text, id}))
          return false;
      }
      if (!tx.commit()) return false;
    }
    return true;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Imposition Engine-013"));
    return false;
  }
}

bool ApplySettingsToOppositeSide(int what, int isBackSide) {
  try {
    if (CheckForfilelock(true)) return false;
    const Grid grid = sideGrid();
    JobStoreOps& ops = JobStoreOps::current();
    // Reduced to a bool so that back and !back name the two sides whatever non-zero value was
    // passed.
    const bool back = isBackSide != 0;
    {
      // The transaction lives in its own block, so it has ended before the success message is
      // shown.
      JobTransaction tx;
      if (what == 0 || what == 1) {
        if (grid.cells() == 0) return false;
        const QString from = cellTable(back), to = cellTable(!back);
        for (int id = 1; id <= grid.cells(); ++id) {
          const std::optional<QString> source = dicDataOf(tx.db(), from, id);
          const std::optional<QString> target = dicDataOf(tx.db(), to, id);
          // Each cell of the grid needs a row on both sides; a single missing one gives up the
          // whole copy, where ApplyItemSettingsToCells would skip it.
          if (!source || !target) return false;
          settings::DictionaryRef cell = ops.DecodeDicData(*source);
          if (!cell) return false;
          // The target cell keeps its own page number.
          cell->set(PageNumberKey(), settings::Value(pageNumberOf(*target)));
          const QString text = ops.EncodeDicData(*cell);
          if (text.isEmpty()) return false;
          if (holdsAlready(*target, text)) continue;
          if (!tx.db().executeSQL(QStringLiteral("UPDATE ") + to + QStringLiteral(" SET DicData = ? WHERE ID = ?"),
                                  {text, id}))
            return false;
        }
      }
      if (what == 0 || what == 2) {
        for (const char* direction : {"Horizontal", "Vertical"}) {
          const QString front = QStringLiteral("FoldingSettings") + QLatin1String(direction);
          const QString backTable = QStringLiteral("BackFoldingSettings") + QLatin1String(direction);
          const QString from = back ? backTable : front, to = back ? front : backTable;
          // Counted in the front table whichever way the copy goes. The loop then expects the IDs
          // 1 to n on both sides, so a gap in either table ends the call.
          settings::RecordSetRef count = tx.db().selectSQL(QStringLiteral("SELECT COUNT(*) AS n FROM ") + front);
          const int n = count && count->recordCount() > 0 ? count->field(QStringLiteral("n")).integerValue() : 0;
          if (n <= 0) return false;
          for (int id = 1; id <= n; ++id) {
            settings::RecordSetRef src = tx.db().selectSQL(
                QStringLiteral("SELECT FoldingValue FROM ") + from + QStringLiteral(" WHERE ID = ?"), {id});
            // An UPDATE that matches no row is not an error in SQL, so the target row is looked up
            // first to notice that it is missing.
            settings::RecordSetRef dst =
                tx.db().selectSQL(QStringLiteral("SELECT ID FROM ") + to + QStringLiteral(" WHERE ID = ?"), {id});
            if (!src || src->recordCount() == 0 || !dst || dst->recordCount() == 0) return false;
            const double value = src->field(QStringLiteral("FoldingValue")).doubleValue();
            if (!tx.db().executeSQL(
                    QStringLiteral("UPDATE ") + to + QStringLiteral(" SET FoldingValue = ? WHERE ID = ?"), {value, id}))
              return false;
          }
        }
      }
      if (!tx.commit()) return false;
    }
    base::ShowMessage(QStringLiteral("Settings Applied Successfully"));
    return true;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Imposition Engine-013"));
    return false;
  }
}

}  // namespace services
