/*
 * Converts one stored QVariant into the type a caller asks for. Each reader switches on the stored
 * type: an invalid variant stands for NULL, LongLong and Double are converted directly, and what
 * remains is read through text().
 */
#include "settings/DatabaseField.h"

#include <limits>
#include <optional>

#include "settings/SettingsValue.h"

namespace settings {

namespace {
// Limits instead of casting, which would wrap: 3000000000 becomes 2147483647.
qint32 clampToInt(qint64 v) {
  if (v > std::numeric_limits<qint32>::max()) return std::numeric_limits<qint32>::max();
  if (v < std::numeric_limits<qint32>::min()) return std::numeric_limits<qint32>::min();
  return static_cast<qint32>(v);
}

// A NULL (as 0) or a number column as it is; none for a text, which each
// reader reads in its own way.
std::optional<double> storedNumber(const QVariant& value) {
  // Only LongLong and Double count as numbers here; a variant holding a plain int takes the
  // default branch.
  switch (value.typeId()) {
    case QMetaType::UnknownType:
      return 0.0;
    case QMetaType::LongLong:
      return static_cast<double>(value.toLongLong());
    case QMetaType::Double:
      return value.toDouble();
    default:
      return std::nullopt;
  }
}
}  // namespace

QString DatabaseField::text() const {
  switch (value_.typeId()) {
    case QMetaType::UnknownType:
      return QString();
    case QMetaType::LongLong:
      return QString::number(value_.toLongLong());
    case QMetaType::Double:
      return doubleToText(value_.toDouble());
    case QMetaType::QByteArray:
      return QString::fromUtf8(value_.toByteArray());
    default:
      return value_.toString();
  }
}

qint32 DatabaseField::integerValue() const {
  switch (value_.typeId()) {
    case QMetaType::UnknownType:
      return 0;
    case QMetaType::LongLong:
      return clampToInt(value_.toLongLong());
    case QMetaType::Double:
      return truncateToInt(value_.toDouble());
    default:
      return truncateToInt(leadingNumber(text()));
  }
}

double DatabaseField::doubleValue() const {
  if (const std::optional<double> n = storedNumber(value_)) return *n;
  return leadingNumber(text());
}

// Differs from doubleValue only for texts: WholeNumber must accept the whole text, otherwise the
// result is NaN.
double DatabaseField::strictDouble() const {
  if (const std::optional<double> n = storedNumber(value_)) return *n;
  return WholeNumber(text()).value_or(std::numeric_limits<double>::quiet_NaN());
}

bool DatabaseField::booleanValue() const {
  switch (value_.typeId()) {
    case QMetaType::UnknownType:
      return false;
    case QMetaType::LongLong:
      return value_.toLongLong() != 0;
    case QMetaType::Double:
      return value_.toDouble() != 0.0;
    default: {
      // Trimmed first, so " TRUE " is true as well.
      const QString t = text().trimmed();
      return t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || leadingNumber(t) != 0.0;
    }
  }
}

// Values that are not binary give the UTF-8 bytes of their text: the integer 12 gives the two
// characters "12".
QByteArray DatabaseField::bytes() const {
  if (value_.typeId() == QMetaType::QByteArray) return value_.toByteArray();
  return text().toUtf8();
}

}  // namespace settings
