/*
 * Turns typed dictionary entries into display texts and picks a text colour for a cell.
 * ParseDictionary walks a dictionary by index and gets each entry's text and type code from
 * getVariantValue and getVariantType. TypeTextColour takes such a code as text and turns it back
 * into a number. The functions keep no state between calls.
 */
#include "settings/DictionaryRows.h"

#include <QStringList>

namespace settings {

QString getVariantType(const Value& value) {
  switch (value.kind()) {
    case Value::Kind::None:
      return QStringLiteral("-1");
    case Value::Kind::Integer:
      return QStringLiteral("2");
    case Value::Kind::Double:
      return QStringLiteral("5");
    case Value::Kind::Date:
      return QStringLiteral("7");
    case Value::Kind::Text:
      return QStringLiteral("8");
    case Value::Kind::Boolean:
      return QStringLiteral("11");
    case Value::Kind::Color:
      return QStringLiteral("16");
  }
  // Reached only by a kind that has no case above; TypeTextColour has a colour of its own for this
  // code, (160, 0, 0).
  return QStringLiteral("0");
}

QString getVariantType(const QString&) { return QStringLiteral("8"); }

QString getVariantValue(const Value& value) {
  switch (value.kind()) {
    case Value::Kind::None:
      return QStringLiteral("-1");
    case Value::Kind::Integer:
      return QString::number(value.toInt());
    // The value is written with five decimals, then zeros are cut off the end: 2.5 goes from
    // "2.50000" to "2.5", and 100 stops at "100.0".
    case Value::Kind::Double: {
      // One decimal at least, five at most.
      QString text = QString::number(value.toDouble(), 'f', 5);
      while (text.endsWith(QLatin1Char('0')) && !text.endsWith(QLatin1String(".0"))) text.chop(1);
      return text;
    }
    case Value::Kind::Date:
      return value.toDate().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case Value::Kind::Text:
      return value.toText();
    case Value::Kind::Boolean:
      return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case Value::Kind::Color: {
      const Color c = value.toColor();
      // TypeTextColour takes this text apart again for code 16, so both must keep the same shape.
      return QStringLiteral("(%1,%2,%3)").arg(c.red()).arg(c.green()).arg(c.blue());
    }
  }
  return QString();
}

QList<DictionaryRow> ParseDictionary(const Dictionary& dictionary) {
  QList<DictionaryRow> rows;
  for (int i = 0; i < dictionary.count(); ++i) {
    DictionaryRow row;
    row.key = dictionary.keyAt(i);
    row.value = getVariantValue(dictionary.valueAt(i));
    row.keyType = getVariantType(row.key);
    row.valueType = getVariantType(dictionary.valueAt(i));
    rows << row;
  }
  return rows;
}

std::optional<QColor> TypeTextColour(const QString& typeCode, const QString& cellText) {
  bool ok = false;
  const int code = typeCode.toInt(&ok);
  if (!ok) return std::nullopt;
  switch (code) {
    case 0:
      return QColor(160, 0, 0);
    case 2:
      return QColor(84, 127, 168);
    case 5:
      return QColor(18, 112, 65);
    case 7:
      return QColor(18, 139, 0);
    case 8:
      return QColor(151, 83, 254);
    case 9:
      return cellText == QLatin1String("Null") ? QColor(255, 0, 0) : QColor(0, 0, 0);
    case 11:
      return QColor(31, 31, 255);
    case 16: {
      // The colour the cell names: "(r,g,b)".
      const QStringList parts = cellText.mid(1, cellText.size() - 2).split(QLatin1Char(','));
      // "(300,20,x)" gives three parts; 300 is held to 255 and x converts to 0, so the colour is
      // (255, 20, 0). An empty cell gives one part and no colour.
      if (parts.size() != 3) return std::nullopt;
      return QColor(qBound(0, parts[0].toInt(), 255), qBound(0, parts[1].toInt(), 255),
                    qBound(0, parts[2].toInt(), 255));
    }
    // The code "-1" of a value that holds nothing ends here.
    default:
      return std::nullopt;
  }
}

}  // namespace settings
