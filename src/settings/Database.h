#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

#include "settings/RecordSet.h"

struct sqlite3;
struct sqlite3_value;

namespace settings {

// A stored value as bytes that are the same exactly when the values are:
// an integer and a real of one whole number give the same bytes.
void AppendStoredValue(QByteArray& out, sqlite3_value* value);

class DatabaseRecord;

// One SQLite database file and its connection. Every operation first clears
// and then sets the error state (flag, SQLite's code, its message), which the
// access layer turns into the user's messages. Statements take their values as
// bound parameters, one statement per call.
class Database : public std::enable_shared_from_this<Database> {
 public:
  static std::shared_ptr<Database> create() { return std::shared_ptr<Database>(new Database()); }
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  void setDatabaseFile(const QString& path) { file_ = path; }
  const QString& databaseFile() const { return file_; }
  // SQLite keeps no users: the credentials are accepted and kept, nothing more.
  void setUserName(const QString& name) { userName_ = name; }
  void setPassword(const QString& password) { password_ = password; }
  // Called for each commit (from the next connect on) after which a row holds
  // other values than before it: a statement that wrote what was stored, or a
  // row deleted and written back as it was, is no change.
  void watchChanges(std::function<void()> changed) { changed_ = std::move(changed); }

  // Connects to the existing file; a connection that could only read fails.
  bool connect();
  // Creates the file as an empty database and connects to it.
  bool createDatabaseFile();
  bool isConnected() const { return db_ != nullptr; }
  // Closes the connection; the rows already selected stay with their owners.
  void close();

  // The rows of a select, or null when the statement failed.
  RecordSetRef selectSQL(const QString& sql, const QVariantList& values = {});
  bool executeSQL(const QString& sql, const QVariantList& values = {});
  // Inserts one row into a table of the program's schema; any other table name
  // is refused.
  bool insertRecord(const QString& table, const DatabaseRecord& record);
  // Statements commit as they run; this ends a transaction a caller began.
  bool commit();

  // One row per table ("TableName") and per column of a table ("ColumnName",
  // "FieldType").
  RecordSetRef tableSchema();
  RecordSetRef fieldSchema(const QString& table);

  bool error() const { return errorCode_ != 0; }
  int errorCode() const { return errorCode_; }
  const QString& errorMessage() const { return errorMessage_; }

  // Writes columns of one row of a table, found by its row id (record sets).
  bool updateRow(const QString& table, qint64 rowId, const QStringList& columns, const QVariantList& values);

 private:
  Database() = default;
  bool open(int flags);
  void clearError();
  void setError(int code, const QString& message);
  void setErrorFromConnection();
  RecordSetRef runSelect(const QString& sql, const QVariantList& values, bool editable);
  static void rowChanging(void* self, sqlite3* db, int op, const char* schema, const char* table, qint64 oldRow,
                          qint64 newRow);
  static int committing(void* self);
  static void rolledBack(void* self);
  void noteRow(const char* table, qint64 row, const QByteArray& before, const QByteArray& after);

  // The rows written in the transaction under way: what each held before it
  // and holds now, as digests (empty for no row).
  struct RowChange {
    QByteArray before;
    QByteArray after;
  };
  std::function<void()> changed_;
  QHash<QByteArray, RowChange> pending_;

  QString file_;
  QString userName_;
  QString password_;
  sqlite3* db_ = nullptr;
  int errorCode_ = 0;
  QString errorMessage_;
};

}  // namespace settings
