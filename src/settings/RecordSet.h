#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

#include "settings/DatabaseField.h"

namespace settings {

class Database;

// The rows of one select, read completely when the select ran: the record set
// holds no statement open, so the caller owns it for as long as it needs it
// and a later select or a closed connection never pulls it from under them.
// A select of the columns of one table can edit its current row; the update
// goes to the database the rows came from, which must still be connected.
class RecordSet {
 public:
  RecordSet(QStringList columns, std::vector<QVariantList> rows);

  int recordCount() const { return closed_ ? 0 : static_cast<int>(rows_.size()); }
  bool atEnd() const { return closed_ || current_ >= rows_.size(); }
  void moveNext();
  void moveFirst() { current_ = 0; }
  // Drops the rows; the record set then counts none and is at its end.
  void close();
  bool isClosed() const { return closed_; }

  int fieldCount() const { return static_cast<int>(columns_.size()); }
  QString fieldName(int index) const { return columns_.value(index); }
  // Column names are matched without regard to case.
  bool hasField(const QString& name) const { return columnIndex(name) >= 0; }
  // The column of the current row; throws NilObjectException for a column the
  // select does not have and OutOfBoundsException at the end of the rows.
  DatabaseField field(const QString& name) const;

  // Whether the rows can be edited (a plain select of one table's columns).
  bool isEditable() const { return !table_.isEmpty() && rowIds_.size() == rows_.size(); }
  // Starts editing the current row; the set values are written by update().
  void edit();
  void setField(const QString& name, const QVariant& value);
  void setText(const QString& name, const QString& value) { setField(name, QVariant(value)); }
  void setInteger(const QString& name, qint64 value) { setField(name, QVariant(value)); }
  void setDouble(const QString& name, double value) { setField(name, QVariant(value)); }
  void setBoolean(const QString& name, bool value) { setField(name, QVariant(qint64(value ? 1 : 0))); }
  void setBytes(const QString& name, const QByteArray& value) { setField(name, QVariant(value)); }
  // Writes the edited row; throws IOException when the database refuses it or
  // is no longer connected (the database also reports the error).
  void update();

 private:
  friend class Database;
  int columnIndex(const QString& name) const;

  QStringList columns_;
  std::vector<QVariantList> rows_;
  std::vector<qint64> rowIds_;
  QStringList originColumns_;
  QString table_;
  std::weak_ptr<Database> database_;
  size_t current_ = 0;
  bool closed_ = false;
  bool editing_ = false;
  std::vector<std::pair<int, QVariant>> pending_;
};

using RecordSetRef = std::shared_ptr<RecordSet>;

}  // namespace settings
