/*
 * Runs SQL on one SQLite file, keeps the outcome of the last operation as an error state, and
 * tells a listener when a commit changes stored rows. Each call prepares one statement, binds its
 * values, steps it to the end and copies out what it needs. With a listener set, SQLite's hooks
 * collect digests of the rows a transaction touches; the commit compares them, and a rollback or
 * close drops them. A select that reads plain columns of one table also carries row ids, by which
 * updateRow can write a row back. The listener must be set before connecting, because open
 * installs the hooks.
 */
#include "settings/Database.h"

// The library is built with it; the header declares it only on request.
#ifndef SQLITE_ENABLE_PREUPDATE_HOOK
#define SQLITE_ENABLE_PREUPDATE_HOOK
#endif
#include <sqlite3.h>

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QtEndian>
#include <cmath>
#include <cstring>

#include "settings/DatabaseRecord.h"
#include "settings/KnownTables.h"

namespace settings {

namespace {

// Finalizes its statement however the caller leaves.
class Statement {
 public:
  Statement() = default;
  ~Statement() {
    if (stmt) sqlite3_finalize(stmt);
  }
  // A copy would finalize the same statement a second time.
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* stmt = nullptr;
};

QVariant columnValue(sqlite3_stmt* stmt, int column) {
  switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
      return QVariant(qint64(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT:
      return QVariant(sqlite3_column_double(stmt, column));
    case SQLITE_TEXT: {
      // The text is fetched before its byte count, because the fetch may convert the value and the
      // count then describes the converted form.
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
      return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(stmt, column)));
    }
    case SQLITE_BLOB: {
      const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, column));
      return QVariant(QByteArray(data, sqlite3_column_bytes(stmt, column)));
    }
    // NULL becomes an invalid QVariant, which bindAll turns back into NULL.
    default:
      return QVariant();
  }
}

// Column names cannot be bound like values and have to stand in the SQL text, so their form is
// checked first: "Page_2" passes, "2nd" and "a b" do not.
bool isIdentifier(const QString& name) {
  static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  return pattern.match(name).hasMatch();
}

// The same select with the row id as an extra first column, so that its rows
// can be written back. Only for a plain select; anything else stays read-only.
QString withRowId(const QString& sql) {
  static const QRegularExpression plainSelect(QStringLiteral("^(\\s*select)(\\s+)(?!distinct\\b|all\\b)"),
                                              QRegularExpression::CaseInsensitiveOption);
  // A row of a grouped or compound select does not stand for one stored row, so it has no row id
  // to write back to. The words are searched in the whole text, so one inside a string literal
  // also makes the select read-only.
  static const QRegularExpression grouped(QStringLiteral("\\bgroup\\s+by\\b|\\bunion\\b|\\bintersect\\b|\\bexcept\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = plainSelect.match(sql);
  if (!m.hasMatch() || grouped.match(sql).hasMatch()) return QString();
  // For example, "select DicData from Preferences" becomes "select _rowid_ AS qb_row_id_, DicData
  // from Preferences". An empty result means that no such variant exists.
  return m.captured(1) + QStringLiteral(" _rowid_ AS qb_row_id_, ") + sql.mid(m.capturedEnd(0));
}

// Copies the value in the machine's own byte order, so the bytes serve for comparison and are not
// a portable format.
template <typename T>
void appendBytes(QByteArray& out, T value) {
  char bytes[sizeof value];
  std::memcpy(bytes, &value, sizeof value);
  out.append(bytes, sizeof value);
}

// What a row holds, column by column; empty when SQLite gives no value.
QByteArray rowDigest(sqlite3* db, bool before) {
  QCryptographicHash hash(QCryptographicHash::Sha1);
  QByteArray column;
  const int count = sqlite3_preupdate_count(db);
  for (int c = 0; c < count; ++c) {
    sqlite3_value* v = nullptr;
    const int rc = before ? sqlite3_preupdate_old(db, c, &v) : sqlite3_preupdate_new(db, c, &v);
    if (rc != SQLITE_OK || !v) return QByteArray();
    column.clear();
    AppendStoredValue(column, v);
    hash.addData(column);
  }
  return hash.result();
}

}  // namespace

void AppendStoredValue(QByteArray& out, sqlite3_value* value) {
  switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
      out.append('i');
      appendBytes(out, qint64(sqlite3_value_int64(value)));
      return;
    case SQLITE_FLOAT: {
      // 5 and 5.0 both give 'i' and the same eight bytes, and -0.0 gives those of 0. The limit of
      // 9.0e18 lies below the largest qint64 (about 9.22e18), so the cast cannot overflow.
      const double d = sqlite3_value_double(value);
      // A whole number is the integer it equals, whichever way it was bound.
      if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e18) {
        out.append('i');
        appendBytes(out, qint64(d));
      } else {
        out.append('f');
        // NaN has many bit patterns; one fixed pattern makes them all compare equal.
        appendBytes(out, std::isnan(d) ? std::nan("") : d);
      }
      return;
    }
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
      const bool text = sqlite3_value_type(value) == SQLITE_TEXT;
      const void* data = text ? static_cast<const void*>(sqlite3_value_text(value)) : sqlite3_value_blob(value);
      const int size = sqlite3_value_bytes(value);
      out.append(text ? 't' : 'b');
      // The length keeps neighbouring columns apart when a row is hashed: without it "ab", "c" and
      // "a", "bc" would differ only by where the type letters fall.
      appendBytes(out, qint64(size));
      if (data && size > 0) out.append(static_cast<const char*>(data), size);
      return;
    }
    default:
      out.append('n');
      return;
  }
}

