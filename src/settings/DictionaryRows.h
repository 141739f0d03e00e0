#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <optional>

#include "settings/SettingsDictionary.h"

namespace settings {

// One row of the dictionary viewer: the key and value as texts, their type
// codes (the stored dictionary text's: 2 integer, 5 double, 7 date, 8 text,
// 11 Boolean, 16 colour, -1 for no value) and the row's tag (-1: a plain row;
// the dictionaries hold no nested dictionaries).
struct DictionaryRow {
  QString key;
  QString value;
  QString keyType;
  QString valueType;
  QString rowTag = QStringLiteral("-1");
};

// The rows of a dictionary, in its own key order.
QList<DictionaryRow> ParseDictionary(const Dictionary& dictionary);

QString getVariantType(const Value& value);
QString getVariantValue(const Value& value);
QString getVariantType(const QString& key);

// The text colour of a cell whose type code is typeCode; nothing for the
// list's own colour.
std::optional<QColor> TypeTextColour(const QString& typeCode, const QString& cellText);

}  // namespace settings
