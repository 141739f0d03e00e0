/*
 * Turns text into numbers and gives a settings value's reading as integer, double, Boolean, text,
 * colour or date, whatever kind it holds. Number text passes through one scanner, which reports
 * where it stopped; the lenient readers ignore what follows the number, the strict ones reject it.
 * The conversions of a value are lenient and give zero, false or an empty result where nothing
 * fits, while the strict readers answer NaN so that a caller can tell bad input from 0. Two
 * comparisons close it, one exact by kind and one that treats numbers alike.
 */
#include "settings/SettingsValue.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "settings/NumberScan.h"

namespace settings {

namespace {

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Leading blanks are trimmed and trailing text is ignored, so " 12pt" gives 12 and "pt" gives 0.
// An overflowing number still comes back infinite here.
double leadingNumberAsRead(const QString& text) {
  qsizetype end = 0;
  return ScanNumber(text.trimmed(), QStringLiteral("."), end).value_or(0.0);
}

}  // namespace

// Copies the accepted characters into a plain buffer with "." for whatever decimal mark was
// passed, then converts that. With a decimal of ",", "12,5mm" gives 12.5 and end 4. Blanks are not
// skipped, so callers trim first. When no number is found, end keeps the caller's value.
std::optional<double> ScanNumber(const QString& s, const QString& decimal, qsizetype& end) {
  const qsizetype n = s.size();
  qsizetype i = 0;
  std::string number;
  if (i < n && (s.at(i) == QLatin1Char('-') || s.at(i) == QLatin1Char('+'))) number += char(s.at(i++).unicode());
  bool digits = false;
  while (i < n && isDigit(s.at(i))) {
    number += char(s.at(i++).unicode());
    digits = true;
  }
  // Every text starts with an empty string, so without the first test an empty decimal would put a
  // point into the number. Digits may be missing on one side of the mark: ".5" and "5." both pass,
  // "." alone does not.
  if (!decimal.isEmpty() && QStringView(s).mid(i).startsWith(decimal)) {
    number += '.';
    i += decimal.size();
    while (i < n && isDigit(s.at(i))) {
      number += char(s.at(i++).unicode());
      digits = true;
    }
  }
  if (!digits) return std::nullopt;
  // The exponent is taken only once a digit follows it; otherwise the scan ends before the "e", so
  // "3em" gives 3 with end 1.
  if (i < n && (s.at(i) == QLatin1Char('e') || s.at(i) == QLatin1Char('E'))) {
    qsizetype j = i + 1;
    std::string exponent = "e";
    if (j < n && (s.at(j) == QLatin1Char('-') || s.at(j) == QLatin1Char('+'))) exponent += char(s.at(j++).unicode());
    bool exponentDigits = false;
    while (j < n && isDigit(s.at(j))) {
      exponent += char(s.at(j++).unicode());
      exponentDigits = true;
    }
    if (exponentDigits) {
      number += exponent;
      i = j;
    }
  }
  end = i;
  return std::strtod(number.c_str(), nullptr);
}

// A number too large for a double, such as "1e999", reads as 0 rather than infinity.
double leadingNumber(const QString& text) {
  const double v = leadingNumberAsRead(text);
  return std::isfinite(v) ? v : 0.0;
}

double StoredNumber(const QString& field) {
  QString t = field.trimmed().toLower();
  const bool negative = t.startsWith(QLatin1Char('-'));
  if (negative || t.startsWith(QLatin1Char('+'))) t.remove(0, 1);
  // The spellings C libraries and other platforms write them in ("nan",
  // "-nan(ind)", "inf", "Infinity", "1.#INF", "1.#QNAN").
  const double infinity = negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  if (t.startsWith(QLatin1String("nan")) || t.startsWith(QLatin1String("1.#ind")) ||
      t.startsWith(QLatin1String("1.#qnan")) || t.startsWith(QLatin1String("1.#snan")))
    return std::numeric_limits<double>::quiet_NaN();
  if (t == QLatin1String("inf") || t == QLatin1String("infinity") || t.startsWith(QLatin1String("1.#inf")))
    return infinity;
  // Parses the original field, since t has lost its sign by now.
  return WholeNumber(field).value_or(std::numeric_limits<double>::quiet_NaN());
}

// The number must fill the trimmed text: " 12 " gives 12, while "12pt" and the empty text give
// none. Overflow is not filtered, so "1e999" gives infinity.
std::optional<double> WholeNumber(const QString& text) {
  const QString s = text.trimmed();
  qsizetype end = 0;
  const std::optional<double> v = ScanNumber(s, QStringLiteral("."), end);
  if (!v || end != s.size()) return std::nullopt;
  return v;
}

double StrictNumber(const Value& value) {
  switch (value.kind()) {
    case Value::Kind::Integer:
    case Value::Kind::Double:
      return value.toDouble();
    case Value::Kind::None:
      return 0.0;
    case Value::Kind::Text:
      // The empty text is what a dictionary gives for an absent key, so a
      // copy of an absent value holds it: it reads as absent.
      if (value.toText().trimmed().isEmpty()) return 0.0;
      return WholeNumber(value.toText()).value_or(std::numeric_limits<double>::quiet_NaN());
    default:
      return std::numeric_limits<double>::quiet_NaN();
  }
}

// Drops the fraction toward zero (-2.9 gives -2) and holds at the ends of the range, because
// casting a double outside it is undefined.
qint32 truncateToInt(double v) {
  if (std::isnan(v)) return 0;
  const double t = std::trunc(v);
  if (t >= double(std::numeric_limits<qint32>::max())) return std::numeric_limits<qint32>::max();
  if (t <= double(std::numeric_limits<qint32>::min())) return std::numeric_limits<qint32>::min();
  return static_cast<qint32>(t);
}

// Limits the result to 268435456 either way, which leaves room to add several such values without
// overflowing a qint32.
qint32 truncateToPixel(double v) {
  constexpr double kFar = double(1 << 28);
  return truncateToInt(std::isnan(v) ? 0 : std::clamp(v, -kFar, kFar));
}

QString doubleToText(double v) {
  if (std::isnan(v)) return QStringLiteral("0");
  // Whole values below 1e15 are written without point or exponent, so 3.0 gives "3"; others get
  // the shortest text that reads back as the same double.
  if (v == std::trunc(v) && std::fabs(v) < 1e15) return QString::number(static_cast<long long>(v));
  return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

qint32 Value::toInt() const {
  switch (kind_) {
    case Kind::Integer:
      return int_;
    case Kind::Double:
      return truncateToInt(double_);
    case Kind::Boolean:
      return bool_ ? 1 : 0;
    case Kind::Text:
      return truncateToInt(leadingNumber(text_));
    case Kind::Color:
      return static_cast<qint32>(color_.value);
    case Kind::Date:
      // Seconds beyond the range hold at its end, so a date after January 2038 gives 2147483647.
      return truncateToInt(double(date_.toSecsSinceEpoch()));
    case Kind::None:
      break;
  }
  return 0;
}

double Value::toDouble() const {
  switch (kind_) {
    case Kind::Integer:
      return int_;
    case Kind::Double:
      return double_;
    case Kind::Boolean:
      return bool_ ? 1.0 : 0.0;
    case Kind::Text:
      return leadingNumber(text_);
    case Kind::Color:
      return double(color_.value);
    case Kind::Date:
      return double(date_.toSecsSinceEpoch());
    case Kind::None:
      break;
  }
  return 0.0;
}

bool Value::toBool() const {
  switch (kind_) {
    case Kind::Boolean:
      return bool_;
    case Kind::Integer:
      return int_ != 0;
    case Kind::Double:
      return double_ != 0.0;
    case Kind::Text:
      // "true" needs its own test because it has no leading number; "false" falls through to 0.
      if (text_.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
      return leadingNumber(text_) != 0.0;
    case Kind::Color:
    case Kind::Date:
    case Kind::None:
      break;
  }
  return false;
}

QString Value::toText() const {
  switch (kind_) {
    case Kind::Text:
      return text_;
    case Kind::Integer:
      return QString::number(int_);
    case Kind::Double:
      return doubleToText(double_);
    case Kind::Boolean:
      return bool_ ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::Color:
      // Padded to eight digits, so 255 becomes "&h000000FF", a form toColor reads back.
      return QStringLiteral("&h") + QString::number(color_.value, 16).rightJustified(8, QLatin1Char('0')).toUpper();
    case Kind::Date:
      return date_.toString(Qt::ISODate);
    case Kind::None:
      break;
  }
  return QString();
}

Color Value::toColor() const {
  switch (kind_) {
    case Kind::Color:
      return color_;
    case Kind::Integer:
    case Kind::Double:
      return Color(static_cast<quint32>(toInt()));
    case Kind::Text: {
      QString t = text_.trimmed();
      if (t.startsWith(QLatin1String("&h"), Qt::CaseInsensitive)) return Color(t.mid(2).toUInt(nullptr, 16));
      // Text without the prefix goes through toInt and its limits: "4294967295" becomes 7FFFFFFF,
      // whereas "-1" becomes FFFFFFFF.
      return Color(static_cast<quint32>(toInt()));
    }
    default:
      break;
  }
  return Color();
}

QDateTime Value::toDate() const {
  switch (kind_) {
    case Kind::Date:
      return date_;
    case Kind::Integer:
    case Kind::Double:
      return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(toDouble()));
    case Kind::Text:
      return QDateTime::fromString(text_, Qt::ISODate);
    default:
      break;
  }
  return QDateTime();
}

// Kinds must match first, so the Integer 1 differs from the Double 1.0, and a NaN differs even
// from itself.
bool Value::operator==(const Value& o) const {
  if (kind_ != o.kind_) return false;
  switch (kind_) {
    case Kind::None:
      return true;
    case Kind::Integer:
      return int_ == o.int_;
    case Kind::Double:
      return double_ == o.double_;
    case Kind::Boolean:
      return bool_ == o.bool_;
    case Kind::Text:
      return text_ == o.text_;
    case Kind::Color:
      return color_ == o.color_;
    case Kind::Date:
      return date_ == o.date_;
  }
  return false;
}

// Compares numbers across kinds, so 1 and 1.0 are the same, as are two NaNs; Dictionary::set
// therefore reports no change when a NaN is stored over a NaN. The text "1" still differs from the
// number 1.
bool Value::sameAs(const Value& o) const {
  if (isNumber() && o.isNumber()) {
    const double a = kind_ == Kind::Integer ? double(int_) : double_;
    const double b = o.kind_ == Kind::Integer ? double(o.int_) : o.double_;
    return a == b || (std::isnan(a) && std::isnan(b));
  }
  return *this == o;
}

}  // namespace settings
