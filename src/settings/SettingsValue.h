#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

namespace settings {

// A colour as the settings store keeps it: red in bits 16-23, green 8-15,
// blue 0-7; the top byte is alpha with 0 meaning opaque.
struct Color {
  quint32 value = 0;
  Color() = default;
  explicit Color(quint32 v) : value(v) {}
  static Color rgb(int r, int g, int b, int alpha = 0) {
    return Color((quint32(alpha & 0xFF) << 24) | (quint32(r & 0xFF) << 16) | (quint32(g & 0xFF) << 8) |
                 quint32(b & 0xFF));
  }
  int red() const { return int((value >> 16) & 0xFF); }
  int green() const { return int((value >> 8) & 0xFF); }
  int blue() const { return int(value & 0xFF); }
  int alpha() const { return int((value >> 24) & 0xFF); }
  bool operator==(const Color& o) const { return value == o.value; }
  bool operator!=(const Color& o) const { return value != o.value; }
};

// One settings value of one of the six kinds the dictionaries hold, or None:
// the "no value" a getter returns on failure, which reads like an absent key.
class Value {
 public:
  enum class Kind { None, Integer, Double, Date, Text, Boolean, Color };

  Value() = default;
  Value(int v) : kind_(Kind::Integer), int_(v) {}
  Value(double v) : kind_(Kind::Double), double_(v) {}
  Value(bool v) : kind_(Kind::Boolean), bool_(v) {}
  Value(const QString& v) : kind_(Kind::Text), text_(v) {}
  Value(const char* v) : kind_(Kind::Text), text_(QString::fromUtf8(v)) {}
  Value(Color v) : kind_(Kind::Color), color_(v) {}
  Value(const QDateTime& v) : kind_(Kind::Date), date_(v) {}
  // Integers outside int32 are not a stored kind: they come in as Doubles.
  Value(long v) = delete;
  Value(long long v) = delete;

  Kind kind() const { return kind_; }
  bool isNone() const { return kind_ == Kind::None; }
  bool isNumber() const { return kind_ == Kind::Integer || kind_ == Kind::Double; }

  // Conversions as callers rely on them: the empty text and None read as 0,
  // false and ""; a Double that holds a whole number reads as that integer;
  // a number read as text gives its decimal text; a text reads as the number
  // it begins with.
  qint32 toInt() const;
  double toDouble() const;
  bool toBool() const;
  QString toText() const;
  Color toColor() const;
  QDateTime toDate() const;

  bool operator==(const Value& o) const;
  bool operator!=(const Value& o) const { return !(*this == o); }
  // The same stored value: as ==, except that an Integer and a Double of one
  // number are the same (a window that reads a stored 2.0 writes back 2), and
  // so are two NaNs.
  bool sameAs(const Value& o) const;

 private:
  Kind kind_ = Kind::None;
  qint32 int_ = 0;
  double double_ = 0;
  bool bool_ = false;
  QString text_;
  Color color_;
  QDateTime date_;
};

// The number a text begins with: optional blanks, sign, digits with an
// optional "." and fraction, an optional exponent; 0 when there is none (and
// for a number too large for a Double).
double leadingNumber(const QString& text);

// The number a text is, as a whole: optional blanks, sign, digits with an
// optional "." and fraction, an optional exponent, blanks, and nothing else.
// A number too large for a Double is infinite. None for the empty text and
// for any text with more in it ("1,5", "0x10", "12abc", "1/3").
std::optional<double> WholeNumber(const QString& text);

// A number field as a settings store holds it. Not-a-number and infinity,
// in the spellings they are written in, and a number too large for a Double
// are kept as NaN or infinite rather than read as 0: they are damage, and
// whoever uses the value must be able to see that. A field that is not
// wholly a number (empty, "abc", "1,5", "0x10") is damage too, and reads as
// NaN rather than as the number it begins with.
double StoredNumber(const QString& field);

// A stored value read where a number is meant, strictly: a number as it is,
// an absent value and the empty text (what an absent key reads as) as 0, a
// text only when it is wholly a number. Any other text, and a value of any
// other kind, is NaN: a damaged setting must show as one rather than pass
// for the number its text begins with.
double StrictNumber(const Value& value);

// Truncates toward zero and clamps into the int32 range: values from files
// and fields must never overflow an integer.
qint32 truncateToInt(double v);

// A coordinate or size of a picture: truncated toward zero and held within
// 2^28 either side of 0. That is far beyond any picture, and leaves room for
// the sums that painting makes of a position and a size (QRect keeps
// x + width - 1), which the int32 range itself would not.
qint32 truncateToPixel(double v);

// The shortest decimal text that reads back to the same Double ("2", "612.5").
QString doubleToText(double v);

}  // namespace settings
