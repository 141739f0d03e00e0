#include "settings/DicData.h"

#include <zlib.h>

#include <QStringList>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "base/ErrorReporting.h"
#include "base/Exceptions.h"
#include "settings/Store.h"

namespace settings {

namespace {

const QString kSeparator = QStringLiteral("<<<&&>>>");
// Each entry's line ends with a line feed; the reader also ends lines at CR
// and CR LF, so texts written on the old platform (CR) read alike.
constexpr char kLineEnd = '\n';

// Escapes of the dictionary text. CR and LF always had theirs (":::13:::",
// ":::10:::"). Two more keep every key and text value intact without changing
// a single byte of a text that does not need them:
//  - a run of three or more colons is written colon by colon as ":::58:::",
//    so a literal ":::13:::" can no longer pass for an escape;
//  - the first "&" of a literal entry separator is written as ":::38:::", so
//    no field ever contains the separator.
// The reader undoes the four escapes left to right in one pass.
QString escapeField(const QString& raw) {
  QString out;
  out.reserve(raw.size() + 16);
  const qsizetype n = raw.size();
  for (qsizetype i = 0; i < n;) {
    const QChar c = raw.at(i);
    if (c == QLatin1Char(':')) {
      qsizetype j = i;
      while (j < n && raw.at(j) == QLatin1Char(':')) ++j;
      const qsizetype run = j - i;
      if (run >= 3) {
        for (qsizetype k = 0; k < run; ++k) out += QLatin1String(":::58:::");
      } else {
        out += QString(run, QLatin1Char(':'));
      }
      i = j;
      continue;
    }
    if (c == QChar(13)) {
      out += QLatin1String(":::13:::");
    } else if (c == QChar(10)) {
      out += QLatin1String(":::10:::");
    } else {
      out += c;
    }
    ++i;
  }
  out.replace(kSeparator, QStringLiteral("<<<:::38:::&>>>"));
  return out;
}

QString unescapeField(const QString& field) {
  if (!field.contains(QLatin1String(":::"))) return field;
  QString out;
  out.reserve(field.size());
  const qsizetype n = field.size();
  for (qsizetype i = 0; i < n;) {
    if (i + 8 <= n && field.at(i) == QLatin1Char(':') && field.at(i + 1) == QLatin1Char(':') &&
        field.at(i + 2) == QLatin1Char(':') && field.at(i + 5) == QLatin1Char(':') &&
        field.at(i + 6) == QLatin1Char(':') && field.at(i + 7) == QLatin1Char(':')) {
      const QStringView code = QStringView(field).mid(i + 3, 2);
      QChar replacement;
      if (code == QLatin1String("13")) {
        replacement = QChar(13);
      } else if (code == QLatin1String("10")) {
        replacement = QChar(10);
      } else if (code == QLatin1String("58")) {
        replacement = QLatin1Char(':');
      } else if (code == QLatin1String("38")) {
        replacement = QLatin1Char('&');
      }
      if (!replacement.isNull()) {
        out += replacement;
        i += 8;
        continue;
      }
    }
    out += field.at(i);
    ++i;
  }
  return out;
}

// The value field and type code of a value; false for a value that is not
// written (a false Boolean, an invalid date, no value).
bool valueField(const Value& value, QString& field, const char*& code) {
  switch (value.kind()) {
    case Value::Kind::Integer:
      field = QString::number(value.toInt());
      code = "2";
      return true;
    case Value::Kind::Double:
      // A damaged NaN stays one: written as 0 it would pass for a sound value.
      field = std::isnan(value.toDouble()) ? QStringLiteral("nan") : doubleToText(value.toDouble());
      code = "5";
      return true;
    case Value::Kind::Date: {
      const QDateTime date = value.toDate();
      if (!date.isValid()) return false;
      field = QString::number(date.toSecsSinceEpoch());
      code = "7";
      return true;
    }
    case Value::Kind::Text:
      field = escapeField(value.toText());
      code = "8";
      return true;
    case Value::Kind::Boolean:
      if (!value.toBool()) return false;
      field = QStringLiteral("True");
      code = "11";
      return true;
    case Value::Kind::Color: {
      const Color c = value.toColor();
      field = QStringLiteral("%1:%2:%3").arg(c.red()).arg(c.green()).arg(c.blue());
      code = "16";
      return true;
    }
    case Value::Kind::None:
      break;
  }
  return false;
}

// Dates beyond what the date type can hold read as the nearest it can.
qint64 clampSeconds(double seconds) {
  constexpr double limit = 1e15;
  if (seconds > limit) return qint64(limit);
  if (seconds < -limit) return -qint64(limit);
  return qint64(std::trunc(seconds));
}

void readLine(Dictionary& dictionary, const QString& line) {
  if (line.isEmpty()) return;
  const QStringList fields = line.split(kSeparator);
  const QString code = fields.value(2);
  const QString key = unescapeField(fields.value(0));
  const QString value = fields.value(1);
  if (code == QLatin1String("8")) {
    dictionary.set(key, Value(unescapeField(value)));
  } else if (code == QLatin1String("2") || code == QLatin1String("5")) {
    const double number = StoredNumber(value);
    // A whole number is read back in the kind it was written in: read as a
    // Double it would be written back as one, and a job nothing changed
    // would differ from its document in every such key.
    if (code == QLatin1String("2") && number >= INT32_MIN && number <= INT32_MAX && number == std::trunc(number))
      dictionary.set(key, Value(qint32(number)));
    else
      dictionary.set(key, Value(number));
  } else if (code == QLatin1String("11")) {
    if (value == QLatin1String("True")) dictionary.set(key, Value(true));
  } else if (code == QLatin1String("7")) {
    dictionary.set(key, Value(QDateTime::fromSecsSinceEpoch(clampSeconds(leadingNumber(value)))));
  } else if (code == QLatin1String("16")) {
    const QStringList parts = value.split(QLatin1Char(':'));
    dictionary.set(key, Value(Color::rgb(truncateToInt(leadingNumber(parts.value(0))),
                                         truncateToInt(leadingNumber(parts.value(1))),
                                         truncateToInt(leadingNumber(parts.value(2))))));
  }
}

int base64Digit(char16_t c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

bool WriteDictionaryText(const Dictionary* dictionary, QByteArray& out) {
  if (!dictionary) return false;
  try {
    QString text;
    for (int i = 0; i < dictionary->count(); ++i) {
      QString field;
      const char* code = nullptr;
      if (!valueField(dictionary->valueAt(i), field, code)) continue;
      text += escapeField(dictionary->keyAt(i));
      text += kSeparator;
      text += field;
      text += kSeparator;
      text += QLatin1String(code);
      text += QLatin1Char(kLineEnd);
    }
    out += text.toUtf8();
    return true;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Dict Engine-001"));
    return false;
  }
}

bool ReadDictionaryText(Dictionary* dictionary, const QByteArray& text) {
  if (!dictionary) return false;
  try {
    const QString all = QString::fromUtf8(text);
    const qsizetype n = all.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i <= n; ++i) {
      if (i < n && all.at(i) != QChar(13) && all.at(i) != QChar(10)) continue;
      readLine(*dictionary, all.mid(start, i - start));
      if (i + 1 < n && all.at(i) == QChar(13) && all.at(i + 1) == QChar(10)) ++i;
      start = i + 1;
    }
    return true;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Dict Engine-011"));
    return false;
  }
}

std::optional<QByteArray> CompressText(const QByteArray& text) {
  try {
    if (text.size() > MaxDictionaryTextBytes) {
      throw base::OutOfBoundsException("dictionary text of " + std::to_string(text.size()) +
                                       " bytes is beyond the stored limit");
    }
    const uLong sourceLength = static_cast<uLong>(text.size());
    uLongf length = compressBound(sourceLength);
    QByteArray out(static_cast<qsizetype>(4 + length), Qt::Uninitialized);
    const quint32 n = static_cast<quint32>(text.size());
    out[0] = char((n >> 24) & 0xFF);
    out[1] = char((n >> 16) & 0xFF);
    out[2] = char((n >> 8) & 0xFF);
    out[3] = char(n & 0xFF);
    const int rc = compress2(reinterpret_cast<Bytef*>(out.data() + 4), &length,
                             reinterpret_cast<const Bytef*>(text.constData()), sourceLength, 9);
    if (rc != Z_OK) throw base::IOException("zlib compression failed with code " + std::to_string(rc));
    out.truncate(static_cast<qsizetype>(4 + length));
    return out;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Zip Engine-001"));
    return std::nullopt;
  }
}

namespace {

// The dictionary text of a compressed one, or none with what is wrong. A
// length field of 0 reads as the empty text; checkEmpty also asks that what
// follows it inflates to nothing, so that a damaged length cannot pass for
// an empty dictionary.
std::optional<QByteArray> inflateText(const QByteArray& compressed, bool checkEmpty, std::string& why) {
  if (compressed.size() < 4) {
    why = "compressed dictionary text too short";
    return std::nullopt;
  }
  const auto byte = [&](int i) { return quint32(static_cast<unsigned char>(compressed.at(i))); };
  const qint32 stated = static_cast<qint32>((byte(0) << 24) | (byte(1) << 16) | (byte(2) << 8) | byte(3));
  if (stated < 0 || stated > MaxDictionaryTextBytes) {
    why = "compressed dictionary text states a length of " + std::to_string(stated) + " bytes";
    return std::nullopt;
  }
  if (stated == 0 && (!checkEmpty || compressed.size() == 4)) return QByteArray();
  // One byte more than stated, so that a stream longer than its length
  // field says shows as such instead of filling the buffer exactly.
  QByteArray out(stated + 1, Qt::Uninitialized);
  uLongf length = static_cast<uLongf>(out.size());
  const int rc =
      uncompress(reinterpret_cast<Bytef*>(out.data()), &length,
                 reinterpret_cast<const Bytef*>(compressed.constData() + 4), static_cast<uLong>(compressed.size() - 4));
  if (rc == Z_BUF_ERROR && length == static_cast<uLongf>(out.size())) {
    why = "zlib stream inflates to more than the " + std::to_string(stated) + " bytes it states";
    return std::nullopt;
  }
  if (rc != Z_OK) {
    why = "zlib stream does not inflate, code " + std::to_string(rc);
    return std::nullopt;
  }
  if (length != static_cast<uLongf>(stated)) {
    why = "zlib stream inflates to " + std::to_string(length) + " bytes instead of " + std::to_string(stated);
    return std::nullopt;
  }
  out.truncate(stated);
  return out;
}

bool isBase64Text(const QString& text) {
  for (const QChar ch : text) {
    const char16_t c = ch.unicode();
    if (base64Digit(c) < 0 && c != '=' && c != '\r' && c != '\n' && c != ' ' && c != '\t') return false;
  }
  return true;
}

}  // namespace

QByteArray DecompressText(const QByteArray& compressed) {
  try {
    std::string why;
    const std::optional<QByteArray> text = inflateText(compressed, false, why);
    if (!text) throw base::UnsupportedFormatException(why);
    return *text;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Zip Engine-002"));
    return QByteArray();
  }
}

QString Base64Lines(const QByteArray& bytes) {
  const QByteArray plain = bytes.toBase64();
  QByteArray out;
  out.reserve(plain.size() + plain.size() / 38 + 2);
  for (qsizetype i = 0; i < plain.size(); i += 76) {
    const QByteArray line = plain.mid(i, 76);
    out += line;
    if (line.size() == 76) out += "\r\n";
  }
  return QString::fromLatin1(out);
}

QByteArray DecodeBase64Lenient(const QString& text) {
  QByteArray out;
  out.reserve(text.size() * 3 / 4 + 3);
  quint32 group = 0;
  int filled = 0;
  for (const QChar ch : text) {
    const char16_t c = ch.unicode();
    if (c == '=') break;
    const int digit = base64Digit(c);
    if (digit < 0) continue;
    group = (group << 6) | quint32(digit);
    if (++filled == 4) {
      out += char((group >> 16) & 0xFF);
      out += char((group >> 8) & 0xFF);
      out += char(group & 0xFF);
      group = 0;
      filled = 0;
    }
  }
  if (filled == 3) {
    group <<= 6;
    out += char((group >> 16) & 0xFF);
    out += char((group >> 8) & 0xFF);
  } else if (filled == 2) {
    group <<= 12;
    out += char((group >> 16) & 0xFF);
  }
  return out;
}

QString EncodeDictionary(const Dictionary* dictionary) {
  if (!dictionary) return QString();
  try {
    QByteArray text;
    if (!WriteDictionaryText(dictionary, text)) return QString();
    const std::optional<QByteArray> compressed = CompressText(text);
    if (!compressed) return QString();
    return Base64Lines(*compressed);
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Gen Engine-001"));
    return QString();
  }
}

QString EncodeDictionary(const DictionaryRef& dictionary) { return EncodeDictionary(dictionary.get()); }

QString EncodeDicData(const QString& name) {
  try {
    DictionaryRef* ref = Store::current().dictionaryByName(name);
    if (!ref || !*ref) return QString();
    // Hold the dictionary for the call: a loader may replace the reference.
    const DictionaryRef dictionary = *ref;
    return EncodeDictionary(dictionary.get());
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Gen Engine-001"));
    return QString();
  }
}

DictionaryRef DecodeStoredDicData(const QString& text, QString* damage) {
  auto damaged = [damage](const QString& why) {
    if (damage) *damage = why;
    return DictionaryRef();
  };
  try {
    if (text.trimmed().isEmpty()) return damaged(QStringLiteral("the stored text is empty"));
    if (!isBase64Text(text)) return damaged(QStringLiteral("the stored text is not Base64"));
    std::string why;
    const std::optional<QByteArray> inflated = inflateText(DecodeBase64Lenient(text), true, why);
    if (!inflated) return damaged(QString::fromStdString(why));
    DictionaryRef dictionary = makeDictionary();
    if (!ReadDictionaryText(dictionary.get(), *inflated)) return damaged(QStringLiteral("its entries cannot be read"));
    // A dictionary text of lines that hold no entry is not one this program wrote.
    if (dictionary->isEmpty() && !inflated->trimmed().isEmpty())
      return damaged(QStringLiteral("its text holds no entries"));
    return dictionary;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Gen Engine-002"));
    return damaged(QStringLiteral("it cannot be decoded"));
  }
}

DictionaryRef DecodeDicData(const QString& text) {
  try {
    DictionaryRef dictionary = makeDictionary();
    const QByteArray compressed = DecodeBase64Lenient(text);
    // An empty column holds no settings; anything else that does not decode
    // is damage, which DecompressText logs.
    if (compressed.isEmpty()) return dictionary;
    ReadDictionaryText(dictionary.get(), DecompressText(compressed));
    return dictionary;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Gen Engine-002"));
    return nullptr;
  }
}

}  // namespace settings
