/*
 * Creates the tables of the user database and puts built-in rows into three of them. A missing
 * file is built whole through BuildDatabaseFile, tables before rows, since the fill skips a table
 * that isn't there. An existing file gets only tables from CreateUserTables; its built-in rows
 * come from WriteDefaultUserRows. Both entry points work on the current store and turn an
 * exception into a reported error and a false result.
 */
#include "settings/UserDatabaseSetup.h"

#include <QFileInfo>

#include "base/ErrorReporting.h"
#include "base/Exceptions.h"
#include "base/Log.h"
#include "base/MessageService.h"
#include "settings/DatabaseAccess.h"
#include "settings/Store.h"
#include "settings/StoreFileBuilder.h"
#include "settings/TableList.h"
#include "settings/UserDatabaseSchema.h"

namespace settings {

namespace {
const QString kConnectFailure = QStringLiteral("The Preferences couldn't be connected.(User)");

// Every name but the two tested yields pagination rows, so a table added to tablesWithDefaultRows
// needs its own branch here.
QList<DatabaseRecord> defaultRows(const QString& table, const QByteArray& paginationResource) {
  if (table == QLatin1String("MachineSettings")) return PressRows(DefaultPressList());
  if (table == QLatin1String("MediaSettings")) return PaperRows(DefaultPaperList());
  return PaginationLayoutRows(paginationResource);
}

const QStringList& tablesWithDefaultRows() {
  static const QStringList tables{QStringLiteral("MachineSettings"), QStringLiteral("MediaSettings"),
                                  QStringLiteral("AutoPageNumbers")};
  return tables;
}

// -1 when the table cannot be read (it is missing).
qint64 rowCount(Database& db, const QString& table) {
  // COUNT(*) gives one row even for an empty table, so 0 means empty and no row at all means the
  // query failed.
  const RecordSetRef rows = db.selectSQL(QStringLiteral("SELECT COUNT(*) AS n FROM ") + table);
  if (!rows || rows->atEnd()) return -1;
  return rows->field(QStringLiteral("n")).value().toLongLong();
}

// Inside the caller's transaction.
void insertMissingDefaultRows(Database& db, const QByteArray& paginationResource) {
  for (const QString& table : tablesWithDefaultRows()) {
    // Filling only at exactly 0 keeps a second run from adding duplicates: a table with a single
    // row counts 1 and is skipped.
    if (rowCount(db, table) != 0) continue;  // filled, or missing
    for (const DatabaseRecord& row : defaultRows(table, paginationResource)) {
      if (db.insertRecord(table, row)) continue;
      base::ShowMessage(failedStatementMessage(db, QStringLiteral("(AddUD)")));
      // Ends the fill at the first failed row; WriteDefaultUserRows then rolls back the rows
      // inserted before it.
      throw base::IOException(("insert into " + table + ": " + db.errorMessage()).toStdString());
    }
  }
}
}  // namespace

bool CreateUserTables(const QString& tableList, const QByteArray& paginationResource) {
  try {
    const QStringList names = TableListNames(tableList);
    const QString file = Store::current().folders.UserDatabaseFile;
    if (file.isEmpty()) throw base::NilObjectException("user database file not set");

    if (!QFileInfo::exists(file)) {
      CloseAllDatabases();
      QString reason;
      const bool built = BuildDatabaseFile(
          file,
          [&](Database& db) {
            CreateKnownTables(db, names, &UserTableStatement);
            insertMissingDefaultRows(db, paginationResource);
          },
          &reason);
      if (!built) {
        base::ShowMessage(kConnectFailure);
        return false;
      }
      return true;
    }

    if (!ConnectUserDatabase()) {
      base::ShowMessage(kConnectFailure);
      return false;
    }
    const std::shared_ptr<Database> db = Store::current().databases.UserDatabase;
    CreateKnownTables(*db, names, &UserTableStatement);
    CloseAllDatabases();
    return true;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Preferences Engine-007"));
    return false;
  }
}

bool WriteDefaultUserRows(const QByteArray& paginationResource) {
  // Declared outside the try so the handler can reach it for the rollback; still null there if
  // connecting threw.
  std::shared_ptr<Database> db;
  try {
    if (!ConnectUserDatabase()) {
      base::ShowMessage(kConnectFailure);
      return false;
    }
    db = Store::current().databases.UserDatabase;
    // Takes the write lock before the counting, so no other connection can add rows between a
    // count of 0 and the inserts.
    executeOrThrow(*db, QStringLiteral("BEGIN IMMEDIATE"));
    insertMissingDefaultRows(*db, paginationResource);
    if (!db->commit()) throw base::IOException(db->errorMessage().toStdString());
    CloseAllDatabases();
    return true;
  } catch (...) {
    // The rollback needs the open connection, so it comes before CloseAllDatabases.
    if (db && db->isConnected()) db->executeSQL(QStringLiteral("ROLLBACK"));
    base::HandleExceptionAt(QStringLiteral("Preferences Engine-021"));
    CloseAllDatabases();
    return false;
  }
}

}  // namespace settings