Database::~Database() { close(); }

// Folds all writes to one row within a transaction into a single entry. The first call fixes what
// the row held before, and later calls replace only what it holds now. A row deleted and inserted
// again unchanged ends with equal digests; one inserted and then deleted ends with two empty ones.
void Database::noteRow(const char* table, qint64 row, const QByteArray& before, const QByteArray& after) {
  QByteArray key(table);
  // The zero byte ends the table name, so the name and the eight row id bytes that follow cannot
  // run together.
  key.append('\0');
  appendBytes(key, row);
  auto it = pending_.find(key);
  if (it == pending_.end())
    pending_.insert(key, RowChange{before, after});
  else
    it->after = after;
}

void Database::rowChanging(void* self, sqlite3* db, int op, const char* schema, const char* table, qint64 oldRow,
                           qint64 newRow) {
  auto* me = static_cast<Database*>(self);
  // Temporary tables and attached databases are not part of the watched file.
  if (!schema || std::strcmp(schema, "main") != 0 || !table) return;
  const QByteArray none;
  switch (op) {
    case SQLITE_INSERT:
      // The digests must be taken here, inside the hook: SQLite gives the old and new values only
      // while it runs.
      me->noteRow(table, newRow, none, rowDigest(db, false));
      break;
    case SQLITE_DELETE:
      me->noteRow(table, oldRow, rowDigest(db, true), none);
      break;
    case SQLITE_UPDATE:
      if (oldRow == newRow) {
        me->noteRow(table, oldRow, rowDigest(db, true), rowDigest(db, false));
      } else {
        // A changed row id counts as one row gone and another one added, since the entries are
        // kept by row id.
        me->noteRow(table, oldRow, rowDigest(db, true), none);
        me->noteRow(table, newRow, none, rowDigest(db, false));
      }
      break;
    default:
      break;
  }
}

int Database::committing(void* self) {
  auto* me = static_cast<Database*>(self);
  bool changed = false;
  // One row that differs is enough, so the loop stops there.
  for (auto it = me->pending_.cbegin(); it != me->pending_.cend() && !changed; ++it) changed = it->before != it->after;
  // Emptied before the listener is called, so that the next transaction starts with no entries.
  // The listener runs inside SQLite's commit hook and must not run statements on this connection.
  me->pending_.clear();
  if (changed && me->changed_) me->changed_();
  return 0;  // the commit goes on
}

void Database::rolledBack(void* self) { static_cast<Database*>(self)->pending_.clear(); }

void Database::clearError() {
  errorCode_ = 0;
  errorMessage_.clear();
}

void Database::setError(int code, const QString& message) {
  // error() tests for a code other than 0, so a failure reported with code 0 is stored as
  // SQLITE_ERROR.
  errorCode_ = code == 0 ? SQLITE_ERROR : code;
  errorMessage_ = message;
}

