#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

#include "settings/Database.h"

namespace testsupport {

// Reads a database file behind the program's back, for checking what a
// routine left in it (and for writing old-format fixtures).
class SqliteProbe {
 public:
  explicit SqliteProbe(const QString& file) : db_(settings::Database::create()) {
    db_->setDatabaseFile(file);
    connected_ = db_->createDatabaseFile();
  }
  ~SqliteProbe() { db_->close(); }

  bool connected() const { return connected_; }
  bool exec(const QString& sql, const QVariantList& values = {}) { return db_->executeSQL(sql, values); }

  QStringList tables() { return column(db_->tableSchema(), QStringLiteral("TableName")); }
  QStringList columns(const QString& table) { return column(db_->fieldSchema(table), QStringLiteral("ColumnName")); }
  // The creation statements as SQLite keeps them, in order: a changed schema
  // shows here.
  QStringList schemaText() {
    return column(db_->selectSQL(QStringLiteral("SELECT sql FROM sqlite_master ORDER BY rowid")),
                  QStringLiteral("sql"));
  }
  int count(const QString& table) {
    const settings::RecordSetRef rows = db_->selectSQL(QStringLiteral("SELECT COUNT(*) AS n FROM ") + table);
    return rows && !rows->atEnd() ? rows->field(QStringLiteral("n")).integerValue() : -1;
  }
  // Every value of one column, in row order.
  QVariantList values(const QString& table, const QString& column) {
    QVariantList list;
    const settings::RecordSetRef rows =
        db_->selectSQL(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(column, table));
    if (!rows) return list;
    for (; !rows->atEnd(); rows->moveNext()) list << rows->field(column).value();
    return list;
  }
  settings::RecordSetRef select(const QString& sql, const QVariantList& values = {}) {
    return db_->selectSQL(sql, values);
  }

 private:
  static QStringList column(const settings::RecordSetRef& rows, const QString& name) {
    QStringList list;
    if (!rows) return list;
    for (; !rows->atEnd(); rows->moveNext()) list << rows->field(name).text();
    return list;
  }
  std::shared_ptr<settings::Database> db_;
  bool connected_ = false;
};

}  // namespace testsupport
