#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace settings {

// One value of a record set's row, read the ways the callers need it. A NULL
// column reads as the empty text, 0 and false.
class DatabaseField {
 public:
  DatabaseField() = default;
  explicit DatabaseField(QVariant value) : value_(std::move(value)) {}

  bool isNull() const { return value_.isNull(); }
  const QVariant& value() const { return value_; }

  QString text() const;
  // Truncated toward zero and clamped into the int32 range.
  qint32 integerValue() const;
  double doubleValue() const;
  // A number column read strictly: a stored number as it is, NULL as 0, a
  // text only when it is wholly a number and NaN for any other ("abc", "1,5"
  // or the empty text), so that damage shows as such.
  double strictDouble() const;
  // True for a non-zero number and for the texts "True" and "1".
  bool booleanValue() const;
  // Binary columns (JPEG thumbnails) as they are stored.
  QByteArray bytes() const;

 private:
  QVariant value_;
};

}  // namespace settings