void Database::setErrorFromConnection() {
  if (!db_) {
    setError(SQLITE_MISUSE, QStringLiteral("database not connected"));
    return;
  }
  setError(sqlite3_errcode(db_), QString::fromUtf8(sqlite3_errmsg(db_)));
}

bool Database::open(int flags) {
  // An object can be connected again; the earlier connection and its noted rows go first.
  close();
  clearError();
  if (file_.isEmpty()) {
    setError(SQLITE_CANTOPEN, QStringLiteral("no database file"));
    return false;
  }
  const QByteArray path = QFile::encodeName(file_);
  const int rc = sqlite3_open_v2(path.constData(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) {
    // SQLite usually hands out a connection even when opening fails. Its message has to be read
    // before the close below, which also accepts null.
    if (db_) {
      setErrorFromConnection();
    } else {
      setError(rc, QString::fromUtf8(sqlite3_errstr(rc)));
    }
    sqlite3_close(db_);
    db_ = nullptr;
    return false;
  }
  // SQLite falls back to reading when it may not write; every caller of this
  // layer writes, so such a connection counts as failed.
  if (sqlite3_db_readonly(db_, "main") == 1) {
    setError(SQLITE_READONLY, QStringLiteral("attempt to open a readonly database"));
    // close() leaves the error state alone, so the error set just before it still reaches the
    // caller.
    close();
    return false;
  }
  // A statement that meets another connection's lock waits up to five seconds before it fails as
  // busy.
  sqlite3_busy_timeout(db_, 5000);
  if (changed_) {
    sqlite3_preupdate_hook(db_, &Database::rowChanging, this);
    sqlite3_commit_hook(db_, &Database::committing, this);
    sqlite3_rollback_hook(db_, &Database::rolledBack, this);
  }
  return true;
}

bool Database::connect() { return open(SQLITE_OPEN_READWRITE); }

bool Database::createDatabaseFile() { return open(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE); }

void Database::close() {
  // sqlite3_close_v2 also accepts a connection that still has unfinished statements and frees it
  // once the last of them is finalized.
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
  // A transaction left open is rolled back by the close.
  pending_.clear();
}

namespace {

// Prepares exactly one statement; text after it is refused, so a value that
// slipped into the text can never start a second statement.
bool prepareOne(sqlite3* db, const QString& sql, Statement& statement, int& code, QString& message) {
  const QByteArray text = sql.toUtf8();
  const char* tail = nullptr;
  const int rc = sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &statement.stmt, &tail);
  if (rc != SQLITE_OK) {
    code = sqlite3_errcode(db);
    message = QString::fromUtf8(sqlite3_errmsg(db));
    return false;
  }
  // Blank text or a lone comment prepares without an error but yields no statement.
  if (!statement.stmt) {
    code = SQLITE_MISUSE;
    message = QStringLiteral("empty statement");
    return false;
  }
  // Semicolons and blanks may follow the statement: "DELETE FROM T; " is accepted, while "DELETE
  // FROM T; DROP TABLE T" is refused before anything runs.
  for (const char* p = tail; p && *p; ++p) {
    if (*p != ';' && *p != ' ' && *p != '\t' && *p != '\n' && *p != '\r') {
      code = SQLITE_MISUSE;
      message = QStringLiteral("only one statement is run at a time");
      return false;
    }
  }
  return true;
}

bool bindAll(sqlite3_stmt* stmt, const QVariantList& values, int& code, QString& message) {
  const int expected = sqlite3_bind_parameter_count(stmt);
  // SQLite would leave an unbound parameter NULL without complaint, so a wrong number of values is
  // refused here.
  if (expected != values.size()) {
    code = SQLITE_RANGE;
    message = QStringLiteral("statement takes %1 values, %2 given").arg(expected).arg(values.size());
    return false;
  }
  for (int i = 0; i < values.size(); ++i) {
    const QVariant& v = values.at(i);
    // SQLite counts parameters from 1, the list from 0.
    const int index = i + 1;
    int rc = SQLITE_OK;
    switch (v.typeId()) {
      case QMetaType::UnknownType:
      case QMetaType::Nullptr:
        rc = sqlite3_bind_null(stmt, index);
        break;
      case QMetaType::Bool:
        rc = sqlite3_bind_int64(stmt, index, v.toBool() ? 1 : 0);
        break;
      case QMetaType::Int:
      case QMetaType::UInt:
      case QMetaType::Long:
      case QMetaType::LongLong:
      case QMetaType::Short:
      case QMetaType::UShort:
        rc = sqlite3_bind_int64(stmt, index, v.toLongLong());
        break;
      case QMetaType::Double:
      case QMetaType::Float:
        rc = sqlite3_bind_double(stmt, index, v.toDouble());
        break;
      case QMetaType::QByteArray: {
        const QByteArray bytes = v.toByteArray();
        // SQLITE_TRANSIENT makes SQLite take its own copy; the local bytes are gone before the
        // statement is stepped.
        rc = sqlite3_bind_blob64(stmt, index, bytes.constData(), static_cast<sqlite3_uint64>(bytes.size()),
                                 SQLITE_TRANSIENT);
        break;
      }
      default: {
        const QByteArray text = v.toString().toUtf8();
        rc = sqlite3_bind_text64(stmt, index, text.constData(), static_cast<sqlite3_uint64>(text.size()),
                                 SQLITE_TRANSIENT, SQLITE_UTF8);
        break;
      }
    }
    if (rc != SQLITE_OK) {
      code = rc;
      message = QString::fromUtf8(sqlite3_errstr(rc));
      return false;
    }
  }
  return true;
}

}  // namespace

