/*
 * Reads and changes the MediaSettings rows behind the paper list and the paper edit window. Plain
 * reads go through SelectUserDatabase and end with CloseAllDatabases, while changes run in a
 * UserTransaction and find their row by ID but write it by row id. Inside a transaction a refused
 * statement throws, and the public method that began it catches, reports and returns its failure
 * value. AddPaperSettings and EditPaperList test only for duplicates, so IllegalValueFound has to
 * be called before them.
 */
#include "services/PaperTable.h"

#include <limits>

#include "base/ErrorReporting.h"
#include "base/Exceptions.h"
#include "base/MessageService.h"
#include "services/UserTransaction.h"
#include "settings/Database.h"
#include "settings/DatabaseAccess.h"
#include "settings/DatabaseRecord.h"

namespace services {

namespace {

const QString kTable = QStringLiteral("MediaSettings");

// Reads the row the record set stands on and does not move it, so callers first make sure there is
// one.
PaperListRow paperRow(const settings::RecordSet& rs) {
  PaperListRow row;
  row.id = rs.field(QStringLiteral("ID")).integerValue();
  row.name = rs.field(QStringLiteral("Name")).text();
  row.shortname = rs.field(QStringLiteral("Shortname")).text();
  row.width = rs.field(QStringLiteral("MediaWidth")).doubleValue();
  row.height = rs.field(QStringLiteral("MediaHeight")).doubleValue();
  row.favourite = rs.field(QStringLiteral("FavouriteItem")).booleanValue();
  return row;
}

// A statement inside a transaction that the database refused: the user hears
// of it as of any failed statement, and the transaction is rolled back.
[[noreturn]] void refused(const settings::Database& db, const char* tag) {
  // The error code and message are read before the throw, because unwinding destroys the caller's
  // UserTransaction that supplied the database.
  const QString text = QStringLiteral("Error ") + QString::number(db.errorCode()) + QStringLiteral(" - ") +
                       db.errorMessage() + QLatin1String(tag);
  base::ShowMessage(text);
  throw base::IOException(text.toStdString());
}

// A missing record set and a raised error flag both end in a throw, so callers may use the result
// without testing it for null.
settings::RecordSetRef selectIn(settings::Database& db, const QString& sql, const QVariantList& values) {
  settings::RecordSetRef rows = db.selectSQL(sql, values);
  if (!rows || db.error()) refused(db, "(GetUD)");
  return rows;
}

void executeIn(settings::Database& db, const QString& sql, const QVariantList& values) {
  if (!db.executeSQL(sql, values) || db.error()) refused(db, "(AddUD)");
}

// The commit itself can be refused, so callers report success only after this returns.
void commitOrThrow(UserTransaction& tx) {
  if (!tx.commit()) refused(tx.db(), "(AddUD)");
}

// The row id of the first row with the paper's ID.
std::optional<qint64> firstRowOf(settings::Database& db, qint32 id) {
  // The ID is not relied on to be unique: the lowest row id is taken, so a delete or an update
  // touches one row even where several share the ID.
  const settings::RecordSetRef rows = selectIn(
      db, QStringLiteral("SELECT _rowid_ AS RowKey FROM MediaSettings WHERE ID = ? ORDER BY _rowid_ LIMIT 1"), {id});
  if (rows->recordCount() == 0) return std::nullopt;
  return rows->field(QStringLiteral("RowKey")).value().toLongLong();
}

// Whether another row than the own one uses the name or the short name; the
// user is told which. A check that fails refuses the save: a duplicate it
// could not see would otherwise be stored.
PaperField duplicateOf(settings::Database& db, const PaperEntry& entry, std::optional<qint32> own) {
  // An add passes no own ID, so any hit counts. An edit passes its ID: saving paper 12 as "A5"
  // skips row 12 itself, but is refused if row 7 already has that name.
  try {
    struct Check {
      const char* column;
      const QString& value;
      const char* message;
      PaperField field;
    } checks[] = {
        {"Name", entry.name, "There is an old item in the database with the name '", PaperField::Name},
        {"Shortname", entry.shortname, "There is an old item in the database with the Short Name '",
         PaperField::Shortname},
    };
    // The name is checked before the short name and the first hit ends the search, so the user
    // sees one message and one field gets the focus.
    for (const Check& c : checks) {
      const settings::RecordSetRef rows = selectIn(
          db, QStringLiteral("SELECT ID FROM MediaSettings WHERE %1 = ?").arg(QLatin1String(c.column)), {c.value});
      for (; !rows->atEnd(); rows->moveNext()) {
        if (own && rows->field(QStringLiteral("ID")).integerValue() == *own) continue;
        base::ShowMessage(QLatin1String(c.message) + c.value + QStringLiteral("'"));
        return c.field;
      }
    }
    return PaperField::None;
  } catch (...) {
    // The exception stops here, and the returned field is what blocks the save: callers leave
    // without writing for any value but None.
    base::HandleExceptionAt(QStringLiteral("Paper Engine-002"));
    base::ShowMessage(
        QStringLiteral("The paper table could not be checked for a paper of the same name, so the "
                       "paper was not saved."));
    return PaperField::Name;
  }
}

// Builds the record for a new paper. DefaultItem is false, which places it among the user papers;
// FavouriteItem is not set here.
settings::DatabaseRecord rowOf(const PaperEntry& entry, qint32 id) {
  settings::DatabaseRecord record;
  record.setInteger(QStringLiteral("ID"), id);
  record.setText(QStringLiteral("Name"), entry.name);
  record.setText(QStringLiteral("Shortname"), entry.shortname);
  record.setDouble(QStringLiteral("MediaWidth"), entry.width);
  record.setDouble(QStringLiteral("MediaHeight"), entry.height);
  record.setBoolean(QStringLiteral("DefaultItem"), false);
  return record;
}

}  // namespace

PaperList LoadPaperList() {
  PaperList list;
  try {
    const settings::RecordSetRef user =
        settings::SelectUserDatabase(QStringLiteral("SELECT * FROM MediaSettings WHERE DefaultItem = '0' ORDER BY ID"));
    if (!user) {
      settings::CloseAllDatabases();
      return list;
    }
    for (; !user->atEnd(); user->moveNext()) list.rows.push_back(paperRow(*user));
    // Remembered now, but the divider is added only once default papers are known to exist, so a
    // list that ends after the user papers has no trailing divider.
    const bool userPapers = !list.rows.empty();
    settings::CloseAllDatabases();
    const settings::RecordSetRef defaults =
        settings::SelectUserDatabase(QStringLiteral("SELECT * FROM MediaSettings WHERE DefaultItem = '1' ORDER BY ID"));
    // Having no default papers counts as a failure: ok stays false, though the user papers are
    // still returned.
    if (!defaults || defaults->recordCount() == 0) {
      settings::CloseAllDatabases();
      return list;
    }
    if (userPapers) list.rows.push_back(PaperListRow{});
    for (; !defaults->atEnd(); defaults->moveNext()) {
      PaperListRow row = paperRow(*defaults);
      // A "-" entry is skipped while the list is empty, which happens when there are no user
      // papers and the defaults begin with one.
      if (row.name == QLatin1String("-")) {
        if (!list.rows.empty()) list.rows.push_back(PaperListRow{});
      } else {
        list.rows.push_back(row);
      }
    }
    settings::CloseAllDatabases();
    list.ok = true;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Paper Engine-007"));
    settings::CloseAllDatabases();
    list.ok = false;
  }
  return list;
}

bool CheckForDefaultItem(qint32 id) {
  try {
    const settings::RecordSetRef rows =
        settings::SelectUserDatabase(QStringLiteral("SELECT * FROM MediaSettings WHERE ID = ?"), {id});
    // The flag is copied into a bool before the databases are closed, so nothing is read from the
    // record set afterwards.
    const bool isDefault =
        rows && rows->recordCount() != 0 && rows->field(QStringLiteral("DefaultItem")).booleanValue();
    settings::CloseAllDatabases();
    return isDefault;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Paper Engine-003"));
    settings::CloseAllDatabases();
    return false;
  }
}

// DefaultItem is not looked at, so a default paper is deleted like any other; a caller that wants
// to keep those has to ask CheckForDefaultItem first.
bool RemoveEntry(qint32 id) {
  try {
    UserTransaction tx;
    const std::optional<qint64> row = firstRowOf(tx.db(), id);
    // Leaving here without a commit is harmless, as nothing has been written yet.
    if (!row) return false;
    executeIn(tx.db(), QStringLiteral("DELETE FROM MediaSettings WHERE _rowid_ = ?"), {*row});
    commitOrThrow(tx);
    return true;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Paper Engine-009"));
    return false;
  }
}

qint32 GetMaximumIDfromDatabase() {
  try {
    const settings::RecordSetRef rows =
        settings::SelectUserDatabase(QStringLiteral("SELECT MAX (ID) from MediaSettings"));
    if (!rows) {
      settings::CloseAllDatabases();
      base::ShowOperationError(QStringLiteral("LoadMediaSettings"), 1);
      return -1;
    }
    // The column is reached by position because the expression has no alias. SQL gives one row for
    // MAX even on an empty table, with NULL as its value.
    const qint32 max = rows->recordCount() == 0 ? 0 : rows->field(rows->fieldName(0)).integerValue();
    settings::CloseAllDatabases();
    // A negative largest ID becomes 0, so that -1 is left to mean a failed read.
    return max < 0 ? 0 : max;
  } catch (...) {
    // 0 would hand the next paper the ID 1, which a default paper has.
    base::HandleExceptionAt(QStringLiteral("MW MediaSettings Values"));
    settings::CloseAllDatabases();
    return -1;
  }
}

bool EditFavourite(qint32 id, bool favourite) {
  // 0 is the ID of a divider in the paper list, so toggling one writes nothing.
  if (id == 0) return false;
  try {
    UserTransaction tx;
    const std::optional<qint64> row = firstRowOf(tx.db(), id);
    if (!row) return false;
    // The flag is stored as the integer 1 or 0, the form the pop-up's favourites query compares
    // with.
    if (!tx.db().updateRow(kTable, *row, {QStringLiteral("FavouriteItem")}, {qint64(favourite ? 1 : 0)}))
      refused(tx.db(), "(AddUD)");
    commitOrThrow(tx);
    return true;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Paper Engine-008"));
    return false;
  }
}

std::optional<PaperEntry> LoadPaper(qint32 id) {
  try {
    const settings::RecordSetRef rows =
        settings::SelectUserDatabase(QStringLiteral("SELECT * FROM MediaSettings WHERE ID = ?"), {id});
    // The entry holds copies of the row's values and so outlives the record set; it stays empty
    // when no row has the ID.
    std::optional<PaperEntry> entry;
    if (rows && rows->recordCount() != 0) {
      const PaperListRow row = paperRow(*rows);
      entry = PaperEntry{row.name, row.shortname, row.width, row.height};
    }
    settings::CloseAllDatabases();
    return entry;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Paper Engine-006"));
    settings::CloseAllDatabases();
    return std::nullopt;
  }
}

PaperField IllegalValueFound(const PaperEntry& entry) {
  // The minimum of two characters also keeps out the name "-", which the list readers take for a
  // divider. Spaces are not trimmed and count towards the length.
  if (entry.name.size() < 2) {
    base::ShowMessage(QStringLiteral("Please Set the Paper Size Name"));
    return PaperField::Name;
  }
  if (entry.shortname.size() < 2) {
    base::ShowMessage(QStringLiteral("Please Set the Paper Size Short Name"));
    return PaperField::Shortname;
  }
  // Written so that a NaN is refused too.
  const PaperField field = !(entry.width >= 20)    ? PaperField::Width
                           : !(entry.height >= 20) ? PaperField::Height
                                                   : PaperField::None;
  // One message serves both sides, and the returned field tells them apart: 19 by 842 gives Width,
  // 595 by 19 gives Height, 20 by 20 passes. No upper limit is tested.
  if (field != PaperField::None) base::ShowMessage(QStringLiteral("Please Set a valid Paper Size"));
  return field;
}

PaperSave AddPaperSettings(const PaperEntry& entry) {
  PaperSave result;
  try {
    UserTransaction tx;
    result.focus = duplicateOf(tx.db(), entry, std::nullopt);
    // The focus is also set when the duplicate check itself failed, so this return covers both
    // cases.
    if (result.focus != PaperField::None) return result;
    // The ID is taken under the write lock the insert holds, so two adds
    // never share one.
    const settings::RecordSetRef max = selectIn(tx.db(), QStringLiteral("SELECT MAX (ID) FROM MediaSettings"), {});
    const qint32 largest = max->recordCount() == 0 ? 0 : max->field(max->fieldName(0)).integerValue();
    // One more than the largest qint32 would overflow, which is undefined for signed integers, so
    // the add stops here instead.
    if (largest >= std::numeric_limits<qint32>::max()) throw base::OutOfBoundsException("no paper ID left");
    // A largest ID of 41 gives 42; an empty table or only negative IDs give 1, which keeps 0 free
    // for dividers.
    result.id = std::max(largest, 0) + 1;
    if (!tx.db().insertRecord(kTable, rowOf(entry, result.id))) refused(tx.db(), "(AddUD)");
    commitOrThrow(tx);
    // The ID was filled in before the insert, so after a failure it may name a row that was never
    // stored; saved is the field to go by.
    result.saved = true;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Paper Engine-001"));
    result.saved = false;
  }
  return result;
}

PaperSave EditPaperList(const PaperEntry& entry, qint32 id) {
  PaperSave result;
  result.id = id;
  try {
    UserTransaction tx;
    result.focus = duplicateOf(tx.db(), entry, id);
    if (result.focus != PaperField::None) return result;
    const std::optional<qint64> row = firstRowOf(tx.db(), id);
    // The row is gone: saved is false and focus is None, which sets this apart from a refused
    // duplicate.
    if (!row) return result;
    // FavouriteItem is left out of the columns and so keeps its value. DefaultItem becomes 0, so
    // an edited default paper moves to the user papers.
    if (!tx.db().updateRow(kTable, *row,
                           {QStringLiteral("Name"), QStringLiteral("Shortname"), QStringLiteral("MediaWidth"),
                            QStringLiteral("MediaHeight"), QStringLiteral("DefaultItem")},
                           {entry.name, entry.shortname, entry.width, entry.height, qint64(0)}))
      refused(tx.db(), "(AddUD)");
    commitOrThrow(tx);
    result.saved = true;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Paper Engine-005"));
    result.saved = false;
  }
  return result;
}

}  // namespace services
