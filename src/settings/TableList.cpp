/*
 * Splits colon-separated table lists and puts together the statement that creates a table.
 */
#include "settings/TableList.h"

namespace settings {

QStringList TableListNames(const QString& list) {
  QStringList fields = list.split(QLatin1Char(':'));
  fields.removeLast();  // split always yields at least one field
  return fields;
}

QStringList TableListFields(const QString& list) { return list.split(QLatin1Char(':')); }

// The pieces bring the opening bracket and the commas; only the closing bracket is added.
QString CreateTableStatement(const QString& table, const QStringList& columnPieces) {
  return QStringLiteral("create table ") + table + QStringLiteral("  ") + columnPieces.join(QString()) +
         QStringLiteral(" )");
}

}  // namespace settings