RecordSetRef Database::runSelect(const QString& sql, const QVariantList& values, bool editable) {
  clearError();
  if (!db_) {
    setErrorFromConnection();
    return nullptr;
  }
  int code = 0;
  QString message;
  // The caller's own text is prepared first, so that errors are reported for it and not for the
  // variant with the row id.
  Statement original;
  if (!prepareOne(db_, sql, original, code, message)) {
    setError(code, message);
    return nullptr;
  }

  // Rows can be written back when every column comes straight from one table.
  const int columnCount = sqlite3_column_count(original.stmt);
  QString table;
  QStringList origins;
  if (editable && columnCount > 0) {
    for (int c = 0; c < columnCount; ++c) {
      const char* t = sqlite3_column_table_name(original.stmt, c);
      const char* o = sqlite3_column_origin_name(original.stmt, c);
      // An expression has no table or origin column: "SELECT DicData, length(DicData) FROM
      // Preferences" is read-only because of its second column. Origin names are kept because an
      // alias could not be used in an update.
      if (!t || !o || (c > 0 && table != QString::fromUtf8(t))) {
        table.clear();
        break;
      }
      table = QString::fromUtf8(t);
      origins << QString::fromUtf8(o);
    }
  }
  Statement rowIdVariant;
  // Without a usable variant the original runs and offset stays 0; with one, the caller's columns
  // start at 1 and column 0 is the row id.
  sqlite3_stmt* run = original.stmt;
  int offset = 0;
  if (!table.isEmpty()) {
    const QString variant = withRowId(sql);
    int ignoredCode = 0;
    QString ignoredMessage;
    // The variant may fail to prepare, for instance on a table made WITHOUT ROWID. That is no
    // error for the caller: the rows are still read, only without a way back.
    if (!variant.isEmpty() && prepareOne(db_, variant, rowIdVariant, ignoredCode, ignoredMessage) &&
        sqlite3_column_count(rowIdVariant.stmt) == columnCount + 1) {
      run = rowIdVariant.stmt;
      offset = 1;
    } else {
      table.clear();
    }
  }

  // Only the statement that will run gets the values; the added column brings no parameter, so
  // their number and order still fit.
  if (!bindAll(run, values, code, message)) {
    setError(code, message);
    return nullptr;
  }
  QStringList columns;
  for (int c = 0; c < columnCount; ++c) columns << QString::fromUtf8(sqlite3_column_name(run, c + offset));

  std::vector<QVariantList> rows;
  std::vector<qint64> rowIds;
  int rc = SQLITE_OK;
  while ((rc = sqlite3_step(run)) == SQLITE_ROW) {
    QVariantList row;
    row.reserve(columnCount);
    for (int c = 0; c < columnCount; ++c) row << columnValue(run, c + offset);
    rows.push_back(std::move(row));
    if (offset) rowIds.push_back(sqlite3_column_int64(run, 0));
  }
  // A failure part-way discards the rows read so far; the caller gets null, not a shortened
  // result.
  if (rc != SQLITE_DONE) {
    setErrorFromConnection();
    return nullptr;
  }
  auto result = std::make_shared<RecordSet>(std::move(columns), std::move(rows));
  // rowIds_ runs parallel to the rows. The link to the database is weak, so a record set does not
  // keep it alive.
  if (offset) {
    result->table_ = table;
    result->originColumns_ = origins;
    result->rowIds_ = std::move(rowIds);
    result->database_ = weak_from_this();
  }
  return result;
}

