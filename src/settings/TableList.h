#pragma once

#include <QString>
#include <QStringList>

namespace settings {

// The names of a ":"-separated table list whose every name is followed by a
// ":". The piece after the last ":" is not a name, so "A:B" names only A.
QStringList TableListNames(const QString& list);

// Every ":"-separated field, the last one included ("A:B" names A and B).
QStringList TableListFields(const QString& list);

// The one creation statement of a table: "create table " + name + two
// blanks + the column pieces joined with nothing between them + " )".
QString CreateTableStatement(const QString& table, const QStringList& columnPieces);

}  // namespace settings
