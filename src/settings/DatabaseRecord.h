#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

namespace settings {

// The column values of one new row, in the order they were set; setting a
// column again (whatever its case) replaces its value.
class DatabaseRecord {
 public:
  void setText(const QString& column, const QString& value) { set(column, QVariant(value)); }
  void setInteger(const QString& column, qint64 value) { set(column, QVariant(value)); }
  void setDouble(const QString& column, double value) { set(column, QVariant(value)); }
  // Stored as 1 and 0, which the readers' conditions ("DefaultItem = '1'") expect.
  void setBoolean(const QString& column, bool value) { set(column, QVariant(qint64(value ? 1 : 0))); }
  void setBytes(const QString& column, const QByteArray& value) { set(column, QVariant(value)); }
  void set(const QString& column, const QVariant& value);

  int count() const { return static_cast<int>(columns_.size()); }
  const QString& columnAt(int index) const { return columns_.at(static_cast<size_t>(index)).first; }
  const QVariant& valueAt(int index) const { return columns_.at(static_cast<size_t>(index)).second; }

 private:
  std::vector<std::pair<QString, QVariant>> columns_;
};

}  // namespace settings