RecordSetRef Database::selectSQL(const QString& sql, const QVariantList& values) {
  return runSelect(sql, values, true);
}

bool Database::executeSQL(const QString& sql, const QVariantList& values) {
  clearError();
  if (!db_) {
    setErrorFromConnection();
    return false;
  }
  int code = 0;
  QString message;
  Statement statement;
  if (!prepareOne(db_, sql, statement, code, message) || !bindAll(statement.stmt, values, code, message)) {
    setError(code, message);
    return false;
  }
  int rc = SQLITE_OK;
  while ((rc = sqlite3_step(statement.stmt)) == SQLITE_ROW) {
  }
  if (rc != SQLITE_DONE) {
    setErrorFromConnection();
    return false;
  }
  return true;
}

bool Database::insertRecord(const QString& table, const DatabaseRecord& record) {
  clearError();
  // The name that knownTableName returns goes into the SQL, not the caller's spelling.
  const std::optional<QString> known = knownTableName(table);
  if (!known) {
    setError(SQLITE_ERROR, QStringLiteral("unknown table \"%1\"").arg(table));
    return false;
  }
  QStringList names;
  QStringList marks;
  QVariantList values;
  for (int i = 0; i < record.count(); ++i) {
    if (!isIdentifier(record.columnAt(i))) {
      setError(SQLITE_ERROR, QStringLiteral("unknown column \"%1\"").arg(record.columnAt(i)));
      return false;
    }
    names << quotedIdentifier(record.columnAt(i));
    marks << QStringLiteral("?");
    values << record.valueAt(i);
  }
  // A record without columns inserts a row of defaults. The names are filled in by one arg call,
  // so a percent sign in one of them is not taken for a placeholder.
  const QString sql = names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quotedIdentifier(*known))
                                      : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                            .arg(quotedIdentifier(*known), names.join(QStringLiteral(", ")),
                                                 marks.join(QStringLiteral(", ")));
  return executeSQL(sql, values);
}

// The row id is bound after the column values, to the last mark: two columns make three
// parameters. Lists of unequal length are refused by bindAll, and an id that no row has changes
// nothing yet still returns true.
bool Database::updateRow(const QString& table, qint64 rowId, const QStringList& columns, const QVariantList& values) {
  QStringList assignments;
  for (const QString& column : columns) assignments << quotedIdentifier(column) + QStringLiteral(" = ?");
  QVariantList bound = values;
  bound << QVariant(rowId);
  return executeSQL(QStringLiteral("UPDATE %1 SET %2 WHERE _rowid_ = ?")
                        .arg(quotedIdentifier(table), assignments.join(QStringLiteral(", "))),
                    bound);
}

bool Database::commit() {
  clearError();
  if (!db_) {
    setErrorFromConnection();
    return false;
  }
  // In autocommit mode no transaction is open, and having nothing to commit counts as success.
  if (sqlite3_get_autocommit(db_)) return true;
  char* err = nullptr;
  if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, &err) != SQLITE_OK) {
    setErrorFromConnection();
    sqlite3_free(err);
    return false;
  }
  return true;
}

RecordSetRef Database::tableSchema() {
  // The underscore is escaped because LIKE takes it for any one character; only names that begin
  // with "sqlite_", SQLite's own tables, are left out.
  return runSelect(QStringLiteral("SELECT name AS TableName FROM sqlite_master WHERE type = 'table' AND name NOT "
                                  "LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid"),
                   {}, false);
}

RecordSetRef Database::fieldSchema(const QString& table) {
  return runSelect(
      QStringLiteral("SELECT name AS ColumnName, type AS FieldType FROM pragma_table_info(?) ORDER BY cid"), {table},
      false);
}

}  // namespace settings
